#include "win32_platform.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "kq/platform/geometry.hpp"
#include "kq/platform/native.hpp"
#include "kq/platform/win32/detail/bound_functions.hpp"
#include "kq/platform/win32/detail/title_metrics.hpp"
#include "kq/platform/win32/detail/window_peer.hpp"
#include "kq/platform/win32/win32_platform.hpp"
#include "kq/platform/window.hpp"
#include "resource_ids.h"

namespace kq::platform::win32 {

namespace {

constexpr wchar_t class_name[] = L"KQ_DADEDED_WINDOW";

constexpr UINT_PTR wake_timer_id = 1;

// The system timer's callback has no room for an object: one platform per process.
Win32Platform* waking = nullptr;

}  // namespace

Win32Platform::Win32Platform()
    : Platform(TimerPolicy::whole_seconds),
      instance_(GetModuleHandleW(nullptr)),
      dpi_(Dpi::of_screen()),
      default_font_(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_DBLCLKS;  // double-clicks in the client area must arrive
  window_class.lpfnWndProc = Win32Peer::window_procedure;
  window_class.hInstance = instance_;
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(KQ_APP_ICON), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm =
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(KQ_APP_ICON), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = class_name;
  if (RegisterClassExW(&window_class) == 0) throw Failure("cannot register the window class");

  // An owned window has no taskbar entry yet keeps its ordinary title bar;
  // this owner is never shown.
  taskbar_hider_ =
      CreateWindowExW(0, class_name, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
  if (taskbar_hider_ == nullptr) throw Failure("cannot create the owner window");
  waking = this;
}

Win32Platform::~Win32Platform() {
  if (waking == this) waking = nullptr;
  if (taskbar_hider_ != nullptr) DestroyWindow(taskbar_hider_);
  UnregisterClassW(class_name, instance_);
}

const wchar_t* Win32Platform::window_class() const { return class_name; }

std::unique_ptr<WindowPeer> Win32Platform::create_peer(Window& window, Window* owner) {
  return std::make_unique<Win32Peer>(*this, window, owner);
}

void Win32Platform::pump(MSG& message) {
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (Win32Peer* peer = Win32Peer::of(root)) {
    if (peer->translate_key(message)) return;
    if (IsDialogMessageW(root, &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Platform::run(Window& main) {
  MSG message;
  while (!main.closed()) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) return;
    pump(message);
  }
}

void Win32Platform::run_modal(Window& dialog, Window&) {
  // The owner is disabled (see Win32Peer::show); the timers' messages still
  // come through this loop and are dispatched.
  MSG message;
  while (!dialog.closed()) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop must see it too
      return;
    }
    pump(message);
  }
}

std::int64_t Win32Platform::timer_clock() { return static_cast<std::int64_t>(detail::system_tick_count()); }

void Win32Platform::behaviour_failed(std::string_view what) { OutputDebugStringA(std::string(what).c_str()); }

void Win32Platform::wake_at(std::optional<std::int64_t> due) {
  wanted_ = due;
  if (!waking_) arm(false);
}

// One timer on the owner window serves every window, so it fires in every
// loop that dispatches messages: ours, a modal dialog's, the system's own
// while a window is dragged.
void Win32Platform::arm(bool fired) {
  if (!fired && wanted_ == armed_) return;
  armed_ = wanted_;
  if (!wanted_) {
    KillTimer(taskbar_hider_, wake_timer_id);
    period_ = 0;
    return;
  }
  const auto delay =
      std::clamp<std::int64_t>(*wanted_ - timer_clock(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  // A system timer that has just fired comes again after the same delay:
  // when that is about the delay wanted, setting it again (a call into the
  // system every second) would change nothing.
  if (fired && period_ != 0 && std::abs(delay - period_) <= 3) return;
  SetTimer(taskbar_hider_, wake_timer_id, static_cast<UINT>(delay), &Win32Platform::on_wake);
  period_ = delay;
}

// Nothing may unwind through the system's frames: a failure that escapes a
// behaviour's own rule ends the process here.
void CALLBACK Win32Platform::on_wake(HWND, UINT, UINT_PTR, DWORD) noexcept {
  if (waking != nullptr) waking->wake();
}

void Win32Platform::wake() {
  const bool outer = std::exchange(waking_, true);
  serve_due_timers();
  waking_ = outer;
  arm(true);
}

Handle Win32Platform::foreground_window() { return handle_of(detail::system_foreground_window()); }

void Win32Platform::set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) {
  HWND after = insert_after == Stacking::topmost ? HWND_TOPMOST : HWND_NOTOPMOST;
  detail::system_set_window_pos(window_of(window), after, flags);
}

float Win32Platform::title_width(const Window& window, std::string_view caption) {
  const auto& peer = static_cast<const Win32Peer&>(window.peer());
  if (peer.hwnd() == nullptr) return 0;
  const int dpi = peer.dpi().x;
  const TitleMetrics metrics = title_metrics(peer.hwnd(), dpi, dpi_.x);
  return pixels_to_twips(title_bar_width(metrics, caption_text_width(metrics, wide(caption))), dpi);
}

std::unique_ptr<Platform> open_win32_platform() { return std::make_unique<Win32Platform>(); }

}  // namespace kq::platform::win32

namespace kq::platform {

std::unique_ptr<Platform> open_native_platform() { return win32::open_win32_platform(); }

}  // namespace kq::platform
