/*
 * Gives both Linux faces their clock in boot milliseconds and one poll over the face's input, the
 * stop pipe and the wake-up timer.
 */
#include "kq/platform/linux/face_loop.hpp"

#include <poll.h>

#include <array>

#include "kq/platform/linux/clocks.hpp"

namespace kq::platform::linux_host {

std::int64_t FaceLoop::timer_clock() { return static_cast<std::int64_t>(boot_milliseconds()); }

bool FaceLoop::sleep(int input) {
  std::array<pollfd, 3> fds{};
  nfds_t count = 0;
  // Negative descriptors get no slot; each watched one returns its index, skipped ones -1.
  auto watch = [&](int fd) {
    if (fd < 0) return -1;
    fds[count] = {fd, POLLIN, 0};
    return static_cast<int>(count++);
  };
  const int input_at = watch(input);
  const int stop_at = watch(stop_.fd());
  const int wake_at = watch(wake_.fd());
  // A timeout or a failed poll reports no input.
  if (::poll(fds.data(), count, wake_.poll_timeout()) <= 0) return false;
  auto events = [&](int at) { return at >= 0 ? fds[static_cast<std::size_t>(at)].revents : short{0}; };
  if (events(stop_at) & POLLIN) stop_.drain();
  if (events(wake_at) & POLLIN) wake_.drain();
  // Any event counts as input, not only POLLIN.
  return events(input_at) != 0;
}

}  // namespace kq::platform::linux_host
