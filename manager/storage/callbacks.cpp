/*
 * Gives each kind of callback a call to make, to dispose of and to invoke its UPP. Making hands
 * back the procedure it was given, so disposing has nothing to release and invoking is a direct
 * call with the same arguments in the same order. No state is kept between the calls.
 */
#include "lumivane/callbacks.h"

CMFlattenUPP NewCMFlattenUPP(CMFlattenUPP procedure) { return procedure; }
// Does nothing, so a copy of the UPP held elsewhere can still be called afterwards.
void DisposeCMFlattenUPP(CMFlattenUPP) {}
// `upp` is called without a test and must not be null. The status of the procedure comes back
// unchanged.
CMStatus InvokeCMFlattenUPP(FlattenCommand command, int32_t* size, void* data, void* refCon,
                            CMFlattenUPP upp) {
  return upp(command, size, data, refCon);
}

CMProfileAccessUPP NewCMProfileAccessUPP(CMProfileAccessUPP procedure) { return procedure; }
void DisposeCMProfileAccessUPP(CMProfileAccessUPP) {}
CMStatus InvokeCMProfileAccessUPP(ProfileAccessCommand command, int32_t offset, int32_t* size,
                                  void* data, void* refCon, CMProfileAccessUPP upp) {
  return upp(command, offset, size, data, refCon);
}

CMProfileIterateUPP NewCMProfileIterateUPP(CMProfileIterateUPP procedure) { return procedure; }
void DisposeCMProfileIterateUPP(CMProfileIterateUPP) {}
CMStatus InvokeCMProfileIterateUPP(ProfileIterationInfo* info, void* refCon,
                                   CMProfileIterateUPP upp) {
  return upp(info, refCon);
}

CMMIterateUPP NewCMMIterateUPP(CMMIterateUPP procedure) { return procedure; }
void DisposeCMMIterateUPP(CMMIterateUPP) {}
CMStatus InvokeCMMIterateUPP(CMMInfo* info, void* refCon, CMMIterateUPP upp) {
  return upp(info, refCon);
}

CMBitmapCallBackUPP NewCMBitmapCallBackUPP(CMBitmapCallBackUPP procedure) { return procedure; }
void DisposeCMBitmapCallBackUPP(CMBitmapCallBackUPP) {}
// The answer goes back as it is; acting on it is left to whoever invoked the callback.
CMBoolean InvokeCMBitmapCallBackUPP(int32_t progress, void* refCon, CMBitmapCallBackUPP upp) {
  return upp(progress, refCon);
}

CMConcatCallBackUPP NewCMConcatCallBackUPP(CMConcatCallBackUPP procedure) { return procedure; }
void DisposeCMConcatCallBackUPP(CMConcatCallBackUPP) {}
CMBoolean InvokeCMConcatCallBackUPP(int32_t progress, void* refCon, CMConcatCallBackUPP upp) {
  return upp(progress, refCon);
}

CMProfileFilterUPP NewCMProfileFilterUPP(CMProfileFilterUPP procedure) { return procedure; }
void DisposeCMProfileFilterUPP(CMProfileFilterUPP) {}
CMBoolean InvokeCMProfileFilterUPP(CMProfileRef profile, void* refCon, CMProfileFilterUPP upp) {
  return upp(profile, refCon);
}
