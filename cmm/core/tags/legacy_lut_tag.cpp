/*
 * Reads, builds and writes lookup tags whose three tables, input curves, CLUT and output curves,
 * lie back to back after a fixed header. The tag type decides the sample width, and with it the
 * header size, the byte swapping and the entry counts. Tables stay in host byte order in memory
 * and turn big-endian again only when the tag is written. Curve blocks come from the subclass
 * through MakeInputLut and MakeOutputLut, and are described by a float copy on request.
 */
#include "cmm/core/tags/legacy_lut_tag.h"

#include <limits>

#include "platform/base/big_endian_writer.h"

namespace lumivane::cmm {
namespace {

constexpr size_t kLut8HeaderSize = 48;
constexpr size_t kLut16HeaderSize = 52;
constexpr uint16_t kFewestEntries = 2;
constexpr uint16_t kMostEntries = 4096;

bool IsEntryCount(uint16_t count) { return count >= kFewestEntries && count <= kMostEntries; }

// The 8-bit type has no entry counts, so its header returns early with the default counts, which
// the constructor then replaces.
CMMLegacyLutHeader ReadHeader(const CMMTagDataAccess& tag, CMFourCC type) {
  const auto bytes = tag.Read<kLut8HeaderSize>(0);
  BigEndianReader fields = BigEndianReader(bytes).From(kTagHeaderSize);
  CMMLegacyLutHeader header = {fields.U8(), fields.U8(), fields.U8()};
  fields.Skip(1);
  fields.ReadInto<CMFixed>(header.matrix);
  if (type == kCMTypeLut8) return header;

  const auto countBytes = tag.Read<kLut16HeaderSize - kLut8HeaderSize>(kLut8HeaderSize);
  BigEndianReader counts(countBytes);
  header.inputEntries = counts.U16();
  header.outputEntries = counts.U16();
  Require(IsEntryCount(header.inputEntries) && IsEntryCount(header.outputEntries) &&
              header.inputChannels != 0 && header.outputChannels != 0,
          kCMUnsupportedConversion);
  return header;
}

template <class MakeLut>
CMMRef<CMMTable> MakeDescribedTable(CMMFloatLutInfo* info, CMMMemMgr& memory, MakeLut&& makeLut) {
  auto table = MakeCurveTable(memory, makeLut);
  if (info != nullptr) *info = SampledLutInfo(*table, memory);
  return table;
}

// One rising line for each channel.
template <class Sample>
CMMRef<CMMTable> MakeRamps(size_t channels, size_t entries, CMMMemMgr& memory) {
  auto table = MakeCounted<CMMTable>(memory, channels * entries * sizeof(Sample), memory);
  const std::span samples = table->template ItemsToFill<Sample>();
  // The remainder restarts the ramp for each channel, and multiplying before dividing keeps the
  // steps exact: 256 byte entries give 0, 1, 2 up to 255, and two 16-bit entries give 0 and 65535.
  // `entries` must be at least 2, or the divisor is 0.
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        static_cast<Sample>(i % entries * std::numeric_limits<Sample>::max() / (entries - 1));
  }
  return table;
}

}  // namespace

CMMLegacyLutTag::CMMLegacyLutTag(icTagSignature signature, CMFourCC type,
                                 const CMMLegacyLutHeader& header)
    : CMMLutTagBase(signature, type, header.inputChannels, header.outputChannels), header_(header) {
  SetCLutPoints(header.gridPoints);
  if (!IsWide()) header_.inputEntries = header_.outputEntries = kByteValues;
}

CMMLegacyLutTag::CMMLegacyLutTag(const CMMTagDataAccess& tag, CMFourCC type, CMMMemMgr& memory)
    : CMMLegacyLutTag(tag.Signature(), type, ReadHeader(tag, type)) {
  // The 64-bit sample size makes the products below 64-bit too. The whole range is checked before
  // a table is allocated.
  const uint64_t sampleSize = IsWide() ? sizeof(uint16_t) : sizeof(uint8_t);
  const uint64_t inputSize = sampleSize * GetInputChan() * header_.inputEntries;
  const uint64_t clutSize = sampleSize * ClutValueCount(kCMMalformedProfile);
  const uint64_t outputSize = sampleSize * GetOutputChan() * header_.outputEntries;
  uint64_t offset = IsWide() ? kLut16HeaderSize : kLut8HeaderSize;
  tag.RequireRange(offset, inputSize + clutSize + outputSize);

  // Each call moves `offset` past what it read, so the three calls must keep the stored order.
  // With 3 input channels of 256 bytes, the input tables take 768 bytes from 48 on and the CLUT
  // begins at 816.
  const auto readNext = [&](uint64_t size, uint32_t extra) {
    auto table = MakeCounted<CMMTable>(memory, tag, offset, size, extra, memory);
    if (IsWide()) SwapToHostOrder(table->ItemsToFill<uint16_t>());
    offset += size;
    return table;
  };
  inputTables_ = readNext(inputSize, 0);
  // Only a 16-bit CLUT is handed out as it is stored, so only it needs the zone here; the 8-bit
  // one gets its zone when it is widened.
  clut_ = readNext(clutSize, IsWide() ? InterpolationProtectionZone() : 0);
  outputTables_ = readNext(outputSize, 0);
}

CMMRef<CMMTable> CMMLegacyLutTag::MakeInputLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                                    CMMMemMgr& memory, bool lab) {
  return MakeDescribedTable(info, memory,
                            [&](CMMCurveEntries& entries) { MakeInputLut(channel, entries, lab); });
}

CMMRef<CMMTable> CMMLegacyLutTag::MakeOutputLutTable(uint32_t channel, CMMFloatLutInfo* info,
                                                     CMMMemMgr& memory, bool lab) {
  return MakeDescribedTable(
      info, memory, [&](CMMCurveEntries& entries) { MakeOutputLut(channel, entries, lab); });
}

CMMRef<CMMTable> CMMLegacyLutTag::MakeNULLTable(CMMMemMgr& memory, uint32_t channels,
                                                uint32_t entries) const {
  return IsWide() ? MakeRamps<uint16_t>(channels, entries, memory)
                  : MakeRamps<uint8_t>(channels, entries, memory);
}

void CMMLegacyLutTag::SetNULLInputTables(CMMMemMgr& memory) {
  SetInputTables(MakeNULLTable(memory, GetInputChan(), header_.inputEntries));
}

void CMMLegacyLutTag::SetNULLOutputTables(CMMMemMgr& memory) {
  SetOutputTables(MakeNULLTable(memory, GetOutputChan(), header_.outputEntries));
}

Bytes CMMLegacyLutTag::GetWholeCloth() const {
  BigEndianWriter tag;
  // The last zero is the byte that ReadHeader skips.
  tag.TagType(GetTagType()).U8(GetInputChan()).U8(GetOutputChan()).U8(GetCLutPoints()).U8(0);
  tag.Array(header_.matrix);
  if (IsWide()) tag.U16(header_.inputEntries).U16(header_.outputEntries);

  // `count` cuts off the protection zone that a 16-bit CLUT may carry behind its values, so that
  // it does not end up in the tag.
  const auto write = [&](const CMMTable& table, size_t count) {
    if (IsWide()) {
      tag.Array(table.Items<uint16_t>().first(count));
    } else {
      tag.Array(table.Items<uint8_t>().first(count));
    }
  };
  write(*inputTables_, GetInputChan() * header_.inputEntries);
  write(*clut_, ClutValueCount(kCMOutOfMemory));
  write(*outputTables_, GetOutputChan() * header_.outputEntries);
  return tag.Finish();
}

}  // namespace lumivane::cmm
