/*
 * Answers header fields from the opened profile, with 0 in place of an error for an invalid one.
 * The tag getters fetch no more bytes than they can use through ReadTagPart, check the type, then
 * take the big-endian numbers in order. The setters build the whole tag in memory and pass it to
 * WriteTag in one call.
 */
#include "manager/profile/simple_tags.h"

#include <algorithm>

#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/big_endian_writer.h"

namespace lumivane {
namespace {

constexpr uint32_t kDateTimeTagSize = kTagHeaderSize + sizeof(CMDateTime);

uint32_t HeaderField(CMProfileRef profile, uint32_t icHeader::*field) {
  const ProfileObject* valid = CheckValidProfile(profile);
  return valid != nullptr ? valid->header.*field : 0;
}

}  // namespace

uint32_t GetProfileVersion(CMProfileRef profile) {
  return HeaderField(profile, &icHeader::version);
}

uint32_t GetProfileMajorVersion(CMProfileRef profile) {
  const ProfileObject* valid = CheckValidProfile(profile);
  return valid != nullptr ? valid->MajorVersion() : 0;
}

CMFourCC GetProfileCMMType(CMProfileRef profile) {
  return HeaderField(profile, &icHeader::cmmType);
}

CMFourCC GetProfileClass(CMProfileRef profile) {
  return HeaderField(profile, &icHeader::deviceClass);
}

CMFourCC GetProfileColorSpace(CMProfileRef profile) {
  return HeaderField(profile, &icHeader::dataSpace);
}

CMFourCC GetProfileConnectionSpace(CMProfileRef profile) {
  return HeaderField(profile, &icHeader::connectionSpace);
}

icXYZNumber GetXYZData(CMProfileRef profile, icTagSignature tag) {
  const Bytes stored = ReadTagPart(profile, tag, 0, kXYZTagSize);
  BigEndianReader reader(stored);
  reader.ExpectTagType(kCMTypeXYZ);
  return reader.XYZ();
}

void SetXYZData(CMProfileRef profile, icTagSignature tag, const icXYZNumber& xyz) {
  WriteTag(profile, tag, BigEndianWriter().TagType(kCMTypeXYZ).XYZ(xyz).View());
}

CMDateTime GetDtimData(CMProfileRef profile, icTagSignature tag) {
  const Bytes stored = ReadTagPart(profile, tag, 0, kDateTimeTagSize);
  BigEndianReader reader(stored);
  reader.ExpectTagType(kCMTypeDateTime);
  // Braces evaluate their elements from left to right, so the six reads follow the stored order.
  // As arguments in parentheses they would have no fixed order.
  return {reader.U16(), reader.U16(), reader.U16(), reader.U16(), reader.U16(), reader.U16()};
}

void SetDtimData(CMProfileRef profile, icTagSignature tag, const CMDateTime& date) {
  BigEndianWriter writer;
  writer.TagType(kCMTypeDateTime).U16(date.year).U16(date.month).U16(date.day);
  writer.U16(date.hour).U16(date.minute).U16(date.second);
  WriteTag(profile, tag, writer.View());
}

// `size` covers the tag header and the count as well as the entries. With an 8-byte header, a size
// of 16 leaves 4 bytes after the count, so a tag that claims 256 entries gives a count of 256 and
// 2 entries.
CurveTag GetCURVTag(CMProfileRef profile, icTagSignature tag, uint32_t size) {
  const Bytes stored = ReadTagPart(profile, tag, 0, size);
  BigEndianReader reader(stored);
  reader.ExpectTagType(kCMTypeCurve);
  const uint32_t count = reader.U32();
  // The division drops an odd last byte, and the smaller of the two numbers keeps a false count
  // from reading past the bytes fetched.
  const size_t present = reader.Remaining() / sizeof(uint16_t);
  return {count, reader.Array<uint16_t>(std::min<size_t>(count, present))};
}

void SetCURVTag(CMProfileRef profile, icTagSignature tag, std::span<const uint16_t> entries) {
  BigEndianWriter writer;
  writer.TagType(kCMTypeCurve).U32(CheckedSize(entries.size())).Array(entries);
  WriteTag(profile, tag, writer.View());
}

}  // namespace lumivane
