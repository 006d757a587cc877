// File specifications (see lumivane/files.h). None of these needs the file to exist.
#pragma once

#include <string>
#include <string_view>

#include "lumivane/files.h"
#include "platform/files/name_table.h"

namespace lumivane {

// Whether a specification's numbers are registered in the name table, so that every process of
// the user can find the path again, or only worked out: the same numbers, which leave nothing
// behind, but lead nowhere until something registers them. What others can make in great numbers,
// such as the folders of a shared folder, is worked out until it is worth keeping.
enum class Numbering { kRegistered, kWorkedOut };

// A final symbolic link is named, not followed. Unused bytes of the name are zero.
FSSpec SpecOfPath(const std::string& path, Numbering numbering = Numbering::kRegistered);

// The folder's own numbers with an empty name; symbolic links are followed.
FSSpec SpecOfFolder(const std::string& path, Numbering numbering = Numbering::kRegistered);

// The same for a path that CanonicalPath gives back unchanged, which saves looking at each folder
// on the way.
FSSpec SpecOfCanonicalFolder(const std::string& path, Numbering numbering = Numbering::kRegistered);

// The item `name` in the folder whose numbers `neighbour` holds.
FSSpec SpecWithName(const FSSpec& neighbour, std::string_view name,
                    Numbering numbering = Numbering::kRegistered);

// Throws kCMBadFileName when the numbers stand for no folder, or the name could lead out of it.
std::string PathOfSpec(const FSSpec& spec);

// The number of the folder whose numbers `spec` holds: what tells folders apart.
NameNumber FolderNumber(const FSSpec& spec);

// As the specification holds it, which may be a short form.
std::string_view NameOfSpec(const FSSpec& spec);

}  // namespace lumivane
