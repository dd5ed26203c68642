#pragma once
// SIGINT, SIGTERM and SIGHUP close the main window normally (its unload
// behaviour writes the settings) instead of killing the process. The handler
// only sets a flag and writes a byte to a pipe that the event loop watches,
// and counts the request for the whole process: a save waiting out another
// program's lock gives way to a request that comes while it waits, and to no
// other signal.
// SIGPIPE is ignored meanwhile: a reader or a display that goes away shows
// as a failed write (EPIPE), which the faces answer by closing normally.
// SIGXFSZ too: output or a settings file at the file-size limit (ulimit -f)
// fails with EFBIG and is treated as a full disk, instead of killing the
// program before its settings are saved.

namespace kq::platform::linux_host {

class StopSignals {
 public:
  StopSignals();   // installs the handlers
  ~StopSignals();  // restores the previous ones
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const;          // readable once a signal has come
  bool requested() const;  // a signal has come (stays true)
  void drain() const;      // empties the pipe
};

// Wakes the loop from another signal handler (async-signal-safe), without
// asking it to stop.
void wake_loop_from_handler();

}  // namespace kq::platform::linux_host
