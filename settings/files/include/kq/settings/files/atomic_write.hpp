#pragma once
// A file replaced whole or not at all, and what a killed writer left behind.

#include <string_view>

#include "kq/settings/files/detail/write_steps.hpp"
#include "kq/settings/files/folders.hpp"

namespace kq::settings::files {

// The file's content becomes bytes, or stays as it was: the new content goes
// to an exclusively created temporary file in the same folder, is synced, and
// is renamed over the file, and the folder is synced. Made under the folder's
// lock (FolderLock), when the file system has locks.
void replace_atomically(const Target& target, std::string_view bytes, const detail::StepHook& faults = {});

// Removes the temporary files of replace_atomically that a killed writer left
// beside the target: regular files of this user whose names have exactly the
// form of ours. Only while holding the folder's lock: every writer makes its
// temporary file under it, so none is being written.
void remove_stale_temporaries(const Target& target);

// The same at a time when nothing needs the lock (a start): when another
// writer holds it, it is left for a later write to do (false).
bool remove_stale_temporaries_if_unlocked(const Target& target, const detail::StepHook& faults = {});

}  // namespace kq::settings::files
