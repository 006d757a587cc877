// A profile as the engine sees it: its header, and its tags, each parsed when first asked for.
#pragma once

#include <string_view>

#include "cmm/core/runtime/type_codes.h"
#include "cmm/core/runtime/vector.h"
#include "cmm/core/tags/curve_tag.h"
#include "cmm/core/tags/xyz_tag.h"
#include "lumivane/location.h"
#include "platform/objects/ref.h"

namespace lumivane::cmm {

inline constexpr CMFourCC kNoManufacturer = FourCC("none");

// A conversion between device spaces that a link stands for in place of a table. A link that was
// embedded whole has the type of the tag that held it.
enum class CMMDevConvType : uint32_t {
  kNone = FourCC("0000"),
  kCMYKToRGB = FourCC("cTor"),
  kGrayToRGB = FourCC("gTor"),
  kRGBToCMYK = FourCC("rToc"),
  kRGBToGray = FourCC("rTog"),
};

// A table tag, and the spaces that a step uses it between.
struct CMMTagInfo {
  icTagSignature signature;
  CMMColorSpaceType sourceSpace;
  CMMColorSpaceType destinationSpace;

  bool operator==(const CMMTagInfo&) const = default;
};
using CMMTagList = TVector<CMMTagInfo>;

// Holds a reference to the caller's profile, so it must be released, never left to a flush. The
// tags that it hands out live as long as it does.
class CMMProfile : public CMMCounted {
 public:
  // `header` is the profile's own. CMMProfileMaker knows which class to make.
  CMMProfile(CMProfileRef profile, const icHeader& header, CMMMemMgr& memory);

  CMProfileRef GetProfileRef() const { return reference_.get(); }  // null for one made in memory
  const icHeader& Header() const { return header_; }

  // The header's data space, with Lab as kDeviceLabSpace, and its connection space, with Lab as
  // kPCSLabSpace.
  CMMColorSpaceType GetColorSpace() const;
  CMMColorSpaceType GetPCS() const;
  icRenderingIntent GetProfileIntent() const;

  // Whether the version is one that the engine knows. Throws for a malformed conversion tag.
  bool Usable();

  bool HasTag(icTagSignature signature) const;
  // Null when there is no such tag.
  CMMTag* GetTag(icTagSignature signature);
  // Null also when the tag is of another class.
  template <class Tag>
  Tag* GetTagAs(icTagSignature signature) {
    return dynamic_cast<Tag*>(GetTag(signature));
  }
  // For the table of an intent that the profile lacks, the perceptual one.
  CMMTag* GetTagByArbitration(icTagSignature signature);
  virtual CMMTag* GetGamutTag() { return GetTag(kCMTagGamut); }

  // What a profile set's transform tag means at the first, the last or an inner step. This and the
  // two after it throw kCMBadParameter for what the profile cannot do.
  virtual CMMConversionType GetConversionType(uint32_t transformTag, bool first, bool last) const;
  CMMColorSpaceType GetSrcColorSpace(CMMConversionType type) { return GetEnds(type).source; }
  CMMColorSpaceType GetDstColorSpace(CMMConversionType type, bool* isPCS = nullptr);

  // The tables that carry a step, in order; empty when something else does.
  virtual CMMTagList GetLutTags(CMMConversionType type, icRenderingIntent intent);
  // The tag for an item of that list, by arbitration; null when there is none. Throws
  // kCMMalformedProfile for a table whose channels do not fit the item's spaces.
  CMMTag* GetConversionTag(const CMMTagInfo& info);

  // Fills both, if colorants and curves carry this profile's conversions.
  virtual bool GetMatrixTags(CMMColorants&, CMMRGBCurves&) { return false; }
  virtual CMMDevConvType GetDevConv() const { return CMMDevConvType::kNone; }
  // Whether this is the version-2 Lab profile whose tables only change the encoding.
  virtual bool IsLegacyGenericLab() const { return false; }
  // Whether this profile's own named colours serve a step that follows `other`, which may be null.
  virtual bool UseNamedColor(CMMProfile* other, CMMConversionType otherType);

  // Writes the header and colorants to the trace log. Never fails.
  void DumpProfileInfo();

  // For a profile made in memory: writes the header and every tag into `profile`.
  void ConvertToCMProfileRef(CMProfileRef profile) const;
  // The same into a new profile at `location`. The caller closes `*result`, also after a failure.
  void ConvertToCMProfileRef(CMProfileRef* result, const CMProfileLocation* location) const;
  // The profile as a file holds it. Throws kCMMalformedProfile unless it was made in memory.
  Bytes GetProfileData() const;

 protected:
  struct Ends {
    CMMColorSpaceType source;
    CMMColorSpaceType destination;
  };

  // A new profile with a rights notice and a description.
  CMMProfile(std::string_view description, CMFourCC deviceClass, CMFourCC dataSpace,
             CMFourCC connectionSpace, CMMMemMgr& memory);

  CMMMemMgr& Memory() const { return tags_.get_allocator().Memory(); }
  CMMTag* AddTag(std::unique_ptr<CMMTag> tag);

  // By default: to, from and within the connection space, and into a gamut tag if there is one.
  virtual Ends GetEnds(CMMConversionType type);

  // The rule of profiles whose tables lead to and from a device.
  CMMTagList GetLutTagsGeneric(CMMConversionType type, icRenderingIntent intent);
  // The A-to-B table of the intent alone.
  CMMTagList GetForwardLutTag(icRenderingIntent intent, const Ends& ends);

  // False when one of the six tags is missing.
  bool InnerGetMatrixTags(CMMColorants& colorants, CMMRGBCurves& curves);
  bool GetColorants(CMMColorants& colorants);

 private:
  // The first two tags of a profile made in memory.
  void SetCopyrightTag();
  void SetDescriptionTag(std::string_view description);

  CMMTagList SingleTagContainer(icTagSignature signature, const Ends& ends);
  CMMTagList DoubleTagPCSToPCSContainer(icRenderingIntent intent);
  void TraceColorants();

  icHeader header_;
  Ref<CMProfile> reference_;
  TVector<std::unique_ptr<CMMTag>> tags_;
};

// Perceptual, for a number that is no intent.
constexpr icRenderingIntent KnownIntent(uint32_t intent) {
  return intent <= kCMIntentAbsolute ? intent : kCMIntentPerceptual;
}

// The header of a profile that the engine makes, without a date.
icHeader InitHeader(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace);

}  // namespace lumivane::cmm
