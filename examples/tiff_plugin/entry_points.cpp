// A sample image plug-in (see lumivane/images.h) for TIFF files.
//
// It handles one page in strips, with 8 or 16 bits of gray or RGB, with or without alpha, or of
// CMYK, and answers kCMUnsupportedLayout for other TIFF files and kCMIOFailure for damaged ones. A
// file holds at most one profile. Rewriting keeps the resolution, the orientation, the descriptive
// texts and XMP; other metadata, Exif among them, are not carried over.
#include <algorithm>
#include <new>
#include <vector>

#include "failure.h"
#include "lumivane/lumivane.h"
#include "tiff_reader.h"
#include "tiff_writer.h"

extern "C" {
LUMIVANE_API CMValidateImageEntry ValidateImage;
LUMIVANE_API CMGetImageSpaceEntry GetImageSpace;
LUMIVANE_API CMValidateSpaceEntry ValidateSpace;
LUMIVANE_API CMMatchImageEntry MatchImage;
LUMIVANE_API CMUnembedImageEntry UnembedImage;
LUMIVANE_API CMCountImageProfilesEntry CountImageProfiles;
LUMIVANE_API CMGetIndImageProfileEntry GetIndImageProfile;
LUMIVANE_API CMSetIndImageProfileEntry SetIndImageProfile;
LUMIVANE_API CMEmbedImageEntry EmbedImage;
}

namespace tiff_plugin {
namespace {

// Enough for the library to spread a band over its threads.
constexpr uint32_t kBandPixels = 1U << 19;

using Profile = std::unique_ptr<CMProfile, decltype(&CMCloseProfile)>;
using World = std::unique_ptr<CMColorWorldObject, decltype(&CWDisposeColorWorld)>;

// Opens the image for `body`, and lets no exception reach the library.
template <class Body>
CMStatus WithImage(const FSSpec* image, Body body) noexcept {
  try {
    TiffReader reader(*image);
    body(reader);
    return kCMSuccess;
  } catch (const Failure& failure) {
    return failure.status;
  } catch (const std::bad_alloc&) {
    return kCMOutOfMemory;
  }
}

icHeader HeaderOf(CMProfileRef profile) {
  icHeader header{};
  Check(CMGetProfileHeader(profile, &header));
  return header;
}

uint32_t CountProfiles(const TiffReader& reader) {
  return reader.EmbeddedProfile().empty() ? 0 : 1;
}

// Whether the profile can say what the image's pixels mean.
bool Describes(CMProfileRef profile, const TiffReader& reader) {
  const icHeader header = HeaderOf(profile);
  return header.dataSpace == reader.Format().space->signature &&
         header.deviceClass != kCMClassLink && header.deviceClass != kCMClassNamedColor;
}

Profile OpenEmbedded(const TiffReader& reader) {
  const std::span<const uint8_t> bytes = reader.EmbeddedProfile();
  CMProfileLocation location{kLocationBuffer, {}};
  location.body.buffer = {const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())};
  CMProfileRef opened = nullptr;
  Check(CMOpenProfile(&opened, &location));
  Profile profile(opened, CMCloseProfile);
  // The bytes end with the reader.
  Check(CMPreventProfileUpdate(opened));
  return profile;
}

// The world through a link; from a source to a target; or on from there to a proofing device.
World MakeWorld(uint32_t quality, icRenderingIntent intent, CMProfileRef first, CMProfileRef second,
                CMProfileRef third) {
  const icHeader header = HeaderOf(first);
  if (intent == kCMKeepIntent) intent = header.renderingIntent;
  // The set decides what the caller asked for and the header's black-point compensation, which a
  // set takes only from itself; the CMM reads the rest from the first profile's header, as far as
  // the header was written for it.
  uint32_t flags = kCMFlagNoGamutCheck | (header.flags & kCMFlagBlackPointCompensation);
  uint32_t flagsMask = kCMFlagNoGamutCheck | kCMFlagBlackPointCompensation;
  if (quality != kCMKeepQuality) {
    flags |= (quality << kCMFlagQualityShift) & kCMFlagQualityMask;
    flagsMask |= kCMFlagQualityMask;
  }

  std::vector<ConcatProfileSpec> steps = {{intent, kCMTransformDeviceToPCS, first}};
  if (third != nullptr) {
    steps.push_back({intent, kCMTransformPCSToPCS, second});
    // The proofing device is to show the target's colours, not to improve on them.
    const icRenderingIntent faithful = intent == kCMIntentAbsolute ? intent : kCMIntentRelative;
    steps.push_back({faithful, kCMTransformPCSToDevice, third});
  } else if (second != nullptr) {
    steps.push_back({intent, kCMTransformPCSToDevice, second});
  }

  struct {
    NCMConcatProfileSet set;
    ConcatProfileSpec moreSteps[2];
  } room{{0, flags, flagsMask, static_cast<uint32_t>(steps.size()), {steps[0]}}, {}};
  std::copy(steps.begin() + 1, steps.end(), room.moreSteps);
  CMColorWorld world = nullptr;
  Check(NCWConcatColorWorld(&world, &room.set, nullptr, nullptr));
  return {world, CWDisposeColorWorld};
}

CMBitmap BandBitmap(std::vector<uint8_t>& pixels, const PixelFormat& format, uint32_t width,
                    uint32_t rows) {
  CMBitmap bitmap{};
  bitmap.image = pixels.data();
  bitmap.width = static_cast<int32_t>(width);
  bitmap.height = static_cast<int32_t>(rows);
  bitmap.rowBytes = static_cast<int32_t>(width * format.PixelBytes());
  bitmap.pixelSize = format.Samples() * format.bits;
  bitmap.space = format.Layout();
  return bitmap;
}

// Band by band, so that memory does not grow with the image (though libtiff holds one compressed
// strip whole). Without a world the pixels are copied.
void Rewrite(TiffReader& reader, const FSSpec& output, CMProfileRef embedded, CMColorWorld world,
             const PixelFormat& format) {
  const uint32_t width = reader.Width();
  const uint32_t bandRows = std::clamp(kBandPixels / width, 1U, reader.Height());
  const size_t bandPixels = size_t{width} * bandRows;
  std::vector<uint8_t> read(bandPixels * reader.Format().PixelBytes());
  std::vector<uint8_t> matched(world != nullptr ? bandPixels * format.PixelBytes() : 0);

  TiffWriter writer(output, reader, format, embedded);
  for (uint32_t left = reader.Height(); left > 0;) {
    const uint32_t rows = std::min(bandRows, left);
    reader.ReadRows(read.data(), rows);
    if (world != nullptr) {
      CMBitmap from = BandBitmap(read, reader.Format(), width, rows);
      CMBitmap to = BandBitmap(matched, format, width, rows);
      Check(CWMatchBitmap(world, &from, nullptr, nullptr, &to));
    }
    writer.WriteRows(world != nullptr ? matched.data() : read.data(), rows);
    left -= rows;
  }
  writer.Finish();
}

void CopyWithProfile(TiffReader& reader, const FSSpec& output, CMProfileRef profile) {
  Rewrite(reader, output, profile, nullptr, reader.Format());
}

}  // namespace
}  // namespace tiff_plugin

using namespace tiff_plugin;

CMStatus ValidateImage(const FSSpec* image) {
  return WithImage(image, [](TiffReader&) {});
}

CMStatus GetImageSpace(const FSSpec* image, CMFourCC* space) {
  return WithImage(image, [&](TiffReader& reader) { *space = reader.Format().space->signature; });
}

// CMYK is refused for an image with alpha, which it would lose.
CMStatus ValidateSpace(const FSSpec* image, CMFourCC* space) {
  return WithImage(image, [&](TiffReader& reader) { reader.Format().In(*space); });
}

CMStatus CountImageProfiles(const FSSpec* image, uint32_t* count) {
  return WithImage(image, [&](TiffReader& reader) { *count = CountProfiles(reader); });
}

CMStatus GetIndImageProfile(const FSSpec* image, uint32_t index, CMProfileRef* profile) {
  return WithImage(image, [&](TiffReader& reader) {
    Require(index <= CountProfiles(reader), kCMIndexOutOfRange);
    *profile = OpenEmbedded(reader).release();
  });
}

CMStatus SetIndImageProfile(const FSSpec* image, const FSSpec* output, uint32_t index,
                            CMProfileRef profile, void* /*reserved*/) {
  return WithImage(image, [&](TiffReader& reader) {
    Require(index == 1, kCMIndexOutOfRange);
    Require(Describes(profile, reader), kCMUnsuitableEmbedProfile);
    CopyWithProfile(reader, *output, profile);
  });
}

CMStatus EmbedImage(const FSSpec* image, const FSSpec* output, CMProfileRef profile,
                    void* /*reserved*/) {
  return WithImage(image, [&](TiffReader& reader) { CopyWithProfile(reader, *output, profile); });
}

CMStatus UnembedImage(const FSSpec* image, const FSSpec* output) {
  return WithImage(image, [&](TiffReader& reader) { CopyWithProfile(reader, *output, nullptr); });
}

CMStatus MatchImage(const FSSpec* image, const FSSpec* output, uint32_t quality,
                    icRenderingIntent intent, CMProfileRef first, CMProfileRef second,
                    CMProfileRef third, uint32_t defaultSource) {
  return WithImage(image, [&](TiffReader& reader) {
    Profile embedded(nullptr, CMCloseProfile);
    if (defaultSource != 0 && CountProfiles(reader) > 0) {
      embedded = OpenEmbedded(reader);
      first = embedded.get();
      Require(Describes(first, reader), kCMUnsuitableSourceProfile);
    }
    // A link names its output space, but has no profile of it to embed.
    CMProfileRef last = third != nullptr ? third : second;
    const CMFourCC space =
        last != nullptr ? HeaderOf(last).dataSpace : HeaderOf(first).connectionSpace;
    const World world = MakeWorld(quality, intent, first, second, third);
    Rewrite(reader, *output, last, world.get(), reader.Format().In(space));
  });
}
