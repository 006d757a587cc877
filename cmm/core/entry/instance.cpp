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

CMStatus CMMValidateProfile(void** /*storage*/, CMProfileRef profile, CMBoolean* valid) {
  return Guarded([&] {
    CMMMemMgr memory;
    SetIfWanted(valid, CMMProfileMaker::MakeProfile(profile, memory)->Usable());
  });
}

}  // namespace lumivane::cmm
