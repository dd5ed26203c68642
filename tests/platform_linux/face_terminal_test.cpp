// The terminal face's hold on its terminal: what a lost output means, and
// job control on a real pseudo-terminal, with a test "shell" that owns the
// terminal's session and runs the face as a job of its own.
#include "kq/platform/term/detail/face_terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

namespace kq::platform::term::detail {
namespace {

using namespace std::chrono_literals;

TEST(FaceOutput, OnlyAFullDiskOrASlowReaderKeepTheFaceOpen) {
  for (const int error : {EPIPE, EIO, EBADF, ENXIO, EINVAL}) EXPECT_TRUE(output_gone(error)) << error;
  for (const int error : {ENOSPC, EDQUOT, EFBIG, EAGAIN}) EXPECT_FALSE(output_gone(error)) << error;
}

TEST(FaceOutput, AWriteSaysWhetherTheOutputIsGone) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_EQ(write_out(ends[1], "KQ-DADEDED: 0d, 0h, 0m, 1s\n"), Written::all);
  char got[64] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 27);
  ::close(ends[0]);  // the reader goes away
  EXPECT_EQ(write_out(ends[1], "KQ-DADEDED: 0d, 0h, 0m, 2s\n"), Written::gone);
  ::close(ends[1]);

  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(write_out(full, "KQ-DADEDED: 0d, 0h, 0m, 3s\n"), Written::dropped);
  ::close(full);
  EXPECT_EQ(write_out(-1, "x"), Written::gone);

  sigaction(SIGPIPE, &before, nullptr);
}

// --- Job control -------------------------------------------------------------

constexpr std::string_view caption = "KQ-DADEDED: 0d, 0h, 0m, 1s";
constexpr std::string_view taken = "\x1b[22;0t\x1b[?25l";
constexpr std::string_view given_back = "\x1b[?25h\x1b[23;0t";  // then the line ends

// The face in a job of its own: 's' shows it, 'x' closes it and ends the
// job; between commands it serves job control as the face's loop does. Each
// command handled, and job control served once after it, is acknowledged
// with its own letter on `done`.
[[noreturn]] void run_job(int commands, int done, int terminal) {
  ::setpgid(0, 0);
  ::dup2(terminal, STDIN_FILENO);
  ::dup2(terminal, STDOUT_FILENO);
  ::setenv("TERM", "xterm", 1);
  FaceTerminal face;
  for (;;) {
    pollfd wait{commands, POLLIN, 0};
    char command = 0;
    if (::poll(&wait, 1, 10) > 0) {
      if (::read(commands, &command, 1) != 1) ::_exit(3);
      if (command == 's') face.show(caption);
      if (command == 'x') {
        face.close();
        ::_exit(0);
      }
    }
    face.serve_job_control();
    if (command != 0 && ::write(done, &command, 1) != 1) ::_exit(3);
  }
}

// The shell's side: a new session on a fresh pseudo-terminal, the face's job
// in it, and what the terminal shows and holds.
class Shell {
 public:
  Shell() {
    ::setsid();
    ::signal(SIGTTOU, SIG_IGN);  // as shells do, to hand the terminal around
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    terminal_ = ::open(::ptsname(master_), O_RDWR);
    ::ioctl(terminal_, TIOCSCTTY, 0);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    int ends[2], acks[2];
    if (::pipe(ends) != 0 || ::pipe(acks) != 0) ::_exit(4);
    job_ = ::fork();
    if (job_ < 0) ::_exit(4);
    if (job_ == 0) {
      ::close(ends[1]);
      ::close(acks[0]);
      run_job(ends[0], acks[1], terminal_);
    }
    ::close(ends[0]);
    ::close(acks[1]);
    commands_ = ends[1];
    acks_ = acks[0];
    ::setpgid(job_, job_);
  }

  void send(char command) { [[maybe_unused]] auto sent = ::write(commands_, &command, 1); }
  // Sends a command and waits (five seconds at most) until the job has
  // handled it and served job control once after it.
  bool handled(char command) {
    send(command);
    pollfd wait{acks_, POLLIN, 0};
    for (char done = 0; ::poll(&wait, 1, 5000) > 0 && ::read(acks_, &done, 1) == 1;)
      if (done == command) return true;  // earlier commands' acknowledgements are passed over
    return false;
  }
  void to_foreground() { ::tcsetpgrp(terminal_, job_); }
  void type(char key) { [[maybe_unused]] auto typed = ::write(master_, &key, 1); }
  void continue_job() { ::kill(-job_, SIGCONT); }

  bool line_mode() const {
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }
  // Everything the terminal has shown since the last call.
  std::string shown() {
    std::string bytes;
    char buffer[256];
    for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
  }
  // The job's state within five seconds: 'T' stopped, 'X' ended with status 0, 'R' neither.
  char job_state(char wanted) {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      const pid_t got = ::waitpid(job_, &status, WNOHANG | WUNTRACED);
      if (got == job_ && WIFSTOPPED(status)) return 'T';
      if (got == job_ && WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? 'X' : 'E';
      if (got == job_) return 'E';
      if (wanted == 'R') return 'R';
      std::this_thread::sleep_for(10ms);
    }
    return 'R';
  }
  // What the terminal shows until it holds all of `parts` (five seconds at
  // most): the face takes the modes first and draws right after.
  std::string shown_with(std::initializer_list<std::string_view> parts) {
    std::string bytes;
    eventually([&] {
      bytes += shown();
      return std::all_of(parts.begin(), parts.end(),
                         [&](std::string_view part) { return bytes.find(part) != std::string::npos; });
    });
    return bytes;
  }
  bool eventually(const std::function<bool()>& holds) const {
    for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(10ms))
      if (holds()) return true;
    return false;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
  int commands_ = -1;
  int acks_ = -1;
  pid_t job_ = -1;
};

// Runs the shell's checks in a process of its own (a new session needs one);
// what failed comes back as text, and so does a shell that could not be made
// or did not end normally (a crash is no pass).
std::string in_shell(const std::function<std::string(Shell&)>& checks) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(ends[0]);
    Shell shell;
    const std::string failed = checks(shell);
    [[maybe_unused]] auto written = ::write(ends[1], failed.data(), failed.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string failed;
  char buffer[256];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    failed.append(buffer, static_cast<std::size_t>(got));
  ::close(ends[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return failed + " (the shell was not waited for)";
  if (WIFSIGNALED(status))
    return failed + " (the shell ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return failed + " (the shell ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
  return failed;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(FaceJobControl, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
  EXPECT_EQ(in_shell([](Shell& shell) -> std::string {
              shell.to_foreground();
              shell.send('s');
              if (!shell.eventually([&] { return !shell.line_mode(); }))
                return "no keys one at a time once shown";
              const std::string first = std::string(taken) + "\r" + std::string(caption);
              if (!contains(shell.shown_with({first}), first)) return "not drawn";
              shell.type('\x1a');  // Ctrl-Z
              if (shell.job_state('T') != 'T') return "Ctrl-Z did not stop the face";
              if (!shell.line_mode()) return "stopped without line mode and echo";
              if (!contains(shell.shown(), given_back)) return "stopped with the cursor or the title kept";
              shell.continue_job();  // fg
              if (!shell.eventually([&] { return !shell.line_mode(); }))
                return "continued without keys one at a time";
              const std::string again = shell.shown_with({taken, caption});
              if (!contains(again, taken) || !contains(again, caption))
                return "continued without a redraw: " + again;
              shell.send('x');
              if (shell.job_state('X') != 'X') return "did not end on close";
              if (!shell.line_mode()) return "closed without line mode and echo";
              return contains(shell.shown(), given_back) ? "" : "closed with the cursor or the title kept";
            }),
            "");
}

TEST(FaceJobControl, InTheBackgroundTheTerminalIsLeftAloneUntilTheJobIsGivenIt) {
  EXPECT_EQ(in_shell([](Shell& shell) -> std::string {
              // The shell keeps the terminal; the job shows its face and
              // looks at the terminal once more.
              if (!shell.handled('s')) return "the job did not handle the show in the background";
              if (shell.job_state('R') != 'R') return "the job stopped or ended in the background";
              if (!shell.line_mode()) return "the modes were changed from the background";
              if (const std::string bytes = shell.shown(); !bytes.empty())
                return "drawn from the background: " + bytes;
              shell.to_foreground();  // fg of a running job: no signal comes
              if (!shell.eventually([&] { return !shell.line_mode(); }))
                return "given the terminal, did not take it";
              if (const std::string drawn = shell.shown_with({caption}); !contains(drawn, caption))
                return "given the terminal, did not draw: " + drawn;
              shell.send('x');
              if (shell.job_state('X') != 'X') return "did not end on close";
              return shell.line_mode() ? "" : "closed without line mode and echo";
            }),
            "");
}

}  // namespace
}  // namespace kq::platform::term::detail
