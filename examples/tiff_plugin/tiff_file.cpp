#include "tiff_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "failure.h"
#include "lumivane/files.h"

namespace tiff_plugin {
namespace {

// Keeps a file's claims from costing more than this.
constexpr tmsize_t kMaxAllocation = tmsize_t{1} << 30;

bool BeginsAsTIFF(int descriptor) {
  using namespace std::string_view_literals;
  char bytes[4];
  if (pread(descriptor, bytes, sizeof bytes, 0) != sizeof bytes) return false;
  const std::string_view mark(bytes, sizeof bytes);
  return mark == "II*\0"sv || mark == "MM\0*"sv || mark == "II+\0"sv || mark == "MM\0+"sv;
}

}  // namespace

TiffFile::TiffFile(const FSSpec& spec, const char* mode) {
  const bool reading = mode[0] == 'r';
  char path[kPXPathCapacity];
  const CMStatus found = PXFileSpecToPath(&spec, path, sizeof path);
  // What cannot even be looked at is not for this plug-in to judge.
  Require(found == kCMSuccess, reading && found != kCMOutOfMemory ? kNotTIFF : found);

  const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(
      TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  Require(options != nullptr, kCMOutOfMemory);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, this);

  // O_NONBLOCK: a pipe in the image's place must not stop the caller.
  const int descriptor = open(path, (reading ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC);
  Require(descriptor >= 0 || errno != ENOMEM, kCMOutOfMemory);
  Require(descriptor >= 0, reading ? kNotTIFF : kCMCannotOpenFile);
  errno = 0;  // So that only libtiff's own lack of memory is taken for one.
  const bool ours = !reading || BeginsAsTIFF(descriptor);
  if (ours) tiff_.reset(TIFFFdOpenExt(descriptor, path, mode, options.get()));
  if (!tiff_) close(descriptor);
  Require(ours, kNotTIFF);
  Expect(tiff_ != nullptr);
}

void TiffFile::Expect(bool succeeded) const {
  Require(succeeded && !faulty_, outOfMemory_ ? kCMOutOfMemory : kDamaged);
}

// libtiff tells of lack of memory only in words, which vary; the allocator's errno says it plainly.
// When it runs out of memory while adding a tag to a directory, it has already counted the tag's
// slot that it could not make, and would free whatever lies there when the file is closed.
int TiffFile::OnError(TIFF*, void* self, const char*, const char* format, va_list) {
  auto* file = static_cast<TiffFile*>(self);
  file->faulty_ = true;
  if (errno == ENOMEM) file->outOfMemory_ = true;
  if (std::strstr(format, "Failed to allocate space for list of custom values") != nullptr) {
    file->halfMade_ = true;
  }
  return 1;
}

// Such a directory is left unfreed: memory has run out, and this costs a few blocks of it.
void TiffFile::Closer::operator()(TIFF* tiff) const {
  if (*halfMade) {
    close(TIFFFileno(tiff));
  } else {
    TIFFClose(tiff);
  }
}

// Sound files draw warnings too, about private tags above all. But libtiff also merely warns of a
// tag that lies beyond the end of a cut file, which may be the profile.
int TiffFile::OnWarning(TIFF*, void* self, const char*, const char* format, va_list) {
  auto* file = static_cast<TiffFile*>(self);
  if (file->strict_ || std::strstr(format, "IO error") != nullptr) file->faulty_ = true;
  return 1;
}

}  // namespace tiff_plugin
