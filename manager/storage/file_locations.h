// The two kinds of location that name a file, and so mean something to another process.
#pragma once

#include <string>

#include "lumivane/location.h"

namespace lumivane {

inline bool IsFileLocation(const CMProfileLocation& location) {
  return location.kind == kLocationFileSpec || location.kind == kLocationPath;
}

CMProfileLocation MakeFileLocation(const FSSpec& spec);

// Reads no more of a caller's record than its kind uses. Of the other kinds only that is kept.
CMProfileLocation CopyFileLocation(const CMProfileLocation& location);

// Throws kCMBadLocation for any other kind.
std::string PathOfLocation(const CMProfileLocation& location);

// Stands for kLocationFileSpec.
inline constexpr ProfileLocationKind kPreferredLocationKind = -1;

// The file need not exist.
CMStatus ConvertProfLocation(const CMProfileLocation* source, CMProfileLocation* destination,
                             ProfileLocationKind kind);
CMStatus ProfLocationFromFileSpec(CMProfileLocation* location, const FSSpec* spec);
CMStatus FileSpecFromProfLocation(FSSpec* spec, const CMProfileLocation* location);

}  // namespace lumivane
