/*
 * Turns SIGINT, SIGTERM and SIGHUP into a stop request: the handler sets a flag, notes the request
 * with the process and writes a byte to a non-blocking self-pipe whose read end a loop can wait
 * on. SIGPIPE and SIGXFSZ are ignored, so a failed write returns an error instead of ending the
 * process. The constructor installs these dispositions and keeps the previous ones, and the
 * destructor restores them and closes the pipe; all of this state is file-scope and shared by
 * every instance.
 */
#include "kq/platform/linux/stop_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "kq/process/stop_requests.hpp"

namespace kq::platform::linux_host {

namespace {

constexpr std::array stop_signals{SIGINT, SIGTERM, SIGHUP};
int pipe_fds[2] = {-1, -1};
volatile sig_atomic_t stop_requested = 0;
struct sigaction previous[stop_signals.size()];
// A reader or a display gone (EPIPE), a file at its size limit (EFBIG).
constexpr std::array failed_write_signals{SIGPIPE, SIGXFSZ};
struct sigaction previous_failed_write[failed_write_signals.size()];

extern "C" void on_stop_signal(int) {
  stop_requested = 1;
  process::note_stop_request();
  wake_loop_from_handler();
}

}  // namespace

void wake_loop_from_handler() {
  // errno is saved and restored because the handler can interrupt code that is about to read it.
  int saved = errno;
  char byte = 1;
  [[maybe_unused]] auto written = write(pipe_fds[1], &byte, 1);
  errno = saved;
}

StopSignals::StopSignals() {
  // If the pipe cannot be made, both ends are -1, so the handler's write fails quietly and drain
  // reads nothing.
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) pipe_fds[0] = pipe_fds[1] = -1;
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < stop_signals.size(); ++i) sigaction(stop_signals[i], &action, &previous[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < failed_write_signals.size(); ++i)
    sigaction(failed_write_signals[i], &ignore, &previous_failed_write[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < stop_signals.size(); ++i) sigaction(stop_signals[i], &previous[i], nullptr);
  for (std::size_t i = 0; i < failed_write_signals.size(); ++i)
    sigaction(failed_write_signals[i], &previous_failed_write[i], nullptr);
  for (int& fd : pipe_fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int StopSignals::fd() const { return pipe_fds[0]; }

bool StopSignals::requested() const { return stop_requested != 0; }

void StopSignals::drain() const {
  char buffer[64];
  // The read end is non-blocking, so this stops once the pipe is empty instead of waiting for
  // more.
  while (pipe_fds[0] >= 0 && read(pipe_fds[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace kq::platform::linux_host
