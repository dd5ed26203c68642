// Preloaded into the desktop program by the end-to-end runs to show a long
// uptime without waiting months for one: the boot clock, and the wake timer
// set on it, run KQ_E2E_UPTIME seconds ahead of the machine's from the
// program's first look at the clock. The program itself has no such setting;
// this file is built only with the tests.
//
//   LD_PRELOAD=libkq-uptime-shim.so KQ_E2E_UPTIME=86340000 kq-rez-v1
//
// With KQ_E2E_UPTIME_MONOTONIC=1 the monotonic clocks run ahead too: Wine's
// server keeps the Windows tick count from them and hands it to every
// Windows program through the page they share, so preloaded into the server
// (a Linux program) it moves the Windows program's uptime, with nothing in
// the Windows program itself.

#include <dlfcn.h>
#include <sys/timerfd.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace {

using clock_gettime_fn = int (*)(clockid_t, timespec*);
using timerfd_create_fn = int (*)(int, int);
using timerfd_settime_fn = int (*)(int, int, const itimerspec*, itimerspec*);

template <class Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

constexpr std::int64_t nanoseconds = 1'000'000'000;

std::int64_t to_ns(const timespec& t) { return std::int64_t{t.tv_sec} * nanoseconds + t.tv_nsec; }
timespec from_ns(std::int64_t ns) {
  return {static_cast<time_t>(ns / nanoseconds), static_cast<long>(ns % nanoseconds)};
}

bool moved(clockid_t clock) {
  static const bool monotonic_too = [] {
    const char* wanted = std::getenv("KQ_E2E_UPTIME_MONOTONIC");
    return wanted != nullptr && wanted[0] == '1';
  }();
  return clock == CLOCK_BOOTTIME ||
         (monotonic_too && (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW));
}

// How far a moved clock runs ahead of the real one, fixed on its first use.
std::int64_t ahead_of(clockid_t clock) {
  const char* wanted = std::getenv("KQ_E2E_UPTIME");
  if (wanted == nullptr) return 0;
  timespec now{};
  next<clock_gettime_fn>("clock_gettime")(clock, &now);
  return std::int64_t{std::strtoll(wanted, nullptr, 10)} * nanoseconds - to_ns(now);
}

std::int64_t ahead_ns(clockid_t clock) {
  static const std::int64_t boot = ahead_of(CLOCK_BOOTTIME);
  static const std::int64_t monotonic = ahead_of(CLOCK_MONOTONIC);
  static const std::int64_t raw = ahead_of(CLOCK_MONOTONIC_RAW);
  return clock == CLOCK_BOOTTIME ? boot : clock == CLOCK_MONOTONIC ? monotonic : raw;
}

std::mutex moved_timers_lock;
// Timers on a moved clock, by file descriptor, with their clock.
std::map<int, clockid_t>& moved_timers() {
  static std::map<int, clockid_t> fds;
  return fds;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  static const auto real = next<clock_gettime_fn>("clock_gettime");
  const int result = real(clock, now);
  if (result == 0 && moved(clock)) *now = from_ns(to_ns(*now) + ahead_ns(clock));
  return result;
}

extern "C" int timerfd_create(int clock, int flags) {
  static const auto real = next<timerfd_create_fn>("timerfd_create");
  const int fd = real(clock, flags);
  std::lock_guard hold(moved_timers_lock);
  if (fd >= 0 && moved(clock))
    moved_timers()[fd] = clock;
  else
    moved_timers().erase(fd);
  return fd;
}

// An absolute deadline on a moved clock is one on the real clock, that much
// earlier; a zero deadline (disarm) stays zero.
extern "C" int timerfd_settime(int fd, int flags, const itimerspec* wanted, itimerspec* old) {
  static const auto real = next<timerfd_settime_fn>("timerfd_settime");
  std::optional<clockid_t> clock;
  if ((flags & TFD_TIMER_ABSTIME) != 0) {
    std::lock_guard hold(moved_timers_lock);
    if (auto found = moved_timers().find(fd); found != moved_timers().end()) clock = found->second;
  }
  if (!clock || wanted == nullptr || to_ns(wanted->it_value) == 0) return real(fd, flags, wanted, old);
  itimerspec shifted = *wanted;
  shifted.it_value = from_ns(std::max<std::int64_t>(to_ns(wanted->it_value) - ahead_ns(*clock), 1));
  return real(fd, flags, &shifted, old);
}
