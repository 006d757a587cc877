// Times pieces of work with Google Benchmark. The shortest of many runs counts, since whatever else
// the machine does can only make a run longer.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace lumivane::bench {

using Work = std::function<void()>;

// Seconds, by the name of the work.
using Timings = std::map<std::string, double>;

// Adds to what the next call of RunTimings runs. `prepare` comes before each run, and is not timed.
void Time(
    const std::string& name, Work work, Work prepare = [] {});

// Mixes the runs of all the work, so that a busy spell does not fall on one piece alone.
Timings RunTimings(int runs);

// The same in a new process, for a setting that the library reads once in each. Call it before this
// process uses the library.
Timings RunTimingsInChild(int runs, const Work& add);

}  // namespace lumivane::bench
