// Drafts: hidden files that are written whole before they take the place of another. A draft's
// writer keeps it locked, so one whose lock is free has lost its writer, and its owner may remove
// it; nothing in a stranger's file is taken on trust.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file.h"

namespace lumivane {

// Makes a new draft in `folder`, named `prefix` and a unique ending, and sets `path` to it. It is
// locked as long as it is open, under whatever name. Not open after a failure, with the reason in
// errno.
File CreateDraft(const std::string& folder, std::string_view prefix, mode_t mode,
                 std::string& path);

// The same under the one name `path`, which must be free. EEXIST when it is not.
File CreateDraftNamed(const std::string& path, mode_t mode);

// Whether `file` is a draft whose writer has gone. If so, it stays locked while `file` is open.
bool IsAbandonedDraft(const File& file);

// Gives the finished draft at `draftPath` the name `path` as well, and then drops its own, never
// taking the place of another file: kCMFileExists when something has that name. Where the file
// system can neither link nor rename without replacing, the contents are copied into a new file of
// that name, which a writer that dies may leave cut short.
void PublishDraft(const File& draft, const std::string& draftPath, const std::string& path);

// Removes the user's drafts in `folder` whose names begin with `prefix` and whose writers have
// gone. Drafts of other users, and items that are not regular files, are left alone.
void RemoveAbandonedDrafts(const std::string& folder, std::string_view prefix) noexcept;

}  // namespace lumivane
