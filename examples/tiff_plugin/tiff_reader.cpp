#include "tiff_reader.h"

#include <algorithm>
#include <vector>

#include "failure.h"

namespace tiff_plugin {
namespace {

// A band is at least one row.
constexpr uint32_t kMaxWidth = 1U << 22;
// What a stored byte may decode to: more than deflate, LZW or PackBits can make of one, so that
// only contrived data in other codecs comes near it.
constexpr uint64_t kMaxExpansion = 4096;

struct Extent {
  uint64_t offset;
  uint64_t size;
};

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

// Finds a cut file without decoding it, and keeps decoding in proportion to the file: each strip
// has bytes of its own, and its rows cannot be more than those bytes could make.
void TiffReader::CheckStrips() const {
  const uint64_t fileSize = TIFFGetSizeProc(Tags())(TIFFClientdata(Tags()));
  const uint32_t count = TIFFNumberOfStrips(Tags());
  uint32_t rowsPerStrip = 0;
  // Strips that share no bytes are no more than the bytes.
  file_.Expect(count <= fileSize &&
               TIFFGetFieldDefaulted(Tags(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) &&
               rowsPerStrip > 0);
  const uint64_t rowBytes = uint64_t{width_} * format_.PixelBytes();

  std::vector<Extent> extents;
  extents.reserve(count);
  for (uint32_t strip = 0; strip < count; ++strip) {
    const Extent extent = {TIFFGetStrileOffset(Tags(), strip),
                           TIFFGetStrileByteCount(Tags(), strip)};
    file_.Expect(extent.offset > 0 && extent.size > 0 && extent.offset <= fileSize &&
                 extent.size <= fileSize - extent.offset);
    const uint64_t firstRow = uint64_t{strip} * rowsPerStrip;
    file_.Expect(firstRow < height_);
    const uint64_t decoded = std::min<uint64_t>(rowsPerStrip, height_ - firstRow) * rowBytes;
    Require((decoded - 1) / kMaxExpansion < extent.size, kUnsupported);
    extents.push_back(extent);
  }
  std::ranges::sort(extents, {}, &Extent::offset);
  file_.Expect(std::ranges::adjacent_find(extents, [](const Extent& first, const Extent& next) {
                 return next.offset - first.offset < first.size;
               }) == extents.end());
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
