#include "connection_loss.hpp"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fltk_platform.hpp"
#include "kq/platform/window.hpp"
#include "kq/settings/files/program_name.hpp"
#include "window_peer.hpp"

namespace kq::platform::fltk {

namespace {

FltkPlatform* watched = nullptr;

[[noreturn]] int on_connection_lost(Display* display) {
  // A second loss, from a call made while the windows close, ends at once.
  static bool ending = false;
  if (!ending && watched != nullptr) {
    ending = true;
    watched->end_session();
    std::fprintf(stderr,
                 "%s: the connection to the X display \"%s\" is lost; "
                 "the windows were closed as at the end of a session\n",
                 settings::files::started_section().c_str(), DisplayString(display));
  }
  // Every setting is synced already. Exit handlers and destructors are
  // skipped: the toolkit's would talk to the display that is gone. Only the
  // quick-exit handlers run: the settings store's says the saves it lost.
  std::fflush(nullptr);
  std::quick_exit(0);
}

}  // namespace

void watch_connection(FltkPlatform* platform) {
  watched = platform;
  XSetIOErrorHandler(on_connection_lost);
}

// As on Windows; the peers keep to the geometry last seen.
void FltkPlatform::end_session() {
  connected_ = false;
  unload_all_newest_first();
}

}  // namespace kq::platform::fltk
