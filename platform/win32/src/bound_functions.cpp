#include "kq/platform/win32/detail/bound_functions.hpp"

#include <cstring>

namespace kq::platform::win32::detail {

namespace {

// The address of an exported function, or nullptr where the system lacks it.
template <class Function>
Function bind(const wchar_t* module_name, const char* function_name) {
  HMODULE module = LoadLibraryW(module_name);
  if (module == nullptr) return nullptr;
  FARPROC address = GetProcAddress(module, function_name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof address);
  std::memcpy(&function, &address, sizeof function);  // a plain cast trips -Wcast-function-type
  return function;
}

using TickCount64Function = ULONGLONG(WINAPI*)();
using TickCountFunction = DWORD(WINAPI*)();
using ForegroundWindowFunction = HWND(WINAPI*)();
using SetWindowPosFunction = BOOL(WINAPI*)(HWND, HWND, int, int, int, int, UINT);
using MetricForDpiFunction = int(WINAPI*)(int, UINT);
using ParametersForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

std::uint64_t system_tick_count() {
  static const auto tick_count_64 = bind<TickCount64Function>(L"kernel32.dll", "GetTickCount64");
  if (tick_count_64 != nullptr) return tick_count_64();
  static const auto tick_count = bind<TickCountFunction>(L"kernel32.dll", "GetTickCount");
  return tick_count != nullptr ? tick_count() : 0;
}

HWND system_foreground_window() {
  static const auto foreground_window = bind<ForegroundWindowFunction>(L"user32.dll", "GetForegroundWindow");
  return foreground_window != nullptr ? foreground_window() : nullptr;
}

void system_set_window_pos(HWND window, HWND insert_after, UINT flags) {
  static const auto set_window_pos = bind<SetWindowPosFunction>(L"user32.dll", "SetWindowPos");
  if (set_window_pos != nullptr) set_window_pos(window, insert_after, 0, 0, 0, 0, flags);
}

std::optional<int> system_metric_for_dpi(int index, UINT dpi) {
  static const auto metric = bind<MetricForDpiFunction>(L"user32.dll", "GetSystemMetricsForDpi");
  if (metric == nullptr) return std::nullopt;
  return metric(index, dpi);
}

bool nonclient_metrics_for_dpi(NONCLIENTMETRICSW& metrics, UINT dpi) {
  static const auto parameters = bind<ParametersForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
  metrics.cbSize = sizeof metrics;
  return parameters != nullptr &&
         parameters(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE;
}

bool adjust_window_rect_for_dpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi) {
  static const auto adjust = bind<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  return adjust != nullptr && adjust(&rect, style, FALSE, ex_style, dpi) != FALSE;
}

}  // namespace kq::platform::win32::detail
