/*
 * Runs profile searches over folders that each test fills itself, then compares the names of the
 * files found. The fixture holds one search and its result count; Found reads both, so whatever
 * starts or updates a search has to write count_ when the number of results may change. Searches
 * start either from a criteria record, through Start, or from an identifier that is built out of
 * an open profile and then also matched against a list of open profiles.
 */
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/big_endian_writer.h"
#include "tests/manager/discovery/profile_world.h"

namespace lumivane::test {
namespace {

using testing::ElementsAre;
using Change = std::function<void(icHeader&)>;

class Search : public ProfileWorld {
 protected:
  ~Search() override { CMDisposeProfileSearch(search_); }

  // Disposes of the previous search first, so that a test can start one after another, as the mask
  // loop does. The first call passes the initial null.
  CMStatus Start(const ProfileSearchRecord& criteria, void* refCon = nullptr) {
    CMDisposeProfileSearch(search_);
    return CMNewProfileSearch(&criteria, refCon, &count_, &search_);
  }

  // The names of the files, without their extensions.
  std::string Found() const {
    std::string names;
    FSSpec file;
    // Indexes start at 1. The stems are joined with no separator, so the expected string also
    // fixes the order of the results: files "0" and "1" must give "01".
    for (uint32_t index = 1; index <= count_; ++index) {
      EXPECT_EQ(CMSearchGetIndProfileFileSpec(search_, index, &file), kCMSuccess);
      names += fs::path(NameOf(MakeFileLocation(file))).stem();
    }
    // One past the count must fail, which ties count_ to what the search really holds. With no
    // results this asks for index 1.
    EXPECT_EQ(CMSearchGetIndProfileFileSpec(search_, count_ + 1, &file), kCMIndexOutOfRange);
    return names;
  }

  ProfileSearchRef search_ = nullptr;
  uint32_t count_ = 0;
};

// Of exactly the size that it needs.
class Identifier {
 public:
  // Asks for the size with a null buffer, then offers one byte too few, then exactly enough. For
  // the description "same" that is 149 bytes in all, so 148 is refused and 149 accepted. The last
  // step counts on the refused call leaving size as it was.
  explicit Identifier(CMProfileRef profile) {
    uint32_t size = 0;
    EXPECT_EQ(CMCreateProfileIdentifier(profile, nullptr, &size), kCMSuccess);
    // Junk, so that a part left unfilled shows.
    bytes_.assign(size--, 0xA5);
    EXPECT_EQ(CMCreateProfileIdentifier(profile, get(), &size), kCMBufferTooSmall);
    EXPECT_EQ(CMCreateProfileIdentifier(profile, get(), &++size), kCMSuccess);
  }

  // Points into bytes_, so tests can edit the identifier in place, and the pointer lasts only as
  // long as this object.
  CMProfileIdentifier* get() { return reinterpret_cast<CMProfileIdentifier*>(bytes_.data()); }
  size_t Size() const { return bytes_.size(); }

 private:
  Bytes bytes_;
};

TEST_F(Search, EachBitOfTheMaskSelectsByItsOwnField) {
  // Entry i alters only the fields that bit i is to select by. The last entry has no bit of its
  // own: it sets just the first attributes word, and must stay out of the results for bit 6, which
  // shows that both words are compared.
  const Change changes[] = {[](icHeader& h) { h.cmmType = 7; },
                            [](icHeader& h) { h.deviceClass = 7; },
                            [](icHeader& h) { h.dataSpace = 7; },
                            [](icHeader& h) { h.connectionSpace = 7; },
                            [](icHeader& h) { h.manufacturer = 7; },
                            [](icHeader& h) { h.model = 7; },
                            [](icHeader& h) { h.attributes[0] = h.attributes[1] = 7; },
                            [](icHeader& h) { h.flags = 7; },
                            [](icHeader& h) { h.attributes[0] = 7; }};
  for (size_t i = 0; i < std::size(changes); ++i) {
    icc::ProfileBuilder profile = Described(std::to_string(i));
    changes[i](profile.Header());
    Save(folder_ / std::to_string(i), profile);
  }
  for (uint32_t bit = 0; bit < 8; ++bit) {
    ASSERT_EQ(Start({7, 7, 7, 7, 7, 7, {7, 7}, 7, 1U << bit, nullptr}), kCMSuccess);
    EXPECT_EQ(Found(), std::to_string(bit));
  }
  // With no mask bits set nothing is compared, so all nine files come back, the ninth included.
  ASSERT_EQ(Start({}), kCMSuccess);
  EXPECT_EQ(Found(), "012345678");
}

TEST_F(Search, AnUpdateKeepsOrRenewsTheResultsEvenWhenTheCacheCannotBeStored) {
  const fs::path first = Add("a");
  ASSERT_EQ(Start({}), kCMSuccess);
  ASSERT_EQ(CMUpdateProfileSearch(search_, nullptr, &count_), kCMSuccess);
  EXPECT_EQ(Found(), "a");

  // A directory where the cache file belongs keeps the file from being written. The update must
  // still succeed from what is in the folders.
  fs::remove(cache_);
  fs::create_directory(cache_);
  ASSERT_EQ(CMUpdateProfileSearch(search_, nullptr, &count_), kCMSuccess);
  EXPECT_EQ(Found(), "a");
  // This overload of remove throws on a directory that isn't empty, so it also shows that nothing
  // was put inside.
  fs::remove(cache_);
  ASSERT_EQ(CMUpdateProfileSearch(search_, nullptr, &count_), kCMSuccess);
  EXPECT_EQ(Found(), "a");

  fs::remove(first);
  ASSERT_EQ(CMUpdateProfileSearch(search_, nullptr, &count_), kCMSuccess);
  EXPECT_EQ(Found(), "");
}

TEST_F(Search, AFilterExcludesAndServesOnlyOnce) {
  Add("a");
  Save(folder_ / "gray.icc", GrayProfile());
  ProfileSearchRecord criteria{};
  // A true result excludes the profile. The lambda has to be captureless to convert to a function
  // pointer, so the unwanted space reaches it through refCon.
  criteria.filter = [](CMProfileRef profile, void* space) -> CMBoolean {
    return GetProfileColorSpace(profile) == *static_cast<CMFourCC*>(space);
  };
  CMFourCC unwanted = kCMSpaceRGB;
  ASSERT_EQ(Start(criteria, &unwanted), kCMSuccess);
  // A search with a filter can't be updated, but the refusal leaves its results readable, as the
  // next check shows.
  EXPECT_EQ(CMUpdateProfileSearch(search_, nullptr, nullptr), kCMSearchOutOfDate);
  EXPECT_EQ(Found(), "gray");

  Ref<CMProfile> profile;
  EXPECT_EQ(CMSearchGetIndProfile(search_, 0, profile.Out()), kCMIndexOutOfRange);
  ASSERT_EQ(CMSearchGetIndProfile(search_, 1, profile.Out()), kCMSuccess);
  EXPECT_EQ(GetProfileColorSpace(profile.get()), kCMSpaceGray);
}

TEST_F(Search, WhatIsNoSearchIsRefused) {
  uint64_t junk = 0;
  // Beside null and a misaligned pointer, the references tried are the addresses of these three
  // elements: readable memory whose first word is null, points to a zero, or is misaligned.
  // Disposal returns no status, so there the test is that it comes back at all.
  void* objects[] = {nullptr, &junk, reinterpret_cast<char*>(&junk) + 1};
  for (void* reference :
       std::initializer_list<void*>{nullptr, objects[2], objects, objects + 1, objects + 2}) {
    const auto search = static_cast<ProfileSearchRef>(reference);
    EXPECT_EQ(CMUpdateProfileSearch(search, nullptr, nullptr), kCMInvalidSearch);
    CMDisposeProfileSearch(search);
  }
}

icc::ProfileBuilder Calibrated(std::string_view description, uint16_t year) {
  // The ten zero bytes are the month, day, hours, minutes and seconds, two bytes each.
  const Bytes date = BigEndianWriter().TagType(kCMTypeDateTime).U16(year).Zeros(10).Finish();
  return WideProfile().Describe(description).Set(kCMTagCalibrationDate, date);
}

TEST_F(Search, AProfileIsFoundByItsOwnIdentifierWithOrWithoutACalibrationDate) {
  // As long as a real date, so only its type signature makes it unreadable. The identifier must
  // then hold a zero date, as if the tag were absent.
  const Bytes badDate = BigEndianWriter().TagType(kCMTypeXYZ).Zeros(12).Finish();
  const struct {
    const char* name;
    icc::ProfileBuilder profile;
    uint16_t year;  // What the identifier holds.
  } cases[] = {{"calibrated", Calibrated("calibrated", 1999), 1999},
               {"plain", Described("plain"), 0},
               {"unreadable", Described("unreadable").Set(kCMTagCalibrationDate, badDate), 0}};
  for (const auto& c : cases) Save(folder_ / c.name, c.profile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<CMProfile> profile = OpenProfileAtPath((folder_ / c.name).native());
    Identifier identifier(profile.get());
    const CMDateTime date = identifier.get()->calibrationDate;
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month | date.day | date.hour | date.minute | date.second, 0);

    CMProfileRef found = nullptr;
    // Goes in as the room in the result array and comes back as the number of matches.
    uint32_t count = 1;
    const CMProfileRef list[] = {profile.get()};
    ASSERT_EQ(CMProfileIdentifierListSearch(identifier.get(), list, 1, &count, &found), kCMSuccess);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(found, profile.get());
    // The folder search overwrites search_ without going through Start, so the search of the
    // previous case has to be released here.
    CMDisposeProfileSearch(search_);
    ASSERT_EQ(CMProfileIdentifierFolderSearch(identifier.get(), &count_, &search_), kCMSuccess);
    EXPECT_EQ(Found(), c.name);
  }
}

TEST_F(Search, AnIdentifierMatchesByWhatItHolds) {
  const auto calibrated = Calibrated;
  icc::ProfileBuilder later = calibrated("same", 2001);
  // Differs from the first profile only in the creation date in its header, and so stays unmatched
  // through all the loosening below.
  ++later.Header().date.second;
  const icc::ProfileBuilder builders[] = {calibrated("same", 2001), calibrated("same", 2002),
                                          calibrated("sane", 2001), Described("same"), later};
  // Keeps the profiles open while the plain list borrows their references.
  std::vector<Ref<CMProfile>> owners;
  std::vector<CMProfileRef> profiles;
  for (const auto& builder : builders) {
    const fs::path file = Save(folder_ / std::to_string(owners.size()), builder);
    profiles.push_back(owners.emplace_back(OpenProfileAtPath(file.native())).get());
  }
  Identifier identifier(profiles[0]);
  // 144 fixed bytes, then the text with its terminator, five bytes here.
  EXPECT_EQ(identifier.Size(), 144 + sizeof "same");
  const auto matches = [&](uint32_t capacity = 5) {
    std::vector<CMProfileRef> found(capacity);
    EXPECT_EQ(CMProfileIdentifierListSearch(identifier.get(), profiles.data(), profiles.size(),
                                            &capacity, found.data()),
              kCMSuccess);
    found.resize(capacity);
    return found;
  };
  EXPECT_THAT(matches(), ElementsAre(profiles[0]));
  ASSERT_EQ(CMProfileIdentifierFolderSearch(identifier.get(), &count_, &search_), kCMSuccess);
  EXPECT_EQ(Found(), "0");

  // Zeroing a part of the identifier stops it from being compared. Without the calibration date,
  // the 2002 profile matches too. The one with no date tag still doesn't, because its file is
  // smaller and the header holds the size.
  identifier.get()->calibrationDate = {};
  EXPECT_THAT(matches(), ElementsAre(profiles[0], profiles[1]));
  // Lets in "sane", which is as long as "same" and so gives a file of the same size.
  identifier.get()->descriptionLength = 0;
  EXPECT_EQ(matches().size(), 3);
  // Only the size is ignored now, which lets in the profile without a date tag. The rest of the
  // header still counts, so four match and not five.
  identifier.get()->header.size = 0;
  EXPECT_EQ(matches().size(), 4);
  // Four match, but the search stops at the room it is given.
  EXPECT_EQ(matches(2).size(), 2);

  // The search has its own copy of the identifier.
  fs::rename(folder_ / "0", folder_ / "moved");
  // The identifier has been loosened since the search began. Had the search followed those edits,
  // it would now find four files; it finds one, under its new name.
  ASSERT_EQ(CMUpdateProfileSearch(search_, nullptr, &count_), kCMSuccess);
  EXPECT_EQ(Found(), "moved");
}

}  // namespace
}  // namespace lumivane::test
