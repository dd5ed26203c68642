#include <cmath>

#include "kq/engine/numbers.hpp"
#include "kq/numbers/blanks.hpp"
#include "kq/numbers/number_syntax.hpp"

namespace kq::engine {

// "." is the cells' only decimal point: no other separator is named here.
double lenient_read(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && numbers::is_blank(text[pos])) ++pos;
  const numbers::NumberScan scan = numbers::scan_number(text, pos);
  if (!scan.has_digits) return 0.0;
  // Whatever follows the number is ignored.
  return numbers::double_value(text, scan);
}

std::optional<double> strict_read(std::string_view text) {
  const std::string_view number = numbers::trimmed(text);
  const numbers::NumberScan scan = numbers::scan_number(number, 0);
  if (!scan.has_digits || scan.end != number.size()) return std::nullopt;
  const double value = numbers::double_value(number, scan);
  if (std::isinf(value)) return std::nullopt;  // beyond the range of a double
  return value;
}

}  // namespace kq::engine
