#include "cmm/pixels/workers/slices.h"

#include <algorithm>
#include <cstddef>

#include "cmm/pixels/layouts/space_codes.h"

namespace lumivane::cmm {
namespace {

struct Share {
  uint32_t first;
  uint32_t count;
};

Share ShareOf(uint32_t items, uint32_t task, uint32_t tasks) {
  const uint32_t least = items / tasks;
  const uint32_t larger = items % tasks;  // so many tasks have one item more
  const uint32_t count = task < larger ? least + 1 : least;
  const uint32_t behind = task * least + std::min(task, larger);
  return {items - behind - count, count};
}

}  // namespace

CMBitmap DivideAndConquer(const CMBitmap& bitmap, uint32_t task, uint32_t tasks) {
  CMBitmap slice = bitmap;
  const bool byRows = bitmap.height > 1;
  int32_t& extent = byRows ? slice.height : slice.width;
  const ptrdiff_t step = byRows ? bitmap.rowBytes : bitmap.pixelSize / kBitsPerByte;

  const Share share = ShareOf(extent, task, tasks);
  extent = static_cast<int32_t>(share.count);
  slice.image = static_cast<uint8_t*>(bitmap.image) + step * static_cast<ptrdiff_t>(share.first);
  return slice;
}

CMMColorParams DivideAndConquer(const CMMColorParams& job, uint32_t task, uint32_t tasks) {
  const Share share = ShareOf(job.count, task, tasks);
  CMMColorParams slice = job;
  slice.colors += share.first;
  slice.count = share.count;
  return slice;
}

uint32_t GetNofTasksNeeded(const CMBitmap& bitmap, uint32_t mostTasks) {
  return std::min<uint32_t>(mostTasks, bitmap.height > 1 ? bitmap.height : bitmap.width);
}

}  // namespace lumivane::cmm
