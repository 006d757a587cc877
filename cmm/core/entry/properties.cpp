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

// Answers how many records describe the chain, and fills that many cleared `records` unless null.
uint32_t DoGetParametricConversionData(const CMMColorWorldData& world,
                                       PXColorTransformParametricConversion* records) {
  // Called twice for one request: first with null to learn the count, then with room for that many
  // records.
  TraceWorld("DoGetParametricConversionData", world);
  Require((world.transformFlags & kCMChainParametric) != 0, kCMBadParameter);
  uint32_t count = 0;
  for (const CMMConvNode& node : Chain(world.matchSequence)) {
    // The count so far is also the place to write. Nodes with 1 and 2 sub-nodes write at records 0
    // and 1, and the answer is 3.
    if (records != nullptr) node.GetParametricConversionData(records + count);
    count += node.GetNofSubNodes();
  }
  return count;
}

// Stores the number of records beside their raw bytes, so a reader can tell the two sizes apart.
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
    // The null test must come first, as a string view cannot be made from null.
    Require(name != nullptr && std::string_view(name) == kCMParametricInfoKey, kCMBadParameter);
    const CMMColorWorldData& data = WorldOf(storage).data;
    // Sizing the vector this way also clears the records, which the second pass relies on.
    Records records(DoGetParametricConversionData(data, nullptr));
    DoGetParametricConversionData(data, records.data());
    _CWColorWorldSetProperty(world, key, ParametricInfo(records).get());
  });
  // Callers see one error for every kind of failure, a lack of memory included.
  return status == kCMSuccess ? kCMSuccess : kCMBadParameter;
}

}  // namespace lumivane::cmm
