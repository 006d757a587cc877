/*
 * Opens and closes CMM instances and finds their entry points. FindAndOpenCMM takes a record from
 * the CMM list, loads its bundle if it has one, and calls the open entry. Later calls go through
 * GetCMMFunction, which keeps each pointer it finds in the record, where all instances of that CMM
 * share it.
 */
#include "manager/worlds/cmm_dispatch.h"

#include "manager/worlds/cmm_list.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// The names of the entry points, by selector.
constexpr const char* gFTab[] = {
    "CMMOpen",
    "CMMClose",
    "CMMGetCMMInfo",
    "NCMMInit",
    "CMMMatchColors",
    "CMMCheckColors",
    "CMMValidateProfile",
    "CMMMatchBitmap",
    "CMMCheckBitmap",
    "CMMConcatInit",
    "CMMNewLinkProfile",
    "NCMMConcatInit",
    "NCMMNewLinkProfile",
    "CMMGetPS2ColorSpace",
    "CMMGetPS2ColorRenderingIntent",
    "CMMGetPS2ColorRendering",
    "CMMGetPS2ColorRenderingVMSize",
    "CMMSetProperties",
    "CMMMatchFloatBitmap",
};
// Catches a selector without a name, but not a wrong order: the names must follow the enum by
// hand.
static_assert(std::size(gFTab) == kCMMSelectorCount);

constexpr CMMCall<CMMSelector::kOpen, CMMOpenEntry> CallCMMOpen;
constexpr CMMCall<CMMSelector::kClose, CMMCloseEntry> CallCMMClose;

}  // namespace

OwnedCMM FindAndOpenCMM(CMFourCC type) {
  return AttemptOr(OwnedCMM(), [&]() -> OwnedCMM {
    CMMRefRec* record = FindCMM(type);
    if (record == nullptr || (record->bundle != nullptr && !record->bundle->Load())) return nullptr;
    auto instance = std::make_unique<CMMInstance>();  // not closed unless it opens
    instance->record = record;
    const CMStatus status = CallCMMOpen(instance.get(), record);
    Require(status != kCMOutOfMemory, status);
    if (status != kCMSuccess) return nullptr;
    return OwnedCMM(instance.release());
  });
}

CMStatus CloseCMM(CMMInstanceRef instance) {
  // Frees the instance after the close entry has returned, even if that entry is missing or
  // reports an error.
  const std::unique_ptr<CMMInstance> ending(instance);
  return instance != nullptr ? CallCMMClose(instance) : kCMSuccess;
}

void* GetCMMFunction(CMMInstanceRef instance, CMMSelector selector) {
  const auto index = static_cast<size_t>(selector);
  if (instance == nullptr || instance->record == nullptr || index >= kCMMSelectorCount)
    return nullptr;
  CMMRefRec& record = *instance->record;
  // Only a found entry is remembered. One that the bundle lacks stays null and is looked up again
  // on the next call.
  void* entry = record.entries[index].load();
  if (entry == nullptr && record.bundle != nullptr) {
    // Null as well when memory runs out; the next call looks again.
    entry = GuardedValue([&] { return record.bundle->FindFunction(gFTab[index]); });
    record.entries[index].store(entry);
  }
  return entry;
}

bool CMMFunctionImplemented(CMMInstanceRef instance, CMMSelector selector) {
  return GetCMMFunction(instance, selector) != nullptr;
}

// Unlike GetCMMFunction, these two need an instance that has a record.
CMFourCC GetCMMType(CMMInstanceRef instance) { return instance->record->info.type; }
uint32_t GetCMMVersion(CMMInstanceRef instance) { return instance->record->info.version; }

}  // namespace lumivane
