// A world describes its chain to callers that convert colours elsewhere.
#include <vector>

#include "cmm/core/entry/color_world.h"
#include "cmm/core/entry/entry_points.h"
#include "cmm/core/entry/entry_trace.h"
#include "lumivane/worlds.h"
#include "platform/objects/containers.h"
#include "platform/objects/values.h"

namespace lumivane::cmm {
namespace {

using Records = std::vector<PXColorTransformParametricConversion>;

Records DoGetParametricConversionData(const CMMColorWorldData& world) {
  TraceWorld("DoGetParametricConversionData", world);
  Require((world.transformFlags & kCMChainParametric) != 0, kCMBadParameter);
  Records records;
  for (const CMMConvNode& node : Chain(world.matchSequence)) {
    const size_t first = records.size();
    records.resize(first + node.GetNofSubNodes());
    node.GetParametricConversionData(&records[first]);
  }
  return records;
}

Ref<PXDictionary> ParametricInfo(const Records& records) {
  auto info = MakeObject<PXDictionary>();
  info->Put(kCMTransformCountKey, MakeInteger(std::ssize(records)));
  info->Put(kCMTransformDataKey,
            MakeData(ViewBytes(records.data(), std::span(records).size_bytes())));
  return info;
}

}  // namespace

CMStatus CMMSetProperties(void** storage, CMColorWorld world, PXStringRef key) {
  const CMStatus status = Guarded([&] {
    const char* name = PXStringUTF8(key);
    Require(name != nullptr && std::string_view(name) == kCMParametricInfoKey, kCMBadParameter);
    const Records records = DoGetParametricConversionData(WorldOf(storage).data);
    _CWColorWorldSetProperty(world, key, ParametricInfo(records).get());
  });
  return status == kCMSuccess ? kCMSuccess : kCMBadParameter;
}

}  // namespace lumivane::cmm
