#include "kq/settings/values.hpp"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "kq/numbers/blanks.hpp"
#include "kq/numbers/exact_decimal.hpp"
#include "kq/numbers/number_syntax.hpp"

namespace kq::settings {
namespace {

std::string_view current_locale_separator() {
  const std::lconv* conventions = std::localeconv();
  const char* separator = conventions != nullptr ? conventions->decimal_point : nullptr;
  return separator != nullptr ? separator : ".";
}

// The whole value, blanks around it aside, as one number; anything else
// (words like "inf", "nan", hex, a number followed by more) is none.
struct StoredNumber {
  std::string_view text;
  numbers::NumberScan scan;
  bool valid() const { return scan.has_digits && scan.end == text.size(); }
};

StoredNumber stored_number(std::string_view text, std::string_view locale_separator) {
  const std::string_view number = numbers::trimmed(text);
  return {number, numbers::scan_number(number, 0, locale_separator)};
}

}  // namespace

float to_placement(std::string_view text, float fallback) {
  return to_placement(text, fallback, current_locale_separator());
}

float to_placement(std::string_view text, float fallback, std::string_view locale_separator) {
  const StoredNumber number = stored_number(text, locale_separator);
  if (!number.valid()) return fallback;
  const float value = numbers::float_value(number.text, number.scan);
  // Beyond the float range either way is out of range, as for std::from_chars.
  if (!std::isfinite(value) || (value == 0 && number.scan.significand != 0)) return fallback;
  return value;
}

std::int16_t to_option(std::string_view text, std::int16_t fallback) {
  return to_option(text, fallback, current_locale_separator());
}

std::int16_t to_option(std::string_view text, std::int16_t fallback, std::string_view locale_separator) {
  // Any number form that names a whole number ("1.0", "1E0", "+1") is that
  // number: a hand edit or another tool may well write "0.0" for off.
  const StoredNumber number = stored_number(text, locale_separator);
  if (!number.valid()) return fallback;
  const double value = numbers::double_value(number.text, number.scan);
  if (!std::isfinite(value) || value != std::trunc(value) ||
      value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return fallback;
  return static_cast<std::int16_t>(value);
}

std::string placement_text(float value) { return numbers::fixed_text(value); }

std::string option_text(std::int16_t value) { return std::to_string(value); }

}  // namespace kq::settings
