#pragma once
// Blanks are spaces and tabs, whether around a number in a cell, around a
// stored value or around the parts of a settings line: one definition, so
// that a value the settings file keeps reads as the same number everywhere.

#include <string_view>

namespace kq::numbers {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace kq::numbers
