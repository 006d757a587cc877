/*
 * Finds how many channels a colour space has, first by its known code and then by the leading
 * digit of an 'nCLR' signature.
 */
#include "cmm/core/runtime/type_codes.h"

#include "cmm/core/runtime/exception.h"

namespace lumivane::cmm {

uint32_t CMMGetChannelCountFromCMMSpace(CMMColorSpaceType space) {
  switch (space) {
    case kNoSpace:
      return 0;
    case kCMSpaceGray:
    case kNamedIndexSpace:
      return 1;
    case kCMSpaceRGB:
    case kCMSpaceXYZ:
    case kPCSLabSpace:
    case kDeviceLabSpace:
    case kCMSpaceLuv:
    case kCMSpaceYCbCr:
    case kCMSpaceYxy:
    case kCMSpaceHSV:
    case kCMSpaceHLS:
    case kCMSpaceCMY:
      return 3;
    case kCMSpaceCMYK:
      return 4;
    default:
      break;
  }
  // '2CLR' to 'FCLR' begin with their count as a hexadecimal digit.
  for (uint32_t count = 2; count <= kMaxChannels; ++count) {
    // The count picks its own digit: 10 gives 'A', so 'ACLR' has ten channels.
    if (space == LUMIVANE_FOURCC("0123456789ABCDEF"[count], 'C', 'L', 'R')) return count;
  }
  Fail(kCMMalformedProfile);
}

}  // namespace lumivane::cmm
