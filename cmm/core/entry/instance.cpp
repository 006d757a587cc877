// Opening and closing an instance, and what a mere open one can do.
#include "cmm/core/entry/color_world.h"
#include "cmm/core/entry/entry_points.h"
#include "cmm/core/profiles/profile_maker.h"

namespace lumivane::cmm {

CMStatus CMMOpen(void** storage, CMMRefRec* /*record*/) {
  return Guarded([&] {
    if (storage != nullptr) *storage = new CMMColorWorld;
  });
}

CMStatus CMMClose(void** storage) {
  if (storage != nullptr) delete static_cast<CMMColorWorld*>(std::exchange(*storage, nullptr));
  return kCMSuccess;
}

namespace {

// Whether the engine can build conversions from the profile. Throws for what it cannot read.
bool DoValidateProfile(CMProfileRef profile) {
  CMMMemMgr memory;
  return CMMProfileMaker::MakeProfile(profile, memory)->Usable();
}

}  // namespace

CMStatus CMMValidateProfile(void** /*storage*/, CMProfileRef profile, CMBoolean* valid) {
  return Guarded([&] { SetIfWanted(valid, DoValidateProfile(profile)); });
}

}  // namespace lumivane::cmm
