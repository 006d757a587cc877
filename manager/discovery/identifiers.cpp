// Profile identifiers. A caller's record ends with its description, wherever that is.
#include <algorithm>
#include <string>

#include "lumivane/descriptions.h"
#include "manager/discovery/search.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/status.h"

using namespace lumivane;

namespace {

// This is the longest description, terminator included, that is taken from a record or read from a
// profile.
constexpr uint32_t kDescriptionCapacity = 1024;
constexpr size_t kDescriptionOffset = offsetof(CMProfileIdentifier, description);

// All but the description.
struct IdentifierHead {
  // Only the fields listed in HeaderMatches are compared. A difference in cmmType, flags or
  // profileID does not stop a match.
  icHeader header;
  // All zero stands for no date, and then any profile's date is accepted.
  CMDateTime calibrationDate;
  uint32_t descriptionLength;
};
// The head is loaded and stored as one block, and the description starts at the very next byte.
// Padding at its end would break both.
static_assert(sizeof(IdentifierHead) == kDescriptionOffset);

struct Identifier {
  // The head is copied out first, because its length decides how much more of the caller's record
  // may be read. With a length of 1024 the text is copied. With 1025 it stays empty while the head
  // keeps 1025, so the comparison in matchOneProfile cannot succeed.
  explicit Identifier(const CMProfileIdentifier* record) : head(Load<IdentifierHead>(record)) {
    // A longer one matches nothing, and is more likely a wrong length than a description.
    if (head.descriptionLength <= kDescriptionCapacity) {
      description.assign(reinterpret_cast<const char*>(record) + kDescriptionOffset,
                         head.descriptionLength);
    }
  }

  IdentifierHead head;
  std::string description;
};

template <class Record>
bool SameBytes(const Record& first, const Record& second) {
  return std::memcmp(&first, &second, sizeof(Record)) == 0;
}

// With its terminator.
std::string DescriptionOf(CMProfileRef profile) {
  char text[kDescriptionCapacity];
  uint32_t length = sizeof text;
  Check(CMGetProfileDescriptions(profile, text, &length, nullptr, nullptr, nullptr, nullptr));
  return {text, length};
}

// All zero when the profile has none, or one that cannot be read.
CMDateTime CalibrationDateOf(CMProfileRef profile) {
  return AttemptOr(CMDateTime{}, [&] { return GetDtimData(profile, kCMTagCalibrationDate); });
}

// A wanted size of 0 accepts a profile of any size, while every other field listed must be equal.
bool HeaderMatches(const icHeader& header, const icHeader& wanted) {
  return header.version == wanted.version && header.deviceClass == wanted.deviceClass &&
         header.dataSpace == wanted.dataSpace && header.connectionSpace == wanted.connectionSpace &&
         header.manufacturer == wanted.manufacturer && header.model == wanted.model &&
         SameBytes(header.attributes, wanted.attributes) &&
         (wanted.size == 0 || header.size == wanted.size) && SameBytes(header.date, wanted.date) &&
         SameBytes(header.illuminant, wanted.illuminant);
}

// Throws only when the header cannot be read.
bool matchOneProfile(CMProfileRef profile, const Identifier& identifier) {
  // The cheap tests come first: the date and the description are read from the profile only once
  // its header agrees.
  const IdentifierHead& wanted = identifier.head;
  if (!HeaderMatches(ReadHeader(profile), wanted.header)) return false;
  if (!SameBytes(wanted.calibrationDate, {}) &&
      !SameBytes(wanted.calibrationDate, CalibrationDateOf(profile))) {
    return false;
  }
  if (wanted.descriptionLength == 0) return true;
  // A description that cannot be read becomes an empty string. Its size of 0 differs from the
  // wanted length, which is not 0 here, so the profile does not match and the search goes on.
  const std::string description = AttemptOr(std::string(), [&] { return DescriptionOf(profile); });
  return description.size() == wanted.descriptionLength && description == identifier.description;
}

// Spares opening most of the profiles that cannot match.
ProfileSearchRecord CriteriaOf(const icHeader& header) {
  // The mask names only fields that HeaderMatches also demands, so no match is lost here. Version,
  // size, date and illuminant are not among the criteria and are left to matchOneProfile.
  return {.cmmType = 0,
          .deviceClass = header.deviceClass,
          .dataSpace = header.dataSpace,
          .connectionSpace = header.connectionSpace,
          .manufacturer = header.manufacturer,
          .model = header.model,
          .attributes = {header.attributes[0], header.attributes[1]},
          .flags = 0,
          .mask = kCMSearchByClass | kCMSearchByDataSpace | kCMSearchByConnectionSpace |
                  kCMSearchByManufacturer | kCMSearchByModel | kCMSearchByAttributes,
          .filter = nullptr};
}

}  // namespace

CMStatus CMCreateProfileIdentifier(CMProfileRef profile, CMProfileIdentifier* identifier,
                                   uint32_t* size) {
  return Guarded([&] {
    Require(profile != nullptr && size != nullptr, kCMBadParameter);
    // With no record to fill, the caller asks for the size alone, and reads 0 if the description
    // cannot be had.
    if (identifier == nullptr) *size = 0;
    const std::string description = DescriptionOf(profile);
    const auto length = static_cast<uint32_t>(description.size());
    // The terminator counts: "Screen" takes 7 bytes after the head.
    const uint32_t needed = kDescriptionOffset + length;
    if (identifier == nullptr) {
      *size = needed;
      return;
    }
    Require(*size >= needed, kCMBufferTooSmall);
    Store(identifier, IdentifierHead{ReadHeader(profile), CalibrationDateOf(profile), length});
    std::ranges::copy(description, reinterpret_cast<char*>(identifier) + kDescriptionOffset);
  });
}

CMStatus CMProfileIdentifierListSearch(const CMProfileIdentifier* identifier,
                                       const CMProfileRef* profiles, uint32_t listSize,
                                       uint32_t* matchCount, CMProfileRef* matches) {
  return Guarded([&] {
    Require(identifier != nullptr && profiles != nullptr && matchCount != nullptr, kCMBadParameter);
    const Identifier wanted(identifier);
    // Without an array for the matches, the whole list is counted. With one, the incoming
    // *matchCount is its capacity: if 2 is passed and five profiles match, the first two are
    // stored and the loop ends.
    const uint32_t capacity = matches != nullptr ? *matchCount : listSize;
    uint32_t found = 0;
    for (uint32_t i = 0; i < listSize && found < capacity; ++i) {
      // A header that cannot be read throws and ends the whole search, before *matchCount is
      // written.
      if (!matchOneProfile(profiles[i], wanted)) continue;
      if (matches != nullptr) matches[found] = profiles[i];
      ++found;
    }
    *matchCount = found;
  });
}

CMStatus CMProfileIdentifierFolderSearch(const CMProfileIdentifier* identifier, uint32_t* count,
                                         ProfileSearchRef* search) {
  SetIfWanted(search, nullptr);
  return Guarded([&] {
    Require(identifier != nullptr && search != nullptr, kCMBadParameter);
    const Identifier wanted(identifier);
    // The filter holds its own copy of the identifier, since the search keeps it for later
    // updates, when the caller's record may be gone. It answers true to leave a profile out, hence
    // the negation.
    const auto myFilterProc = [wanted](CMProfileRef profile) {
      return !matchOneProfile(profile, wanted);
    };
    *search = StartSearch(CriteriaOf(wanted.head.header), myFilterProc, count).handle;
  });
}
