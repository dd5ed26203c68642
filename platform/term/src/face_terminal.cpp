#include "kq/platform/term/detail/face_terminal.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "kq/platform/linux/stop_signals.hpp"

namespace kq::platform::term::detail {

namespace {

volatile sig_atomic_t suspend_asked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t look_again = 0;

extern "C" void on_suspend(int) {
  suspend_asked = 1;
  linux_host::wake_loop_from_handler();
}

extern "C" void on_continue(int) {
  continued = 1;
  linux_host::wake_loop_from_handler();
}

extern "C" void on_look_again(int) {
  look_again = 1;
  linux_host::wake_loop_from_handler();
}

bool take_flag(volatile sig_atomic_t& flag) {
  const bool was = flag != 0;
  flag = 0;
  return was;
}

// Stops the process the way SIGTSTP would have; returns once continued. A
// job the shell has lost (an orphaned process group) is not stopped at all.
void stop_until_continued() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &fallback, &ours);
  ::raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The terminal's width now (it may change while the program runs), 0 when unknown.
int terminal_columns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

Output stdout_kind() {
  const char* term = std::getenv("TERM");
  return output_kind(isatty(STDOUT_FILENO) != 0, term != nullptr ? term : "");
}

}  // namespace

bool output_gone(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return false;
    default: return true;
  }
}

Written write_out(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return output_gone(errno) ? Written::gone : Written::dropped;
    if (written == 0) return Written::dropped;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Written::all;
}

namespace {

constexpr std::array job_signals{SIGTSTP, SIGCONT, SIGALRM, SIGTTOU, SIGTTIN};

}  // namespace

struct FaceTerminal::Modes {
  bool keys_on_terminal = isatty(STDIN_FILENO) != 0;
  // The terminal whose foreground decides: the keys', else the output's.
  int terminal = keys_on_terminal ? STDIN_FILENO : (isatty(STDOUT_FILENO) != 0 ? STDOUT_FILENO : -1);
  termios saved{};
  termios raw{};
  bool raw_set = false;
  bool watching = false;
  struct sigaction before[job_signals.size()] = {};
};

namespace {

void (*handler_for(int signal))(int) {
  switch (signal) {
    case SIGTSTP: return on_suspend;
    case SIGCONT: return on_continue;
    case SIGALRM: return on_look_again;
    default: return SIG_IGN;
  }
}

}  // namespace

FaceTerminal::FaceTerminal() : modes_(std::make_unique<Modes>()), line_(stdout_kind()) {
  for (std::size_t i = 0; i < job_signals.size(); ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = handler_for(job_signals[i]);
    sigaction(job_signals[i], &action, &modes_->before[i]);
  }
}

FaceTerminal::~FaceTerminal() {
  close();
  for (std::size_t i = 0; i < job_signals.size(); ++i) sigaction(job_signals[i], &modes_->before[i], nullptr);
}

// `fg` gives a running job the terminal without a signal to say so: a face
// waiting for it looks four times a second, and only then.
void FaceTerminal::watch_for_foreground(bool on) {
  if (on == modes_->watching) return;
  modes_->watching = on;
  const timeval period{0, on ? 250'000 : 0};
  const itimerval timer{period, period};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// Another job in the terminal's foreground owns it. A terminal that is not
// this process's controlling terminal has no jobs to share it with.
bool FaceTerminal::in_foreground() const {
  if (modes_->terminal < 0) return true;
  const pid_t group = tcgetpgrp(modes_->terminal);
  return group < 0 || group == getpgrp();
}

void FaceTerminal::show(std::string_view caption) {
  shown_ = true;
  if (in_foreground())
    take();
  else
    watch_for_foreground(true);
  this->caption(caption);
}

void FaceTerminal::caption(std::string_view caption) {
  caption_.assign(caption);
  if (!shown_ || !(on_terminal_ || line_.output() == Output::lines)) return;
  put(line_.caption(caption_, line_.output() == Output::lines ? 0 : terminal_columns()));
}

void FaceTerminal::close() {
  if (!shown_) return;
  watch_for_foreground(false);
  give_back();
  shown_ = false;
}

int FaceTerminal::key_input() const { return modes_->keys_on_terminal && !on_terminal_ ? -1 : STDIN_FILENO; }

void FaceTerminal::serve_job_control() {
  bool resumed = take_flag(continued);
  const bool looked = take_flag(look_again);
  if (take_flag(suspend_asked)) {
    give_back();
    stop_until_continued();
    take_flag(continued);
    resumed = true;
  }
  if (!shown_ || !(resumed || looked)) return;
  if (!in_foreground()) {
    // Stopped by SIGSTOP and sent on in the background: the terminal is the
    // shell's now, and changing its modes from here would upset the shell.
    if (resumed) on_terminal_ = modes_->raw_set = false;
    watch_for_foreground(true);
    return;
  }
  if (on_terminal_ && !resumed) return;
  if (!on_terminal_) {
    take();
  } else if (modes_->raw_set) {
    tcsetattr(STDIN_FILENO, TCSANOW, &modes_->raw);  // a shell may have reset them meanwhile
  }
  if (line_.output() != Output::lines) caption(caption_);
}

// Keys one at a time without echo, wherever the output goes; Ctrl-C and
// Ctrl-Z still raise their signals.
void FaceTerminal::take() {
  watch_for_foreground(false);
  on_terminal_ = true;
  Modes& modes = *modes_;
  if (modes.keys_on_terminal && tcgetattr(STDIN_FILENO, &modes.saved) == 0) {
    modes.raw = modes.saved;
    modes.raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.raw.c_cc[VMIN] = 1;
    modes.raw.c_cc[VTIME] = 0;
    modes.raw_set = tcsetattr(STDIN_FILENO, TCSANOW, &modes.raw) == 0;
  }
  put(line_.shown());
}

void FaceTerminal::give_back() {
  if (!on_terminal_) return;
  on_terminal_ = false;
  put(line_.closed());
  if (modes_->raw_set) tcsetattr(STDIN_FILENO, TCSANOW, &modes_->saved);
  modes_->raw_set = false;
}

void FaceTerminal::put(std::string_view bytes) {
  if (gone_ || bytes.empty()) return;
  gone_ = write_out(STDOUT_FILENO, bytes) == Written::gone;
}

}  // namespace kq::platform::term::detail
