// The 'vcgt' tag: its type and a reserved word, and then a CMGammaRecord.
#pragma once

#include <span>

#include "lumivane/displays.h"
#include "lumivane/icc.h"
#include "platform/base/bytes.h"
#include "platform/base/icc_layout.h"

namespace lumivane {

inline constexpr size_t kGammaRecordOffset = kTagHeaderSize;

// Between the byte order of files and the host's. Throws kCMMalformedProfile unless the tag is a
// table or a formula and holds all of it.
void SwapVCGTTag(std::span<uint8_t> tag, bool toFile);

// Both have the whole tag in host order.
Bytes GetVCGTTag(CMProfileRef profile, icTagSignature signature);
void SetVCGTTag(CMProfileRef profile, icTagSignature signature, Bytes tag);

}  // namespace lumivane
