#pragma once
// The name this program runs under, in its one home: the section its
// settings are kept in, and the first word of every line it says on stderr
// (the settings store's and the faces' alike).

#include <string>

namespace kq::settings::files {

// The name this process was started under (argv[0]'s last part), so a copy,
// a hard link or a symbolic link each count as their own program; falls back
// to /proc/self/exe, then to "KQ-REZ-V1".
std::string started_program_name();

// That name without its extension: "kq-rez-v1".
std::string started_section();

}  // namespace kq::settings::files
