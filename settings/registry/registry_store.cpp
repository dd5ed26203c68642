/*
 * Keeps settings in the Windows registry under HKEY_CURRENT_USER\Software\<app>\<section>, one
 * string value per key, converting UTF-8 to UTF-16 and back. A read that fails in any way gives
 * the fallback as decimal text; a write creates the key when missing and throws WriteError with
 * the registry's error code. The section is the running executable's file name without its
 * extension.
 */
#include "kq/settings/registry/registry_store.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <vector>

#include "kq/settings/registry/detail/wide_text.hpp"
#include "kq/settings/section_name.hpp"

namespace kq::settings::registry {
namespace {

using detail::from_wide;
using detail::to_wide;

// App A and section B give Software\A\B.
std::wstring key_path(std::string_view app, std::string_view section) {
  return L"Software\\" + to_wide(app) + L"\\" + to_wide(section);
}

// Closes the key handle, if one was opened, when it goes out of scope; out() is passed to the
// registry calls that fill in the handle.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The REG_SZ text of the value, up to its first NUL; none for a missing
// value, another type, or a value that keeps changing under us.
std::optional<std::wstring> query_text(HKEY key, const std::wstring& name) {
  // The first call asks only for the type and size in bytes.
  DWORD size = 0;
  DWORD type = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // If the value grows between calls, ERROR_MORE_DATA gives the new size in got and the read is
  // tried again, at most four times in all.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // One wide character more than the size, zero-filled: an odd byte count or a value stored
    // without its terminator still fits. 7 bytes give 3 + 1 = 4 characters.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LONG result =
        RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (result == ERROR_MORE_DATA) {
      size = got;
      continue;
    }
    if (result != ERROR_SUCCESS) return std::nullopt;
    // The type is checked again: the value may have been replaced by one of another type between
    // the calls.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::wstring text(buffer.data(), got / sizeof(wchar_t));
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
  }
  return std::nullopt;
}

// The number is the registry call's LONG result code.
std::string error_text(LONG error) { return "registry error " + std::to_string(error); }

}  // namespace

// Opened for query only; a missing key or value gives the fallback.
std::string RegistryStore::read(std::string_view app, std::string_view section, std::string_view key,
                                std::int16_t fallback) {
  OpenKey open;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path(app, section).c_str(), 0, KEY_QUERY_VALUE, open.out()) ==
      ERROR_SUCCESS) {
    if (const auto text = query_text(open.get(), to_wide(key))) return from_wide(*text);
  }
  return std::to_string(fallback);
}

// RegCreateKeyExW opens the key or creates the missing levels.
void RegistryStore::write(std::string_view app, std::string_view section, std::string_view key,
                          std::string_view text) {
  OpenKey open;
  const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, key_path(app, section).c_str(), 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, open.out(), nullptr);
  if (created != ERROR_SUCCESS) throw WriteError("cannot create the settings key: " + error_text(created));
  const std::wstring value = to_wide(text);
  // The size counts the terminating NUL that c_str provides: "ab" gives (2 + 1) * 2 = 6 bytes.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LONG set = RegSetValueExW(open.get(), to_wide(key).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  if (set != ERROR_SUCCESS) throw WriteError("cannot store " + std::string(key) + ": " + error_text(set));
}

// A length equal to the buffer size means the path was cut short, so the buffer doubles from
// MAX_PATH up to 65536 characters before giving up with fallback_program. Folders are cut at the
// last '\' or '/'.
std::string RegistryStore::current_section() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string(fallback_program);
    if (length < buffer.size()) {
      std::wstring_view path(buffer.data(), length);
      if (const auto slash = path.find_last_of(L"\\/"); slash != std::wstring_view::npos)
        path.remove_prefix(slash + 1);
      return name_without_extension(from_wide(path));
    }
    if (buffer.size() >= 65536) return std::string(fallback_program);
    buffer.resize(buffer.size() * 2);  // the name was cut short
  }
}

}  // namespace kq::settings::registry
