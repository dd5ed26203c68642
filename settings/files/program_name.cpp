#include "kq/settings/files/program_name.hpp"

#include <errno.h>   // program_invocation_name
#include <stdlib.h>  // getprogname
#include <unistd.h>

#include <string>
#include <string_view>

#include "kq/settings/section_name.hpp"

namespace kq::settings::files {
namespace {

std::string_view last_part(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path;
}

// Which of the two the C library has is found when the build is configured.
std::string_view invoked_name() {
#if KQ_HAVE_PROGRAM_INVOCATION_NAME
  return program_invocation_name != nullptr ? program_invocation_name : "";
#elif KQ_HAVE_GETPROGNAME
  const char* name = getprogname();
  return name != nullptr ? name : "";
#else
  return "";
#endif
}

std::string executable_name() {
  char buffer[4096];
  const ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (size <= 0) return {};
  std::string_view name = last_part(std::string_view(buffer, static_cast<std::size_t>(size)));
  // The link of a program whose file was deleted while it runs.
  if (constexpr std::string_view deleted = " (deleted)"; name.ends_with(deleted))
    name.remove_suffix(deleted.size());
  return std::string(name);
}

}  // namespace

std::string started_program_name() {
  if (const std::string_view name = last_part(invoked_name()); !name.empty()) return std::string(name);
  if (std::string name = executable_name(); !name.empty()) return name;
  return std::string(fallback_program);
}

std::string started_section() { return name_without_extension(started_program_name()); }

}  // namespace kq::settings::files
