// Preloaded into the desktop program by the end-to-end runs to show a long
// uptime without waiting months for one: the boot clock, and the wake timer
// set on it, run KQ_E2E_UPTIME seconds ahead of the machine's from the
// program's first look at the clock. The program itself has no such setting;
// this file is built only with the tests.
//
//   LD_PRELOAD=libkq-uptime-shim.so KQ_E2E_UPTIME=86340000 kq-rez-v1

#include <dlfcn.h>
#include <sys/timerfd.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>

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

// How far the shown boot clock runs ahead of the real one, fixed on first use.
std::int64_t ahead_ns() {
  static const std::int64_t ahead = [] {
    const char* wanted = std::getenv("KQ_E2E_UPTIME");
    if (wanted == nullptr) return std::int64_t{0};
    timespec now{};
    next<clock_gettime_fn>("clock_gettime")(CLOCK_BOOTTIME, &now);
    return std::int64_t{std::strtoll(wanted, nullptr, 10)} * nanoseconds - to_ns(now);
  }();
  return ahead;
}

std::mutex boot_timers_lock;
std::set<int>& boot_timers() {
  static std::set<int> fds;
  return fds;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  static const auto real = next<clock_gettime_fn>("clock_gettime");
  const int result = real(clock, now);
  if (result == 0 && clock == CLOCK_BOOTTIME) *now = from_ns(to_ns(*now) + ahead_ns());
  return result;
}

extern "C" int timerfd_create(int clock, int flags) {
  static const auto real = next<timerfd_create_fn>("timerfd_create");
  const int fd = real(clock, flags);
  std::lock_guard hold(boot_timers_lock);
  if (fd >= 0 && clock == CLOCK_BOOTTIME) boot_timers().insert(fd);
  else boot_timers().erase(fd);
  return fd;
}

// An absolute deadline on the shown boot clock is one on the real clock, that
// much earlier; a zero deadline (disarm) stays zero.
extern "C" int timerfd_settime(int fd, int flags, const itimerspec* wanted, itimerspec* old) {
  static const auto real = next<timerfd_settime_fn>("timerfd_settime");
  bool shifted = false;
  {
    std::lock_guard hold(boot_timers_lock);
    shifted = (flags & TFD_TIMER_ABSTIME) != 0 && boot_timers().count(fd) != 0;
  }
  if (!shifted || wanted == nullptr || to_ns(wanted->it_value) == 0) return real(fd, flags, wanted, old);
  itimerspec moved = *wanted;
  moved.it_value = from_ns(std::max<std::int64_t>(to_ns(wanted->it_value) - ahead_ns(), 1));
  return real(fd, flags, &moved, old);
}
