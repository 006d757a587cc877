// The profiles that describe no single device.
#pragma once

#include "cmm/core/profiles/profile.h"
#include "cmm/core/tags/lut_tag_base.h"
#include "cmm/core/tags/text_tags.h"

namespace lumivane::cmm {

// A whole conversion in one profile, read from a CMProfileRef or built in memory from a finished
// table. Either way it is only ever used as kDeviceLink.
class CMMDevLinkProfile final : public CMMProfile {
 public:
  CMMDevLinkProfile(CMProfileRef profile, const icHeader& header, CMMMemMgr& memory,
                    CMMDevConvType devConv)
      : CMMProfile(profile, header, memory), devConv_(devConv) {}

  // A new link, to be written with ConvertToCMProfileRef.
  CMMDevLinkProfile(std::string_view description, CMMMemMgr& memory, CMMColorSpaceType source,
                    CMMColorSpaceType destination, std::unique_ptr<CMMLutTagBase> lut,
                    std::unique_ptr<CMMProfileSequenceDescTag> sequence);

  // The transform tag and the place in the set make no difference to a link.
  CMMConversionType GetConversionType(uint32_t, bool, bool) const override {
    return CMMConversionType::kDeviceLink;
  }
  CMMTagList GetLutTags(CMMConversionType type, icRenderingIntent intent) override;
  CMMDevConvType GetDevConv() const override { return devConv_; }

 private:
  Ends GetEnds(CMMConversionType type) override;

  // Comes from the caller for a link that is read; a new link keeps kNone.
  CMMDevConvType devConv_ = CMMDevConvType::kNone;
};

// Uses the generic table choice, except for one kind of version 2 Lab to Lab profile that it
// recognises when constructed.
class CMMColorSpaceProfile final : public CMMProfile {
 public:
  CMMColorSpaceProfile(CMProfileRef profile, const icHeader& header, CMMMemMgr& memory);

  CMMTagList GetLutTags(CMMConversionType type, icRenderingIntent intent) override;
  bool IsLegacyGenericLab() const override { return legacyGenericLab_; }

 private:
  // Set in the constructor and not changed later, so GetLutTags and IsLegacyGenericLab agree for
  // the life of the object.
  bool legacyGenericLab_ = false;
};

// Goes from connection space to connection space, whatever transform tag is asked for.
class CMMAbstractProfile final : public CMMProfile {
 public:
  using CMMProfile::CMMProfile;

  CMMConversionType GetConversionType(uint32_t, bool, bool) const override {
    return CMMConversionType::kPCSToPCS;
  }
  CMMTagList GetLutTags(CMMConversionType type, icRenderingIntent intent) override;

 private:
  Ends GetEnds(CMMConversionType type) override;
};

// Converts by colour index at the ends of a set. Elsewhere its type comes from the base class.
class CMMNamedColorProfile final : public CMMProfile {
 public:
  using CMMProfile::CMMProfile;

  CMMConversionType GetConversionType(uint32_t transformTag, bool first, bool last) const override;
  // Holds for any neighbour and any type, so neither argument is looked at.
  bool UseNamedColor(CMMProfile*, CMMConversionType) override { return true; }

 private:
  Ends GetEnds(CMMConversionType type) override;
  // kNoSpace when the colours have no device values.
  CMMColorSpaceType DeviceSpace();
};

}  // namespace lumivane::cmm
