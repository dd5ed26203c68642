#pragma once
// Not for callers: the Windows backend's own part, apart for its tests.
//
// The room a window's title bar needs for a caption: the caption in the
// system's caption font, with the small icon, the caption buttons the window
// has and its frame, all at the window's DPI, which on Windows 8.1 and later
// may differ from the system's (a window on a second monitor). The user's
// text size scales the caption font and the title bar's height, but not the
// buttons, the icon or the window, so a larger one needs a wider window.

#include <windows.h>

#include <string_view>

namespace kq::platform::win32 {

// Pixels at one DPI.
struct TitleMetrics {
  LOGFONTW font{};  // the caption font
  int frame = 0;    // the frame's left and right sides together
  int icon = 0;     // the small icon, 0 for a window that shows none
  int gap = 0;      // between the frame, the icon, the caption and the buttons
  int buttons = 0;  // how many caption buttons the window has
  int button = 0;   // the width of one
};

// Where the metrics come from: the ...ForDpi functions where the system has
// them, or the system-DPI functions, scaled.
enum class MetricsSource { best, system_dpi_scaled };

// The metrics of `window`'s title bar, were it at `dpi`; `system_dpi` is the
// DPI the plain functions answer for.
TitleMetrics title_metrics(HWND window, int dpi, int system_dpi, MetricsSource source = MetricsSource::best);

// The width of `text` in the caption font.
int caption_text_width(const TitleMetrics& metrics, std::wstring_view text);

// The outer width that shows a caption `text_width` wide whole.
int title_bar_width(const TitleMetrics& metrics, int text_width);

}  // namespace kq::platform::win32
