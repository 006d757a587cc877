// What every synthesised profile has: a header, a description and a rights notice.
#pragma once

#include <string_view>

#include "lumivane/icc.h"
#include "platform/objects/object.h"

namespace lumivane {

// Dated now.
icHeader SynthesisHeader(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace);

// `value` is a string, or a dictionary from locales to strings. Anything else, null too, keeps the
// profile's description, or writes `defaultName` when it has none.
void AddDescTags(CMProfileRef profile, Object* value, std::string_view defaultName);

void AddCopyrightTag(CMProfileRef profile, std::string_view text);

}  // namespace lumivane
