// The profiles of scanners, displays and printers.
#pragma once

#include "cmm/core/profiles/profile.h"

namespace lumivane::cmm {

// On its own, each of the three serves a gray device through its one curve.
class CMMInputProfile : public CMMProfile {
 public:
  using CMMProfile::CMMProfile;
};

class CMMDisplayProfile : public CMMProfile {
 public:
  using CMMProfile::CMMProfile;
};

class CMMOutputProfile : public CMMProfile {
 public:
  using CMMProfile::CMMProfile;
};

using CMMMonoInputProfile = CMMInputProfile;
using CMMMonoDisplayProfile = CMMDisplayProfile;
using CMMMonoOutputProfile = CMMOutputProfile;

// A device whose conversions are tables.
template <class Device>
class CMMLutProfile : public Device {
 public:
  using Device::Device;

  CMMTagList GetLutTags(CMMConversionType type, icRenderingIntent intent) override {
    return this->GetLutTagsGeneric(type, intent);
  }
};

using CMMLutDisplayProfile = CMMLutProfile<CMMDisplayProfile>;
using CMMLutOutputProfile = CMMLutProfile<CMMOutputProfile>;

// May lack the tables that lead back to the device.
class CMMLutInputProfile final : public CMMLutProfile<CMMInputProfile> {
 public:
  using CMMLutProfile::CMMLutProfile;

 private:
  Ends GetEnds(CMMConversionType type) override;
};

class CMMMatrixInputProfile final : public CMMInputProfile {
 public:
  using CMMInputProfile::CMMInputProfile;

  bool GetMatrixTags(CMMColorants& colorants, CMMRGBCurves& curves) override {
    return InnerGetMatrixTags(colorants, curves);
  }
};

class CMMMatrixDisplayProfile final : public CMMDisplayProfile {
 public:
  using CMMDisplayProfile::CMMDisplayProfile;

  // The first call re-adapts the colorant tags of the framework's own older profiles.
  bool GetMatrixTags(CMMColorants& colorants, CMMRGBCurves& curves) override;
  // Without a 'gamt' tag, a CMMMatrixGamutTag.
  CMMTag* GetGamutTag() override;

 private:
  void AdjustColorants(const CMMColorants& colorants);

  bool adjusted_ = false;
};

}  // namespace lumivane::cmm
