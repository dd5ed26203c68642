#include "kq/numbers/number_syntax.hpp"

#include <string>

#include "kq/numbers/exact_decimal.hpp"

namespace kq::numbers {
namespace {

constexpr int max_exact_digits = 19;           // a uint64 holds any 19 decimal digits
constexpr std::int64_t exponent_cap = 100000;  // far beyond any double, far from overflow

// Every significant digit of the scanned number, for the exact conversions;
// value = digits * 10^exponent. The scan kept the first 19 of them; value =
// all digits * 10^(exponent10 - the digits it dropped).
struct AllDigits {
  std::string digits;
  std::int64_t exponent = 0;
};

AllDigits all_digits(std::string_view text, const NumberScan& scan) {
  AllDigits all;
  for (std::size_t i = scan.unsigned_begin; i < scan.digits_end; ++i) {
    const char c = text[i];
    if (is_digit(c) && (c != '0' || !all.digits.empty())) all.digits += c;
  }
  const std::int64_t dropped =
      scan.significant_digits > max_exact_digits ? scan.significant_digits - max_exact_digits : 0;
  all.exponent = scan.exponent10 - dropped;
  return all;
}

}  // namespace

NumberScan scan_number(std::string_view text, std::size_t pos, std::string_view other_point) {
  NumberScan scan;
  scan.end = pos;
  const char* p = text.data() + pos;
  const char* const last = text.data() + text.size();
  if (p < last && (*p == '+' || *p == '-')) {
    scan.negative = *p == '-';
    ++p;
  }
  scan.unsigned_begin = static_cast<std::size_t>(p - text.data());
  const char* const digits_begin = p;

  // Keeps up to 19 significant digits; a dropped digit before the point
  // still moves the point.
  std::uint64_t significand = 0;
  int significant = 0;
  std::int64_t exponent10 = 0;
  const auto take = [&](unsigned digit, bool after_point) {
    if (significant < max_exact_digits) {
      significand = significand * 10 + digit;
      exponent10 -= after_point ? 1 : 0;
    } else {
      exponent10 += after_point ? 0 : 1;
    }
    ++significant;
  };

  while (p < last && *p == '0') ++p;  // leading zeros only pad
  for (; p < last; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    take(digit, false);
  }
  std::size_t point_width = 0;
  if (p < last && *p == '.') {
    point_width = 1;
  } else if (!other_point.empty() &&
             text.substr(static_cast<std::size_t>(p - text.data())).starts_with(other_point)) {
    point_width = other_point.size();
  }
  if (point_width != 0) {
    p += point_width;
    if (significant == 0) {
      for (; p < last && *p == '0'; ++p) --exponent10;
    }
    for (; p < last; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      take(digit, true);
    }
  }
  // A lone point is no digit.
  scan.has_digits = static_cast<std::size_t>(p - digits_begin) > point_width;
  if (!scan.has_digits) return scan;
  scan.significand = significand;
  scan.significant_digits = significant;
  scan.digits_end = static_cast<std::size_t>(p - text.data());

  if (p < last && (*p == 'E' || *p == 'e')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q < last && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    if (q < last && is_digit(*q)) {
      std::int64_t exponent = 0;
      for (; q < last && is_digit(*q); ++q) {
        if (exponent < exponent_cap) exponent = exponent * 10 + (*q - '0');
      }
      exponent10 += exponent_negative ? -exponent : exponent;
      p = q;
    }
  }
  scan.exponent10 = exponent10;
  scan.end = static_cast<std::size_t>(p - text.data());
  return scan;
}

double double_value(std::string_view text, const NumberScan& scan) {
  const double sign = scan.negative ? -1.0 : 1.0;
  if (scan.significand == 0) return sign * 0.0;

  // Both factors are exact doubles, so one IEEE operation rounds the exact
  // value once, to nearest. This covers every text the cascade writes.
  if (scan.significant_digits <= 15 && scan.exponent10 >= -22 && scan.exponent10 <= 22) {
    const double digits = static_cast<double>(scan.significand);
    const double magnitude = scan.exponent10 >= 0
                                 ? digits * exact_powers[static_cast<std::size_t>(scan.exponent10)]
                                 : digits / exact_powers[static_cast<std::size_t>(-scan.exponent10)];
    return sign * magnitude;
  }
  const AllDigits all = all_digits(text, scan);
  return sign * decimal_to_double(all.digits, false, all.exponent);
}

// Rounded from the digits straight to single precision: through a double it
// would round twice, and now and then to the wrong neighbour.
float float_value(std::string_view text, const NumberScan& scan) {
  const float sign = scan.negative ? -1.0f : 1.0f;
  if (scan.significand == 0) return sign * 0.0f;
  const AllDigits all = all_digits(text, scan);
  return sign * decimal_to_float(all.digits, false, all.exponent);
}

}  // namespace kq::numbers
