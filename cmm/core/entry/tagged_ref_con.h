// A reference constant that comes without a procedure carries arguments for the built-in CMM.
#pragma once

#include <optional>

#include "lumivane/worlds.h"
#include "platform/base/bytes.h"

namespace lumivane::cmm {

// Whether the reference constant is the address of a word, which may begin a CMTaggedRefCon. That
// record may lie less aligned than its type asks for.
template <class Procedure>
bool CarriesArguments(Procedure procedure, const void* refCon) {
  return procedure == nullptr && refCon != nullptr &&
         reinterpret_cast<uintptr_t>(refCon) % sizeof(CMFourCC) == 0;
}

inline std::optional<CMTaggedRefCon> TaggedRecordAt(const void* refCon) {
  if (Load<CMFourCC>(refCon) != kCMBuiltInCMM) return std::nullopt;
  return Load<CMTaggedRefCon>(refCon);
}

}  // namespace lumivane::cmm
