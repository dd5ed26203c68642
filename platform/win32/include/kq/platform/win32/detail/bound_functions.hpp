#pragma once
// Not for callers: the backend's own part, apart for its tests.
//
// The system functions that are bound by name when first called rather than
// through the executable's import table: the tick counter (preferring
// GetTickCount64, so the count does not wrap after 49.7 days), the
// foreground window and SetWindowPos; and the title bar's metrics at a
// window's own DPI, which only Windows 10 (1607) and later have, so that the
// program still starts on older systems. Nothing else here.

#include <windows.h>

#include <cstdint>
#include <optional>

namespace kq::platform::win32::detail {

std::uint64_t system_tick_count();
HWND system_foreground_window();
// SetWindowPos(window, insert_after, 0, 0, 0, 0, flags); the result is ignored.
void system_set_window_pos(HWND window, HWND insert_after, UINT flags);

// GetSystemMetricsForDpi, SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS)
// and AdjustWindowRectExForDpi; nothing (false) where the system lacks them.
std::optional<int> system_metric_for_dpi(int index, UINT dpi);
bool nonclient_metrics_for_dpi(NONCLIENTMETRICSW& metrics, UINT dpi);
bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace kq::platform::win32::detail
