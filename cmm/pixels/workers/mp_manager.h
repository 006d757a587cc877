// Spreads large jobs over the processors.
#pragma once

#include "cmm/core/runtime/exception.h"
#include "cmm/core/runtime/job.h"

namespace lumivane::cmm {

class CMMMPManager {
 public:
  // Each runs a job of any size on as many threads as suit it, and otherwise behaves as its driver
  // does (drivers.h). The notifier is called on the calling thread only, and hears of that thread's
  // share of the pixels. Call them without the world's mutex.
  CMMErr Run(CMMBitmapParams& job) noexcept;
  CMMErr Run(CMMColorParams& job) noexcept;
};

// The process's one manager. It starts no thread until a job is large enough.
CMMMPManager& GetMPManager();

}  // namespace lumivane::cmm
