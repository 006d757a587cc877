// Container profiles carry the steps of a conversion in private tags.
#pragma once

#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/tags/tag.h"
#include "platform/objects/ref.h"

namespace lumivane::cmm {

inline constexpr uint32_t kMaxPrivateTags = 100;

// 'aa00' to 'aa99'.
constexpr icTagSignature MakeAATagSignature(uint32_t index) {
  return LUMIVANE_FOURCC('a', 'a', '0' + index / 10, '0' + index % 10);
}

class CMMPrivateTagToProfile {
 public:
  struct Step {
    Ref<CMProfile> profile;
    CMMConversionType conversionType;
  };

  // The profile that a 'prof' tag embeds, or a link that stands for the device conversion which the
  // tag's type names. Throws kCMMalformedProfile for any other tag.
  static Step MakeProfile(const CMMTag& tag);
};

}  // namespace lumivane::cmm
