// The engine's tuning and diagnostic settings, which come from ZELPHCMM_ environment variables.
#pragma once

#include <atomic>
#include <cstdint>

namespace lumivane::cmm {

// Atomic, because one thread may read the environment again while another is matching.
struct CMMPreferences {
  static constexpr int32_t kNoQualityOverride = 3;

  std::atomic<int32_t> log = 0;  // the trace level
  std::atomic<int32_t> logLink = 0;
  std::atomic<int32_t> time = 0;
  std::atomic<int32_t> ignoreVectorUnit = 0;
  std::atomic<int32_t> colorMatchOnly = 0;
  std::atomic<int32_t> threadCount = 0;  // 0: one for each processor
  std::atomic<int32_t> precision = 0;    // the lowest working precision
  std::atomic<int32_t> quality = kNoQualityOverride;
  std::atomic<int32_t> chromaticAdaptation = 0;
  std::atomic<int32_t> interpolationMethod = 0;

  bool VectorUnitAllowed() const { return ignoreVectorUnit != 1; }
};

// Reads the environment on the first call, and on every call while ZELPHCMM_UPDATEPREFS asks for
// it.
CMMPreferences& ReadPrefs();

// The settings as last read.
CMMPreferences& GetPrefs();

}  // namespace lumivane::cmm
