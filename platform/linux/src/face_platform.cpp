#include "kq/platform/linux/face_platform.hpp"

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

}  // namespace kq::platform::linux_host
