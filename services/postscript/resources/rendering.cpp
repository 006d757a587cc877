// Which kind of rendering dictionary a printer gets, the name of its intent, and its size.
#include "lumivane/elements.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/big_endian_reader.h"
#include "services/postscript/input/tags.h"
#include "services/postscript/resources/generators.h"
#include "services/postscript/resources/rendering_dictionaries.h"
#include "services/postscript/resources/stored.h"

namespace lumivane::postscript {
namespace {

// Both by intent.
constexpr std::string_view kIntentNames[] = {"/Perceptual ", "/RelativeColorimetric ",
                                             "/Saturation ", "/AbsoluteColorimetric "};
// Has four places, so an intent must have passed PrintingIntent before it is used as an index.
constexpr icTagSignature kStoredDictionaries[] = {
    kCMTagPostScriptRendering0, kCMTagPostScriptRendering1, kCMTagPostScriptRendering2,
    kCMTagPostScriptRendering3};

// Bytes of a printer's memory for a dictionary without a table.
constexpr uint32_t kPlainDictionarySize = 8192;

// The only thing that is read of a source.
icRenderingIntent IntentOf(CMProfileRef source) {
  const icHeader header = ReadHeader(source);
  const uint32_t version = GetProfileMajorVersion(source);
  // A source may be of version 4, since nothing but its header is used; the destination's tags are
  // read, and PrintingIntent holds it to version 2. The intent itself is not checked here, so each
  // caller has to do it.
  Require(version == kCMProfileVersion2 || version == kCMProfileVersion4, kCMMalformedProfile);
  return header.renderingIntent;
}

// The source's intent, if it is known and the destination is a printer.
icRenderingIntent PrintingIntent(CMProfileRef source, CMProfileRef destination) {
  const icRenderingIntent intent = IntentOf(source);
  Require(ReadHeader(destination).deviceClass == kCMClassOutput &&
              GetProfileMajorVersion(destination) == kCMProfileVersion2 &&
              intent <= kCMIntentAbsolute,
          kCMMalformedProfile);
  return intent;
}

// What a dictionary would be built from: the gray curve or a table, which the printer has.
icTagSignature RenderingTag(CMProfileRef printer, icRenderingIntent intent) {
  const CMFourCC space = GetProfileColorSpace(printer);
  const bool isGray = space == kCMSpaceGray;
  const icTagSignature tag = isGray ? kCMTagGrayCurve : DestinationTableTag(IntentIndex(intent));
  // A gray printer has no need of table channels, but its curve must be there. Checked here, a
  // missing tag is found before any output is opened.
  Require((isGray || TableChannels(space) != 0) && HasTag(printer, tag), kCMMalformedProfile);
  return tag;
}

// As ReadTagPart, but whatever is in the way counts as a fault of the profile.
Bytes ReadRecord(CMProfileRef printer, icTagSignature tag, uint32_t offset, uint32_t limit) {
  Bytes record;
  const CMStatus status = Attempt([&] { record = ReadTagPart(printer, tag, offset, limit); });
  Require(status == kCMSuccess, kCMMalformedProfile);
  return record;
}

uint32_t DeclaredSize(CMProfileRef printer, icRenderingIntent intent) {
  // The record is a head of 12 bytes, with the count in its last four, followed by entries of 8
  // bytes: an intent and the memory that its dictionary takes.
  constexpr uint32_t kHeadSize = 12;
  constexpr uint32_t kEntrySize = 8;
  const Bytes head = ReadTagPart(printer, kCMTagPostScriptMemory, 0, kHeadSize + kEntrySize);
  BigEndianReader reader(head);
  reader.ExpectTagType(kCMTagPostScriptMemory);
  const uint32_t count = reader.U32();
  // Fewer entries than there are intents cannot cover them all, so such a record is refused even
  // if it lists the one wanted.
  Require(count >= std::size(kIntentNames), kCMMalformedProfile);

  // A 64-bit index, because `count` comes from the profile and eight times a large one would wrap
  // in 32 bits. Entry 2 lies at 12 + 8 * 2 = 28.
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t offset = CheckedSize(kHeadSize + kEntrySize * i);
    const Bytes stored = ReadRecord(printer, kCMTagPostScriptMemory, offset, kEntrySize);
    BigEndianReader entry(stored);
    // The first entry for the intent decides; later duplicates are not looked at.
    if (entry.U32() == intent) return entry.U32();
  }
  Fail(kCMMalformedProfile);
}

uint32_t EstimateForStored(CMProfileRef printer, icTagSignature tag) {
  uint32_t size = 0;
  // Without a buffer the call reports only the size of the element. One shorter than the head of a
  // stored dictionary is refused.
  Require(
      CMGetProfileElement(printer, tag, &size, nullptr) == kCMSuccess && size >= kStoredHeadSize,
      kCMMalformedProfile);
  // Twice the stored size and the plain allowance: 10000 bytes give 28192.
  return CheckedAdd(CheckedMultiply(size, 2), kPlainDictionarySize);
}

uint32_t LargeGridAllowance(uint32_t gridPoints) {
  struct Step {
    uint32_t fromGridPoints;
    uint32_t bytes;
  };
  // The larger step has to come first, because the first match is returned. A grid of 33 gets
  // 120000, one of 34 gets 990000, and one of 17 gets nothing.
  for (const Step step : {Step{34, 990000}, Step{18, 120000}}) {
    if (gridPoints >= step.fromGridPoints) return step.bytes;
  }
  return 0;
}

uint32_t EstimateForTable(CMProfileRef printer, icTagSignature tag) {
  constexpr uint32_t kHeadSize = 60;
  constexpr uint32_t kGridPointsOffset = 10;
  constexpr uint32_t kBytesPerPoint = 4;
  constexpr uint32_t kProceduresSize = 16384;
  constexpr double kMargin = 1.15;

  const Bytes head = ReadRecord(printer, tag, 0, kHeadSize);
  const uint32_t gridPoints = BigEndianReader(head).From(kGridPointsOffset).U8();
  // Four bytes for each point of a three-dimensional grid, however many inks there are. The grid
  // size is a single byte, so the most is 4 * 255 * 255 * 255 = 66325500, which fits in 32 bits.
  const uint32_t gridSize = kBytesPerPoint * CheckedPower(gridPoints, kConnectionChannels);
  // For 33 grid points this is 143748 + 120000 + 16384 = 280132, and with the margin about 322152.
  return SaturatingCast<uint32_t>((gridSize + LargeGridAllowance(gridPoints) + kProceduresSize) *
                                  kMargin);
}

}  // namespace

void _eCMMGetPS2ColorRenderingIntent(CMProfileRef source, Writer& out) {
  const icRenderingIntent intent = IntentOf(source);
  out.Enclose([&] {
    // IntentOf lets any value through, so this has to stand before the name is looked up.
    Require(intent < std::size(kIntentNames), kCMMalformedProfile);
    out.Write(kIntentNames[intent]);
  });
}

void _eCMMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination, uint32_t flags,
                               Writer& out) {
  const Encoding encoding = EncodingOf(flags);
  const icRenderingIntent intent = PrintingIntent(source, destination);
  // The intent is known to be within the array by now. A stored dictionary is used as it is, so a
  // printer that has one needs neither curve nor table.
  if (SendStoredPostScript(out, destination, kStoredDictionaries[intent], encoding)) return;

  const icTagSignature tag = RenderingTag(destination, intent);
  const CMFourCC connection = GetProfileConnectionSpace(destination);
  if (tag == kCMTagGrayCurve) {
    // No encoding is passed on, because a gray dictionary has no table whose strings would depend
    // on it.
    out.Enclose([&] { CreateMonoCRD(out, destination, intent); });
  } else if (connection == kCMSpaceLab) {
    out.Enclose([&] { CreateLabCRD(out, destination, tag, intent, encoding); });
  } else {
    // Asked before Enclose, so that a connection space other than Lab or XYZ is refused with
    // nothing written.
    Require(connection == kCMSpaceXYZ, kCMMalformedProfile);
    out.Enclose([&] { CreateXYZCRD(out, destination, tag, intent, encoding); });
  }
}

uint32_t _eCMMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination) {
  const icRenderingIntent intent = PrintingIntent(source, destination);
  // A declared size is final: if the record is faulty or lacks the intent, the request fails and
  // no estimate is tried.
  if (HasTag(destination, kCMTagPostScriptMemory)) return DeclaredSize(destination, intent);
  // From here on the order follows _eCMMGetPS2ColorRendering, stored before built, so that the
  // estimate is for the dictionary that would be sent.
  if (HasTag(destination, kStoredDictionaries[intent])) {
    return EstimateForStored(destination, kStoredDictionaries[intent]);
  }
  const icTagSignature tag = RenderingTag(destination, intent);
  return tag == kCMTagGrayCurve ? kPlainDictionarySize : EstimateForTable(destination, tag);
}

}  // namespace lumivane::postscript
