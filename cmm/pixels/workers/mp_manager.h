// Spreads large jobs over the processors.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "cmm/core/runtime/exception.h"
#include "cmm/core/runtime/job.h"
#include "cmm/pixels/workers/pool_lock.h"

namespace lumivane::cmm {

class CMMMPData;

class CMMMPManager {
 public:
  constexpr CMMMPManager() = default;
  ~CMMMPManager();
  CMMMPManager(const CMMMPManager&) = delete;
  CMMMPManager& operator=(const CMMMPManager&) = delete;

  // Each runs a job of any size on as many threads as suit it, and otherwise behaves as its driver
  // does (drivers.h). The notifier is called on the calling thread only, and hears of that thread's
  // share of the pixels. Call them without the world's mutex.
  CMMErr Run(CMMBitmapParams& job) noexcept;
  CMMErr Run(CMMColorParams& job) noexcept;

  // The processors that this process may use, or the THREADCOUNT preference; found once.
  uint32_t GetNofCPUs();

 private:
  // Runs the job `inSlices` if it can have the pool and be cut up, and otherwise `whole`.
  CMMErr Dispatch(auto& job, uint32_t items, auto inSlices, auto whole);
  // The pool, if a job of so many items is to use it. It is the caller's while `lock` lives.
  CMMMPData* Ready(uint32_t items, std::optional<PoolLock>& lock);
  void InitializeMPTaskData();

  std::atomic<uint32_t> nofCPUs_ = 0;
  std::atomic<CMMMPData*> mMPTaskData = nullptr;  // owned; changes only under the lock
};

// The process's one manager. It starts no thread until a job is large enough.
CMMMPManager& GetMPManager();

}  // namespace lumivane::cmm
