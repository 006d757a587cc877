#pragma once

#include <span>

#include "pixel_format.h"
#include "tiff_file.h"

namespace tiff_plugin {

// An image that the plug-in can handle; any other throws on opening.
class TiffReader {
 public:
  explicit TiffReader(const FSSpec& spec);

  TIFF* Tags() const { return file_.Get(); }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  const PixelFormat& Format() const { return format_; }

  // Empty when there is none. Lives as long as the reader.
  std::span<const uint8_t> EmbeddedProfile() const;

  // Reads the next `count` rows, packed.
  void ReadRows(uint8_t* pixels, uint32_t count);

 private:
  uint16_t Field(uint32_t tag) const;
  void ReadFormat();
  void CheckStrips() const;

  TiffFile file_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  PixelFormat format_;
  uint32_t nextRow_ = 0;
};

}  // namespace tiff_plugin
