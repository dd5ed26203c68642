// The one number form, with and without the locale's separator taken as a
// point, and the values it reads to: doubles for the cells, floats for the
// window placements.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "kq/numbers/blanks.hpp"
#include "kq/numbers/number_syntax.hpp"

namespace kq::numbers {
namespace {

struct ScanCase {
  const char* text;
  const char* other_point;
  std::size_t end;  // 0: no number at all
  double value;
  friend void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" with \"" << c.other_point << '"';
  }
};

class NumberForm : public testing::TestWithParam<ScanCase> {};

TEST_P(NumberForm, EndsWhereTheNumberEndsAndReadsItsValue) {
  const ScanCase& c = GetParam();
  const NumberScan scan = scan_number(c.text, 0, c.other_point);
  EXPECT_EQ(scan.has_digits, c.end != 0);
  EXPECT_EQ(scan.end, c.end);
  if (scan.has_digits) {
    EXPECT_EQ(double_value(c.text, scan), c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberForm,
    testing::Values(ScanCase{"1,5", "", 1, 1.0},  // no other point: a comma ends it
                    ScanCase{"1,5", ",", 3, 1.5}, ScanCase{"1.5", ",", 3, 1.5},  // "." is always a point
                    ScanCase{"1,5.5", ",", 3, 1.5},                              // one point, of either kind
                    ScanCase{"1.5,5", ",", 3, 1.5}, ScanCase{",5", ",", 2, 0.5},
                    ScanCase{"-,5e1", ",", 5, -5.0}, ScanCase{",", ",", 0, 0.0},  // a lone point is no number
                    ScanCase{"12\xD9\xAB"
                             "5",
                             "\xD9\xAB", 5, 12.5},  // a point of two bytes
                    ScanCase{"12\xD9"
                             "5",
                             "\xD9\xAB", 2, 12.0},                              // half of one is none
                    ScanCase{"1e5", ",", 3, 1e5}, ScanCase{"1e", ",", 1, 1.0},  // an exponent needs a digit
                    ScanCase{"+", ",", 0, 0.0}));

TEST(NumberForm, LongNumbersReadTheSameWhicheverPointTheyUse) {
  // Beyond 19 significant digits the value is worked out from every digit
  // of the text, which must step over a point of any width.
  const std::string digits = "9007199254740993" + std::string(30, '0') + "1";
  for (const char* point : {",", "\xD9\xAB"}) {
    const std::string with_dot = "0." + digits + "e16";
    const std::string with_other = "0" + std::string(point) + digits + "e16";
    const NumberScan dot_scan = scan_number(with_dot, 0);
    const NumberScan other_scan = scan_number(with_other, 0, point);
    ASSERT_EQ(other_scan.end, with_other.size());
    EXPECT_EQ(double_value(with_other, other_scan), double_value(with_dot, dot_scan));
    EXPECT_EQ(double_value(with_dot, dot_scan), 9007199254740994.0);  // above the tie
    EXPECT_EQ(float_value(with_other, other_scan), float_value(with_dot, dot_scan));
  }
}

TEST(FloatValue, RoundsOnceFromTheDigits) {
  // Just above the midpoint between 1 and the next float: through a double it
  // would land on the midpoint itself and then round to even, down to 1.
  const std::string text = "1.000000059604644775390625000001";
  const NumberScan scan = scan_number(text, 0);
  EXPECT_EQ(float_value(text, scan), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(static_cast<float>(double_value(text, scan)), 1.0f);
}

TEST(FloatValue, KeepsTheSignOfZeroAndRange) {
  const auto read = [](const std::string& text) { return float_value(text, scan_number(text, 0)); };
  EXPECT_TRUE(std::signbit(read("-0.0")));
  EXPECT_EQ(read("3.4028235e38"), 3.4028235e38f);
  EXPECT_TRUE(std::isinf(read("1e39")));
  EXPECT_EQ(read("-1e-60"), 0.0f);
  EXPECT_TRUE(std::signbit(read("-1e-60")));
}

TEST(Blanks, AreSpacesAndTabsOnly) {
  EXPECT_EQ(trimmed(" \t 1 5\t "), "1 5");
  EXPECT_EQ(trimmed("\n1\r"), "\n1\r");
  EXPECT_EQ(trimmed(" \t"), "");
}

}  // namespace
}  // namespace kq::numbers
