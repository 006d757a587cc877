#include "tiff_reader.h"

#include "failure.h"

namespace tiff_plugin {
namespace {

// A band is at least one row.
constexpr uint32_t kMaxWidth = 1U << 22;

}  // namespace

// "m": a mapped file would count as memory, and would crash the caller if it shrank.
TiffReader::TiffReader(const FSSpec& spec) : file_(spec, "rm") {
  file_.Expect(TIFFGetField(Tags(), TIFFTAG_IMAGEWIDTH, &width_) &&
               TIFFGetField(Tags(), TIFFTAG_IMAGELENGTH, &height_) && width_ > 0 && height_ > 0);
  ReadFormat();
  // A rewritten file would have lost its further pages.
  Require(TIFFLastDirectory(Tags()), kUnsupported);
  Require(width_ <= kMaxWidth && !TIFFIsTiled(Tags()) &&
              TIFFIsCODECConfigured(Field(TIFFTAG_COMPRESSION)) &&
              TIFFScanlineSize64(Tags()) == width_ * format_.PixelBytes(),  // Not in planes.
          kUnsupported);
  CheckStrips();
  file_.TreatWarningsAsFaults();
}

uint16_t TiffReader::Field(uint32_t tag) const {
  uint16_t value = 0;
  file_.Expect(TIFFGetFieldDefaulted(Tags(), tag, &value));
  return value;
}

void TiffReader::ReadFormat() {
  format_.space = SpaceOfPhotometric(Field(TIFFTAG_PHOTOMETRIC));
  format_.bits = Field(TIFFTAG_BITSPERSAMPLE);
  uint16_t extraCount = 0;
  const uint16_t* extras = nullptr;
  TIFFGetFieldDefaulted(Tags(), TIFFTAG_EXTRASAMPLES, &extraCount, &extras);
  if (extraCount > 0) format_.alpha = extras[0];
  Require(format_.IsSupported() && Field(TIFFTAG_SAMPLESPERPIXEL) == format_.Samples() &&
              Field(TIFFTAG_SAMPLEFORMAT) == SAMPLEFORMAT_UINT &&
              Field(TIFFTAG_INKSET) == INKSET_CMYK,
          kUnsupported);
}

// Finds a cut file without decoding it.
void TiffReader::CheckStrips() const {
  const uint64_t fileSize = TIFFGetSizeProc(Tags())(TIFFClientdata(Tags()));
  for (uint32_t strip = 0; strip < TIFFNumberOfStrips(Tags()); ++strip) {
    const uint64_t offset = TIFFGetStrileOffset(Tags(), strip);
    const uint64_t size = TIFFGetStrileByteCount(Tags(), strip);
    file_.Expect(offset > 0 && size > 0 && offset <= fileSize && size <= fileSize - offset);
  }
}

std::span<const uint8_t> TiffReader::EmbeddedProfile() const {
  uint32_t size = 0;
  const uint8_t* bytes = nullptr;
  if (!TIFFGetField(Tags(), TIFFTAG_ICCPROFILE, &size, &bytes)) return {};
  return {bytes, size};
}

void TiffReader::ReadRows(uint8_t* pixels, uint32_t count) {
  const size_t rowBytes = width_ * format_.PixelBytes();
  for (uint32_t row = 0; row < count; ++row) {
    file_.Expect(TIFFReadScanline(Tags(), pixels + row * rowBytes, nextRow_++, 0) > 0);
  }
}

}  // namespace tiff_plugin
