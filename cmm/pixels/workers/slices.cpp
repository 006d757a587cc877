/*
 * Turns a task's number into its part of a job: ShareOf finds the range, and DivideAndConquer
 * narrows a bitmap or a colour list to it.
 */
#include "cmm/pixels/workers/slices.h"

#include <algorithm>

#include "platform/memory/pixel_rows.h"

namespace lumivane::cmm {
namespace {

struct Share {
  uint32_t first;
  uint32_t count;
};

// Counts the shares from the end. Ten items for four tasks give 3, 3, 2 and 2, starting at 7, 4, 2
// and 0. `tasks` must not be 0.
Share ShareOf(uint32_t items, uint32_t task, uint32_t tasks) {
  const uint32_t least = items / tasks;
  const uint32_t larger = items % tasks;  // so many tasks have one item more
  const uint32_t count = task < larger ? least + 1 : least;
  const uint32_t behind = task * least + std::min(task, larger);
  return {items - behind - count, count};
}

}  // namespace

CMBitmap DivideAndConquer(const CMBitmap& bitmap, uint32_t task, uint32_t tasks) {
  const bool byRows = bitmap.height > 1;
  const Share share = ShareOf(byRows ? bitmap.height : bitmap.width, task, tasks);
  const auto first = static_cast<int32_t>(share.first);
  const auto count = static_cast<int32_t>(share.count);
  return byRows ? RowsOf(bitmap, first, count) : ColumnsOf(bitmap, first, count);
}

CMMColorParams DivideAndConquer(const CMMColorParams& job, uint32_t task, uint32_t tasks) {
  const Share share = ShareOf(job.count, task, tasks);
  CMMColorParams slice = job;
  slice.colors += share.first;
  slice.count = share.count;
  return slice;
}

uint32_t GetNofTasksNeeded(const CMBitmap& bitmap, uint32_t mostTasks) {
  // Chooses rows or columns as DivideAndConquer does; otherwise a task could get an empty share.
  return std::min<uint32_t>(mostTasks, bitmap.height > 1 ? bitmap.height : bitmap.width);
}

}  // namespace lumivane::cmm
