/*
 * Spreads a bitmap or colour job over the threads of a shared pool, or leaves it to the plain
 * driver on the caller's thread. Dispatch gets the pool and its lock from Ready, tries the job on
 * one item, and only then cuts it into slices. Each slice goes through the same driver that would
 * have run the whole job. The pool is first made for a large enough job, and made again when a job
 * finds it orphaned. Where slices could overwrite source pixels that others still have to read,
 * they read from a copy.
 */
#include "cmm/pixels/workers/mp_manager.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <thread>

#include "cmm/core/runtime/preferences.h"
#include "cmm/core/runtime/trace.h"
#include "cmm/pixels/drivers/chunk_loop.h"
#include "cmm/pixels/drivers/drivers.h"
#include "cmm/pixels/layouts/overlap.h"
#include "cmm/pixels/layouts/space_codes.h"
#include "cmm/pixels/workers/slices.h"
#include "cmm/pixels/workers/worker_pool.h"
#include "platform/base/immortal.h"
#include "platform/memory/pixel_rows.h"

namespace lumivane::cmm {
namespace {

// In pixels or colours. Starting the workers costs more than waking them.
constexpr uint32_t kMostForOneThread = 10240;
constexpr uint32_t kFewestForNewPool = 102400;

constexpr int32_t kMostThreads = 256;

int32_t AvailableProcessors() {
  cpu_set_t allowed;
  // Counts the processors that this thread may run on, which can be fewer than the machine has.
  // The fallback may answer 0 for unknown, which GetNofCPUs raises to 1.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  return static_cast<int32_t>(std::thread::hardware_concurrency());
}

// A bitmap of one pixel, in the layout of another but in memory of its own.
class TrialPixel {
 public:
  explicit TrialPixel(const CMBitmap& model) : bitmap_(model) {
    bitmap_.image = bytes_.data();
    bitmap_.width = bitmap_.height = 1;
    bitmap_.pixelSize = std::clamp(model.pixelSize, 0, kMostBytes * kBitsPerByte);
  }

  void Take(const void* pixel) {
    std::memcpy(bytes_.data(), pixel, RowLength(bitmap_, LayoutBits(bitmap_.space)));
  }
  CMBitmap* Bitmap() { return &bitmap_; }

 private:
  static constexpr int32_t kMostBytes = 1024;

  std::array<uint8_t, kMostBytes> bytes_ = {};
  CMBitmap bitmap_;
};

// Whether one slice would write where another has yet to read.
bool SlicesWouldCollide(const CMMBitmapParams& job) {
  // Trailing is harmless for one thread but not for slices. With 32-bit pixels shrinking to 24
  // bits and 100 pixels to a slice, the second writes from byte 300 while the first still reads up
  // to byte 400.
  const Overlap overlap = FindOverlap(*job.source, *job.destination);
  return overlap == Overlap::kTrailing || overlap == Overlap::kTangled;
}

// Both try a job on a copy of its first item, so that one that cannot run fails before any slice
// has written. False without a failure leaves the job to the calling thread.
bool PreflightOK(CMMBitmapParams job, CMMErr& status) {
  // A picture that shrinks where it lies needs no copy as long as one thread converts it.
  if (job.source->pixelSize > job.destination->pixelSize && SlicesWouldCollide(job)) return false;

  TrialPixel source(*job.source);
  TrialPixel destination(*job.destination);
  source.Take(job.source->image);
  job.source = source.Bitmap();
  job.destination = destination.Bitmap();
  // The trial reports nothing and cannot be cancelled.
  job.notifier = nullptr;
  status = CMMProcessBitmap(&job);
  return status == kCMSuccess;
}

bool PreflightOK(CMMColorParams job, CMMErr& status) {
  // Needs a list that is not empty, which holds because Ready gives no pool for 10240 items or
  // fewer.
  CMColor color = *job.colors;
  job.colors = &color;
  job.count = 1;
  status = CMMProcessColors(&job);
  return status == kCMSuccess;
}

CMMErr ActivateTask(CMMMPData& pool, const CMMBitmapParams& job) {
  const uint32_t tasks = GetNofTasksNeeded(*job.source, pool.MostTasks());
  std::atomic<bool> abandoned = false;

  const auto convertSlice = [&](uint32_t task) {
    const CMBitmap source = DivideAndConquer(*job.source, task, tasks);
    CMBitmap destination = DivideAndConquer(*job.destination, task, tasks);
    MPProgressNotifier watcher(abandoned);
    CMMBitmapParams slice = job;
    slice.source = &source;
    slice.destination = &destination;
    // Slice 0 alone reports to the job's notifier. The others watch `abandoned`, which is raised
    // when slice 0 is cancelled or fails.
    if (task != 0) slice.notifier = &watcher;

    const CMMErr status = CMMProcessBitmap(&slice);
    if (task == 0 && status != kCMSuccess && job.notifier != nullptr) abandoned = true;
    return status;
  };
  if (job.notifier == nullptr) return pool.Run(tasks, convertSlice);

  const CMBitmap own = DivideAndConquer(*job.source, 0, tasks);
  // Asked before the pool runs, so that a job cancelled at once starts no slice. The total is that
  // of slice 0, whose progress stands for the whole.
  abandoned = job.notifier->Start(CountPixels(own, own));
  const CMMErr status = abandoned ? kCMCancelled : pool.Run(tasks, convertSlice);
  if (abandoned) job.notifier->Update(0);
  return status;
}

CMMErr ProcessBitmap(CMMMPData& pool, CMMBitmapParams job) {
  CMBitmap source = *job.source;
  const auto copy = SlicesWouldCollide(job) || NeedsSourceCopy(job) ? Duplicate(source) : nullptr;
  job.source = &source;

  Trace("CMMMPManager::ProcessBitmap BEGIN\n");
  // Guarded here too, so that the END trace follows even after an exception.
  const CMMErr status = Guarded([&] { return ActivateTask(pool, job); });
  Trace("CMMMPManager::ProcessBitmap END\n");
  return status;
}

CMMErr ProcessColors(CMMMPData& pool, const CMMColorParams& job) {
  const uint32_t tasks = pool.MostTasks();
  return pool.Run(tasks, [&](uint32_t task) {
    CMMColorParams slice = DivideAndConquer(job, task, tasks);
    return CMMProcessColors(&slice);
  });
}

}  // namespace

CMMMPManager::~CMMMPManager() {
  const CMMMPData* pool = mMPTaskData;
  if (pool != nullptr && !pool->IsOrphaned()) delete pool;
}

CMMErr CMMMPManager::Dispatch(auto& job, uint32_t items, auto inSlices, auto whole) {
  std::optional<PoolLock> lock;
  CMMErr trial = kCMSuccess;
  CMMMPData* pool = Ready(items, lock);
  if (pool != nullptr && PreflightOK(job, trial)) return inSlices(*pool, job);
  // Frees the pool for other jobs before this one runs on its caller's thread.
  lock.reset();
  return trial != kCMSuccess ? trial : whole(&job);
}

CMMErr CMMMPManager::Run(CMMBitmapParams& job) noexcept {
  return Guarded([&] {
    Require(job.source != nullptr && job.destination != nullptr, kCMUnsupportedLayout);
    return Dispatch(job, CountPixels(*job.source, *job.destination), ProcessBitmap,
                    CMMProcessBitmap);
  });
}

CMMErr CMMMPManager::Run(CMMColorParams& job) noexcept {
  return Guarded([&] { return Dispatch(job, job.count, ProcessColors, CMMProcessColors); });
}

uint32_t CMMMPManager::GetNofCPUs() {
  if (nofCPUs_ == 0) {
    const int32_t wanted = GetPrefs().threadCount;
    // A preference of 0 leaves the choice to the system. A result of 1 keeps every job off the
    // pool, by the first test in Ready.
    nofCPUs_ = std::clamp(wanted != 0 ? wanted : AvailableProcessors(), 1, kMostThreads);
  }
  return nofCPUs_;
}

CMMMPData* CMMMPManager::Ready(uint32_t items, std::optional<PoolLock>& lock) {
  if (items <= kMostForOneThread || GetNofCPUs() < 2) return nullptr;
  // A job of 50000 pixels may use a pool that exists, but does not start one.
  if (mMPTaskData == nullptr && items < kFewestForNewPool) return nullptr;

  if (!lock.emplace().Granted()) return nullptr;
  // Tested again under the lock, because the pointer may have changed since the test above.
  if (mMPTaskData == nullptr || mMPTaskData.load()->IsOrphaned()) InitializeMPTaskData();
  return mMPTaskData;
}

// Without memory or threads there is no pool, and jobs run on their callers' threads.
void CMMMPManager::InitializeMPTaskData() {
  auto pool = GuardedValue([&] { return std::make_unique<CMMMPData>(GetNofCPUs() - 1); });
  // A pool that takes only one task gains nothing and is dropped. Otherwise the manager owns it
  // from here.
  mMPTaskData = pool != nullptr && pool->MostTasks() > 1 ? pool.release() : nullptr;
}

CMMMPManager& GetMPManager() {
  static Immortal<CMMMPManager> manager;
  return *manager;
}

}  // namespace lumivane::cmm
