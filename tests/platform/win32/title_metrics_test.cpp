// The room a title bar needs: the caption buttons and icon counted from the
// window's own styles, the same metrics whether the ...ForDpi functions
// answer or the system-DPI ones are scaled (older systems), a caption
// measured and converted at the window's DPI, and the window told when the
// text size or its DPI changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string_view>

#include "kq/platform/design.hpp"
#include "kq/platform/win32/detail/title_metrics.hpp"
#include "kq/platform/win32/detail/units.hpp"
#include "kq/platform/win32/detail/window_peer.hpp"
#include "kq/platform/win32/win32_platform.hpp"
#include "kq/platform/window.hpp"

namespace kq::platform::win32 {
namespace {

constexpr std::wstring_view widest = L"KQ-DADEDED: TIMERS DISABLED !!!";

// A top-level window of the given styles, never shown.
class StyledWindow {
 public:
  StyledWindow(DWORD style, DWORD ex_style) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"KqTitleMetricsTest";
    RegisterClassW(&window_class);
    hwnd_ = CreateWindowExW(ex_style, window_class.lpszClassName, L"title", style, 10, 10, 300, 100, nullptr,
                            nullptr, window_class.hInstance, nullptr);
  }
  ~StyledWindow() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  }
  StyledWindow(const StyledWindow&) = delete;
  StyledWindow& operator=(const StyledWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

int system_dpi() { return Dpi::of_screen().x; }

struct Styles {
  const char* what;
  DWORD style;
  DWORD ex_style;
  int buttons;
  bool icon;
};

class TitleParts : public testing::TestWithParam<Styles> {};

TEST_P(TitleParts, ButtonsAndIconAreTheWindowsOwn) {
  const Styles& styles = GetParam();
  StyledWindow window(styles.style, styles.ex_style);
  ASSERT_NE(window.hwnd(), nullptr);
  const TitleMetrics metrics = title_metrics(window.hwnd(), system_dpi(), system_dpi());
  EXPECT_EQ(metrics.buttons, styles.buttons);
  EXPECT_EQ(metrics.icon > 0, styles.icon);
  EXPECT_GT(metrics.button, 0);
  EXPECT_GT(metrics.gap, 0);
}

constexpr DWORD captioned = WS_OVERLAPPED | WS_CAPTION;
INSTANTIATE_TEST_SUITE_P(
    Styles, TitleParts,
    testing::Values(Styles{"the main window: close only", captioned | WS_SYSMENU, 0, 1, true},
                    Styles{"a minimise box brings both", captioned | WS_SYSMENU | WS_MINIMIZEBOX, 0, 3, true},
                    Styles{"a maximise box brings both", captioned | WS_SYSMENU | WS_MAXIMIZEBOX, 0, 3, true},
                    Styles{"help beside close", captioned | WS_SYSMENU, WS_EX_CONTEXTHELP, 2, true},
                    Styles{"help gives way to the boxes", captioned | WS_SYSMENU | WS_MINIMIZEBOX,
                           WS_EX_CONTEXTHELP, 3, true},
                    Styles{"a dialog frame shows no icon", captioned | WS_SYSMENU, WS_EX_DLGMODALFRAME, 1,
                           false},
                    Styles{"no system menu: no buttons, no icon", captioned, 0, 0, false}),
    [](const testing::TestParamInfo<Styles>& test) { return "case" + std::to_string(test.index); });

// Where the system lacks the ...ForDpi functions, its system-DPI answers are
// scaled: at the system's DPI that is the same, and at twice it the same to
// a pixel of rounding, caption font included.
class MetricsSource : public testing::TestWithParam<int> {};

TEST_P(MetricsSource, ScaledSystemMetricsAgreeWithTheDpisOwn) {
  StyledWindow window(captioned | WS_SYSMENU, 0);
  ASSERT_NE(window.hwnd(), nullptr);
  const int dpi = system_dpi() * GetParam();
  const TitleMetrics own = title_metrics(window.hwnd(), dpi, system_dpi());
  const TitleMetrics scaled =
      title_metrics(window.hwnd(), dpi, system_dpi(), win32::MetricsSource::system_dpi_scaled);
  EXPECT_NEAR(scaled.font.lfHeight, own.font.lfHeight, 1);
  EXPECT_EQ(std::wstring_view(scaled.font.lfFaceName), std::wstring_view(own.font.lfFaceName));
  EXPECT_NEAR(scaled.icon, own.icon, 1);
  EXPECT_NEAR(scaled.button, own.button, 1);
  EXPECT_EQ(scaled.buttons, own.buttons);
  // Frames the system draws a fixed number of pixels wide scale only by its own rule.
  EXPECT_NEAR(scaled.frame, own.frame, own.frame);
  const int text = caption_text_width(own, widest);
  EXPECT_GT(text, 0);
  EXPECT_NEAR(caption_text_width(scaled, widest), text, text / 20 + 1);
}

INSTANTIATE_TEST_SUITE_P(Dpis, MetricsSource, testing::Values(1, 2));

// The program's main window on the real backend, with a behaviour that
// counts the changes of title metrics it is told of.
class ShownWindow : public testing::Test {
 protected:
  void SetUp() override {
    platform_ = open_win32_platform();
    window_ = std::make_unique<Window>(*platform_, design_);
    window_->on_title_metrics_changed = [this] { ++told_; };
    window_->show();
    hwnd_ = static_cast<Win32Peer&>(window_->peer()).hwnd();
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    window_.reset();
    platform_.reset();
  }
  void change_dpi(int dpi) {
    RECT at{};
    GetWindowRect(hwnd_, &at);
    SendMessageW(hwnd_, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&at));
  }

  WindowDesign design_{.name = "KQ_TITLE_TEST",
                       .caption = "KQ-DADEDED: TIMERS DISABLED !!!",
                       .client_width = 12060,
                       .client_height = 5730,
                       .taskbar_entry = false,
                       .controls = {}};
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Window> window_;
  HWND hwnd_ = nullptr;
  int told_ = 0;
};

TEST_F(ShownWindow, TheTextSizeChangeIsTold) {
  SendMessageW(hwnd_, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(told_, 1);
  // Other settings leave the title as it is.
  SendMessageW(hwnd_, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  SendMessageW(hwnd_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(told_, 1);
}

// Twips are the same length at any DPI, and so is the room a title bar
// needs, measured at the window's DPI and converted at it; pixels of one DPI
// taken as twips at another would double or halve it.
TEST_F(ShownWindow, AnotherDpiIsToldAndTheCaptionMeasuredAtIt) {
  const float before = platform_->title_width(*window_, "KQ-DADEDED: TIMERS DISABLED !!!");
  ASSERT_GT(before, 0);
  const int dpi = system_dpi() * 2;
  change_dpi(dpi);
  EXPECT_EQ(told_, 1);
  EXPECT_EQ(static_cast<Win32Peer&>(window_->peer()).dpi().x, dpi);
  const float after = platform_->title_width(*window_, "KQ-DADEDED: TIMERS DISABLED !!!");
  EXPECT_NEAR(after, before, before / 10);
  change_dpi(dpi);  // no change: nothing told
  EXPECT_EQ(told_, 1);
}

}  // namespace
}  // namespace kq::platform::win32
