// Dictionaries as JSON text, in the form that lumivane/preferences.h describes.
#pragma once

#include <string>

#include "platform/base/bytes.h"
#include "platform/objects/containers.h"

namespace lumivane {

// Containers within containers, in either direction. Whatever walks a tree that was read may
// recurse.
inline constexpr size_t kDeepestJSON = 32;

// Null unless `text` is one well-formed object. True and false become 1 and 0; nulls are dropped.
Ref<PXDictionary> ParseJSON(ByteView text);

// Throws kCMBadParameter for what has no written form: a function, a profile, infinity, a cycle.
std::string WriteJSON(const PXDictionary& dictionary);

}  // namespace lumivane
