// How a driver reports its progress, and learns that it should stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "lumivane/callbacks.h"

namespace lumivane::cmm {

// Both calls answer true to cancel the job.
class CMMProgressNotifier {
 public:
  virtual ~CMMProgressNotifier() = default;

  // Before the first chunk.
  virtual bool Start(uint32_t total) { return Update(total); }
  // After every chunk.
  virtual bool Update(uint32_t remaining) = 0;
};

// Tells the caller's procedure, which may be null. One that cancels is called once more, with 0.
class ColorWorldNotifier final : public CMMProgressNotifier {
 public:
  ColorWorldNotifier(CMBitmapCallBackUPP procedure, void* refCon)
      : procedure_(procedure), refCon_(refCon) {}

  bool Update(uint32_t remaining) override {
    if (procedure_ == nullptr || procedure_(static_cast<int32_t>(remaining), refCon_) == 0) {
      return false;
    }
    procedure_(0, refCon_);
    return true;
  }

 private:
  CMBitmapCallBackUPP procedure_;
  void* refCon_;
};

// Stops a worker's slice once the job as a whole has been abandoned.
class MPProgressNotifier final : public CMMProgressNotifier {
 public:
  explicit MPProgressNotifier(const std::atomic<bool>& abandoned) : abandoned_(abandoned) {}

  bool Update(uint32_t) override { return abandoned_; }

 private:
  const std::atomic<bool>& abandoned_;
};

}  // namespace lumivane::cmm
