// A bitmap goes to the CMM's entry for bitmaps, and through colour lists when that does not serve.
#include <functional>
#include <string_view>

#include "manager/bitmaps/geometry.h"
#include "manager/bitmaps/in_place.h"
#include "manager/bitmaps/list_path.h"
#include "manager/worlds/color_world.h"
#include "platform/base/status.h"

using namespace lumivane;

namespace {

bool IsBuiltIn(CMMInstanceRef cmm) { return GetCMMType(cmm) == kCMBuiltInCMM; }

// Whether an entry's status ends the job. The built-in CMM declines a layout before it writes
// anything; its other failures may come midway, and a colour list would not mend them.
bool IsFinal(CMMInstanceRef cmm, CMStatus status) {
  if (IsBuiltIn(cmm)) return status != kCMUnsupportedLayout;
  return status == kCMSuccess || status == kCMCancelled;
}

size_t Fingerprint(const CMBitmap& bitmap) {
  constexpr size_t kRowWeight = 31;
  const int64_t length = RowLength(bitmap, LayoutBits(bitmap));
  size_t fingerprint = 0;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const std::string_view bytes(reinterpret_cast<const char*>(PixelAt(bitmap, 0, y)), length);
    fingerprint = fingerprint * kRowWeight + std::hash<std::string_view>{}(bytes);
  }
  return fingerprint;
}

// The CMM gets the caller's own records. Nothing when the job is still to be done.
std::optional<CMStatus> OfferMatchToCMM(const BitmapJob& job, const CMBitmap* source,
                                        CMBitmap* destination) {
  const CMMInstanceRef cmm = CWGetColorWorldCMMInstanceRef(job.world);
  if (!CMMFunctionImplemented(cmm, CMMSelector::kMatchBitmap)) return std::nullopt;

  // A plug-in's status does not tell whether it has begun; starting again on a source that it has
  // written to would convert those pixels twice.
  const bool sourceAtRisk = !IsBuiltIn(cmm) && Overlap(job.source, job.destination);
  const size_t before = sourceAtRisk ? Fingerprint(job.source) : 0;
  const CMStatus status = CallCMMMatchBitmap(cmm, source, job.progress, job.refCon, destination);
  if (IsFinal(cmm, status) || (sourceAtRisk && Fingerprint(job.source) != before)) return status;
  return std::nullopt;
}

void Match(CMColorWorld world, const CMBitmap& source, CMBitmapCallBackUPP progress, void* refCon,
           CMBitmap& destination) {
  Require(ValidCMBitmap(destination), kCMBadDestinationBitmap);
  const BitmapJob job{world, source, destination, progress, refCon};
  if (const auto status = OfferMatchToCMM(job, &source, &destination)) return Check(*status);
  Require(SameDimensions(job.source, job.destination), kCMBadDestinationBitmap);
  MatchOrCheckMap(ListMode::kMatch, job);
}

}  // namespace

CMStatus CWMatchBitmap(CMColorWorld world, CMBitmap* source, CMBitmapCallBackUPP progress,
                       void* refCon, CMBitmap* destination) {
  return Guarded([&] {
    Require(IsColorWorld(world), kCMBadParameter);
    Require(source != nullptr && ValidCMBitmap(*source), kCMBadSourceBitmap);
    if (destination != nullptr) return Match(world, *source, progress, refCon, *destination);

    CMBitmap result = SetOutputBitmapInPlace(*source, CWGetColorWorldOutputSpace(world));
    Match(world, *source, progress, refCon, result);
    *source = result;
  });
}

CMStatus CWCheckBitmap(CMColorWorld world, const CMBitmap* source, CMBitmapCallBackUPP progress,
                       void* refCon, CMBitmap* result) {
  return Guarded([&] {
    Require(IsColorWorld(world), kCMBadParameter);
    Require(source != nullptr, kCMBadSourceBitmap);
    Require(result != nullptr, kCMBadDestinationBitmap);
    Require(ValidCMBitmap(*source), kCMBadSourceBitmap);
    Require(result->image != nullptr && SameDimensions(*source, *result), kCMBadDestinationBitmap);
    const BitmapJob job{world, *source, *result, progress, refCon};

    const CMMInstanceRef cmm = CWGetColorWorldCMMInstanceRef(world);
    if (CMMFunctionImplemented(cmm, CMMSelector::kCheckBitmap)) {
      const CMStatus status = CallCMMCheckBitmap(cmm, source, progress, refCon, result);
      if (status == kCMNoGamutCheck || IsFinal(cmm, status)) return Check(status);
    }
    Require(job.destination.space == kCMLayoutGamut && job.destination.pixelSize == 1,
            kCMBadDestinationBitmap);
    MatchOrCheckMap(ListMode::kCheck, job);
  });
}
