#pragma once

#include "tiff_reader.h"

namespace tiff_plugin {

// Writes an image of the size, resolution, orientation and description of `model`.
class TiffWriter {
 public:
  // `profile` is embedded unless it is null.
  TiffWriter(const FSSpec& spec, const TiffReader& model, const PixelFormat& format,
             CMProfileRef profile);

  // Writes the next `count` rows, which libtiff may scramble.
  void WriteRows(uint8_t* pixels, uint32_t count);

  // Without it, a failure to write the file's end would go unnoticed.
  void Finish();

 private:
  template <class... Values>
  void Set(uint32_t tag, Values... values) {
    file_.Expect(TIFFSetField(file_.Get(), tag, values...));
  }

  // `Values` are the types in which libtiff hands the tag over.
  template <class... Values>
  void Copy(const TiffReader& model, uint32_t tag);

  void SetLayout(const TiffReader& model, const PixelFormat& format);
  void CopyDescription(const TiffReader& model);
  void Embed(CMProfileRef profile);

  TiffFile file_;
  size_t rowBytes_;
  uint32_t nextRow_ = 0;
};

}  // namespace tiff_plugin
