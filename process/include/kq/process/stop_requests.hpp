#pragma once
// The requests to stop this process has had (SIGINT, SIGTERM, SIGHUP): a
// count rather than a flag, so that a wait can tell a request that came while
// it waited from the one that began the shutdown it is part of.

namespace kq::process {

// Safe to call from a signal handler.
void note_stop_request() noexcept;

// Changes with every request: compare it, never order it (it wraps round).
int stop_requests() noexcept;

}  // namespace kq::process
