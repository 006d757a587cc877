// The matching jobs that are measured, and the loop that is their unit.
#pragma once

#include <optional>
#include <vector>

#include "bench/timings.h"
#include "bench/worlds.h"

namespace lumivane::bench {

// One end of a job.
struct Format {
  bool IsFloat() const { return layout == 0; }

  Profile profile;
  CMPixelLayout layout = 0;  // 0 for RGB floats
  int32_t bits = 0;
};

struct Job {
  const char* name;
  Format source;
  Format destination;
  std::optional<double> mostPasses;
};

const std::vector<Job>& Jobs();

// Noise has next to no equal neighbours, so runs do not help.
enum class Content { kNoise, kFlat };

// Square pictures of any format, with sides of up to `side`. Their work refers to them.
class Pictures {
 public:
  explicit Pictures(int32_t side);

  // One pass: sends each of the four bytes of every pixel through a table, into a second picture.
  Work Pass(int32_t side);
  Work Match(const Job& job, Content content, int32_t side);

 private:
  struct Source {
    std::vector<uint8_t> bytes;
    std::vector<float> floats;
  };

  Source noise_;
  Source flat_;
  std::vector<float> result_;  // no pixel is larger than one of floats
};

}  // namespace lumivane::bench
