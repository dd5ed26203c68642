#pragma once
// Not for callers: what the INI store's tests put in its place (faults in
// the steps of a write, the wait for another program's lock, where its lines
// go), and the size limit they test it at.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "kq/settings/files/detail/write_steps.hpp"
#include "kq/settings/ini/ini_store.hpp"

namespace kq::settings::ini::detail {

using files::detail::StepHook;
using files::detail::WriteStep;

struct IniTestHooks {
  StepHook step_hook;
  // The longest that the writes coming close together (the four of one
  // shutdown) wait in all for a lock another program holds. A request to
  // stop the process that comes meanwhile ends the wait at once, and the
  // writes after it do not wait; other signals do not.
  std::chrono::milliseconds lock_patience{1000};
  // The clock and the pause of that wait (a signal may end a pause early);
  // unset: the steady clock and a real pause.
  std::function<std::chrono::steady_clock::time_point()> clock;
  std::function<void(std::chrono::milliseconds)> pause;
  // A count that changes with every request to stop the process; unset: the
  // process's own (kq/process/stop_requests.hpp).
  std::function<int()> stop_requests;
  // Where the lines about lost saves and refused folders go; unset: stderr.
  std::function<void(std::string_view line)> report;
};

// Largest settings file read; a bigger file reads as empty and refuses writes
// (rewriting it could not keep what it holds), and no write makes the file
// bigger than this.
inline constexpr std::size_t max_file_size = 4 * 1024 * 1024;

}  // namespace kq::settings::ini::detail
