#include "manager/bitmaps/list_path.h"

#include <algorithm>

#include "manager/bitmaps/geometry.h"
#include "manager/bitmaps/mover.h"
#include "manager/worlds/color_world.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

using ColorList = std::vector<CMColor>;

// A list is described as a bitmap, whose sizes have 31 bits.
constexpr int64_t kMaxListColors = INT32_MAX / sizeof(CMColor);

// CMYK pixels serve a CMY end; they get no black.
bool NeedsZeroK(CMFourCC space, const CMBitmap& bitmap) {
  return space == kCMSpaceCMY && DataOfSpace(bitmap.space) == kCMSpaceCMYK;
}

bool CompatibleDataAndBitmap(CMFourCC space, const CMBitmap& bitmap) {
  return EquivData(DataOfSpace(bitmap.space), space) || NeedsZeroK(space, bitmap);
}

// Room for `rows` rows, or for fewer when memory is short.
ColorList AllocateList(int64_t width, int64_t rows) {
  int64_t colors = width * rows;
  do {
    if (colors <= kMaxListColors) {
      ColorList list = GuardedValue([&] { return ColorList(colors); });
      if (!list.empty()) return list;
    }
    colors /= 2;
  } while (colors > width);
  Fail(kCMOutOfMemory);
}

// Whether writing one row may destroy a later row of the source.
bool WritesAheadOfReading(const CMBitmap& source, const CMBitmap& destination) {
  const bool trails = source.image == destination.image &&
                      destination.rowBytes >= std::min(source.rowBytes, 0) &&
                      destination.rowBytes <= std::max(source.rowBytes, 0);
  return !trails && Overlap(source, destination);
}

// The colours as a bitmap with the dimensions and the colour space of `rows`.
CMBitmap ListView(std::span<CMColor> colors, const CMBitmap& rows, bool withAlpha = false) {
  return {.image = colors.data(),
          .width = rows.width,
          .height = rows.height,
          .rowBytes = static_cast<int32_t>(rows.width * sizeof(CMColor)),
          .pixelSize = kColorListPixelSize,
          .space = GetSpaceForCMColor(GetDataFromSpace(rows.space), withAlpha),
          .user1 = 0,
          .user2 = 0};
}

void MatchChunk(CMColorWorld world, std::span<CMColor> colors, const CMBitmap& source,
                const CMBitmap& destination) {
  Check(CWMatchColors(world, colors.data(), colors.size()));
  if (NeedsZeroK(CWGetColorWorldOutputSpace(world), destination)) {
    for (CMColor& color : colors) color.cmyk.black = 0;
  }
  const bool carriesAlpha = HasAlpha(source.space) && HasAlpha(destination.space);
  const CMBitmap matched = ListView(colors, destination, carriesAlpha);
  MoveBitmapAlpha(source, matched);
  MoveBitmap(matched, destination);
}

void ReportProgress(const BitmapJob& job, int32_t rowsToDo) {
  if (job.progress == nullptr) return;
  Require(!InvokeCMBitmapCallBackUPP(rowsToDo, job.refCon, job.progress), kCMCancelled);
}

}  // namespace

void MatchOrCheckMap(ListMode mode, BitmapJob job) {
  const bool matching = mode == ListMode::kMatch;
  Require(CompatibleDataAndBitmap(CWGetColorWorldInputSpace(job.world), job.source) &&
              (!matching ||
               CompatibleDataAndBitmap(CWGetColorWorldOutputSpace(job.world), job.destination)),
          kCMSpaceMismatch);

  // Every row of gamut bits begins at a byte of its own, so a check takes one row at a time.
  const int32_t width = job.source.width;
  const int32_t height = job.source.height;
  ColorList list = AllocateList(width, matching && job.progress == nullptr ? height : 1);
  const auto rowsPerChunk = static_cast<int32_t>(list.size() / width);

  std::unique_ptr<uint8_t[]> sourceCopy;
  if (rowsPerChunk < height && WritesAheadOfReading(job.source, job.destination)) {
    sourceCopy = SetPixelsAside(job.source, LayoutBits(job.source));
  }

  for (int32_t done = 0; done < height;) {
    ReportProgress(job, height - done);
    const int32_t rows = std::min(rowsPerChunk, height - done);
    const CMBitmap source = RowsOf(job.source, done, rows);
    const CMBitmap destination = RowsOf(job.destination, done, rows);
    const auto colors = std::span(list).first(rows * width);
    MoveBitmap(source, ListView(colors, source));
    if (matching) {
      MatchChunk(job.world, colors, source, destination);
    } else {
      Check(CWCheckColors(job.world, colors.data(), colors.size(), PixelAt(destination, 0, 0)));
    }
    done += rows;
  }
  ReportProgress(job, 0);
}

}  // namespace lumivane
