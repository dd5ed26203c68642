#include "kq/engine/worksheet.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "kq/engine/numbers.hpp"
#include "written_number.hpp"

namespace kq::engine {
namespace {

// Every integer up to 2^53 is exact as a double; beyond it the reading rounds.
constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;

}  // namespace

Worksheet::Worksheet() {
  for (std::size_t i = 0; i < cell_count; ++i) {
    cells_[i].assign(cell_initial_text(static_cast<Cell>(i)));
  }
}

double Worksheet::read_lenient(Cell cell) {
  const double value = lenient_read(text(cell));
  numbers_[index(cell)] = {value, true, false};
  return value;
}

std::optional<double> Worksheet::read_strict(Cell cell) const { return strict_read(text(cell)); }

void Worksheet::write_real(Cell cell, double value) {
  RealTextBuffer buffer;
  double reads_as = 0;
  const std::string_view real = detail::real_text_and_reading(value, buffer, reads_as);
  cells_[index(cell)].assign(real);
  // Beyond the double range the strict reading fails; let it find that out.
  numbers_[index(cell)] = {reads_as, true, std::isfinite(reads_as)};
}

void Worksheet::write_whole_number(Cell cell, std::string_view digits, double value, bool exact) {
  cells_[index(cell)].assign(digits);
  numbers_[index(cell)] = exact ? Memo{value, true, true} : Memo{};
}

void Worksheet::write_integer(Cell cell, std::int64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  write_whole_number(cell, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())),
                     static_cast<double>(value), magnitude <= max_exact_integer);
}

void Worksheet::write_integer(Cell cell, std::uint64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  write_whole_number(cell, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())),
                     static_cast<double>(value), value <= max_exact_integer);
}

}  // namespace kq::engine
