// Writing over a file in place, the one way left where its folder takes no new file beside it.
// The old contents are first kept whole in a folder of the user's own, where no other user can read
// or plant them; should the writer die part of the way, the next opening of the file by that user
// puts them back. Another user's process, or one that reads while the writing goes on, may find the
// file cut short until then.
#pragma once

#include <string>

#include "platform/files/file.h"

namespace lumivane {

// Gives `file` the contents of `contents`, keeping the old ones in `folder`, which must be the
// user's own (see TemporaryItemsFolderOn), until they are on the disk. After a failure `file` is as
// it was, or its kept contents wait for its next opening. Waits while another writes `file` in
// place, and throws kCMAccessRefused when a reader has locked it against writers
// (File::LockAsWriter).
void WriteOverKeepingCopy(const File& file, const File& contents, const std::string& folder);

// Puts back what a writer of this user's kept of the file at `path` and did not live to finish.
// Nothing happens while that writer lives. Only the very file whose contents were kept is written,
// wherever links lead meanwhile.
void RestoreInterruptedWriteOver(const std::string& path) noexcept;

}  // namespace lumivane
