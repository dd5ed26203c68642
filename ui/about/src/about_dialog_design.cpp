// What the About dialog is made of when it is created: six green-on-black
// labels, two ticked option tick boxes and the OK button.

#include <array>

#include "kq/ui/about_dialog.hpp"
#include "kq/ui/about_dialog_controls.hpp"

namespace kq::ui {

namespace {

using platform::ControlDesign;
using platform::ControlKind;

// This bold 12-point Arial is shared by all six labels.
constexpr platform::Font title_font{.face = "Arial",
                                    .points = 12,
                                    .weight = 700,
                                    .italic = false,
                                    .underline = false,
                                    .strikeout = false,
                                    .charset = 0};

// A black box with bright green text that keeps its size whatever the text.
constexpr ControlDesign title(std::string_view name, std::string_view caption, float left, float top,
                              float width, int tab_index) {
  // Every label is 375 high on a black back with green centred text. The width given here does not
  // change with its caption.
  return {.name = name,
          .kind = ControlKind::label,
          .text = caption,
          .left = left,
          .top = top,
          .width = width,
          .height = 375,
          .tab_index = tab_index,
          .visible = true,
          .back_colour = platform::Rgb{0, 0, 0},
          .text_colour = platform::Rgb{0, 255, 0},
          .font = title_font,
          .centred = true};
}

// Both option boxes sit at top 1200, level with OK, and start ticked with value 1.
// AboutDialog::load replaces that value with the stored one.
constexpr ControlDesign option(std::string_view name, std::string_view caption, float left, float width,
                               int tab_index) {
  return {.name = name,
          .kind = ControlKind::tick_box,
          .text = caption,
          .left = left,
          .top = 1200,
          .width = width,
          .height = 495,
          .tab_index = tab_index,
          .visible = true,
          .value = 1,
          .back_colour = {},
          .text_colour = {},
          .font = {}};
}

// The tab indices 0 to 8 are each used once, in an order unlike the array's. OK is 0, so it comes
// first. The labels form two rows at tops 120 and 600. The first row ends at 6840 + 1695 = 8535,
// inside the client width of 8640.
constexpr std::array controls{
    title("KQ_TITLE_1", "RUVOREVA", 120, 120, 2295, 1),
    title("KQ_TITLE_2", "KQ-DADEDED", 2520, 120, 2775, 6),
    title("KQ_TITLE_3", "KQ-REZ", 5400, 120, 1335, 5),
    title("VERSION_TEXTBOX", "Version 1.0", 6840, 120, 1695, 3),
    title(about_controls::CREATOR_TEXTBOX, "Created By Vudavo88", 120, 600, 5175, 2),
    title("FREEWARE_TEXTBOX", "!!! FREEWARE !!!", 5400, 600, 3135, 4),
    option(about_controls::AlwaysOnTop_TICKBOX, "Always On Top", 840, 1575, 8),
    option(about_controls::AUTOSTART_TICKBOX, "AutoStart", 3720, 975, 7),
    // Neither the default (Enter) nor the cancel (Escape) button.
    ControlDesign{.name = about_controls::OK_BUTTON,
                  .kind = ControlKind::push_button,
                  .text = "OK",
                  .left = 6000,
                  .top = 1200,
                  .width = 2055,
                  .height = 615,
                  .tab_index = 0,
                  .visible = true,
                  .back_colour = {},
                  .text_colour = {},
                  .font = {}},
};

// This is a fixed frame with neither minimise nor maximise. The client area is 8640 by 2040, which
// leaves room below the OK button, whose bottom is at 1200 + 615 = 1815.
constexpr platform::WindowDesign design{
    .name = "KQ_REZ_ABOUT",
    .caption = "KQ-DADEDED - ABOUT",
    .client_width = 8640,
    .client_height = 2040,
    .fixed_frame = true,
    .minimise_button = false,
    .maximise_button = false,
    .taskbar_entry = true,
    .manual_position = false,
    .controls = controls,
};

}  // namespace

// The reference is to a namespace-scope object, so it stays valid for the whole program for every
// dialog built from it.
const platform::WindowDesign& about_dialog_design() { return design; }

}  // namespace kq::ui
