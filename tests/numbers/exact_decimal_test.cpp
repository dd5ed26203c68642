// The exact conversions against the C++ library's, which are
// correctly rounded too: 15 significant digits of any double, and any decimal
// text to the nearest double, including halfway points, texts far longer
// than any double needs and exponents beyond the range.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kq/numbers/exact_decimal.hpp"

namespace kq::numbers {
namespace {

// The library's 15 digits: d.dddddddddddddde±x.
FifteenDigits library_fifteen_digits(double magnitude) {
  char text[64];
  // Scientific format with precision 14 always gives 15 significant digits, as
  // d.dddddddddddddde±x. It is not the shortest form.
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
  FifteenDigits decimal{0, 0};
  const char* p = text;
  // Skipping the point gathers the 15 digits as one integer. For example, 1.0 / 3.0 prints as
  // "3.33333333333333e-01", which gives digits 333333333333333 and exponent -1. The input must be
  // positive, because a minus sign would be parsed as a digit.
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.digits = decimal.digits * 10 + static_cast<unsigned>(*p - '0');
  }
  // from_chars rejects a leading '+', so only that sign is stepped over before the exponent is
  // read.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, decimal.exponent);
  return decimal;
}

double library_read(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // libstdc++ leaves the value alone; the conversions here give inf or 0
    return text.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return value;
}

// The text split the way the number form hands it over: digits and exponent.
struct SplitDecimal {
  std::string digits;
  std::int64_t exponent = 0;
};

// Every digit after the point lowers the exponent by one, and then the text's own exponent is
// added. For example, "1.25e3" gives digits "125" and exponent -2 + 3 = 1, so the value is 1250.
// The texts here are unsigned and use a lowercase 'e'.
SplitDecimal split(const std::string& text) {
  SplitDecimal split;
  std::size_t i = 0;
  bool after_point = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    split.digits += text[i];
    if (after_point) --split.exponent;
  }
  if (i < text.size()) split.exponent += std::stoll(text.substr(i + 1));
  return split;
}

double digits_read(const std::string& text) {
  const SplitDecimal number = split(text);
  return decimal_to_double(number.digits, false, number.exponent);
}

float float_read(const std::string& text) {
  const SplitDecimal number = split(text);
  return decimal_to_float(number.digits, false, number.exponent);
}

// These sit at hard edges: the smallest subnormals and the boundary to normals, the maximum and
// its neighbour, and values near 10^15 where a 16th digit of 5 is an exact tie for 15-digit
// rounding.
std::vector<double> awkward_doubles() {
  constexpr double max = std::numeric_limits<double>::max();
  constexpr double min_normal = std::numeric_limits<double>::min();
  constexpr double min_subnormal = std::numeric_limits<double>::denorm_min();
  return {min_subnormal,
          2 * min_subnormal,
          3 * min_subnormal,
          min_normal - min_subnormal,
          min_normal,
          std::nextafter(min_normal, 1.0),
          max,
          std::nextafter(max, 0.0),
          1e-13,
          std::nextafter(1e-13, 0.0),
          1e15,
          std::nextafter(1e15, 0.0),
          1000000000000005.0,
          1000000000000015.0,
          9999999999999995.0,
          1e22,
          1e23,
          5e-324,
          2.2250738585072011e-308,
          1.7976931348623157e308,
          123456789012345678.0,
          9.5e-300,
          0.1,
          1.0 / 3.0};
}

TEST(ExactDecimal, FifteenDigitsAgreeWithTheLibrary) {
  std::vector<double> values = awkward_doubles();
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 10000; ++i) {
    // Clearing the sign bit keeps the values positive, which library_fifteen_digits needs. Zeros
    // and non-finite patterns are dropped.
    const double value = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
    if (std::isfinite(value) && value != 0) values.push_back(value);
  }
  for (double value : values) {
    const FifteenDigits ours = fifteen_digits(value);
    const FifteenDigits theirs = library_fifteen_digits(value);
    ASSERT_EQ(ours.digits, theirs.digits) << std::hexfloat << value;
    ASSERT_EQ(ours.exponent, theirs.exponent) << std::hexfloat << value;
  }
}

// Decimal texts of doubles at several lengths, and of the exact points
// halfway between neighbours (long double holds them exactly), a hair below
// and above them, as the far longer texts that decide such cases.
TEST(ExactDecimal, ReadingAgreesWithTheLibrary) {
  std::vector<std::string> texts = {"1",
                                    "0.5",
                                    "9007199254740993",
                                    "9007199254740992.5",
                                    "2.4703282292062327e-324",
                                    "2.4703282292062328e-324",
                                    "1.7976931348623158e308",
                                    "1.7976931348623159e308",
                                    "1e-400",
                                    "1e400",
                                    "179769313486231580793728971405301e276",
                                    "0.000000000000000000000000001"};
  std::vector<double> values = awkward_doubles();
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    const double value = std::bit_cast<double>(random() & ~(std::uint64_t{1} << 63));
    if (std::isfinite(value) && value != 0) values.push_back(value);
  }
  char buffer[1300];
  for (double value : values) {
    // Precision counts the digits after the point: 5 gives short texts that need rounding, 16
    // gives 17 significant digits, and 25 gives more digits than any double needs.
    for (int precision : {5, 16, 17, 25}) {
      texts.emplace_back(
          buffer,
          std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision).ptr);
    }
    const double next = std::nextafter(value, HUGE_VAL);
    // Once next is infinite there is no finite upper neighbour, so no halfway point exists to
    // test.
    if (std::isinf(next)) continue;
    const long double halfway = (static_cast<long double>(value) + next) / 2;
    std::string exact(
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, halfway, std::chars_format::scientific, 1100).ptr);
    const std::size_t e = exact.find('e');
    std::string mantissa = exact.substr(0, e);
    while (mantissa.back() == '0') mantissa.pop_back();
    const std::string exponent = exact.substr(e);
    texts.push_back(mantissa + exponent);
    texts.push_back(mantissa + "0000000000000000000000000000001" + exponent);  // a hair above
    std::string below = mantissa;
    // This subtracts one in the last place, borrowing through zeros (each becomes 9) and stepping
    // over the point. The 9s appended afterwards put the text just below the halfway point.
    for (std::size_t i = below.size() - 1;; --i) {  // a hair below: the last digit one less
      if (below[i] == '.') continue;
      if (below[i] != '0') {
        --below[i];
        break;
      }
      below[i] = '9';
    }
    texts.push_back(below + "999999999999999999999" + exponent);
  }
  for (const std::string& text : texts) {
    // Bit patterns are compared, not values, so any difference in zero's sign would also fail.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(digits_read(text)),
              std::bit_cast<std::uint64_t>(library_read(text)))
        << text;
  }
}

// Single precision: reading back the library's own texts of floats and of
// the points halfway between neighbours (exact as doubles), and the fixed
// text, shortest digits that read back, whole numbers exactly.
TEST(ExactDecimal, SinglePrecisionAgreesWithTheLibrary) {
  // 16777216 and 16777218 are 2^24 and the next float, where the spacing between floats has grown
  // to 2. 8388607.5 sits just below 2^23 and still has a half.
  std::vector<float> values = {std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               1.0f,
                               0.1f,
                               16777216.0f,
                               16777218.0f,
                               1e10f,
                               3e38f,
                               8388607.5f,
                               1234.5f,
                               1e-10f,
                               1000.0f,
                               12345678.0f};
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x7fffffffu);
    if (std::isfinite(value) && value != 0) values.push_back(value);
  }
  char buffer[1300];
  for (float value : values) {
    const std::string theirs(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
    ASSERT_EQ(fixed_text(value), theirs);
    // A negative float must give the same text with a leading "-".
    ASSERT_EQ(fixed_text(-value), "-" + theirs);

    const float next = std::nextafter(value, HUGE_VALF);
    std::vector<std::string> texts{theirs};
    if (std::isfinite(next)) {
      // A float has a 24-bit significand, so the midpoint of two neighbours needs one more bit and
      // a double holds it exactly. It is printed to 200 places.
      const double halfway = (static_cast<double>(value) + next) / 2;
      texts.emplace_back(
          buffer,
          std::to_chars(buffer, buffer + sizeof buffer, halfway, std::chars_format::scientific, 200).ptr);
    }
    for (const std::string& text : texts) {
      float expected = 0;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
      // The expected float comes from the library's own float conversion, which must accept every
      // one of these texts.
      ASSERT_EQ(result.ec, std::errc{}) << text;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(float_read(text)), std::bit_cast<std::uint32_t>(expected))
          << text;
    }
  }
}

}  // namespace
}  // namespace kq::numbers
