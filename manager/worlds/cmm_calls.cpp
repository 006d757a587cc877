// The exported calls that concern CMMs rather than one world.
#include "manager/worlds/cmm_candidates.h"
#include "manager/worlds/cmm_list.h"
#include "platform/base/status.h"

using namespace lumivane;

CMStatus CMIterateCMMInfo(CMMIterateUPP procedure, uint32_t* count, void* refCon) {
  // Without a procedure the call only counts; with neither argument it would have no effect.
  if (procedure == nullptr && count == nullptr) return kCMBadParameter;
  uint32_t passed = 0;
  const CMStatus status = Guarded([&] {
    for (CMMRefRec* record = &CMMList(); record != nullptr; record = record->next.get()) {
      CMMInfo info = DescribeCMM(*record);
      if (procedure != nullptr) Check(InvokeCMMIterateUPP(&info, refCon, procedure));
      ++passed;
    }
  });
  // Written after a failure too: if the procedure refuses the second CMM, the count is 1.
  SetIfWanted(count, passed);
  return status;
}

CMStatus CMValidateProfile(CMProfileRef profile, CMBoolean* valid,
                           CMBoolean* preferredCMMNotFound) {
  if (profile == nullptr) return kCMBadParameter;
  // Both answers start as false and are written whatever happens, so a caller that ignores the
  // status still reads defined values. When no CMM has the entry, both stay false.
  CMBoolean usable = false;
  CMBoolean passedOver = false;
  const CMStatus status = Guarded([&] {
    const ChosenCMM cmm = OpenProfileCMMFunction(profile, CMMSelector::kValidateProfile);
    Require(cmm.instance != nullptr, kCMEntryMissing);
    passedOver = cmm.passedOver;
    return CallCMMValidateProfile(cmm.instance.get(), profile, &usable);
  });
  SetIfWanted(valid, usable);
  SetIfWanted(preferredCMMNotFound, passedOver);
  return status;
}

// The answer is the built-in CMM in every case, so `notFound` is never set to true.
CMStatus CMGetPreferredCMM(CMFourCC* type, CMBoolean* notFound) {
  if (type == nullptr) return kCMBadParameter;
  *type = kCMBuiltInCMM;
  SetIfWanted(notFound, false);
  return kCMSuccess;
}

CMStatus CMGetPreferredCMMGlobal(CMFourCC* type, CMBoolean* notFound) {
  return CMGetPreferredCMM(type, notFound);
}

// Nothing is stored, but `notFound` is still cleared.
CMStatus CMSetPreferredCMMGlobal(CMFourCC, CMBoolean* notFound) {
  SetIfWanted(notFound, false);
  return kCMNotImplemented;
}

CMStatus CMGetDeviceTrackingByUse(CMFourCC, CMBoolean*) { return kCMNotImplemented; }
CMStatus CMSetDeviceTrackingByUse(CMFourCC, CMBoolean) { return kCMNotImplemented; }
