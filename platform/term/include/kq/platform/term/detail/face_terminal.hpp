#pragma once
// Not for callers: the terminal face's own parts, apart for its tests.
//
// The terminal the face shares with the shell that started the program.
// The face takes it (keys one at a time without echo, the cursor hidden, the
// terminal's title kept aside) only while its job is in the foreground, and
// gives it back as it was whenever it leaves: closed, or suspended by Ctrl-Z.
// Continued by `fg`, it takes it again and redraws at once. A job started or
// continued in the background leaves the terminal alone and neither stops
// (SIGTTOU, SIGTTIN) nor hangs, and takes the terminal once `fg` gives it; output that is no terminal (a
// file, a pipe) gets its lines whatever the job.

#include <memory>
#include <string>
#include <string_view>

#include "kq/platform/term/detail/face_line.hpp"

namespace kq::platform::term::detail {

enum class Written : unsigned char {
  all,
  dropped,  // this caption is lost (a full disk, a reader that is not keeping up)
  gone,     // no more output: the reader went away (EPIPE) or the terminal hung up
};

// Writes all of `bytes` to the descriptor; SIGPIPE must be ignored.
Written write_out(int descriptor, std::string_view bytes);
// Whether a write that failed with this errno means the output has gone.
bool output_gone(int error);

class FaceTerminal {
 public:
  // On stdin and stdout; SIGTSTP, SIGCONT and SIGALRM are heard, SIGTTOU and
  // SIGTTIN ignored, until the object goes.
  FaceTerminal();
  ~FaceTerminal();
  FaceTerminal(const FaceTerminal&) = delete;
  FaceTerminal& operator=(const FaceTerminal&) = delete;

  void show(std::string_view caption);
  void caption(std::string_view caption);
  void close();

  // Where keys are read from now: stdin, or -1 while stdin is a terminal the
  // face has not taken.
  int key_input() const;
  // After every wake-up of the loop: a Ctrl-Z asked for gives the terminal
  // back and stops the process here; continued, the face takes the terminal
  // again if its job is in the foreground.
  void serve_job_control();
  // A write found the output gone: the face should close.
  bool output_gone() const { return gone_; }

 private:
  struct Modes;
  bool in_foreground() const;
  void watch_for_foreground(bool on);
  void take();
  void give_back();
  void put(std::string_view bytes);

  std::unique_ptr<Modes> modes_;
  FaceLine line_;
  std::string caption_;
  bool shown_ = false;
  bool on_terminal_ = false;
  bool gone_ = false;
};

}  // namespace kq::platform::term::detail
