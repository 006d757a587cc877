// File specifications (see lumivane/files.h). None of these needs the file to exist.
#pragma once

#include <string>
#include <string_view>

#include "lumivane/files.h"

namespace lumivane {

// A final symbolic link is named, not followed. Unused bytes of the name are zero.
FSSpec SpecOfPath(const std::string& path);

// The folder's own numbers with an empty name; symbolic links are followed.
FSSpec SpecOfFolder(const std::string& path);

// The item `name` in the folder whose numbers `neighbour` holds.
FSSpec SpecWithName(const FSSpec& neighbour, std::string_view name);

// Throws kCMBadFileName when the numbers stand for no folder, or the name could lead out of it.
std::string PathOfSpec(const FSSpec& spec);

// As the specification holds it, which may be a short form.
std::string_view NameOfSpec(const FSSpec& spec);

}  // namespace lumivane
