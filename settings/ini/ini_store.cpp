/*
 * Reads and writes a setting by finding the application folder under the config folder, checking
 * the home folder and the folder's ownership, then reading the file, or rewriting it whole under
 * the folder lock. A failed write, unless it is a refusal already said once, is recorded in
 * LostSaves under its escaped key and reason, and a later successful write of that key clears it.
 * Each LostSaves registers itself in a process-wide list, so the std::quick_exit handler can say
 * what every open store lost. refusal_said_ and missing_said_ hold the last folder each message
 * was said for, so a refusal is not repeated for every key.
 */
#include "kq/settings/ini/ini_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "kq/settings/files/atomic_write.hpp"
#include "kq/settings/files/folder_lock.hpp"
#include "kq/settings/files/folders.hpp"
#include "kq/settings/files/program_name.hpp"
#include "kq/settings/ini/detail/ini_store.hpp"
#include "kq/settings/ini/document.hpp"
#include "kq/settings/ini/escape.hpp"
#include "kq/settings/section_name.hpp"

namespace kq::settings::ini {
namespace {

using namespace files;
using detail::max_file_size;

// The one file name inside each application folder; read, write and file_path all use it, so they
// reach the same file.
const std::string file_name = "settings.ini";

// A write refused for a reason said once (a folder that is not used, a
// missing home folder), not again for every key.
class FolderRefused : public WriteError {
 public:
  using WriteError::WriteError;
};

// Accepts only a single path component (not empty, ".", "..", nothing with '/' or NUL), so the
// name joined to the config folder names a folder directly inside it.
bool usable_as_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Flushed at once, so the line is not left in a buffer if the process ends right after.
void to_stderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// A test's report hook when set, otherwise stderr.
void say_to(const std::function<void(std::string_view)>& report, std::string_view line) {
  if (report) {
    report(line);
  } else {
    to_stderr(line);
  }
}

// The program_name option with its extension removed, else the name the process was started under;
// asked anew at every call.
std::string section_of(const std::function<std::string()>& program_name) {
  return program_name ? name_without_extension(program_name()) : files::started_section();
}

}  // namespace

// The saves lost, by reason, each reason with the keys it cost. Kept apart
// from the store, with what it needs to say them, so that the process can
// say them as it ends by std::quick_exit, when no destructor runs.
class IniStore::LostSaves {
 public:
  // The function-local static registers the std::quick_exit handler only on the first construction
  // in the process; every instance then adds itself to the shared list the handler walks.
  LostSaves(std::function<void(std::string_view)> report, std::function<std::string()> program_name)
      : report_(std::move(report)), program_name_(std::move(program_name)) {
    static const bool hooked = std::at_quick_exit(say_all_stores) == 0;
    (void)hooked;
    open_stores().push_back(this);
  }
  // Says what is still lost, then leaves the list, so the quick_exit handler never reaches a
  // destroyed object.
  ~LostSaves() {
    say();
    auto& stores = open_stores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
  }
  LostSaves(const LostSaves&) = delete;
  LostSaves& operator=(const LostSaves&) = delete;

  // A key already listed under this reason is left as it is. Otherwise it is taken out of any
  // other reason first, so each key is listed once, under its latest reason. Example: "a" lost for
  // X, then for Y: X drops "a" (and goes if left empty), and Y gets "a", appended at the end if Y
  // is new.
  void lost(const std::string& key, const std::string& reason) {
    if (const Reason* same = find(reason);
        same != nullptr && std::ranges::find(same->keys, key) != same->keys.end())
      return;
    saved(key);  // lost for another reason before: the last one counts
    // Looked up again: saved() may have erased reasons and moved the vector's elements, so the
    // pointer from the check above could dangle.
    Reason* same = find(reason);
    if (same == nullptr) same = &reasons_.emplace_back(Reason{reason, {}});
    same->keys.push_back(key);
  }

  // Removes the key from every reason and drops the reasons left with no key.
  void saved(const std::string& key) {
    for (Reason& reason : reasons_) std::erase(reason.keys, key);
    std::erase_if(reasons_, [](const Reason& r) { return r.keys.empty(); });
  }

  // Once: what is said is forgotten.
  void say() {
    // One line per reason, in the order the reasons first appeared, as "<section>: cannot save a,
    // b: <reason>"; the section is worked out when it is said.
    for (const Reason& reason : reasons_) {
      std::string keys;
      for (const std::string& key : reason.keys) keys += (keys.empty() ? "" : ", ") + key;
      say_to(report_, section_of(program_name_) + ": cannot save " + keys + ": " + reason.text);
    }
    reasons_.clear();
  }

 private:
  struct Reason {
    std::string text;
    std::vector<std::string> keys;
  };

  // Linear search by reason text; null when that reason has no entry.
  Reason* find(const std::string& text) {
    const auto found = std::ranges::find(reasons_, text, &Reason::text);
    return found == reasons_.end() ? nullptr : &*found;
  }

  // Never destroyed: a store may outlive the exit handlers.
  static std::vector<LostSaves*>& open_stores() {
    static auto* stores = new std::vector<LostSaves*>;
    return *stores;
  }
  static void say_all_stores() {
    for (LostSaves* lost : open_stores()) lost->say();
  }

  std::vector<Reason> reasons_;
  std::function<void(std::string_view)> report_;
  std::function<std::string()> program_name_;
};

// Delegates with default hooks: no test faults, the steady clock, a real pause and stderr.
IniStore::IniStore(IniOptions options) : IniStore(std::move(options), detail::IniTestHooks{}) {}

// Members are initialised in declaration order; patience_ and lost_ read hooks_, so hooks_ must
// stay declared before them.
IniStore::IniStore(IniOptions options, detail::IniTestHooks hooks)
    : options_(std::move(options)),
      hooks_(std::make_unique<const detail::IniTestHooks>(std::move(hooks))),
      patience_(std::make_unique<LockPatience>(hooks_->lock_patience, hooks_->clock, hooks_->pause,
                                               hooks_->stop_requests)),
      lost_(std::make_unique<LostSaves>(hooks_->report, options_.program_name)) {}

// Destroying lost_ says the saves still lost.
IniStore::~IniStore() = default;
// Only the unique_ptr moves, so the LostSaves object keeps its address and its entry in the
// quick_exit list stays valid; the moved-from store holds none and says nothing.
IniStore::IniStore(IniStore&&) noexcept = default;
IniStore& IniStore::operator=(IniStore&&) noexcept = default;

// The trailing separator is cut so that parent_path gives the folder above: "/home/u/.config/"
// would have "/home/u/.config" as its own parent, "/home/u/.config" has "/home/u".
std::optional<std::filesystem::path> IniStore::config_folder() const {
  auto config = options_.config_folder ? options_.config_folder : user_config_folder();
  if (config) config = without_trailing_separator(*config);
  return config;
}

// None when the application name is not a single folder name or no config folder is found;
// otherwise <config>/<app>.
std::optional<std::filesystem::path> IniStore::app_folder(std::string_view app) const {
  if (!usable_as_folder_name(app)) return std::nullopt;
  const auto config = config_folder();
  if (!config) return std::nullopt;
  return *config / std::string(app);
}

// Checks the folder that holds the config folder. Only the last config folder said is remembered,
// so switching between two config folders says the message again.
std::string IniStore::unusable_home(const std::filesystem::path& config) {
  std::string reason = unusable_parent(config);
  if (!reason.empty() && missing_said_ != config) {
    missing_said_ = config;
    say(current_section() + ": the folder " + config.parent_path().string() + " " + reason +
        ", so no setting is read or saved (the settings folder " + config.string() + " would be made in it)");
  }
  return reason;
}

// Gives the path without checking the home folder or the folder's ownership.
std::optional<std::filesystem::path> IniStore::file_path(std::string_view app) const {
  auto folder = app_folder(app);
  if (!folder) return std::nullopt;
  return *folder / file_name;
}

void IniStore::say(const std::string& line) const { say_to(hooks_->report, line); }

void IniStore::say_refused(const std::filesystem::path& folder, const std::string& reason) {
  if (refusal_said_ == folder) return;
  refusal_said_ = folder;
  say(current_section() + ": the settings folder " + folder.string() + " is not used, as " + reason +
      "; no setting is read from it or saved to it");
}

// Every failure falls back: no folder, an unusable home, a refused or unopenable folder, an unread
// file, a missing key, or a WriteError from following the file's link; the fallback comes back as
// decimal text.
std::string IniStore::read(std::string_view app, std::string_view section, std::string_view key,
                           std::int16_t fallback) {
  if (const auto path = app_folder(app); path && unusable_home(path->parent_path()).empty()) {
    AppFolder opened = open_app_folder(*path);
    if (opened.outcome == AppFolder::Outcome::refused) say_refused(*path, opened.reason);
    if (opened.outcome == AppFolder::Outcome::open) {
      try {
        // Where a write would land, so a value read is the value written.
        const Target target = file_target(opened.folder, file_name);
        // swept_ stays false until the sweep reports it was done, so later reads try again while
        // another program holds the lock.
        if (!swept_) swept_ = remove_stale_temporaries_if_unlocked(target, hooks_->step_hook);
        const FileContent content = read_file(target, max_file_size);
        if (content.outcome == FileContent::Outcome::read) {
          if (auto value = find_value(content.bytes, section, key)) return std::move(*value);
        }
      } catch (const WriteError&) {
        // A link that leads nowhere usable: nothing stored.
      }
    }
  }
  return std::to_string(fallback);
}

// A FolderRefused passes through unrecorded, because its reason was already said once. Any other
// WriteError is recorded under the escaped key with its message, and a success clears the key from
// the lost list. Exceptions of other types pass through unrecorded.
void IniStore::write(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view text) {
  try {
    write_or_throw(app, section, key, text);
  } catch (const FolderRefused&) {
    throw;
  } catch (const WriteError& error) {
    lost_->lost(escape_key(key), error.what());
    throw;
  }
  lost_->saved(escape_key(key));
}

// The steps run in order: find the folder, check home, make the folders, open and check the
// folder, lock, sweep, read, change, check, replace.
void IniStore::write_or_throw(std::string_view app, std::string_view section, std::string_view key,
                              std::string_view text) {
  const auto path = app_folder(app);
  if (!path) throw WriteError("no folder for the settings of " + escape_section(app));
  if (const std::string reason = unusable_home(path->parent_path()); !reason.empty())
    throw FolderRefused("the folder " + path->parent_path().parent_path().string() + " " + reason);
  // Makes the config folder and KQ_REZ/ when missing; the home folder itself was checked just
  // above.
  make_settings_folders(path->parent_path(), *path);
  AppFolder opened = open_app_folder(*path);
  if (opened.outcome == AppFolder::Outcome::refused) {
    say_refused(*path, opened.reason);
    throw FolderRefused("the settings folder " + path->string() + " is not used, as " + opened.reason);
  }
  if (opened.outcome != AppFolder::Outcome::open)
    throw WriteError("cannot open the folder " + path->string() + ": " + opened.reason);

  const Target target = file_target(opened.folder, file_name);
  // Stale temporaries are removed only when the lock is actually held.
  const FolderLock lock(target.folder, *patience_, hooks_->step_hook);
  if (lock.held()) remove_stale_temporaries(target);
  const std::filesystem::path file = target.folder.path() / target.name;
  FileContent old = read_file(target, max_file_size);
  // Only an unreadable file stops the write here; other read outcomes go on to parse what was
  // read.
  if (old.outcome == FileContent::Outcome::unreadable)
    throw WriteError("cannot read " + file.string() + ", so it is left as it is");
  Document document = Document::parse(std::move(old.bytes));
  // set() reports no change when the value is already stored, but the write returns early only if
  // the file was actually read, so a missing file is still created.
  if (!document.set(section, key, text) && old.outcome == FileContent::Outcome::read)
    return;  // already stored
  // Replacing it would make it writable again, against the user's wish.
  if (old.frozen)
    throw WriteError(file.string() + " is read-only (its owner's write bit is off), so it is left as it is");
  // A file this store would refuse to read back would lose every setting.
  if (document.render().size() > max_file_size)
    throw WriteError(file.string() + " would grow beyond " + std::to_string(max_file_size) +
                     " bytes, more than is read back");
  // Temporary file, sync, rename over the file, folder sync, with the test's step faults.
  replace_atomically(target, document.render(), hooks_->step_hook);
}

// Asked at every call, so a program_name option that changes is followed.
std::string IniStore::current_section() { return section_of(options_.program_name); }

}  // namespace kq::settings::ini
