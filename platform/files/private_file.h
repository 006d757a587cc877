// A new file for the user alone, in a folder that others may share.
#pragma once

#include <string>

#include "platform/base/bytes.h"

namespace lumivane {

// Makes the file at `path` with `contents`, readable and writable by its owner only. It is written
// under a hidden name beside it and takes its own name only when whole, so a reader never finds it
// cut short. Throws kCMFileExists when something already has the name: nothing is replaced, and
// no symbolic link is followed. Nothing is left behind after a failure, and the hidden files that
// the user's writers left there when they were killed are cleared first.
void CreatePrivateFile(const std::string& path, ByteView contents);

}  // namespace lumivane
