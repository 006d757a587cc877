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

  // Throws unless `succeeded`, and libtiff has found no fault so far: kCMOutOfMemory when libtiff
  // ran out of memory, else kDamaged.
  void Expect(bool succeeded) const;

  // While pixels are decoded, a warning means that some of them were made up.
  void TreatWarningsAsFaults() { strict_ = true; }

 private:
  static int OnError(TIFF*, void* self, const char* module, const char* format, va_list);
  static int OnWarning(TIFF*, void* self, const char* module, const char* format, va_list);

  // Closes the file, but only lets libtiff free a directory that it has made whole.
  struct Closer {
    const bool* halfMade;
    void operator()(TIFF* tiff) const;
  };

  bool strict_ = false;
  bool faulty_ = false;
  bool outOfMemory_ = false;
  bool halfMade_ = false;
  std::unique_ptr<TIFF, Closer> tiff_{nullptr, Closer{&halfMade_}};
};

}  // namespace tiff_plugin
