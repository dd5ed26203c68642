/*
 * Runs a Linux face's message loop until the window closes, turning a stop request into a close of
 * that window. It also holds back show callbacks while their window still awaits a timer's first
 * quick tick, and releases the settled ones each time timers are served or a new show is queued.
 */
#include "kq/platform/linux/face_platform.hpp"

#include <algorithm>

#include "kq/platform/window.hpp"

namespace kq::platform::linux_host {

void FacePlatform::run_until_closed(Window& window) {
  while (!window.closed()) {
    if (stop_requested()) {
      window.deliver_close();
      if (window.closed()) break;
    }
    wait_once();
  }
}

void FacePlatform::show_when_settled(const Window& window, std::function<void()> show) {
  waiting_shows_.emplace_back(&window, std::move(show));
  show_settled();
}

void FacePlatform::forget_show(const Window& window) {
  std::erase_if(waiting_shows_, [&](const auto& waiting) { return waiting.first == &window; });
}

void FacePlatform::serve_timers() {
  serve_due_timers();
  show_settled();
}

void FacePlatform::show_settled() {
  for (std::size_t i = 0; i < waiting_shows_.size();) {
    if (first_ticks_pending(*waiting_shows_[i].first)) {
      ++i;
      continue;
    }
    // Taken out and erased before the call, so a show that queues or forgets other shows leaves
    // the index valid.
    auto show = std::move(waiting_shows_[i].second);
    waiting_shows_.erase(waiting_shows_.begin() + static_cast<std::ptrdiff_t>(i));
    show();
  }
}

}  // namespace kq::platform::linux_host
