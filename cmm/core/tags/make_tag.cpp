/*
 * Turns a stored tag into an object of the class that parses it, in two stages. MakeTag goes by
 * the signature, and hands a signature that it does not list to MakeTagByType, which goes by the
 * type code in the tag's data. Classes made through ReadWhole get a copy of the tag's bytes, while
 * those for lookup tables and named colours get the accessor and read the parts they need.
 */
#include "cmm/core/tags/make_tag.h"

#include "cmm/core/tags/curve_tag.h"
#include "cmm/core/tags/legacy_lut_tag.h"
#include "cmm/core/tags/lut_tag.h"
#include "cmm/core/tags/named_color_tag.h"
#include "cmm/core/tags/text_tags.h"
#include "cmm/core/tags/xyz_tag.h"

namespace lumivane::cmm {
namespace {

template <class Tag>
std::unique_ptr<CMMTag> ReadWhole(const CMMTagDataAccess& tag, CMMMemMgr& memory) {
  return MakeUnique<Tag>(memory, tag.Signature(), tag.ReadAll(memory));
}

std::unique_ptr<CMMTag> MakeTagByType(const CMMTagDataAccess& tag, CMMMemMgr& memory) {
  switch (tag.Type()) {
    case kCMTypeLutAToB:
      return MakeUnique<CMMLutAtoBTag>(memory, tag, memory);
    case kCMTypeLutBToA:
      return MakeUnique<CMMLutBtoATag>(memory, tag, memory);
    case kCMTypeLut8:
      return MakeUnique<CMMLut8Tag>(memory, tag, memory);
    case kCMTypeLut16:
      return MakeUnique<CMMLut16Tag>(memory, tag, memory);
    // A tag too short for a type code reports type 0 and ends up here, where the default fixedSize
    // of CMMRawTag refuses it.
    default:
      return ReadWhole<CMMRawTag>(tag, memory);
  }
}

}  // namespace

std::unique_ptr<CMMTag> MakeTag(const CMMTagDataAccess& tag, CMMColorSpaceType pcs,
                                CMMMemMgr& memory) {
  switch (tag.Signature()) {
    case kCMTagRedColorant:
    case kCMTagGreenColorant:
    case kCMTagBlueColorant:
    case kCMTagWhitePoint:
    case kCMTagBlackPoint:
    case kCMTagLuminance:
      return ReadWhole<CMMXYZTag>(tag, memory);
    case kCMTagRedCurve:
    case kCMTagGreenCurve:
    case kCMTagBlueCurve:
    case kCMTagGrayCurve:
      return MakeCurveTag(tag.Signature(), tag.ReadAll(memory), memory);
    case kCMTagNamedColors:
      // The connection space matters to this case alone: it decides whether the stored colours are
      // taken as XYZ or as Lab.
      return MakeUnique<CMMNamedColorTag>(memory, tag, pcs, memory);
    case kCMTagDescription:
    case kCMTagManufacturerDescription:
    case kCMTagModelDescription:
      return ReadWhole<CMMTextDescTag>(tag, memory);
    case kCMTagCopyright:
      return ReadWhole<CMMTextTag>(tag, memory);
    case kCMTagTechnology:
      return ReadWhole<CMMTechnologyTag>(tag, memory);
    case kCMTagProfileSequence:
      return ReadWhole<CMMProfileSequenceDescTag>(tag, memory);
    default:
      return MakeTagByType(tag, memory);
  }
}

}  // namespace lumivane::cmm
