#include "tiff_writer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "failure.h"
#include "lumivane/profile.h"

namespace tiff_plugin {
namespace {

constexpr size_t kStripBytes = 64 * 1024;
// A plain TIFF file ends at 4 GiB, and compression can make noise half as large again.
constexpr uint64_t kMaxPlainPixelBytes = uint64_t{5} << 29;

const char* WritingMode(const TiffReader& model, const PixelFormat& format) {
  const uint64_t pixelBytes = uint64_t{model.Width()} * model.Height() * format.PixelBytes();
  return TIFFIsBigTIFF(model.Tags()) || pixelBytes > kMaxPlainPixelBytes ? "w8" : "w";
}

// Never a lossy one.
uint16_t CompressionFor(const TiffReader& model) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(model.Tags(), TIFFTAG_COMPRESSION, &compression);
  return compression == COMPRESSION_NONE || compression == COMPRESSION_PACKBITS ? compression
                                                                                : COMPRESSION_LZW;
}

// Takes the profile's bytes as they stream out of the library, which learns why when this fails.
CMCallbackStatus CollectProfile(FlattenCommand command, int32_t* size, void* data, void* refCon) {
  if (command != kFlattenWrite) return kCMSuccess;
  try {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(refCon);
    const auto* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + *size);
    return kCMSuccess;
  } catch (const std::bad_alloc&) {
    return kCMOutOfMemory;
  }
}

}  // namespace

TiffWriter::TiffWriter(const FSSpec& spec, const TiffReader& model, const PixelFormat& format,
                       CMProfileRef profile)
    : file_(spec, WritingMode(model, format)), rowBytes_(model.Width() * format.PixelBytes()) {
  SetLayout(model, format);
  CopyDescription(model);
  if (profile != nullptr) Embed(profile);
}

template <class... Values>
void TiffWriter::Copy(const TiffReader& model, uint32_t tag) {
  const auto copy = [&](Values... values) {
    if (TIFFGetField(model.Tags(), tag, &values...)) Set(tag, values...);
  };
  copy(Values{}...);
}

void TiffWriter::SetLayout(const TiffReader& model, const PixelFormat& format) {
  Set(TIFFTAG_IMAGEWIDTH, model.Width());
  Set(TIFFTAG_IMAGELENGTH, model.Height());
  Set(TIFFTAG_PHOTOMETRIC, format.space->photometric);
  Set(TIFFTAG_BITSPERSAMPLE, format.bits);
  Set(TIFFTAG_SAMPLESPERPIXEL, format.Samples());
  if (format.alpha) Set(TIFFTAG_EXTRASAMPLES, 1, &*format.alpha);
  Set(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  Set(TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(std::max<size_t>(kStripBytes / rowBytes_, 1)));
  const uint16_t compression = CompressionFor(model);
  Set(TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_LZW) Set(TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
}

void TiffWriter::CopyDescription(const TiffReader& model) {
  for (const uint32_t tag : {TIFFTAG_ORIENTATION, TIFFTAG_RESOLUTIONUNIT}) {
    Copy<uint16_t>(model, tag);
  }
  for (const uint32_t tag :
       {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION}) {
    Copy<float>(model, tag);
  }
  for (const uint32_t tag :
       {TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL,
        TIFFTAG_SOFTWARE, TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_COPYRIGHT}) {
    Copy<const char*>(model, tag);
  }
  Copy<uint32_t, const void*>(model, TIFFTAG_XMLPACKET);
}

void TiffWriter::Embed(CMProfileRef profile) {
  std::vector<uint8_t> bytes;
  Check(CMFlattenProfile(profile, 0, CollectProfile, &bytes, nullptr));
  Set(TIFFTAG_ICCPROFILE, static_cast<uint32_t>(bytes.size()), bytes.data());
}

void TiffWriter::WriteRows(uint8_t* pixels, uint32_t count) {
  for (uint32_t row = 0; row < count; ++row) {
    file_.Expect(TIFFWriteScanline(file_.Get(), pixels + row * rowBytes_, nextRow_++, 0) > 0);
  }
}

void TiffWriter::Finish() { file_.Expect(TIFFFlush(file_.Get())); }

}  // namespace tiff_plugin
