#include "kq/platform/term/term_platform.hpp"

#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "kq/platform/linux/face_platform.hpp"
#include "kq/platform/term/detail/face_terminal.hpp"
#include "kq/platform/window.hpp"

namespace kq::platform::term {

namespace {

class TermPlatform;

class TermPeer final : public WindowPeer {
 public:
  TermPeer(TermPlatform& platform, Window& window, Handle handle)
      : platform_(platform), window_(window), handle_(handle) {}
  ~TermPeer() override;

  Handle handle() const override { return handle_; }
  float placement(Edge edge) const override { return placement_[static_cast<std::size_t>(edge)]; }
  void set_placement(Edge edge, float twips) override { placement_[static_cast<std::size_t>(edge)] = twips; }
  void caption_changed(std::string_view caption) override;
  void control_changed(Control&) override {}
  void focus_changed(Control*) override {}
  void show(bool modal) override;
  void close() override;

  const Window& window() const { return window_; }
  void show_face();

 private:
  bool is_face() const { return window_.owner() == nullptr; }
  TermPlatform& platform_;
  Window& window_;
  Handle handle_;
  std::array<float, 4> placement_{};
  bool shown_ = false;
};

class TermPlatform final : public linux_host::FacePlatform {
 public:
  std::unique_ptr<WindowPeer> create_peer(Window& window, Window* owner) override {
    Handle handle = next_handle_++;
    if (owner == nullptr && main_handle_ == no_window) main_handle_ = handle;
    return std::make_unique<TermPeer>(*this, window, handle);
  }

  void run(Window& main) override { run_until_closed(main); }

  void run_modal(Window& dialog, Window&) override {
    // No face for a dialog here: it closes as soon as it opens.
    dialog.deliver_close();
  }

  Handle foreground_window() override { return main_handle_; }
  void set_window_pos(Handle, Stacking, std::uint32_t) override {}

  void show_face(std::string_view caption) { face_.show(caption); }
  void show_caption(std::string_view caption) { face_.caption(caption); }
  void close_face() { face_.close(); }

 private:
  // Also `q`, and output that has gone away, close the window.
  bool stop_requested() override {
    return FacePlatform::stop_requested() || std::exchange(quit_key_, false) || face_.output_gone();
  }

  // Sleeps until a key, a stop signal or the timers' once-a-second wake-up.
  void wait_once() override {
    if (loop_.sleep(keys_open_ ? face_.key_input() : -1)) read_keys();
    face_.serve_job_control();
    serve_timers();
  }

  void read_keys() {
    char buffer[64];
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      keys_open_ = false;  // end of input: only the signals close the window now
      return;
    }
    for (ssize_t i = 0; i < got; ++i)
      if (buffer[i] == 'q' || buffer[i] == 'Q') quit_key_ = true;
  }

  bool keys_open_ = true;
  bool quit_key_ = false;
  Handle next_handle_ = 1;
  Handle main_handle_ = no_window;
  detail::FaceTerminal face_;  // after the base's loop: gone first, while SIGPIPE is still ignored
};

TermPeer::~TermPeer() {
  platform_.forget_show(window_);
  if (shown_ && is_face()) platform_.close_face();
}

void TermPeer::caption_changed(std::string_view caption) {
  if (shown_ && is_face()) platform_.show_caption(caption);
}

void TermPeer::show(bool) {
  // Its first line is the caption the timers switched on at load compose.
  if (is_face()) platform_.show_when_settled(window_, [this] { show_face(); });
}

void TermPeer::show_face() {
  shown_ = true;
  platform_.show_face(window_.caption());
}

void TermPeer::close() {
  platform_.forget_show(window_);
  if (shown_ && is_face()) platform_.close_face();
  shown_ = false;
}

}  // namespace

std::unique_ptr<Platform> open_term_platform() { return std::make_unique<TermPlatform>(); }

}  // namespace kq::platform::term
