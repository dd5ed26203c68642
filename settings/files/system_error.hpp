#pragma once
// What the file helpers' sources share: a refusal by the system as a
// WriteError, and whose a file is.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "kq/settings/store.hpp"

namespace kq::settings::files {

[[noreturn]] inline void fail(std::string_view what, std::string_view place, int error) {
  throw WriteError(std::string(what) + " " + std::string(place) + ": " + std::strerror(error));
}

[[noreturn]] inline void fail(std::string_view what, const std::filesystem::path& path, int error) {
  fail(what, std::string_view(path.native()), error);
}

inline bool owned_by_me(const struct stat& status) { return status.st_uid == ::geteuid(); }

}  // namespace kq::settings::files
