// An open TIFF file that reports to its owner, not to standard error.
#pragma once

#include <tiffio.h>

#include <cstdarg>
#include <memory>

#include "lumivane/location.h"

namespace tiff_plugin {

class TiffFile {
 public:
  // `mode` is libtiff's. To be read, the file must begin as a TIFF file does.
  TiffFile(const FSSpec& spec, const char* mode);
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* Get() const { return tiff_.get(); }

  // Throws unless `succeeded`, and libtiff has found no fault so far.
  void Expect(bool succeeded) const;

  // While pixels are decoded, a warning means that some of them were made up.
  void TreatWarningsAsFaults() { strict_ = true; }

 private:
  static int OnError(TIFF*, void* self, const char* module, const char* format, va_list);
  static int OnWarning(TIFF*, void* self, const char* module, const char* format, va_list);

  bool strict_ = false;
  bool faulty_ = false;
  std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff_{nullptr, TIFFClose};
};

}  // namespace tiff_plugin
