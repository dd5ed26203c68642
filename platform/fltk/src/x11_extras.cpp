/*
 * Makes the raw Xlib requests the toolkit does not: EWMH state messages, Motif hints, name
 * properties, reads of root and window properties, and a probe of the window manager's frame size.
 * The constructor interns the atoms and adds PropertyChangeMask to the root. The event loop then
 * passes root PropertyNotify events to root_property_changed, which drops the cached active window
 * and the per-window above states so the next query reads the server again. Calls that queue
 * requests set unsent_, and take_unsent tells the loop to flush. Property reads share one pattern:
 * XGetWindowProperty, a check of type, format and count, then XFree of the buffer whatever the
 * outcome.
 */
#include "x11_extras.hpp"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kq::platform::fltk {

namespace {

// _MOTIF_WM_HINTS fields and bits.
constexpr long mwm_hints_functions = 1L << 0;
constexpr long mwm_hints_decorations = 1L << 1;
constexpr long mwm_func_move = 1L << 2;
constexpr long mwm_func_close = 1L << 5;
constexpr long mwm_decor_border = 1L << 1;
constexpr long mwm_decor_title = 1L << 3;
constexpr long mwm_decor_menu = 1L << 4;

// Action values carried in data.l[0] of a _NET_WM_STATE client message; source 1 in data.l[3]
// marks the request as coming from a normal application.
constexpr long net_wm_state_remove = 0;
constexpr long net_wm_state_add = 1;
constexpr long source_application = 1;

// With only_if_exists False, the server creates the atom if it does not know the name yet.
Atom intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

X11Extras::X11Extras(Display* display)
    : display_(display),
      motif_wm_hints_(intern(display, "_MOTIF_WM_HINTS")),
      net_wm_state_(intern(display, "_NET_WM_STATE")),
      net_wm_state_skip_taskbar_(intern(display, "_NET_WM_STATE_SKIP_TASKBAR")),
      net_wm_state_above_(intern(display, "_NET_WM_STATE_ABOVE")),
      net_wm_state_hidden_(intern(display, "_NET_WM_STATE_HIDDEN")),
      net_active_window_(intern(display, "_NET_ACTIVE_WINDOW")),
      net_client_list_(intern(display, "_NET_CLIENT_LIST")),
      net_client_list_stacking_(intern(display, "_NET_CLIENT_LIST_STACKING")),
      net_frame_extents_(intern(display, "_NET_FRAME_EXTENTS")),
      net_request_frame_extents_(intern(display, "_NET_REQUEST_FRAME_EXTENTS")),
      net_wm_name_(intern(display, "_NET_WM_NAME")),
      utf8_string_(intern(display, "UTF8_STRING")),
      wm_state_(intern(display, "WM_STATE")),
      net_wm_user_time_(intern(display, "_NET_WM_USER_TIME")) {
  // The root's property changes tell when the active window or the stacking
  // changes; other event selections on the root stay as they are.
  ::Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes{};
  // XSelectInput replaces this client's whole mask on the root, so the current mask is read and
  // OR-ed in; if the attributes cannot be read, only PropertyChangeMask ends up selected.
  long mask = XGetWindowAttributes(display_, root, &attributes) ? attributes.your_event_mask : 0;
  XSelectInput(display_, root, mask | PropertyChangeMask);
}

bool X11Extras::is_root_property_change(const XEvent& event) const {
  return event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(display_);
}

void X11Extras::root_property_changed(const XEvent& event) {
  const Atom atom = event.xproperty.atom;
  // Only an activation makes the cached active window stale; the next active_window() reads the
  // property again.
  if (atom == net_active_window_) active_known_ = false;
  // Activation, restacking and new or gone windows: any state may have changed.
  if (atom == net_active_window_ || atom == net_client_list_stacking_ || atom == net_client_list_)
    known_states_.clear();
}

void X11Extras::ignore_property_changes(::Window window) {
  XWindowAttributes attributes{};
  // Nothing is queued when the window cannot be read or already lacks the mask, so unsent_ stays
  // as it was.
  if (!XGetWindowAttributes(display_, window, &attributes)) return;
  if ((attributes.your_event_mask & PropertyChangeMask) == 0) return;
  unsent_ = true;
  // The whole mask is written back with only PropertyChangeMask cleared, keeping every other
  // selection.
  XSelectInput(display_, window, attributes.your_event_mask & ~PropertyChangeMask);
}

void X11Extras::set_fixed_frame_without_min_max(::Window window) {
  unsent_ = true;
  // The five longs are flags, functions, decorations, input mode and status; the flags mark only
  // functions and decorations as set, so the last two are not read.
  long hints[5] = {mwm_hints_functions | mwm_hints_decorations, mwm_func_move | mwm_func_close,
                   mwm_decor_border | mwm_decor_title | mwm_decor_menu, 0, 0};
  // Format 32 makes Xlib take the array as longs; the property's type is the hints atom itself.
  XChangeProperty(display_, window, motif_wm_hints_, motif_wm_hints_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

void X11Extras::set_skip_taskbar(::Window window) {
  unsent_ = true;
  // Appended so any states already listed stay in the property.
  XChangeProperty(display_, window, net_wm_state_, XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&net_wm_state_skip_taskbar_), 1);
  send_wm_state(window, net_wm_state_add, net_wm_state_skip_taskbar_, None);
}

void X11Extras::set_transient_for(::Window window, ::Window owner) {
  unsent_ = true;
  XSetTransientForHint(display_, window, owner);
}

void X11Extras::set_title(::Window window, std::string_view title) {
  unsent_ = true;
  // The size is passed with the bytes, so the view need not end in a NUL.
  auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  auto length = static_cast<int>(title.size());
  XChangeProperty(display_, window, net_wm_name_, utf8_string_, 8, PropModeReplace, bytes, length);
  XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
}

::Window X11Extras::active_window() {
  // Cached until a _NET_ACTIVE_WINDOW change on the root clears active_known_; the constructor
  // selected those root events.
  if (active_known_) return active_;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window active = None;
  // Reads one 32-bit item; for format 32, Xlib returns each item as a long, hence the read through
  // unsigned long.
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), net_active_window_, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    active = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  // A failed read or a wrong type, format or count leaves None, and that None is cached as well.
  if (data != nullptr) XFree(data);
  active_ = active;
  active_known_ = true;
  return active;
}

void X11Extras::set_above(::Window window, bool above) {
  // Looks up the last known above state; an unknown window's state is read from _NET_WM_STATE
  // once.
  auto known = std::find_if(known_states_.begin(), known_states_.end(),
                            [&](const KnownState& state) { return state.window == window; });
  if (known == known_states_.end()) {
    // The record is bounded at 16 windows by dropping all of them when full; dropped windows are
    // simply read again on their next call.
    if (known_states_.size() >= 16) known_states_.clear();
    known_states_.push_back({window, has_state(window, net_wm_state_above_)});
    // push_back may reallocate, so the iterator is taken afresh from the end.
    known = known_states_.end() - 1;
  }
  // The state asked for is there already: the window manager need not be
  // woken (it would restack and rewrite the state) once a second for nothing.
  if (known->above == above) return;
  send_wm_state(window, above ? net_wm_state_add : net_wm_state_remove, net_wm_state_above_, None);
  // Recorded as asked, without waiting for the manager; a root restack or activation clears the
  // record, and the next call reads the server.
  known->above = above;
}

bool X11Extras::has_state(::Window window, Atom state) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // Reads up to 64 atoms; states past that are not seen. The loop stops at the first match.
  if (XGetWindowProperty(display_, window, net_wm_state_, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == state;
  }
  if (data != nullptr) XFree(data);
  return found;
}

// Sent to the root with the substructure masks so that the window manager, which redirects the
// root's substructure, receives it; l[1] and l[2] are the states, with None for no second one.
void X11Extras::send_wm_state(::Window window, long action, Atom first, Atom second) {
  unsent_ = true;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = net_wm_state_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;
  event.xclient.data.l[1] = static_cast<long>(first);
  event.xclient.data.l[2] = static_cast<long>(second);
  event.xclient.data.l[3] = source_application;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

std::optional<FrameExtents> X11Extras::frame_extents(::Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<FrameExtents> extents;
  // EWMH lists the four cardinals as left, right, top, bottom, and they go to FrameExtents in that
  // order; any other length gives nothing.
  if (XGetWindowProperty(display_, window, net_frame_extents_, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    auto* values = reinterpret_cast<unsigned long*>(data);
    extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                           static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  if (data != nullptr) XFree(data);
  return extents;
}

std::optional<Rect> X11Extras::client_on_screen(::Window window) {
  // Both requests can fail (the window gone meanwhile); the error handler
  // then leaves their outputs as they were, so only what they say they
  // filled in is used.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = None;
  // Translating the client's origin (0,0) to the root gives its absolute position, however many
  // frame windows stand between them.
  if (XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child) == 0)
    return std::nullopt;
  return Rect{x, y, attributes.width, attributes.height};
}

bool X11Extras::is_reparent_to_root(const XEvent& event) const {
  // True only for a reparent onto the default root.
  return event.type == ReparentNotify && event.xreparent.parent == DefaultRootWindow(display_);
}

// A throwaway 100x20 window with equal minimum and maximum size and the Motif hints of real
// windows is never mapped; _NET_REQUEST_FRAME_EXTENTS asks the manager to set _NET_FRAME_EXTENTS
// on it anyway.
std::optional<FrameExtents> X11Extras::probe_frame_extents() {
  ::Window root = DefaultRootWindow(display_);
  ::Window probe = XCreateSimpleWindow(display_, root, 0, 0, 100, 20, 0, 0, 0);
  // Without this mask, the manager's write of the extents would raise no event to wait for.
  XSelectInput(display_, probe, PropertyChangeMask);
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize;
  size->min_width = size->max_width = 100;
  size->min_height = size->max_height = 20;
  XSetWMNormalHints(display_, probe, size);
  XFree(size);
  set_fixed_frame_without_min_max(probe);

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = net_request_frame_extents_;
  request.xclient.format = 32;
  XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  // Flushed so the request reaches the manager before the wait begins.
  XFlush(display_);

  std::optional<FrameExtents> extents;
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  // Waits about 250 ms in 10 ms rounds: each round drains the probe's queued PropertyNotify
  // events, then sleeps on the connection for up to 10 ms. waited counts timeouts, not real time,
  // so an early wake still counts as 10 ms.
  for (int waited = 0; waited < 250 && !extents;) {
    XEvent event;
    while (!extents && XCheckTypedWindowEvent(display_, probe, PropertyNotify, &event))
      if (event.xproperty.atom == net_frame_extents_) extents = frame_extents(probe);
    if (extents) break;
    ::poll(&connection, 1, 10);
    // Pulls what the server has sent into Xlib's queue, where XCheckTypedWindowEvent can find it.
    XEventsQueued(display_, QueuedAfterReading);
    waited += 10;
  }
  // The probe is destroyed whether or not an answer came; the flush sends the destroy at once.
  XDestroyWindow(display_, probe);
  XFlush(display_);
  return extents;
}

bool X11Extras::is_frame_extents_change(const XEvent& event) const {
  return event.type == PropertyNotify && event.xproperty.atom == net_frame_extents_;
}

bool X11Extras::is_wm_state_change(const XEvent& event) const {
  return event.type == PropertyNotify && event.xproperty.atom == wm_state_;
}

std::optional<long> X11Extras::wm_state(::Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> state;
  if (XGetWindowProperty(display_, window, wm_state_, 0, 2, False, wm_state_, &type, &format, &count, &after,
                         &data) == Success &&
      type == wm_state_ && format == 32 && count >= 1)
    state = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return state;
}

// A missing or unreadable WM_STATE gives an empty optional, which compares unequal, so the result
// is false.
bool X11Extras::is_iconic(::Window window) { return wm_state(window) == IconicState; }

bool X11Extras::in_managers_frame(::Window window) {
  ::Window root = None, parent = None, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return false;
  // Only the parent is needed; the children list is just freed.
  if (children != nullptr) XFree(children);
  if (parent == root || parent == None) return false;
  // No state yet is a window being taken on, not one let go of.
  return wm_state(window) != WithdrawnState;
}

void X11Extras::map_without_focus(::Window window) {
  unsent_ = true;
  // First as a state change, which window managers carry out without
  // activating the window (some take a map request of an iconic window for
  // an activation); the map then is a no-op. Others map it on the request.
  send_wm_state(window, net_wm_state_remove, net_wm_state_hidden_, None);
  long never = 0;
  // A user time of 0 asks the manager not to focus the window when it is mapped; it replaces any
  // earlier time.
  XChangeProperty(display_, window, net_wm_user_time_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&never), 1);
  XMapWindow(display_, window);
}

double X11Extras::dpi() {
  if (const char* resources = XResourceManagerString(display_)) {
    // Must run before the resource string is parsed into a database.
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double found = 0;
    if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
        value.addr != nullptr)
      found = std::atof(value.addr);
    if (database != nullptr) XrmDestroyDatabase(database);
    // Values outside 48 to 960 are passed over, and the screen's physical size is tried next.
    if (found >= 48 && found <= 960) return found;
  }
  int screen = DefaultScreen(display_);
  int millimetres = DisplayWidthMM(display_, screen);
  if (millimetres > 0) {
    // Example: 1920 pixels across 508 mm gives 1920 × 25.4 / 508 = 96.
    double measured = std::round(DisplayWidth(display_, screen) * 25.4 / millimetres);
    if (measured >= 48 && measured <= 960) return measured;
  }
  return 96;
}

}  // namespace kq::platform::fltk
