// Multi-localized Unicode tags ('mluc'), and the UTF-16 that both kinds of text tag store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/locale/locale.h"

struct PXString;

namespace lumivane {

// Big-endian unless a byte-order mark says otherwise; the mark is dropped.
std::u16string DecodeStoredUTF16(ByteView bytes);

struct MlucEntry {
  Locale locale;
  uint32_t length;  // In bytes.
  uint32_t offset;  // From the start of the tag.
};

// A tag that has been read. One of another type throws kCMTagNotFound, and anything damaged
// kCMInvalidProfile.
class LocalizedText {
 public:
  LocalizedText(CMProfileRef profile, icTagSignature tag);

  size_t TagSize() const { return bytes_.size(); }
  std::vector<MlucEntry> UsableEntries() const;
  // The wanted language, else English, else the first entry.
  MlucEntry BestMatch(const Locale& wanted) const;

  // As the tag stores it.
  ByteView GetMlucEntryStringNoOB(const MlucEntry& entry) const;
  std::u16string Text(const MlucEntry& entry) const {
    return DecodeStoredUTF16(GetMlucEntryStringNoOB(entry));
  }

 private:
  struct Head {
    uint32_t count;
    uint32_t recordSize;
  };

  BigEndianReader Reader() const { return BigEndianReader(bytes_, kCMInvalidProfile); }
  Head GetMlucHead() const;
  // Nothing for a record that is not usable.
  std::optional<MlucEntry> GetMlucEntry(uint32_t index) const;

  Bytes bytes_;
  Head head_;
};

}  // namespace lumivane
