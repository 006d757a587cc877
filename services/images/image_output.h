// Where a plug-in writes an image, and how that becomes the destination.
#pragma once

#include <string>

#include "lumivane/location.h"
#include "platform/files/file.h"

namespace lumivane {

// An empty draft that becomes the destination on Commit: beside it when the destination is new,
// among the temporary items when it is written over. The draft stays locked while it lives, so
// that the next writer clears it once this one has been killed.
class ImageOutput {
 public:
  // `destination` may be null, or name a folder.
  ImageOutput(const FSSpec& image, const FSSpec* destination, bool replace);
  ImageOutput(const ImageOutput&) = delete;
  ImageOutput& operator=(const ImageOutput&) = delete;
  // Without Commit, leaves no trace.
  ~ImageOutput();

  const FSSpec& Spec() const { return result_; }

  // A new destination that another has made meanwhile is not replaced: kCMFileExists.
  void Commit();

 private:
  std::string destination_;
  std::string draftPath_;  // Empty once it has taken the destination's place.
  File draft_;
  FSSpec result_{};
  bool replacing_ = false;
};

// Puts back the old contents of an image whose writing over was cut short, as the opening of a
// profile does, before the image is read.
void RestoreInterruptedImage(const FSSpec& image) noexcept;

}  // namespace lumivane
