/*
 * Counts stop requests in a sig_atomic_t a handler may bump, wrapping to zero at its maximum
 * instead of overflowing.
 */
#include "kq/process/stop_requests.hpp"

#include <csignal>
#include <cstdint>

namespace kq::process {
namespace {

volatile std::sig_atomic_t requests = 0;

}  // namespace

void note_stop_request() noexcept { requests = requests == SIG_ATOMIC_MAX ? 0 : requests + 1; }

int stop_requests() noexcept { return requests; }

}  // namespace kq::process
