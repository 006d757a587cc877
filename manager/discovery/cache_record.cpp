/*
 * Gathers what the cache keeps of one profile, converts it to and from a fixed big-endian form of
 * 1536 bytes, and presents it to iteration callers. A record starts in FromProfile, which opens
 * the profile, or in Read, which takes the stored bytes and refuses those that break the rules
 * later code relies on. Write and Read must name the same fields in the same order and widths, for
 * nothing in the stored form marks where a field begins. Info copies little and mostly points back
 * into the record.
 */
#include "manager/discovery/cache_record.h"

#include <optional>

#include "manager/profile/profile.h"
#include "manager/profile/text/descriptions.h"
#include "manager/storage/file_locations.h"

namespace lumivane {
namespace {

constexpr uint32_t kMakeAndModelTagSize = kTagHeaderSize + sizeof(CMMakeAndModel);

using MakeAndModelWords = std::array<uint32_t, sizeof(CMMakeAndModel) / sizeof(uint32_t)>;

// The structure is read as 32-bit words, each turned to host order, and then reinterpreted whole.
// This holds only while it consists of nothing but 32-bit fields.
CMMakeAndModel ReadMakeAndModel(BigEndianReader& stored) {
  MakeAndModelWords words;
  stored.ReadInto<uint32_t>(words);
  return std::bit_cast<CMMakeAndModel>(words);
}

CMMakeAndModel MakeAndModelOf(CMProfileRef profile) {
  const Bytes tag = ReadTagPart(profile, kCMTagMakeAndModel, 0, kMakeAndModelTagSize);
  BigEndianReader reader(tag);
  reader.ExpectTagType(kCMTagMakeAndModel);
  return ReadMakeAndModel(reader);
}

// Callers go by the count or by the terminator, as they please.
template <class Text>
bool IsTerminated(const Text& text, uint32_t count) {
  // The bound comes first, so that a count of 257 for 256 places is refused before it is used as
  // an index. A count of 5 needs a zero at index 4, and a count of 0 still needs one at index 0,
  // for those who ignore the count.
  return count <= text.size() && text[count == 0 ? 0 : count - 1] == 0;
}

}  // namespace

ProfileCacheRecord ProfileCacheRecord::FromProfile(const FSSpec& file) {
  const Ref<CMProfile> profile = OpenProfile(MakeFileLocation(file));
  // The braces zero every field, so date, length and the unused ends of the texts have definite
  // values when the record is written out.
  ProfileCacheRecord record{};
  record.file = file;
  record.header = ReadHeader(profile.get());
  // The counts go in as the room there is, and the call can change them through the pointers.
  record.asciiCount = record.unicodeCount = kTextCapacity;
  GetProfileDescriptions(profile.get(), record.ascii.data(), &record.asciiCount,
                         record.scriptName.data(), &record.scriptCode, record.unicode.data(),
                         &record.unicodeCount, true);
  if (HasTag(profile.get(), kCMTagMakeAndModel)) {
    // The record goes into the cache file whole, so an unreadable tag must leave zeros in it.
    const auto makeAndModel = AttemptOr(std::optional<CMMakeAndModel>(), [&] {
      return std::optional(MakeAndModelOf(profile.get()));
    });
    record.hasMakeAndModel = makeAndModel.has_value();
    record.makeAndModel = makeAndModel.value_or(CMMakeAndModel{});
  }
  Check(CMGetProfileMD5(profile.get(), record.digest.data()));
  return record;
}

ProfileCacheRecord ProfileCacheRecord::Read(BigEndianReader stored) {
  ProfileCacheRecord record;
  record.length = stored.U32();
  record.date = stored.U32();
  record.file.volume = stored.Read<int16_t>();
  record.file.directory = stored.I32();
  stored.ReadInto<uint8_t>(record.file.name);
  record.header = Load<icHeader>(stored.Take(sizeof(icHeader)).data());
  // The header was loaded as raw bytes, so its numbers are still big-endian until this swap.
  SwapProfileHeader(record.header);
  record.scriptCode = stored.U16();
  stored.ReadInto<uint8_t>(record.scriptName);
  record.asciiCount = stored.U32();
  stored.ReadInto<char>(record.ascii);
  record.unicodeCount = stored.U32();
  stored.ReadInto<uint16_t>(record.unicode);
  const uint32_t makeAndModelFlag = stored.U32();
  record.hasMakeAndModel = makeAndModelFlag == 1;
  // Read even when the flag is 0, because the digest behind it would otherwise be taken from the
  // wrong place.
  record.makeAndModel = ReadMakeAndModel(stored);
  stored.ReadInto<uint8_t>(record.digest);

  // The first byte of the name is its length. It must be less than the size of the array, since
  // that byte takes up one place itself.
  const size_t nameLength = record.file.name[0];
  Require(nameLength != 0 && nameLength < sizeof record.file.name && makeAndModelFlag <= 1 &&
              record.header.magic == kCMProfileMagic &&
              IsTerminated(record.ascii, record.asciiCount) &&
              IsTerminated(record.unicode, record.unicodeCount),
          kCMEndOfData);
  return record;
}

void ProfileCacheRecord::Write(BigEndianWriter& stored) const {
  // Counted from where this record begins, as the writer already holds the file's header and
  // earlier records. A record begun at 512 has to end at 2048. The fields together must never
  // exceed kStoredSize, or the subtraction at the end would wrap.
  const size_t end = stored.Size() + kStoredSize;
  // The swap works in place, so it is done on a copy to leave this record in host order.
  icHeader storedHeader = header;
  SwapProfileHeader(storedHeader);
  stored.U32(length).U32(date).U16(file.volume).I32(file.directory).Array(file.name);
  stored.Array(ViewBytes(&storedHeader, sizeof storedHeader));
  stored.U16(scriptCode).Array(scriptName);
  stored.U32(asciiCount).Array(ascii).U32(unicodeCount).Array(unicode);
  stored.U32(hasMakeAndModel ? 1 : 0).Array(std::bit_cast<MakeAndModelWords>(makeAndModel));
  stored.Array(digest);
  stored.Zeros(end - stored.Size());
}

// The record must outlive the answer and stay where it is: moving it, as a growing vector does,
// leaves the pointers dangling.
ProfileIterationInfo ProfileCacheRecord::Info() {
  ProfileIterationInfo info{.version = kCMProfileIterationInfoVersion,
                            .header = header,
                            .scriptCode = 0,
                            .scriptName = {},
                            .location = MakeFileLocation(file),
                            .unicodeCount = unicodeCount,
                            .unicodeName = unicode.data(),
                            .asciiName = ascii.data(),
                            .makeAndModel = hasMakeAndModel ? &makeAndModel : nullptr,
                            .digest = digest.data()};
  // Without a script name the code stays 0 too, whatever the record holds.
  if (scriptName[0] != 0) {
    info.scriptCode = scriptCode;
    std::ranges::copy(scriptName, info.scriptName);
  }
  return info;
}

}  // namespace lumivane
