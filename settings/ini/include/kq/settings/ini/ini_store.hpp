#pragma once
// The settings store of Linux and other Unix systems: one INI file,
// <config>/KQ_REZ/settings.ini, where <config> is $XDG_CONFIG_HOME when it is
// an absolute path, else ~/.config. One [section] per program name.
//
// The KQ_REZ folder must be this user's own and writable by no one else: a
// folder another user made or can change (a shared config folder) may hold
// links planted to redirect the writes, so nothing is read from it or written
// to it, and that is said once on stderr. Inside the user's own folder a
// settings.ini that is a symbolic link (to a dotfiles repository, say) is
// followed, and the file at its end is the one locked and replaced.
//
// Only the config folder and KQ_REZ/ in it are made (0700) when missing: the
// folder that holds the config folder (the home folder) is the account's, so
// when it is missing that is said once and nothing is read or saved. A
// settings.ini whose owner's write bit is off has been frozen by its user: it
// is read, and every write that would change it is refused and said, never
// replaced.
//
// Reading never waits for the lock: the file is only ever replaced whole, by rename, so a
// reader sees the old file or the new one. Writing is a read-modify-write of
// the whole file under an advisory lock on the folder of the file written,
// through a temporary file created exclusively in that folder, written,
// synced, renamed over the file, and the folder synced. The temporary files
// a killed writer left are removed under that lock, by every write (one with
// nothing to change too) and by the first read that finds the lock free.
//
// Besides its WriteError, a write that cannot be made is said on stderr, once
// for each reason however many keys it costs: when the store closes, or when
// the process ends by std::quick_exit (as on the loss of the display), one
// line for each reason names the keys it left unsaved, in the order they were
// lost. A key saved later is no longer lost.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kq/settings/store.hpp"

namespace kq::settings::files {
class LockPatience;
}

namespace kq::settings::ini {

struct IniOptions {
  // The config folder (the parent of KQ_REZ/); unset: found from the
  // environment at every access.
  std::optional<std::filesystem::path> config_folder;
  // The program's file name; unset: the name this process was started under,
  // found at every access.
  std::function<std::string()> program_name;
};

namespace detail {
struct IniTestHooks;
}

class IniStore final : public Store {
 public:
  explicit IniStore(IniOptions options = {});
  // With a test's faults, clock and report (kq/settings/ini/detail/ini_store.hpp).
  IniStore(IniOptions options, detail::IniTestHooks hooks);
  // Says the saves that were lost.
  ~IniStore() override;
  IniStore(IniStore&&) noexcept;
  IniStore& operator=(IniStore&&) noexcept;

  std::string read(std::string_view app, std::string_view section, std::string_view key,
                   std::int16_t fallback) override;
  void write(std::string_view app, std::string_view section, std::string_view key,
             std::string_view text) override;
  std::string current_section() override;

  // Where the file of that application lives now; none when no config folder
  // can be found or the application name cannot be a folder name.
  std::optional<std::filesystem::path> file_path(std::string_view app) const;

 private:
  std::optional<std::filesystem::path> config_folder() const;
  std::optional<std::filesystem::path> app_folder(std::string_view app) const;
  // Why the config folder cannot be made (said once), or empty.
  std::string unusable_home(const std::filesystem::path& config);
  void write_or_throw(std::string_view app, std::string_view section, std::string_view key,
                      std::string_view text);
  void say(const std::string& line) const;
  void say_refused(const std::filesystem::path& folder, const std::string& reason);

  class LostSaves;

  IniOptions options_;
  std::unique_ptr<const detail::IniTestHooks> hooks_;
  std::unique_ptr<files::LockPatience> patience_;
  std::unique_ptr<LostSaves> lost_;
  bool swept_ = false;  // the stale temporary files looked for once
  std::optional<std::filesystem::path> refusal_said_;
  std::optional<std::filesystem::path> missing_said_;
};

}  // namespace kq::settings::ini
