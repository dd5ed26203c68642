#pragma once
// Checks shared by the two window designs' tests: a design against its
// layout table, transcribed row by row from the table it was drawn from, and
// the names and tab indexes that must not repeat.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kq/platform/design.hpp"

namespace kq::ui::test {

using kq::platform::ControlDesign;
using kq::platform::ControlKind;
using kq::platform::WindowDesign;

inline std::vector<std::string> split(const std::string& row, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(row);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

inline const ControlDesign* find(const WindowDesign& design, std::string_view name) {
  for (const auto& control : design.controls)
    if (control.name == name) return &control;
  return nullptr;
}

// One row: name|kind|text|left|top|width|height|tab|visible|value
struct Row {
  std::string name, kind, text;
  float left, top, width, height;
  int tab;
  bool visible;
  int value;
};

inline std::vector<Row> parse(const char* table) {
  std::vector<Row> rows;
  std::stringstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto f = split(line, '|');
    rows.push_back({f.at(0), f.at(1), f.at(2), std::stof(f.at(3)), std::stof(f.at(4)), std::stof(f.at(5)),
                    std::stof(f.at(6)), std::stoi(f.at(7)), f.at(8) == "shown", std::stoi(f.at(9))});
  }
  return rows;
}

inline std::string kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::text_field: return "field";
    case ControlKind::label: return "label";
    case ControlKind::tick_box: return "tick";
    case ControlKind::push_button: return "button";
    case ControlKind::line: return "line";
    case ControlKind::timer: return "timer";
  }
  return "?";
}

inline void expect_rows(const WindowDesign& design, const char* table) {
  const auto rows = parse(table);
  std::size_t drawn = 0;
  for (const auto& control : design.controls)
    if (control.kind != ControlKind::timer) ++drawn;
  EXPECT_EQ(drawn, rows.size()) << "controls besides timers";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto* control = find(design, row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(kind_name(control->kind), row.kind);
    if (row.kind != "field") {  // a field's text is its cell's, checked below
      EXPECT_EQ(control->text, row.text);
    }
    EXPECT_EQ(control->left, row.left);
    EXPECT_EQ(control->top, row.top);
    EXPECT_EQ(control->width, row.width);
    EXPECT_EQ(control->height, row.height);
    EXPECT_EQ(control->tab_index, row.tab);
    EXPECT_EQ(control->visible, row.visible);
    if (row.kind == "tick") {
      EXPECT_EQ(control->value, row.value);
    }
  }
}

// Names are how every behaviour finds a control: none may repeat, and no two
// controls that can take the focus share a tab index.
inline void expect_unique_names_and_tabs(const WindowDesign& design) {
  std::set<std::string_view> names;
  std::set<int> tabs;
  for (const auto& control : design.controls) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
    if (control.tab_index >= 0) {
      EXPECT_TRUE(tabs.insert(control.tab_index).second) << control.name;
    }
  }
}

}  // namespace kq::ui::test
