/*
 * Time registers work with Google Benchmark, and RunTimings runs all that is registered, keeps the
 * shortest time for each name and clears the list. RunTimingsInChild does both in a forked process
 * and passes the times back through a file below Root().
 */
#include "bench/timings.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <stdexcept>

#include "bench/worlds.h"

namespace lumivane::bench {
namespace {

class ShortestRuns final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Repetitions also bring summary entries such as the mean, which are not runs.
      if (run.run_type != Run::RT_Iteration) continue;
      const double seconds = run.real_accumulated_time;
      // The first run sets the entry, and later ones can only lower it.
      double& shortest = timings.try_emplace(run.run_name.function_name, seconds).first->second;
      shortest = std::min(shortest, seconds);
    }
  }

  Timings timings;
};

}  // namespace

void Time(const std::string& name, Work work, Work prepare) {
  const auto run = [work = std::move(work), prepare = std::move(prepare)](benchmark::State& state) {
    prepare();
    while (state.KeepRunning()) work();
  };
  // One iteration for each repetition, so that `prepare` comes before every call of the work.
  benchmark::RegisterBenchmark(name.c_str(), run)->Iterations(1);
}

Timings RunTimings(int runs) {
  std::vector<std::string> options = {"lumivane_bench", "--benchmark_enable_random_interleaving",
                                      "--benchmark_repetitions=" + std::to_string(runs)};
  std::vector<char*> arguments;
  arguments.reserve(options.size());
  for (std::string& option : options) arguments.push_back(option.data());
  auto count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());

  ShortestRuns reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();
  return reporter.timings;
}

Timings RunTimingsInChild(int runs, const Work& add) {
  const Path results = Root() / "timings";
  const pid_t child = fork();
  if (child == 0) {
    // An exception must not unwind into the child's copy of the caller, so noexcept ends the
    // process instead, and the parent sees a status other than 0. Leaving the lambda closes the
    // file before _exit, which skips the usual cleanup.
    [&]() noexcept {
      add();
      std::ofstream file(results);
      for (const auto& [name, seconds] : RunTimings(runs)) {
        // Names contain spaces, so they are quoted here and unquoted by the parent.
        file << std::quoted(name) << ' ' << seconds << '\n';
      }
    }();
    _exit(EXIT_SUCCESS);
  }

  int status = 0;
  if (waitpid(child, &status, 0) != child || status != 0) {
    throw std::runtime_error("the second process failed");
  }
  Timings timings;
  std::ifstream file(results);
  for (std::string name; file >> std::quoted(name);) file >> timings[name];
  return timings;
}

}  // namespace lumivane::bench
