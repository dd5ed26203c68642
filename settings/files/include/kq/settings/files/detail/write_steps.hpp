#pragma once
// Not for callers: the steps of a write, for the faults a store's tests put
// into them. A store passes its tests' hook on; without one every step runs.

#include <functional>

namespace kq::settings::files::detail {

// The steps of one write, in order.
enum class WriteStep {
  lock,         // taking the advisory lock
  create_temp,  // creating the temporary file
  write_temp,   // writing its second half (the first half is already written)
  sync_temp,    // flushing it to the disk
  rename,       // putting it in place of the file
  sync_folder,  // flushing the folder entry
};

// Called before each step (the lock step before each attempt); 0 lets the
// step run, an errno makes it fail the way the system would refuse it:
// EWOULDBLOCK on the lock is a lock held elsewhere, ENOLCK a file system
// without locks. A hook may also end the process to simulate a crash.
using StepHook = std::function<int(WriteStep)>;

inline int refusal(const StepHook& hook, WriteStep step) { return hook ? hook(step) : 0; }

}  // namespace kq::settings::files::detail
