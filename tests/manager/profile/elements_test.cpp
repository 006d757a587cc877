/*
 * Checks how a profile's header and tags are read, written, shared and laid out again, first case
 * by case with exact status codes, then with random edits. Most tests build a profile from bytes
 * or a single patterned tag, change it, and compare its tags or its whole file form with what they
 * expect. EditedProfile applies each random edit both to a profile and to a plain map, and the
 * last test compares the two after every step.
 */
#include <map>
#include <random>

#include "tests/manager/profile/fixtures.h"

namespace lumivane::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(Header, IsInHostOrderAndKeepsItsSizeAndMagic) {
  // Offset 84 is the profile ID in the header. It reads as zeros, and is zero in the file form
  // below, whatever the source held.
  const Bytes bytes = Patched(MatrixProfile().Build(), 84, 0x01020304);
  const Ref<CMProfile> profile = FromBytes(bytes);
  icHeader header = HeaderOf(profile);
  EXPECT_EQ(header.date.year, 2026);
  EXPECT_EQ(header.illuminant.X, 0xF6D6);
  EXPECT_THAT(header.profileID, Each(0));

  header.size = 0;
  header.magic = FourCC("xxxx");
  header.creator = FourCC("mine");
  EXPECT_EQ(CMSetProfileHeader(profile.get(), &header), 0);
  // Only the creator, at offset 80, has changed. The zero size and the wrong magic that were set
  // above are ignored.
  EXPECT_EQ(FileForm(profile), Patched(Patched(bytes, 84, 0), 80, FourCC("mine")));
}

TEST(Elements, ReadsAreCutToTheTagAndTheCapacity) {
  const Ref<CMProfile> profile = WithTag(kFirst, Pattern(20));
  const struct {
    uint32_t offset, wanted;
    CMStatus status;
    // Of the 20 bytes, a read from 19 gets the last one. At offset 20 a read of nothing succeeds,
    // but a read of ten is an error. In the last case offset plus length would wrap to 3 in 32
    // bits, yet the 16 remaining bytes must come back.
    uint32_t read;
  } cases[] = {{0, 30, 0, 20},     {0, 5, 0, 5},  {19, 10, 0, 1},
               {20, 10, -4201, 0}, {20, 0, 0, 0}, {4, UINT32_MAX, 0, 16}};
  for (const auto& [offset, wanted, status, read] : cases) {
    // One byte more than is read, so that data() isn't null when nothing is read: a null buffer
    // would ask for the size instead.
    Bytes bytes(read + 1);
    uint32_t size = wanted;
    EXPECT_EQ(CMGetPartialProfileElement(profile.get(), kFirst, offset, &size, bytes.data()),
              status);
    bytes.resize(size);
    EXPECT_EQ(bytes, Pattern(read, offset));
  }
}

TEST(Elements, TheSizeFromAnOffsetIsTheWholeTagsUntilTheOffsetPassesItsEnd) {
  // Alone at the end of the data, and with another tag after it, so that offsets past its end
  // still lie in the data.
  for (const bool followed : {false, true}) {
    const uint32_t tagSize = 20;
    const Ref<CMProfile> profile = WithTag(kFirst, Pattern(tagSize));
    if (followed) PutTag(profile, kSecond, Pattern(60));
    const struct {
      uint32_t offset;
      CMStatus status;
      uint32_t size;
    } cases[] = {
        {0, 0, tagSize}, {tagSize - 1, 0, tagSize}, {tagSize, -4201, 0}, {tagSize + 5, -4201, 0}};
    for (const auto& [offset, status, size] : cases) {
      SCOPED_TRACE(testing::Message() << followed << " from " << offset);
      // Starts as neither expected value, so a failing call must write the zero itself.
      uint32_t answer = 7;
      EXPECT_EQ(CMGetPartialProfileElement(profile.get(), kFirst, offset, &answer, nullptr),
                status);
      EXPECT_EQ(answer, size);
    }
  }
}

TEST(Elements, BadArgumentsAreToldApart) {
  const Ref<CMProfile> owner = WithTag(kFirst, Pattern(20));
  CMProfileRef profile = owner.get();
  uint32_t word = 1;
  // Everything is wrong here, and the profile is what gets reported.
  EXPECT_EQ(CMSetProfileElement(nullptr, 0, 0, nullptr), -4204);
  EXPECT_EQ(CMProfileElementExists(profile, 0, nullptr), -50);
  EXPECT_EQ(CMSetProfileElement(profile, kSecond, 0, &word), -50);
  // Both the index and the null data are wrong; the data is reported. The next line has good data,
  // so its index, one past the only tag, comes out.
  EXPECT_EQ(CMSetIndProfileElement(profile, 9, 4, nullptr), -50);
  EXPECT_EQ(CMSetIndProfileElement(profile, 2, 4, &word), -4201);
  EXPECT_EQ(CMGetIndProfileElement(profile, 0, &word, nullptr), -4201);
  EXPECT_EQ(CMGetProfileElement(profile, kSecond, &word, nullptr), -4200);
  EXPECT_EQ(CMRemoveProfileElement(profile, kSecond), -4200);
  EXPECT_EQ(CMSetProfileElementReference(profile, kSecond, kThird), -4200);
  // The end of this write, UINT32_MAX - 1 + 4, would wrap to 2 in 32 bits and look as if it
  // fitted.
  EXPECT_EQ(CMSetPartialProfileElement(profile, kFirst, UINT32_MAX - 1, 4, &word), -108);
  EXPECT_EQ(CMSetProfileElementSize(profile, kSecond, UINT32_MAX), -108);
  // None of the refused calls may leave a trace, not even an entry for the missing tag whose size
  // was to be set.
  EXPECT_EQ(FileForm(owner), FileForm(WithTag(kFirst, Pattern(20))));
}

TEST(Elements, SharedDataIsStoredOnceAndCopiedWhenWritten) {
  const Ref<CMProfile> profile = WithTag(kFirst, Pattern(40));
  EXPECT_EQ(CMSetProfileElementReference(profile.get(), kFirst, kSecond), 0);
  // 128 bytes of header and 4 of tag count, two entries of 12, and the 40 bytes of data once.
  // Stored twice they would make it 236.
  EXPECT_EQ(HeaderOf(profile).size, 132U + 24 + 40);
  icTagSignature tag = 0;
  CMBoolean shared = false;
  EXPECT_EQ(CMGetIndProfileElementInfo(profile.get(), 2, &tag, nullptr, &shared), 0);
  EXPECT_EQ(tag, kSecond);
  EXPECT_TRUE(shared);

  // Writing through one tag must give it data of its own. The other keeps its bytes and, being the
  // only user left, no longer counts as shared.
  PutTag(profile, kSecond, {7, 7});
  EXPECT_EQ(TagOf(profile, kFirst), Pattern(40));
  CMGetIndProfileElementInfo(profile.get(), 1, nullptr, nullptr, &shared);
  EXPECT_FALSE(shared);
}

TEST(Elements, OnlyTagsOfTheSameBytesShareDataAndAnEmptyOneSharesNone) {
  const auto sharing = [](const Ref<CMProfile>& profile) {
    std::vector<bool> shared;
    CMBoolean each = false;
    // The next index is one more than the flags gathered so far. The first index past the last tag
    // fails and ends the loop.
    while (CMGetIndProfileElementInfo(profile.get(), shared.size() + 1, nullptr, nullptr, &each) ==
           0) {
      shared.push_back(each);
    }
    return shared;
  };
  // The one that a failed write added stays, empty, where the first tag's data begins.
  const Ref<CMProfile> edited = FromBytes(RawProfile({{kFirst, 0, 8}, {kThird, 0, 8}}, 60));
  const uint32_t word = 1;
  ASSERT_EQ(CMSetPartialProfileElement(edited.get(), kSecond, UINT32_MAX - 1, 4, &word), -108);
  const Ref<CMProfile> nested =
      FromBytes(RawProfile({{kFirst, 0, 8}, {kThird, 0, 8}, {kSecond, 0, 4}}, 60));
  for (const Ref<CMProfile>& profile : {edited, nested}) {
    // Both profiles end with a tag that starts where the shared data does but has another size, 0
    // or 4 instead of 8. A common start isn't enough to count as sharing, and saving and reopening
    // must not change that.
    EXPECT_THAT(sharing(profile), ElementsAre(true, true, false));
    const Ref<CMProfile> copy = FromBytes(FileForm(profile));
    EXPECT_THAT(sharing(copy), ElementsAre(true, true, false));
    EXPECT_EQ(TagOf(copy, kSecond), TagOf(profile, kSecond));
  }
}

TEST(Elements, CompactionAlignsTagsAndZeroesThePadding) {
  // Data byte n holds n + 1, so each tag's bytes show where they came from.
  const Ref<CMProfile> profile =
      FromBytes(RawProfile({{kThird, 20, 9}, {kSecond, 9, 4}, {kFirst, 0, 5}}, 60));
  EXPECT_EQ(CMRemoveProfileElement(profile.get(), kThird), 0);

  // Zeros after the tags make it as large as the smallest profile that opens.
  Bytes expected = RawProfile({{kSecond, 8, 4}, {kFirst, 0, 5}}, 36);
  std::ranges::fill(expected.end() - 36, expected.end(), 0);
  // The first tag's five bytes are padded to eight, and the second moves from offset 9 to 8, still
  // holding 10 to 13. The data keeps its order by offset while the table keeps its own order, with
  // kSecond first.
  std::ranges::copy(Bytes{1, 2, 3, 4, 5, 0, 0, 0, 10, 11, 12, 13}, expected.end() - 36);
  EXPECT_EQ(FileForm(profile), expected);
}

TEST(Elements, ATagOutsideTheDataIsNeverReadOrMovedButCanBeReplaced) {
  // The first ends at 66, six bytes past the data. In the next two, offset plus size exceeds 32
  // bits, so a check of a wrapped sum would let them through. The last lies far outside without
  // wrapping.
  for (const RawEntry& bad : {RawEntry{kFirst, 58, 8}, RawEntry{kFirst, 4, UINT32_MAX},
                              RawEntry{kFirst, UINT32_MAX - 3, 8}, RawEntry{kFirst, 1U << 31, 8}}) {
    const Bytes bytes = RawProfile({bad, {kSecond, 0, 8}}, 60);
    const Ref<CMProfile> profile = FromBytes(bytes);
    uint8_t data[100];
    uint32_t size = sizeof data;
    EXPECT_EQ(CMGetProfileElement(profile.get(), kFirst, &size, data), -54);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(CMGetProfileElement(profile.get(), kFirst, &size, nullptr), -4201);
    EXPECT_EQ(CMSetPartialProfileElement(profile.get(), kFirst, 8, 1, data), -39);
    // As long as nothing has been edited, the profile is written back byte for byte, bad entry
    // included.
    EXPECT_EQ(FileForm(profile), bytes);

    PutTag(profile, kThird, Pattern(40));
    icHeader header;
    // After an edit the header can't be given while the bad tag remains. Replacing that tag, on
    // the next line, makes the profile whole again.
    EXPECT_EQ(CMGetProfileHeader(profile.get(), &header), -4204);
    PutTag(profile, kFirst, {1, 2, 3});
    const Ref<CMProfile> mended = FromBytes(FileForm(profile));
    EXPECT_THAT(TagOf(mended, kFirst), ElementsAre(1, 2, 3));
    EXPECT_EQ(TagOf(mended, kSecond), Pattern(8));
  }
}

// Edits a profile and, beside it, a plain map of what its tags must hold.
class EditedProfile {
 public:
  EditedProfile(uint32_t seed, uint32_t scale) : random_(seed), scale_(scale) {
    // Unaligned, adjacent, nested and partly overlapping tags all come up.
    std::vector<RawEntry> entries;
    for (icTagSignature tag = 1; tag <= kTags; ++tag) {
      // Offsets stay below 7 * scale and sizes reach at most scale, so each tag ends inside the 8
      // * scale bytes: at scale 16, by byte 127 of 128. A braced list is evaluated left to right,
      // so the offset is drawn before the size.
      entries.push_back({tag, Below(7 * scale), 1 + Below(scale)});
      model_[tag] = Pattern(entries.back().size, entries.back().offset);
    }
    profile_ = FromBytes(RawProfile(entries, 8 * scale));
  }

  void EditAtRandom() {
    const icTagSignature tag = 1 + Below(kTags);
    const Bytes data = Pattern(1 + Below(scale_), Below(251));
    // Tags that were removed are picked as well, so writes and resizes also have to create them.
    switch (Below(6)) {
      case 0:
        PutTag(profile_, tag, data);
        model_[tag] = data;
        return;
      case 1:
        return WritePart(tag, Below(scale_), data);
      case 2:
        EXPECT_EQ(CMSetProfileElementSize(profile_.get(), tag, data.size()), 0);
        // A vector grows with zeros, which is just what the profile must do with the new bytes.
        return model_[tag].resize(data.size());
      case 3:
        return Share(1 + Below(kTags), tag);
      case 4:
        // erase returns how many entries it removed, so the model itself tells whether the tag
        // existed.
        EXPECT_EQ(CMRemoveProfileElement(profile_.get(), tag), model_.erase(tag) ? 0 : -4200);
        return;
      default:
        // Asking for the header amid the edits must not disturb a tag, and the size stays a
        // multiple of four.
        EXPECT_EQ(HeaderOf(profile_).size % 4, 0U);
    }
  }

  bool Agrees() const {
    uint32_t count = 0;
    CMCountProfileElements(profile_.get(), &count);
    // The equal count rules out tags that the model lacks; the comparison covers the rest.
    return count == model_.size() && std::ranges::all_of(model_, [&](const auto& tag) {
             return TagOf(profile_, tag.first) == tag.second;
           });
  }

 private:
  static constexpr uint32_t kTags = 8;

  uint32_t Below(uint32_t limit) { return random_() % limit; }

  void WritePart(icTagSignature tag, uint32_t offset, const Bytes& data) {
    EXPECT_EQ(CMSetPartialProfileElement(profile_.get(), tag, offset, data.size(), data.data()), 0);
    Bytes& bytes = model_[tag];
    // The offset may lie past the tag's end. Writing 5 bytes at 14 into a tag of 10 gives 19, with
    // zeros at 10 to 13.
    bytes.resize(std::max(bytes.size(), offset + data.size()));
    std::ranges::copy(data, bytes.begin() + offset);
  }

  void Share(icTagSignature existing, icTagSignature tag) {
    if (!model_.contains(existing)) return;
    EXPECT_EQ(CMSetProfileElementReference(profile_.get(), existing, tag), 0);
    // The model copies the bytes, so a later write to either tag must not show in the other. Both
    // tags may be the same one, which must change nothing.
    model_[tag] = model_[existing];
  }

  std::mt19937 random_;
  uint32_t scale_;
  std::map<icTagSignature, Bytes> model_;
  Ref<CMProfile> profile_;
};

TEST(Elements, NoEditChangesAnotherTagAndNewBytesAreZero) {
  // The larger scales put the data into a file: while editing, and from the start.
  for (const auto& [scale, seeds] : {std::pair(16U, 200U), {120'000U, 3U}, {200'000U, 3U}}) {
    for (uint32_t seed = 0; seed < seeds; ++seed) {
      EditedProfile edited(seed, scale);
      for (int step = 0; step < 30; ++step) {
        edited.EditAtRandom();
        // Comparing after each step pins a failure to the edit that caused it.
        ASSERT_TRUE(edited.Agrees()) << "scale " << scale << ", seed " << seed << ", step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace lumivane::test
