/*
 * Runs a scenario script against the real windows on the simulated platform, one command at a
 * time. step() pulls the next command and executes it. It drives the top-level loop in run(), and
 * it is also the simulator's driver, so while start() is inside the program's message loop (or a
 * nested dialog loop) the remaining commands are pulled from within that loop. Program output,
 * store recording and show reports all reach the log through line(). Failures go to the error
 * stream, tagged with the script line current at the time. Malformed commands throw ScriptError
 * carrying their line.
 */
#include "runner.hpp"

#include <charconv>
#include <exception>
#include <map>

#include "kq/engine/worksheet.hpp"
#include "kq/settings/values.hpp"
#include "kq/ui/about_dialog.hpp"

namespace kq::scenario {

namespace {

using platform::Key;

// The whole text must parse as an unsigned decimal. For example, "250" gives 250, while "25x"
// fails because end stops at 'x'. A sign, an empty text, or a value too large for 64 bits is
// rejected too.
std::uint64_t whole_number(const Command& command, std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw ScriptError{command.line, "not a whole number: " + std::string(text)};
  return value;
}

// The same whole-text rule applies to a float: "120.5" is accepted, "120px" is not.
float twips(const Command& command, std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw ScriptError{command.line, "not a number: " + std::string(text)};
  return value;
}

// The count includes the verb, so the message gives one less. For example, "move main 120" has 3
// words against 4 expected and reports "expected 3 argument(s)".
void expect_words(const Command& command, std::size_t count) {
  if (command.words.size() != count)
    throw ScriptError{command.line,
                      "expected " + std::to_string(count - 1) + " argument(s): " + command.text};
}

// "about.OK_BUTTON" -> {"about", "OK_BUTTON"}; "main" -> {"main", ""}.
std::pair<std::string_view, std::string_view> split_target(std::string_view target) {
  // Only the first dot splits, so "about.A.B" gives window "about" and control "A.B".
  const auto dot = target.find('.');
  if (dot == std::string_view::npos) return {target, {}};
  return {target.substr(0, dot), target.substr(dot + 1)};
}

// These are the only two names the constructor gives the simulator for the program's windows.
void expect_window_name(const Command& command, std::string_view window) {
  if (window != "main" && window != "about")
    throw ScriptError{command.line, "no window called " + std::string(window)};
}

// Names are matched case-sensitively, so "tab" is refused. The table is built once, on the first
// call.
Key key_named(const Command& command, std::string_view name) {
  static const std::map<std::string_view, Key> keys{
      {"Tab", Key::tab}, {"Space", Key::space}, {"Enter", Key::enter}, {"Escape", Key::escape}};
  auto found = keys.find(name);
  if (found == keys.end()) throw ScriptError{command.line, "no key called " + std::string(name)};
  return found->second;
}

}  // namespace

Runner::Runner(Script& script, std::ostream& log, std::ostream& errors)
    : script_(script),
      log_(log),
      errors_(errors),
      recording_(store_, [this](std::string_view text) { line(text); }) {
  // The script's names of the program's two windows; the main window's
  // caption is the program's output.
  sim_.name_window(ui::main_window_design().name, "main", platform::sim::SimPlatform::Caption::logged);
  // The event sink and the recording store share line(), so program output and store writes
  // interleave in the order they happen.
  sim_.name_window(ui::about_dialog_design().name, "about");
  sim_.set_event_sink([this](std::string_view text) { line(text); });
  sim_.set_failure_sink([this](std::string_view what) {
    // The command is not known here, because failures surface from inside a message loop. The line
    // recorded by step() is used instead.
    errors_ << "kq-scenario: line " << current_line_ << ": failure: " << what << '\n';
  });
  // Making step() the driver lets a running message loop consume further script commands. When the
  // script ends, step() returns false to the loop.
  sim_.set_driver([this] { return step(); });
}

void Runner::line(std::string_view text) { log_ << text << '\n'; }

void Runner::run() {
  // When start() runs, the program's loop consumes commands until the main window closes or the
  // script ends. This loop then only needs to see the end.
  while (step()) {
  }
  log_.flush();
}

bool Runner::step() {
  auto command = script_.next();
  if (!command) return false;
  // This is set before execute(), so a failure inside a nested loop started by this command
  // reports this line.
  current_line_ = command->line;
  try {
    execute(*command);
  } catch (const std::exception& failure) {
    // A behaviour run outside any message loop failed (the load at start).
    errors_ << "kq-scenario: line " << command->line << ": failure: " << failure.what() << '\n';
  }
  // Flushing after every command keeps the log in step with the separately written error stream.
  log_.flush();
  return true;
}

void Runner::execute(const Command& command) {
  const auto& words = command.words;
  // The command must hold at least its verb.
  const std::string_view verb = words.front();

  if (verb == "program") {
    expect_words(command, 2);
    store_.set_program(words[1]);
  } else if (verb == "stored") {
    if (words.size() < 2) throw ScriptError{command.line, "stored needs a key: " + command.text};
    // No value check is made, so a key with nothing after it stores whatever rest_after(2) yields.
    store_.put(words[1], command.rest_after(2));
  } else if (verb == "ticks") {
    expect_words(command, 2);
    // This is meant to come before "start", since it sets what the simulator reports as the tick
    // count.
    sim_.set_tick_count(whole_number(command, words[1]));
  } else if (verb == "start") {
    expect_words(command, 1);
    start(command);
  } else if (verb == "wait") {
    expect_words(command, 2);
    sim_.advance(whole_number(command, words[1]));
  } else if (verb == "front") {
    expect_words(command, 2);
    // Unlike the other commands, "other" and "none" are accepted here.
    if (words[1] != "main" && words[1] != "about" && words[1] != "other" && words[1] != "none")
      throw ScriptError{command.line, "front takes main, about, other or none: " + command.text};
    sim_.set_foreground(words[1]);
  } else if (verb == "dblclick") {
    expect_words(command, 2);
    auto [window, control] = split_target(words[1]);
    expect_window_name(command, window);
    // Without a control, the window itself is double-clicked. For example, "dblclick main" runs
    // the main window's on_double_click.
    if (control.empty())
      sim_.double_click(window);
    else
      sim_.double_click(window, control);
  } else if (verb == "click") {
    expect_words(command, 2);
    auto [window, control] = split_target(words[1]);
    expect_window_name(command, window);
    // A click always needs a control; a whole window cannot be clicked.
    if (control.empty()) throw ScriptError{command.line, "click needs WINDOW.CONTROL: " + command.text};
    sim_.click(window, control);
  } else if (verb == "key") {
    expect_words(command, 3);
    expect_window_name(command, words[1]);
    sim_.key(words[1], key_named(command, words[2]));
  } else if (verb == "close") {
    expect_words(command, 2);
    expect_window_name(command, words[1]);
    sim_.close(words[1]);
  } else if (verb == "move") {
    expect_words(command, 4);
    expect_window_name(command, words[1]);
    // The two numbers are given as left, then top.
    sim_.move(words[1], twips(command, words[2]), twips(command, words[3]));
  } else if (verb == "show") {
    expect_words(command, 2);
    show(command);
  } else {
    throw ScriptError{command.line, "unknown command: " + command.text};
  }
}

void Runner::start(const Command& command) {
  // The command is refused only while an open main window exists. A closed one left over from an
  // ended script may be replaced.
  if (main_ && !main_->closed()) throw ScriptError{command.line, "the program is already running"};
  // Each start builds a fresh window over the same recording store, so stored values carry over
  // between runs but window state does not.
  main_ = std::make_unique<ui::MainWindow>(sim_, recording_);
  try {
    // show() runs the load, which reads the store. A throw from it leaves main_ empty, so a later
    // start is allowed.
    main_->show();
  } catch (...) {
    main_.reset();  // a load that failed leaves no program running
    throw;
  }
  // This returns when the main window closes or the script runs out.
  sim_.run(*main_);
  // The main window has closed (the program ended) or the script has; a
  // later start begins a new run of the program.
  if (main_->closed()) main_.reset();
}

void Runner::show(const Command& command) {
  const std::string& what = command.words[1];
  // "store" needs no running program.
  if (what == "store") {
    show_store();
    return;
  }
  if (what == "caption") {
    // main_ stays set if the script ended while the window was still open.
    if (!main_) throw ScriptError{command.line, "the program is not running"};
    line("caption = " + main_->caption());
    return;
  }
  if (what == "focus") {
    // The About dialog is asked first, because while it is open it holds the focus over main. With
    // About open and OK focused, this prints "focus = about.OK_BUTTON".
    std::string_view active_name = "about";
    platform::Window* active = sim_.window(active_name);
    if (active == nullptr) active = sim_.window(active_name = "main");
    platform::Control* focus = active != nullptr ? active->focus() : nullptr;
    line(focus == nullptr ? std::string("focus = none")
                          : "focus = " + std::string(active_name) + "." + std::string(focus->name()));
    return;
  }
  // For example, "show main.Left" prints "main.Left = " followed by the placement text.
  auto [window, item] = split_target(what);
  expect_window_name(command, window);
  if (item.empty()) throw ScriptError{command.line, "show needs WINDOW.ITEM: " + command.text};
  line(what + " = " + show_window_item(command, window, item));
}

std::string Runner::show_window_item(const Command& command, std::string_view window_name,
                                     std::string_view item) {
  platform::Window* window = sim_.window(window_name);
  if (window == nullptr) throw ScriptError{command.line, std::string(window_name) + " is not open"};

  // Register names are tried only for the main window, and before its controls, so a register wins
  // over a control of the same name.
  if (window == main_.get()) {
    // The registers are no controls; the cells are, as the window's text fields.
    if (auto reg = engine::register_by_name(item)) return std::to_string(main_->worksheet().reg(*reg));
  }
  using settings::placement_text;
  if (item == "Left") return placement_text(window->left());
  if (item == "Top") return placement_text(window->top());
  if (item == "Width") return placement_text(window->width());
  if (item == "Height") return placement_text(window->height());
  if (item == "caption") return window->caption();
  // Topmost state is asked of the simulator by handle and printed as 1 or 0.
  if (item == "topmost") return sim_.topmost(window->handle()) ? "1" : "0";

  for (const auto& control : window->controls()) {
    if (control->name() != item) continue;
    // Only these kinds report live state. Any other control, such as the OK button, prints its
    // design-time text.
    if (auto* box = dynamic_cast<platform::TickBox*>(control.get())) return std::to_string(box->value());
    if (auto* label = dynamic_cast<platform::Label*>(control.get())) return label->caption();
    if (auto* field = dynamic_cast<platform::TextField*>(control.get())) return field->text();
    if (auto* timer = dynamic_cast<platform::Timer*>(control.get()))
      return std::string(timer->enabled() ? "on" : "off") + " interval " + std::to_string(timer->interval());
    return std::string(control->design().text);
  }
  // The error is raised when no control carries that name.
  throw ScriptError{command.line, "no " + std::string(item) + " in " + std::string(window_name)};
}

void Runner::show_store() {
  const auto lines = store_.content_lines();
  // An empty store prints a single line, so the output is never silent.
  if (lines.empty()) {
    line("store = (empty)");
    return;
  }
  for (const auto& entry : lines) {
    // The split is at the first '=', so "KEY=a=b" prints "store.KEY = a=b".
    const auto equals = entry.find('=');
    line("store." + entry.substr(0, equals) + " = " + entry.substr(equals + 1));
  }
}

}  // namespace kq::scenario
