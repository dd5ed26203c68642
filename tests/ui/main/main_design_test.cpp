// The main window's design against the layout table it was drawn from. The
// fields' texts are the worksheet's own and are checked against it rather
// than copied.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "design_rows.hpp"
#include "kq/engine/worksheet.hpp"
#include "kq/ui/main_window.hpp"
#include "kq/ui/main_window_controls.hpp"

namespace kq::ui::test {
namespace {

// The line's width and height hold its second end.
constexpr const char* main_layout = R"(
START_LABEL|label|START|240|1560|855|255|16|hidden|0
Label9|label|SECONDS|240|2040|855|255|17|hidden|0
Label8|label|MINUTES|240|2520|855|255|18|hidden|0
Label7|label|HOURS|240|3000|855|255|19|hidden|0
Label6|label|DAYS|240|3480|855|255|20|hidden|0
Label5|label|WEEKS|240|3960|855|255|21|hidden|0
Label4|label|MONTHS|240|4440|855|255|22|hidden|0
Label3|label|YEARS|240|4920|855|255|23|hidden|0
Label13|label|RESULT|3840|1680|855|255|24|hidden|0
START_TB|field||1200|1440|2535|405|8|hidden|0
TOTAL_MIL_SEC|field||1200|2040|1215|375|15|hidden|0
TOTAL_MIL_MIN|field||1200|2520|1215|375|14|hidden|0
TOTAL_MIL_HOUR|field||1200|3000|1215|375|13|hidden|0
TOTAL_MIL_DAY|field||1200|3480|1215|375|12|hidden|0
TOTAL_MIL_WEEK|field||1200|3960|1215|375|11|hidden|0
TOTAL_MIL_MONTH|field||1200|4440|1215|375|10|hidden|0
TOTAL_MIL_YEAR|field||1200|4920|1215|375|9|hidden|0
SECS_TB|field||2640|2040|1935|375|7|hidden|0
MINS_TB|field||2640|2520|1935|375|4|hidden|0
HOURS_TB|field||2640|3000|1935|375|5|hidden|0
DAYS_TB|field||2640|3480|1935|375|6|hidden|0
WEEKS_TB|field||2640|3960|1935|375|3|hidden|0
MONTHS_TB|field||2640|4440|1935|375|2|hidden|0
YEARS_TB|field||2640|4920|1935|375|1|hidden|0
DAYS_MIRROR_TB|field||5280|1320|1935|375|29|hidden|0
DAYS_ROUNDED_TB|field||5280|1800|1935|375|40|hidden|0
HOURS_24_TB|field||7680|1320|375|375|39|hidden|0
HOURS_FULL|field||7320|1800|1215|375|38|hidden|0
HOURS_LEFT_TB|field||8640|1320|1935|375|37|hidden|0
HOURS_ROUNDED_TB|field||8640|1800|1935|375|36|hidden|0
MINS_60_TB|field||5760|2640|375|375|35|hidden|0
MINUTES_LEFT_X_60_TB|field||6240|2400|2895|375|34|hidden|0
MINUTES_ROUNDED_X_60_TB|field||6240|2880|2895|375|32|hidden|0
MINUTES_DIFFERENCE_LEFT_TB|field||9240|2400|2295|375|27|hidden|0
MINUTES_DIFFERENCE_ROUNDED_TB|field||9240|2880|2295|375|26|hidden|0
SECS_60_TB|field||5760|3720|375|375|33|hidden|0
SECONDS_LEFT_TB|field||6240|3480|2175|375|31|hidden|0
SECONDS_ROUNDED_TB|field||6240|3960|2175|375|30|hidden|0
SECONDS_DIFFERENCE_TB|field||8640|3720|2295|375|28|hidden|0
SECONDS_DIFFERENCE_ROUNDED_TB|field||8640|4200|2295|375|25|hidden|0
AlwaysOnTop_TICKBOX|tick|Always On Top|960|1080|1455|255|0|hidden|1
AUTOSTART_TICKBOX|tick|AutoStart|2880|1080|1095|255|41|hidden|1
Line1|line||5160|1320|5160|5400|-1|shown|0
)";

// Unlike the About dialog, the main window has no taskbar entry and is positioned manually.
TEST(MainWindowDesign, Window) {
  const auto& design = kq::ui::main_window_design();
  EXPECT_EQ(design.name, "KQ_REZ_MAIN");
  EXPECT_EQ(design.caption, "KQ-DADEDED: 00000X, 00X, 00X, 000X,");
  EXPECT_EQ(design.client_width, 12060);
  EXPECT_EQ(design.client_height, 5730);
  EXPECT_TRUE(design.fixed_frame);
  EXPECT_FALSE(design.minimise_button);
  EXPECT_FALSE(design.maximise_button);
  EXPECT_FALSE(design.taskbar_entry);
  EXPECT_TRUE(design.manual_position);
}

// The table's 43 rows are 9 labels, 31 fields, 2 tick boxes and the line. The design's timers are
// left to the timer test below. The field rows leave their text blank because expect_rows skips
// the text of fields.
TEST(MainWindowDesign, EveryControlAsLaidOut) { expect_rows(kq::ui::main_window_design(), main_layout); }

// Unlike the About dialog's labels, no main window control sets a colour, a font or centring.
TEST(MainWindowDesign, NoControlSetsItsOwnLook) {
  for (const auto& control : kq::ui::main_window_design().controls) {
    SCOPED_TRACE(control.name);
    EXPECT_FALSE(control.back_colour || control.text_colour || control.font || control.centred);
  }
}

// Due timers are served in design order, so the order is part of the design.
TEST(MainWindowDesign, TimersInOrderWithNoInterval) {
  struct Expected {
    std::string_view name;
    bool enabled;
  };
  namespace names = kq::ui::main_controls;
  // There are eight timers, and only AlwaysOnTopTimer, UPTIME_TIMER and KQ_DISPLAY_UPDATE_TIMER
  // start enabled.
  const std::vector<Expected> expected{
      {names::AlwaysOnTopTimer, true},        {names::UPTIME_TIMER, true},
      {names::DAY_UPTIME_TIMER, false},       {names::HOUR_UPTIME_TIMER, false},
      {names::MINUTE_UPTIME_TIMER, false},    {names::SECOND_UPTIME_TIMER, false},
      {names::KQ_DISPLAY_UPDATE_TIMER, true}, {names::TOTALS_TIMER, false}};
  std::vector<const ControlDesign*> timers;
  for (const auto& control : kq::ui::main_window_design().controls)
    if (control.kind == ControlKind::timer) timers.push_back(&control);
  // The sizes are asserted first, so indexing timers[i] below stays in range.
  ASSERT_EQ(timers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(timers[i]->name, expected[i].name);
    EXPECT_EQ(timers[i]->enabled, expected[i].enabled);
    // The interval is 0 even for the enabled timers. A tab index of -1 keeps timers out of
    // expect_unique_names_and_tabs, which collects only indexes of 0 or more.
    EXPECT_EQ(timers[i]->interval, 0);
    EXPECT_EQ(timers[i]->tab_index, -1);
  }
}

// The fields are the worksheet's cells: the same 31 names and initial texts.
TEST(MainWindowDesign, FieldsAreTheWorksheetCells) {
  // A set rather than a plain count, so a repeated name cannot make up for a cell that has no
  // field.
  std::set<std::string_view> fields;
  for (const auto& control : kq::ui::main_window_design().controls) {
    if (control.kind != ControlKind::text_field) continue;
    SCOPED_TRACE(control.name);
    fields.insert(control.name);
    auto cell = kq::engine::cell_by_name(control.name);
    // An unknown name ends the test here, before the count comparison is reached.
    ASSERT_TRUE(cell.has_value());
    // The field's text must equal the cell's initial text as the worksheet gives it, which is why
    // the layout table leaves this column blank.
    EXPECT_EQ(control.text, kq::engine::cell_initial_text(*cell));
  }
  // Every field has resolved to a cell by this point, so an equal count means there is no cell
  // without a field, as long as cell names are distinct.
  EXPECT_EQ(fields.size(), kq::engine::cell_count);
}

// The line's -1 is skipped. The other 42 controls use the tab indexes 0 (AlwaysOnTop_TICKBOX) to
// 41 (AUTOSTART_TICKBOX) once each, so any new focusable control needs an index of 42 or above.
TEST(MainWindowDesign, NamesAndTabIndexesAreUnique) {
  expect_unique_names_and_tabs(kq::ui::main_window_design());
}

}  // namespace
}  // namespace kq::ui::test
