#include "window_peer.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Output.H>
#include <FL/x.H>

#include <algorithm>
#include <utility>

#include "fltk_platform.hpp"
#include "native_widgets.hpp"

namespace kq::platform::fltk {

namespace {

// FLTK reads "@" as the start of a symbol; "@@" draws one "@".
std::string fltk_label_text(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == '@') escaped += '@';
  }
  return escaped;
}

Fl_Color fltk_colour(Rgb rgb) { return fl_rgb_color(rgb.red, rgb.green, rgb.blue); }

// The window manager shows this for the window while iconic; the window is never iconic.
constexpr const char* icon_name = "KQ-DADEDED";

}  // namespace

FltkWindowPeer::FltkWindowPeer(FltkPlatform& platform, Window& window, Window* owner)
    : platform_(platform), window_(window), owner_(owner), caption_(window.caption()) {
  const double dpi = platform_.dpi();
  frame_ = platform_.frame_guess();
  const auto& design = window_.design();
  Rect client{0, 0, twips_to_pixels(design.client_width, dpi), twips_to_pixels(design.client_height, dpi)};
  outer_ = outer_rect(client, frame_);
  outer_.x = outer_.y = 0;
  native_ = std::make_unique<NativeWindow>(*this, std::max(1, client.w), std::max(1, client.h));
  native_->xclass("kq-rez-v1");
  build_widgets();
}

FltkWindowPeer::~FltkWindowPeer() {
  platform_.forget(*this);
  native_.reset();
}

void FltkWindowPeer::build_widgets() {
  const double dpi = platform_.dpi();
  auto px = [dpi](float twips) { return twips_to_pixels(twips, dpi); };

  // FLTK's own focus order follows the order of children; add the focusable
  // ones by tab index so that both agree.
  std::vector<Control*> order;
  for (const auto& control : window_.controls())
    if (control->visible()) order.push_back(control.get());
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->design().tab_index < b->design().tab_index; });

  native_->begin();
  for (Control* control : order) {
    const auto& d = control->design();
    Fl_Widget* widget = nullptr;
    switch (control->kind()) {
      case ControlKind::label: {
        auto* box = new LabelWidget(*this, static_cast<Label&>(*control), px(d.left), px(d.top), px(d.width),
                                    px(d.height));
        if (d.back_colour) {
          box->box(FL_FLAT_BOX);
          box->color(fltk_colour(*d.back_colour));
        }
        if (d.text_colour) box->labelcolor(fltk_colour(*d.text_colour));
        if (d.font) {
          box->labelfont(platform_.font_for(*d.font));
          box->labelsize(platform_.points_to_pixels(d.font->points));
        }
        // Labels keep their box whatever their text, text at the top as on Windows.
        box->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_CLIP | (d.centred ? 0 : FL_ALIGN_LEFT));
        widget = box;
        break;
      }
      case ControlKind::tick_box:
        widget = new TickBoxWidget(px(d.left), px(d.top), px(d.width), px(d.height));
        break;
      case ControlKind::push_button:
        widget = new PushButtonWidget(px(d.left), px(d.top), px(d.width), px(d.height));
        break;
      case ControlKind::text_field: {
        auto* field = new Fl_Output(px(d.left), px(d.top), px(d.width), px(d.height));
        widget = field;
        break;
      }
      case ControlKind::line:
        widget = new LineWidget(px(d.left), px(d.top), px(d.width), px(d.height));
        break;
      case ControlKind::timer: break;
    }
    if (widget == nullptr) continue;
    if (control->kind() == ControlKind::tick_box || control->kind() == ControlKind::push_button) {
      widget->callback(
          [](Fl_Widget* w, void* data) {
            static_cast<NativeWindow*>(w->window())->peer().user_clicked(*static_cast<Control*>(data));
          },
          control);
      widget->when(FL_WHEN_RELEASE);
    }
    widgets_.emplace_back(control, widget);
    sync_widget(*control);
  }
  native_->end();
}

Fl_Widget* FltkWindowPeer::widget_for(const Control* control) const {
  for (const auto& [c, widget] : widgets_)
    if (c == control) return widget;
  return nullptr;
}

Fl_Widget* FltkWindowPeer::focus_widget() const { return widget_for(window_.focus()); }

void FltkWindowPeer::sync_widget(Control& control) {
  Fl_Widget* widget = widget_for(&control);
  if (widget == nullptr) return;
  switch (control.kind()) {
    case ControlKind::label:
      widget->copy_label(fltk_label_text(static_cast<Label&>(control).caption()).c_str());
      break;
    case ControlKind::tick_box: {
      auto& box = static_cast<TickBox&>(control);
      auto* button = static_cast<Fl_Button*>(widget);
      if (widget->label() == nullptr) widget->copy_label(fltk_label_text(control.design().text).c_str());
      button->value(box.value() != 0);
      // The greyed value 2 shows as a grey tick.
      button->selection_color(box.value() == 2 ? FL_INACTIVE_COLOR : FL_FOREGROUND_COLOR);
      widget->redraw();
      break;
    }
    case ControlKind::push_button:
      if (widget->label() == nullptr) widget->copy_label(fltk_label_text(control.design().text).c_str());
      break;
    case ControlKind::text_field:
      static_cast<Fl_Output*>(widget)->value(static_cast<TextField&>(control).text().c_str());
      break;
    default: break;
  }
}

Handle FltkWindowPeer::handle() const { return static_cast<Handle>(xid()); }

::Window FltkWindowPeer::xid() const { return native_->shown() ? fl_xid(native_.get()) : 0; }

namespace {

int edge_of(const Rect& outer, Edge edge) {
  switch (edge) {
    case Edge::left: return outer.x;
    case Edge::top: return outer.y;
    case Edge::width: return outer.w;
    case Edge::height: return outer.h;
  }
  return 0;
}

}  // namespace

// Where the window stands: once shown, the last place the window manager
// confirmed. FLTK's own idea of the window's position is not asked: it takes
// whatever a window being torn down reports, numbers of any size among them.
Rect FltkWindowPeer::current_outer() const {
  if (shown_) return confirmed_.last().value_or(outer_);
  return outer_;
}

float FltkWindowPeer::placement(Edge edge) const {
  return kept_.read(edge, edge_of(current_outer(), edge), platform_.dpi());
}

void FltkWindowPeer::set_placement(Edge edge, float twips) {
  outer_ = current_outer();  // start from where the user has put it
  int pixels = twips_to_pixels(twips, platform_.dpi());
  switch (edge) {
    case Edge::left: outer_.x = pixels; break;
    case Edge::top: outer_.y = pixels; break;
    case Edge::width: outer_.w = pixels; break;
    case Edge::height: outer_.h = pixels; break;
  }
  kept_.set(edge, pixels, twips);
  if (shown_) apply_outer();
}

void FltkWindowPeer::apply_outer() {
  Rect client = client_rect(outer_, frame_);
  // The size limits first: a window manager keeps a window inside them.
  native_->size_range(client.w, client.h, client.w, client.h);
  native_->resize(client.x, client.y, client.w, client.h);
  native_->place_by_program();
  // FLTK rewrites the Motif hints with every size_range on a shown window.
  if (native_->shown()) platform_.x11().set_fixed_frame_without_min_max(xid());
  // Asked for: where it stands until the manager says otherwise.
  if (shown_) confirmed_.seen(outer_);
}

void FltkWindowPeer::caption_changed(std::string_view caption) {
  caption_.assign(caption);
  // Before the window exists FLTK takes the label; after, only the two names
  // window managers read are set, once per change.
  if (shown_ && native_->shown())
    platform_.x11().set_title(xid(), caption_);
  else
    native_->copy_label(caption_.c_str());
}

void FltkWindowPeer::control_changed(Control& control) { sync_widget(control); }

void FltkWindowPeer::focus_changed(Control* control) {
  if (!shown_) return;
  if (Fl_Widget* widget = widget_for(control)) {
    Fl_Widget* before = Fl::focus();
    Fl::focus(widget);
    if (before != nullptr) before->redraw();
    widget->redraw();
  }
}

// The window is mapped once the timers its load switched on have ticked: the
// first title the desktop sees (WM_NAME and _NET_WM_NAME go with the map) is
// then the caption they compose, not the one the load left for them.
void FltkWindowPeer::show(bool modal) {
  modal_ = modal;
  platform_.show_when_settled(window_, [this] { show_now(); });
}

void FltkWindowPeer::show_now() {
  frame_ = platform_.frame_guess();
  auto screens = platform_.screens();
  outer_ = bring_title_bar_on_screen(outer_, frame_.top, screens);
  Rect client = client_rect(outer_, frame_);
  native_->size_range(client.w, client.h, client.w, client.h);
  native_->resize(client.x, client.y, client.w, client.h);
  native_->place_by_program();
  native_->copy_label(caption_.c_str());
  native_->iconlabel(icon_name);
  platform_.apply_icons(*native_);
  if (modal_) native_->set_modal();
  shown_ = true;

  native_->show();
  // FLTK has just mapped the window. These requests leave in the same batch,
  // before the window manager can look at the window; should it have
  // already, it reads property changes too, and the state comes as a client
  // message.
  mark_window_manager_hints();

  if (Fl_Widget* widget = focus_widget()) Fl::focus(widget);
}

void FltkWindowPeer::mark_window_manager_hints() {
  ::Window id = xid();
  auto& x11 = platform_.x11();
  x11.set_fixed_frame_without_min_max(id);
  if (!window_.design().taskbar_entry) x11.set_skip_taskbar(id);
  if (owner_ != nullptr) {
    auto* owner_peer = dynamic_cast<FltkWindowPeer*>(&owner_->peer());
    if (owner_peer != nullptr && owner_peer->xid() != 0) x11.set_transient_for(id, owner_peer->xid());
  }
}

void FltkWindowPeer::frame_extents_changed() {
  auto frame = platform_.x11().frame_extents(xid());
  // A frame taken away (some managers delete the property as they let go of
  // a window, others set it to nothing, before the window is moved back to
  // the root): the window manager has let go of the window. It is neither
  // moved nor measured by the frame it no longer has.
  const bool framed = frame && *frame != FrameExtents{};
  if (!framed && frame_extents_now_) {
    frame_extents_now_ = false;
    confirmed_.frame_lost();
    return;
  }
  if (!frame) return;
  frame_extents_now_ = framed;
  platform_.frame_seen(*frame);
  bool first = !frame_from_manager_;
  frame_from_manager_ = true;
  if (*frame == frame_) return;
  // The first time, keep the outer frame where it was asked for: the client
  // area moves and shrinks or grows by the difference. Later (a new theme),
  // the client area stays and the frame grows around it.
  if (!first) outer_ = outer_rect(client_rect(current_outer(), frame_), *frame);
  frame_ = *frame;
  apply_outer();
}

void FltkWindowPeer::configured(const XEvent& event) {
  auto& x11 = platform_.x11();
  if (event.type == ReparentNotify) confirmed_.reparented(x11.is_reparent_to_root(event));
  // A manager letting go (GNOME's withdraws the window, restores its border
  // and moves it before it reparents it) has often finished by the time its
  // first events are read here: what the window is now tells first. (Nothing
  // for a window that never stood in a frame.)
  if (!x11.in_managers_frame(xid())) confirmed_.reparented(true);
  frame_extents_changed();
  if (!shown_) return;
  if (auto client = x11.client_on_screen(xid())) confirmed_.seen(outer_rect(*client, frame_));
}

// A window without a minimise button is never iconic by design, and with no
// taskbar entry nothing would bring it back: a window manager that iconifies
// it anyway (some always offer the button) sees it return at once, without
// the focus, so that the window the user works in keeps it.
void FltkWindowPeer::window_state_changed() {
  if (!shown_ || window_.design().minimise_button) return;
  auto& x11 = platform_.x11();
  if (x11.is_iconic(xid())) x11.map_without_focus(xid());
}

void FltkWindowPeer::close() {
  platform_.forget_show(window_);
  shown_ = false;
  if (platform_.connected()) native_->hide();
}

void FltkWindowPeer::user_double_click() {
  // Runs after FLTK has finished with the click: the behaviour may open a
  // modal dialog with its own loop.
  platform_.defer_double_click(*this);
}

void FltkWindowPeer::run_double_click() { window_.deliver_double_click(); }

void FltkWindowPeer::user_clicked(Control& control) {
  if (!window_.deliver_click(control)) sync_widget(control);  // not taken: undo what FLTK drew
}

}  // namespace kq::platform::fltk
