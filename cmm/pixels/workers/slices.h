// Cuts a job into one slice for each task.
#pragma once

#include <cstdint>

#include "cmm/core/runtime/job.h"

namespace lumivane::cmm {

// Shares differ by one row, column or colour at most. Task 0, the caller's, has the last of them,
// which is among the largest. A bitmap is cut into rows, or into columns if it has only one.
CMBitmap DivideAndConquer(const CMBitmap& bitmap, uint32_t task, uint32_t tasks);
CMMColorParams DivideAndConquer(const CMMColorParams& job, uint32_t task, uint32_t tasks);

// No more than leaves each task something to do.
uint32_t GetNofTasksNeeded(const CMBitmap& bitmap, uint32_t mostTasks);

}  // namespace lumivane::cmm
