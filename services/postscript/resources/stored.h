// PostScript that a profile brings along.
#pragma once

#include "lumivane/icc.h"
#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

// The type, a reserved word and the word that says whether the rest is binary.
inline constexpr uint32_t kStoredHeadSize = 12;

// Sends the tag's PostScript, with the open and the close. False, and nothing is sent, when the tag
// is missing or cannot be read.
bool SendStoredPostScript(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding);

}  // namespace lumivane::postscript
