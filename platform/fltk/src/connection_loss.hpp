#pragma once
// The X server can go away under a running program: it stops at the end of
// a session (GNOME and KDE stop XWayland when a Wayland session ends), or it
// is killed. Xlib then calls its I/O error handler from inside whichever
// call found the connection gone, and the handler must not return.

namespace kq::platform::fltk {

class FltkPlatform;

// From now on a lost connection ends the session as the end of a Windows
// session does: every window is closed (FltkPlatform::end_session), one line
// says so on stderr, followed by the settings store's lines about saves it
// could not make, and the process ends with status 0 (std::quick_exit).
// nullptr: the platform is going; a loss after that ends the process at once.
void watch_connection(FltkPlatform* platform);

}  // namespace kq::platform::fltk
