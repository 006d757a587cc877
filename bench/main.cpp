// Measures the library through its public interface, and prints each figure beside its target.
//
// Machines differ, so times are given in passes (see Pictures::Pass), measured in the same run. A
// missed target is no failure, for the machine may be busy.
//
// usage: lumivane_bench [--quick]    (the quick run only shows that all this works)
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/discovery.h"
#include "bench/matching.h"
#include "bench/memory.h"
#include "bench/report.h"

namespace lumivane::bench {
namespace {

struct Effort {
  int32_t side;  // of the pictures
  uint32_t installedProfiles;
  int runs;
};
constexpr Effort kFullEffort = {2048, 1000, 20};
constexpr Effort kQuickEffort = {384, 20, 1};

constexpr double kMillion = 1e6;
constexpr double kMebibyte = 1 << 20;

// The target for threads holds from so many processors on.
constexpr int kScalingProcessors = 8;
constexpr double kLeastScaling = 5;
// Some slack, since the smaller picture fits the processor's caches better.
constexpr double kMostGrowth = 1.25;
constexpr double kLeastGainFromCache = 5;

// Its passes are over a million pixels, whatever the size of the pictures. Without a value for
// memory, that figure is shown but not judged.
struct WorldKind {
  const char* name;
  Profile source;
  Profile destination;
  double mostPasses;
  std::optional<double> mostMebibytes;
};
constexpr WorldKind kWorldKinds[] = {
    {"Matrix to matrix", Profile::kSRGB, Profile::kGammaRGB, 1, std::nullopt},
    {"RGB to CMYK", Profile::kSRGB, Profile::kCMYK, 3, 1},
    {"CMYK to RGB", Profile::kCMYK, Profile::kSRGB, 8, 2},
};

// These names are keys: the reports look times up under the name that was given to Time, and at()
// throws if the two differ.
constexpr char kPass[] = "pass";
constexpr char kFirstListing[] = "first listing";
constexpr char kLaterListing[] = "later listing";

// The prefixes keep the three timings of one job apart in the same map.
std::string OfNoise(const Job& job) { return std::string("noise/") + job.name; }
std::string OfFlat(const Job& job) { return std::string("flat/") + job.name; }
std::string OfQuarter(const Job& job) { return std::string("quarter/") + job.name; }

// Counts the processors that this process may run on, which can be fewer than the machine has. If
// the system does not tell, it answers 1, and scaling then has no target.
int Processors() {
  cpu_set_t allowed;
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

class Benchmark {
 public:
  explicit Benchmark(const Effort& effort) : effort_(effort), pictures_(effort.side) {}

  void Run() {
    unsetenv("ZELPHCMM_THREADCOUNT");
    // The child must come first: it inherits the environment without a thread count, while this
    // process has not yet used the library and can still be held to one thread by the setenv
    // below.
    const Timings threaded = RunTimingsInChild(effort_.runs, [this] { AddThreadedWork(); });
    setenv("ZELPHCMM_THREADCOUNT", "1", 1);
    AddSingleThreadedWork();
    // Runs what AddSingleThreadedWork registered. The work added for the child was registered in
    // the child's memory alone, so it does not run again here.
    timings_ = RunTimings(effort_.runs);

    std::printf("%d x %d pixels; one pass takes %.2f ms for a million.\n", effort_.side,
                effort_.side, PassOverMillion() * 1000);
    ReportMatching();
    ReportScaling(threaded);
    ReportWorlds();
    ReportMemory();
    ReportListing();
    report_.Summary();
  }

 private:
  Work MatchNoise(const Job& job) { return pictures_.Match(job, Content::kNoise, effort_.side); }
  Work MatchQuarter(const Job& job) {
    return pictures_.Match(job, Content::kNoise, effort_.side / 2);
  }

  double PassOverMillion() const {
    // Scales the time by the number of pixels: a side of 2048 has 4,194,304 of them, so the
    // measured pass is multiplied by about 0.24.
    return timings_.at(kPass) * kMillion / effort_.side / effort_.side;
  }

  // Floats are always matched on one thread.
  void AddThreadedWork() {
    for (const Job& job : Jobs()) {
      // ReportScaling skips the same jobs. A job left out here but reported there would make at()
      // throw.
      if (!job.source.IsFloat()) Time(OfNoise(job), MatchNoise(job));
    }
  }

  void AddSingleThreadedWork() {
    Time(kPass, pictures_.Pass(effort_.side));
    for (const Job& job : Jobs()) {
      Time(OfNoise(job), MatchNoise(job));
      Time(OfFlat(job), pictures_.Match(job, Content::kFlat, effort_.side));
      Time(OfQuarter(job), MatchQuarter(job));
    }
    for (const WorldKind& kind : kWorldKinds) {
      // The world is released at the end of each run, so the time covers that too. The reference
      // is to a constant array and stays valid until the work runs.
      Time(kind.name, [&kind] { MakeWorld(kind.source, kind.destination); });
    }
  }

  void ReportMatching() {
    Report::Heading("Matching noise on one thread, in passes");
    for (const Job& job : Jobs()) {
      report_.AtMost(job.name, timings_.at(OfNoise(job)) / timings_.at(kPass), job.mostPasses);
    }
    Report::Heading("A flat colour, as a part of the time for noise");
    for (const Job& job : Jobs()) {
      // A target of 1 asks that a flat picture take no longer than noise.
      report_.AtMost(job.name, timings_.at(OfFlat(job)) / timings_.at(OfNoise(job)), 1);
    }
    Report::Heading("The time for a pixel, against that in a picture a quarter as large");
    for (const Job& job : Jobs()) {
      // The larger picture has four times the pixels, hence the division by 4. With 8 ms against 2
      // ms the figure is 1, and with 10 ms against 2 ms it is 1.25, the most allowed.
      report_.AtMost(job.name, timings_.at(OfNoise(job)) / timings_.at(OfQuarter(job)) / 4,
                     kMostGrowth);
    }
  }

  void ReportScaling(const Timings& threaded) {
    Report::Heading("Speed on " + std::to_string(Processors()) + " processors, against one");
    std::optional<double> target;
    if (Processors() >= kScalingProcessors) target = kLeastScaling;
    for (const Job& job : Jobs()) {
      if (job.source.IsFloat()) continue;
      // The single-threaded time is on top, so that more is better: 10 ms on one thread and 2 ms
      // on many give 5.
      report_.AtLeast(job.name, timings_.at(OfNoise(job)) / threaded.at(OfNoise(job)), target);
    }
  }

  void ReportWorlds() {
    Report::Heading("Opening two profiles and making their world, in passes over a million pixels");
    for (const WorldKind& kind : kWorldKinds) {
      report_.AtMost(kind.name, timings_.at(kind.name) / PassOverMillion(), kind.mostPasses);
    }
  }

  void ReportMemory() {
    Report::Heading("Memory that a world holds, in MiB");
    for (const WorldKind& kind : kWorldKinds) {
      report_.AtMost(kind.name, BytesHeldByWorld(kind.source, kind.destination) / kMebibyte,
                     kind.mostMebibytes);
    }

    Report::Heading("Bytes that matching allocates, beyond those for a quarter of the picture");
    double growth = 0;
    for (const Job& job : Jobs()) {
      // The work, with its world, is made before BytesAllocatedBy starts to count, so only the
      // matching itself is measured. As a double, the quarter's figure can be the larger one
      // without the subtraction wrapping round.
      const double quarter = BytesAllocatedBy(MatchQuarter(job));
      growth = std::max(growth, BytesAllocatedBy(MatchNoise(job)) - quarter);
    }
    report_.AtMost("The most of any job", growth, 0);
  }

  void ReportListing() {
    const ProfileFolder folder(effort_.installedProfiles);
    const auto list = [&folder] { folder.List(); };
    Time(kFirstListing, list, ProfileFolder::ForgetCache);
    // The runs are mixed, so a first listing may just have dropped the cache. An untimed listing
    // beforehand fills it again.
    Time(kLaterListing, list, list);
    // Earlier work was cleared when it had run, so this times the two listings alone. The result
    // stays apart from timings_.
    const Timings timings = RunTimings(effort_.runs);

    Report::Heading("Listing " + std::to_string(effort_.installedProfiles) +
                    " unchanged profiles again");
    report_.AtLeast("Speed, against the first time",
                    timings.at(kFirstListing) / timings.at(kLaterListing), kLeastGainFromCache);
    // Each timed run ended with a listing, so the cache is filled at this point, as a count of 0
    // requires.
    report_.AtMost("Profiles opened", folder.ProfilesOpenedByListing(), 0);
    ProfileFolder::ForgetCache();
    // This also checks the measurement itself: if the watch saw no files being opened, the 0 above
    // would mean nothing, and this target would be missed.
    report_.AtLeast("Profiles opened by a first listing", folder.ProfilesOpenedByListing(),
                    effort_.installedProfiles);
  }

  Effort effort_;
  Pictures pictures_;
  Timings timings_;  // on one thread
  Report report_;
};

}  // namespace
}  // namespace lumivane::bench

int main(int argc, char** argv) {
  using namespace lumivane::bench;
  const bool quick = argc == 2 && std::string_view(argv[1]) == "--quick";
  if (argc > 1 && !quick) {
    std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
    return EXIT_FAILURE;
  }

  // Stands outside the try block so that it outlives the benchmark, and is still destroyed in the
  // ordinary way after a failure.
  const lumivane::test::Sandbox sandbox;
  try {
    Benchmark(quick ? kQuickEffort : kFullEffort).Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
