// The About dialog's design against the layout table it was drawn from.

#include <gtest/gtest.h>

#include "design_rows.hpp"
#include "kq/ui/about_dialog.hpp"

namespace kq::ui::test {
namespace {

// Each row's columns follow Row in design_rows.hpp. expect_rows requires one row for every control
// that is not a timer, so a control added to the dialog needs a row here. The value column is
// compared only on tick rows, and both tick boxes start ticked (1).
constexpr const char* about_layout = R"(
KQ_TITLE_1|label|RUVOREVA|120|120|2295|375|1|shown|0
KQ_TITLE_2|label|KQ-DADEDED|2520|120|2775|375|6|shown|0
KQ_TITLE_3|label|KQ-REZ|5400|120|1335|375|5|shown|0
VERSION_TEXTBOX|label|Version 1.0|6840|120|1695|375|3|shown|0
CREATOR_TEXTBOX|label|Created By Vudavo88|120|600|5175|375|2|shown|0
FREEWARE_TEXTBOX|label|!!! FREEWARE !!!|5400|600|3135|375|4|shown|0
AlwaysOnTop_TICKBOX|tick|Always On Top|840|1200|1575|495|8|shown|1
AUTOSTART_TICKBOX|tick|AutoStart|3720|1200|975|495|7|shown|1
OK_BUTTON|button|OK|6000|1200|2055|615|0|shown|0
)";

// The controls fit inside this client width: the rightmost label, VERSION_TEXTBOX, ends at 6840 +
// 1695 = 8535, within 8640.
TEST(AboutDialogDesign, Window) {
  const auto& design = kq::ui::about_dialog_design();
  EXPECT_EQ(design.name, "KQ_REZ_ABOUT");
  EXPECT_EQ(design.caption, "KQ-DADEDED - ABOUT");
  EXPECT_EQ(design.client_width, 8640);
  EXPECT_EQ(design.client_height, 2040);
  EXPECT_TRUE(design.fixed_frame);
  EXPECT_FALSE(design.minimise_button);
  EXPECT_FALSE(design.maximise_button);
  EXPECT_TRUE(design.taskbar_entry);
  EXPECT_FALSE(design.manual_position);
}

TEST(AboutDialogDesign, EveryControlAsLaidOut) { expect_rows(kq::ui::about_dialog_design(), about_layout); }

TEST(AboutDialogDesign, LabelsAreGreenArialOnBlackCentred) {
  for (const auto& control : kq::ui::about_dialog_design().controls) {
    SCOPED_TRACE(control.name);
    // Only labels set a look of their own; every other kind must leave all four settings empty.
    if (control.kind != ControlKind::label) {
      EXPECT_FALSE(control.back_colour || control.text_colour || control.font || control.centred);
      continue;
    }
    EXPECT_EQ(control.back_colour, (kq::platform::Rgb{0, 0, 0}));
    EXPECT_EQ(control.text_colour, (kq::platform::Rgb{0, 255, 0}));
    // An ASSERT here ends the whole test, so any controls after a label with no font go unchecked.
    ASSERT_TRUE(control.font.has_value());
    EXPECT_EQ(control.font->face, "Arial");
    EXPECT_EQ(control.font->points, 12);
    EXPECT_EQ(control.font->weight, 700);
    EXPECT_FALSE(control.font->italic || control.font->underline || control.font->strikeout);
    EXPECT_EQ(control.font->charset, 0);
    EXPECT_TRUE(control.centred);
  }
}

// The tab indexes run 0 to 8 across the nine controls, each used once.
TEST(AboutDialogDesign, NamesAndTabIndexesAreUnique) {
  expect_unique_names_and_tabs(kq::ui::about_dialog_design());
}

}  // namespace
}  // namespace kq::ui::test
