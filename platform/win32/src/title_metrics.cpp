#include "kq/platform/win32/detail/title_metrics.hpp"

#include "kq/platform/win32/detail/bound_functions.hpp"

namespace kq::platform::win32 {

namespace {

int scaled(int pixels, int dpi, int system_dpi) { return MulDiv(pixels, dpi, system_dpi); }

int metric(int index, int dpi, int system_dpi, MetricsSource source) {
  if (source == MetricsSource::best)
    if (auto value = detail::system_metric_for_dpi(index, static_cast<UINT>(dpi))) return *value;
  return scaled(GetSystemMetrics(index), dpi, system_dpi);
}

LOGFONTW caption_font(int dpi, int system_dpi, MetricsSource source) {
  NONCLIENTMETRICSW metrics{};
  if (source == MetricsSource::best && detail::nonclient_metrics_for_dpi(metrics, static_cast<UINT>(dpi)))
    return metrics.lfCaptionFont;
  metrics = {};
  metrics.cbSize = sizeof metrics;
  // Without an answer the font stays all zero, which is the system's default font.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return LOGFONTW{};
  LOGFONTW font = metrics.lfCaptionFont;
  font.lfHeight = scaled(font.lfHeight, dpi, system_dpi);
  font.lfWidth = scaled(font.lfWidth, dpi, system_dpi);
  return font;
}

// The frame's sides, from the system's own rule for the window's styles.
int frame_sides(DWORD style, DWORD ex_style, int dpi, int system_dpi, MetricsSource source) {
  RECT rect{};
  if (source == MetricsSource::best &&
      detail::adjust_window_rect_for_dpi(rect, style, ex_style, static_cast<UINT>(dpi)))
    return rect.right - rect.left;
  rect = {};
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  return scaled(rect.right - rect.left, dpi, system_dpi);
}

}  // namespace

TitleMetrics title_metrics(HWND window, int dpi, int system_dpi, MetricsSource source) {
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  TitleMetrics metrics;
  metrics.font = caption_font(dpi, system_dpi, source);
  metrics.frame = frame_sides(style, ex_style, dpi, system_dpi, source);
  const int small_icon = metric(SM_CXSMICON, dpi, system_dpi, source);
  const bool system_menu = (style & WS_SYSMENU) != 0;
  if (system_menu && (ex_style & WS_EX_DLGMODALFRAME) == 0) metrics.icon = small_icon;
  // Wine's frames and the classic ones leave a few pixels at each join,
  // Windows 10's more; half the small icon covers both, and at 100 % text
  // size the widest caption still fits in the design's width.
  metrics.gap = small_icon / 2;
  if (system_menu) {
    metrics.buttons = 1;  // close
    // Either box brings both buttons, the missing one greyed.
    if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0)
      metrics.buttons += 2;
    else if ((ex_style & WS_EX_CONTEXTHELP) != 0)
      metrics.buttons += 1;
  }
  metrics.button = metric(SM_CXSIZE, dpi, system_dpi, source);
  return metrics;
}

int caption_text_width(const TitleMetrics& metrics, std::wstring_view text) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  HFONT font = CreateFontIndirectW(&metrics.font);
  HGDIOBJ previous = font != nullptr ? SelectObject(screen, font) : nullptr;
  SIZE size{};
  if (!GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &size)) size.cx = 0;
  if (previous != nullptr) SelectObject(screen, previous);
  if (font != nullptr) DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

int title_bar_width(const TitleMetrics& metrics, int text_width) {
  int width = metrics.frame + metrics.gap + text_width + metrics.gap + metrics.buttons * metrics.button;
  if (metrics.icon > 0) width += metrics.icon + metrics.gap;
  return width;
}

}  // namespace kq::platform::win32
