/*
 * Picks the class that represents a profile in the engine, from the device class in its header and
 * the tags it has. The candidate reads the header once, then tests for a gray curve, tables or a
 * matrix in an order that depends on the device class. These tests ask only whether tags exist and
 * parse none of them. A profile without the tags that its class needs throws kCMMalformedProfile.
 */
#include "cmm/core/profiles/profile_maker.h"

#include <algorithm>

#include "cmm/core/profiles/device_profiles.h"
#include "cmm/core/profiles/special_profiles.h"
#include "lumivane/elements.h"

namespace lumivane::cmm {
namespace {

// A profile on its way to a class.
class Candidate {
 public:
  Candidate(CMProfileRef profile, CMMMemMgr& memory) : profile_(profile), memory_(memory) {
    Check(CMGetProfileHeader(profile, &header_));
  }

  CMMRef<CMMProfile> Classify(CMMDevConvType devConv) const {
    switch (header_.deviceClass) {
      case kCMClassInput:
        // Gray comes first and is final: a gray profile without a gray curve throws even if it has
        // tables.
        if (IsGray()) return MakeIf<CMMMonoInputProfile>(Has(kCMTagGrayCurve));
        // Tables win over a matrix when a profile has both. An input profile needs only the table
        // towards the connection space.
        if (Has(kCMTagAToB0)) return Make<CMMLutInputProfile>();
        return MakeIf<CMMMatrixInputProfile>(IsMatrixBased());
      case kCMClassDisplay:
        if (IsGray()) return MakeIf<CMMMonoDisplayProfile>(Has(kCMTagGrayCurve));
        // A display profile must also lead back to the device. With only one of the two tables it
        // can still pass as a matrix profile.
        if (HasTablesBothWays()) return Make<CMMLutDisplayProfile>();
        return MakeIf<CMMMatrixDisplayProfile>(IsMatrixBased());
      case kCMClassOutput:
        if (IsGray()) return MakeIf<CMMMonoOutputProfile>(Has(kCMTagGrayCurve));
        return MakeIf<CMMLutOutputProfile>(HasTablesBothWays());
      case kCMClassLink:
        // A link that stands for a device conversion has no table, so a `devConv` other than kNone
        // admits it and is handed on to the class.
        return MakeIf<CMMDevLinkProfile>(Has(kCMTagAToB0) || devConv != CMMDevConvType::kNone,
                                         devConv);
      case kCMClassColorSpace:
        return MakeIf<CMMColorSpaceProfile>(HasTablesBothWays());
      case kCMClassAbstract:
        return MakeIf<CMMAbstractProfile>(Has(kCMTagAToB0));
      case kCMClassNamedColor:
        return MakeIf<CMMNamedColorProfile>(Has(kCMTagNamedColors));
      default:
        Fail(kCMMalformedProfile);
    }
  }

 private:
  bool Has(icTagSignature tag) const { return CMMProfileMaker::TagExists(profile_, tag); }
  bool HasTablesBothWays() const { return Has(kCMTagAToB0) && Has(kCMTagBToA0); }
  bool IsGray() const { return header_.dataSpace == kCMSpaceGray; }
  bool IsMatrixBased() const { return CMMProfileMaker::IsMatrixBased(profile_, header_); }

  template <class Profile, class... Arguments>
  CMMRef<CMMProfile> Make(Arguments... arguments) const {
    return MakeCounted<Profile>(memory_, profile_, header_, memory_, arguments...);
  }

  template <class Profile, class... Arguments>
  CMMRef<CMMProfile> MakeIf(bool fits, Arguments... arguments) const {
    // The check precedes construction, so the profile classes can count on the tags that were
    // tested for them.
    Require(fits, kCMMalformedProfile);
    return Make<Profile>(arguments...);
  }

  CMProfileRef profile_;
  CMMMemMgr& memory_;
  icHeader header_{};
};

}  // namespace

CMMRef<CMMProfile> CMMProfileMaker::MakeProfile(CMProfileRef profile, CMMMemMgr& memory,
                                                CMMDevConvType devConv) {
  return Candidate(profile, memory).Classify(devConv);
}

bool CMMProfileMaker::TagExists(CMProfileRef profile, icTagSignature signature) {
  CMBoolean found = 0;
  // A failed query goes to Check, so a false result means that the tag is absent, not that the
  // lookup went wrong.
  Check(CMProfileElementExists(profile, signature, &found));
  return found != 0;
}

bool CMMProfileMaker::IsMatrixBased(CMProfileRef profile, const icHeader& header) {
  constexpr std::array<CMFourCC, 10> kSpaces = {
      kCMSpaceLab, kCMSpaceCMY, kCMSpaceHLS, kCMSpace3Color, kCMSpaceHSV,
      kCMSpaceXYZ, kCMSpaceLuv, kCMSpaceRGB, kCMSpaceYCbCr,  kCMSpaceYxy};
  constexpr std::array<icTagSignature, 6> kTags = {kCMTagRedCurve,      kCMTagGreenCurve,
                                                   kCMTagBlueCurve,     kCMTagRedColorant,
                                                   kCMTagGreenColorant, kCMTagBlueColorant};
  // The header tests come first and spare the tag lookups. RGB data with an XYZ connection and all
  // six tags passes, while the same tags with a Lab connection do not.
  return header.connectionSpace == kCMSpaceXYZ &&
         std::ranges::count(kSpaces, header.dataSpace) != 0 &&
         std::ranges::all_of(kTags, [&](icTagSignature tag) { return TagExists(profile, tag); });
}

bool CMMProfileMaker::IsMonochrome(const CMMProfile& profile) {
  // The device class plays no part here, so gray input, display and output profiles are treated
  // alike.
  return profile.Header().dataSpace == kCMSpaceGray && profile.HasTag(kCMTagGrayCurve);
}

}  // namespace lumivane::cmm
