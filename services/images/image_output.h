// Where a plug-in writes an image, and how that becomes the destination.
#pragma once

#include "lumivane/location.h"

namespace lumivane {

// An empty file: the destination itself when that is new, else a temporary one.
class ImageOutput {
 public:
  // `destination` may be null, or name a folder.
  ImageOutput(const FSSpec& image, const FSSpec* destination, bool replace);
  ImageOutput(const ImageOutput&) = delete;
  ImageOutput& operator=(const ImageOutput&) = delete;
  // Without Commit, leaves no trace.
  ~ImageOutput();

  const FSSpec& Spec() const { return result_; }

  void Commit();

 private:
  FSSpec destination_;
  FSSpec result_;
  bool usedTemp_ = false;
  bool keepResult_ = false;
};

}  // namespace lumivane
