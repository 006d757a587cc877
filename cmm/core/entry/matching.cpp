// Hands the jobs of a finished world to the pixel pipeline.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "cmm/conversion/compaction/compaction.h"
#include "cmm/core/entry/color_world.h"
#include "cmm/core/entry/entry_points.h"
#include "cmm/core/entry/entry_trace.h"
#include "cmm/core/entry/tagged_ref_con.h"
#include "cmm/pixels/drivers/drivers.h"
#include "cmm/pixels/drivers/gamut_check.h"
#include "cmm/pixels/drivers/notifiers.h"
#include "cmm/pixels/workers/mp_manager.h"

namespace lumivane::cmm {
namespace {

using Seconds = std::chrono::duration<double>;

// Writes to standard error how long it lived.
class JobTimer {
 public:
  explicit JobTimer(int64_t pixels) : pixels_(pixels) {}
  // A copy would report the same job a second time.
  JobTimer(const JobTimer&) = delete;
  JobTimer& operator=(const JobTimer&) = delete;

  ~JobTimer() {
    std::fprintf(stderr, "PROCESS (%d) : %s size %jd\t: rusage = %f sec\t\tclock time = %f sec\n\n",
                 getpid(), "Zelph CMM CWMatchBitmap", pixels_, (UserTime() - userStart_).count(),
                 Seconds(Clock::now() - start_).count());
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;

  // User time of the whole process, with all its threads, so a job shared among workers can show
  // more of it than clock time.
  static Seconds UserTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec);
  }

  intmax_t pixels_;
  Seconds userStart_ = UserTime();
  Clock::time_point start_ = Clock::now();
};

// Leaves the curve nodes unset; BlackCurves::Lend fills them in for the jobs that have some.
CMMRuntimeInfo RuntimeOf(const CMMColorWorldData& world) {
  return {.vectorUnit = world.useVectorUnit, .timing = world.timing};
}

void TraceJob(const char* entry, const CMMColorWorldData& world) {
  if (TracingJobs()) TraceWorld(entry, world);
}

// Hands the status through unchanged, so that it can wrap a return value.
CMStatus TracedStatus(const char* entry, CMStatus status) {
  if (TracingJobs()) Trace("%s return status = %d\n", entry, status);
  return status;
}

// None unless the world wants curves and the caller brings some.
BlackCurves CurvesOfJob(CMMColorWorld& world, CMBitmapCallBackUPP progress, const void* refCon) {
  if ((world.data.transformFlags & kCMChainNeedsBlackCurves) == 0 ||
      !CarriesArguments(progress, refCon)) {
    return {};
  }
  const std::optional<CMTaggedRefCon> record = TaggedRecordAt(refCon);
  // An untagged word, or a record with two null functions, brings no curves, and the lock is not
  // taken.
  if (!record || (record->first == 0 && record->second == 0)) return {};

  // The pair is shared by all jobs of this world, and Use may replace it while another thread is
  // here.
  const std::scoped_lock lock(world.mutex);
  try {
    world.blackCurves.Use(reinterpret_cast<PXFunction*>(record->first),
                          reinterpret_cast<PXFunction*>(record->second));
  } catch (...) {
    // Whatever went wrong while sampling is reported as a lack of memory.
    Fail(kCMOutOfMemory);
  }
  // The copy is made before the lock is released, so it holds the two curves that this job asked
  // for.
  return world.blackCurves;
}

// Threads that share the world share its chain too, so they adjust it one at a time.
void AdjustToJob(CMMColorWorld& world, CMMBitmapParams& job) {
  const std::scoped_lock lock(world.mutex);
  RuntimeAdjustSequence(&job);
}

// A world of the best quality keeps its whole chain, which for floats is worth a table after all.
bool WantsFloatTable(const CMMColorWorldData& world) {
  // A chain of a single node is not worth replacing.
  return world.colorConversionType == kCMConversionGeneral &&
         (world.transformFlags & kCMChainGeneral) != 0 && world.quality == kCMQualityBest &&
         world.matchSequence->Next() != nullptr;
}

// The table has memory of its own. Where the chain must not be sampled, the world's is borrowed.
std::unique_ptr<CMMColorWorldData> MakeFloatCompactWorld(const CMMColorWorldData& world) {
  auto compact = std::make_unique<CMMColorWorldData>();
  compact->memory = std::make_unique<CMMMemMgr>();
  compact->sourceSpace = world.sourceSpace;
  compact->destinationSpace = world.destinationSpace;
  compact->quality = world.quality;

  const SequenceEnds ends = {world.sourceSpace, world.destinationSpace};
  CMMConvNode* table =
      MakeCompactConversion(world.matchSequence, ends, world.quality, *compact->memory);
  // Null means that the chain was not sampled.
  compact->matchSequence = table != nullptr ? table : world.matchSequence;
  compact->matchChannels = GetMaxNofChannels(compact->matchSequence, ends);
  Trace(
      "DoMatchFloatBitmap created compactColorSeq : src = %s dst = %s compactColorSeq : "
      "0x%08lx\n",
      TracedCode(ends.source).c_str(), TracedCode(ends.destination).c_str(),
      TracedAddress(compact->matchSequence));
  return compact;
}

// The reference stays valid after the lock is released, because a stored table is not replaced
// while the world lives.
const CMMColorWorldData& FloatWorld(CMMColorWorld& world) {
  if (!WantsFloatTable(world.data)) return world.data;
  // Held while the table is made, so that threads arriving together wait for one table instead of
  // each making their own.
  const std::scoped_lock lock(world.floatMutex);
  try {
    if (!world.floatCompact) world.floatCompact = MakeFloatCompactWorld(world.data);
    return *world.floatCompact;
  } catch (...) {
    // The whole chain does the job too.
    TraceFailure("DoMatchFloatBitmap MakeCompactConversion");
    // The pointer is still null after a failure, so the next float job tries again.
    return world.data;
  }
}

}  // namespace

CMStatus CMMMatchBitmap(void** storage, const CMBitmap* source, CMBitmapCallBackUPP progress,
                        void* refCon, CMBitmap* destination) {
  return Guarded([&] {
    CMMColorWorld& world = WorldOf(storage);
    // Copies, since the caller's procedure could change the records during the job.
    const CMBitmap from = *source;
    CMBitmap to = *destination;
    ColorWorldNotifier notifier(progress, refCon);
    CMMBitmapParams job = {.sequence = world.data.matchSequence,
                           .world = &world.data,
                           .source = &from,
                           .destination = &to,
                           .notifier = progress != nullptr ? &notifier : nullptr,
                           .runtime = RuntimeOf(world.data)};
    // Must live until the job has run, since the runtime record only borrows the nodes.
    const BlackCurves curves = CurvesOfJob(world, progress, refCon);
    curves.Lend(job.runtime);
    TraceJob("DoMatchBitmap", world.data);

    std::optional<JobTimer> timer;
    // Widened before multiplying: 50000 by 50000 pixels are 2500000000, more than a signed 32-bit
    // product can hold. The time includes any wait for the lock in AdjustToJob.
    if (world.data.timing) timer.emplace(int64_t{from.width} * from.height);
    AdjustToJob(world, job);
    const CMStatus status = GetMPManager().Run(job);
    // Ends the measurement before the status is traced. If the job throws, the destructor reports
    // instead.
    timer.reset();
    return TracedStatus("DoMatchBitmap", status);
  });
}

CMStatus CMMMatchColors(void** storage, CMColor* colors, uint32_t count) {
  return Guarded([&]() -> CMStatus {
    const CMMColorWorldData& world = WorldOf(storage).data;
    TraceJob("DoMatchColors", world);
    // Without a chain the colours are already right, and they are converted in place, so nothing
    // is written.
    if (world.matchSequence == nullptr) return kCMSuccess;
    CMMColorParams job = {world.matchSequence, &world, colors, count, RuntimeOf(world)};
    return TracedStatus("DoMatchColors", GetMPManager().Run(job));
  });
}

CMStatus CMMMatchFloatBitmap(void** storage, const CMFloatBitmap* source,
                             CMFloatBitmap* destination) {
  return Guarded([&] {
    CMMColorWorld& world = WorldOf(storage);
    // Checked before FloatWorld, so that no table is made for spaces that cannot be served.
    Require(ServesFloats({world.data.sourceSpace, world.data.destinationSpace}),
            kCMUnsupportedLayout);
    const CMMColorWorldData& data = FloatWorld(world);
    TraceJob("DoMatchFloatBitmap", data);

    CMMBitmapParams job = {.sequence = data.matchSequence,
                           .world = &data,
                           .floatSource = source,
                           .floatDestination = destination};
    // Uses the world's own lock even for the compact world, which may have borrowed the world's
    // chain.
    AdjustToJob(world, job);
    return TracedStatus("DoMatchBitmap", CMMProcessFloatBitmap(&job));
  });
}

CMStatus CMMCheckBitmap(void** storage, const CMBitmap* source, CMBitmapCallBackUPP progress,
                        void* refCon, CMBitmap* result) {
  ColorWorldNotifier notifier(progress, refCon);
  return CheckBitmapGamut(WorldOf(storage).data, source, result,
                          progress != nullptr ? &notifier : nullptr);
}

CMStatus CMMCheckColors(void** storage, CMColor* colors, uint32_t count, uint8_t* result) {
  return CheckColorsGamut(WorldOf(storage).data, colors, count, result);
}

}  // namespace lumivane::cmm
