// Asks CMMakeProfile for profiles, and looks at what it made.
#pragma once

#include <map>
#include <variant>

#include "tests/support/profiles.h"

namespace lumivane::test {

// Nothing leaves the key out.
using Value = std::variant<std::monostate, int64_t, double, std::string, Bytes, PXDictionaryRef>;
using Keys = std::map<std::string, Value>;

// `keys` is taken by value, so the left operand stays as it was, and on a shared key the change
// wins: kDisplay + Keys{{"gammaR", 1.8}} differs from kDisplay in that entry alone. A change to
// std::monostate keeps the key in the map with nothing as its value.
inline Keys operator+(Keys keys, const Keys& changes) {
  for (const auto& [key, value] : changes) keys[key] = value;
  return keys;
}

inline const Keys kDisplay = {{"profileType", "displayRGB"},
                              {"phosphorSet", "sRGB"},
                              {"whiteTemp", 6500},
                              {"gammaR", 2.2},
                              {"gammaG", 2.2},
                              {"gammaB", 2.2}};
inline const Keys kKnownDisplay = {{"profileType", "displayID"}, {"displayID", 7}};

// Gives the display of kKnownDisplay these members as its identification data.
inline void InstallDisplay(const std::string& information) {
  // `information` is the inside of a JSON object, without its braces, and is pasted in unescaped.
  // Empty text gives {"Information": {}}.
  const std::string json = "{\"Information\": {" + information + "}}";
  // The 7 in the file's name has to match the displayID in kKnownDisplay.
  WriteFile(Root() / "preferences/user/Displays/7.json", ViewBytes(json.data(), json.size()));
}

// The three numbers are not compared with the size of `data`, so a test can also describe a table
// that its data does not fit.
inline Keys TableKeys(int channels, int entries, int entrySize, const Bytes& data) {
  return {{"tableChans", channels},
          {"tableEntries", entries},
          {"tableEntrySize", entrySize},
          {"tableData", data}};
}

inline Ref<PXDictionary> Dictionary(const Keys& keys) {
  struct {
    PXObjectRef operator()(std::monostate) { return nullptr; }
    PXObjectRef operator()(int64_t value) { return PXNumberFromInteger(value); }
    PXObjectRef operator()(double value) { return PXNumberFromReal(value); }
    PXObjectRef operator()(const std::string& text) { return PXStringFromUTF8(text.c_str()); }
    PXObjectRef operator()(const Bytes& data) { return PXDataFromBytes(data.data(), data.size()); }
    PXObjectRef operator()(PXDictionaryRef dictionary) { return PXRetain(dictionary); }
  } makeObject;
  auto dictionary = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  for (const auto& [key, value] : keys) {
    // Whatever the type, the loop owns one reference to `object`: it is either newly made or, for
    // a dictionary, retained by the visitor. That is what the release below gives up.
    PXObjectRef object = std::visit(makeObject, value);
    PXDictionaryPut(dictionary.get(), key.c_str(), object);
    PXRelease(object);
  }
  return dictionary;
}

// A profile that is passed in is changed in place and handed back. The default is evaluated anew
// at each call.
inline Ref<CMProfile> Made(const Keys& keys, Ref<CMProfile> profile = EmptyProfile()) {
  EXPECT_EQ(CMMakeProfile(profile.get(), Dictionary(keys).get()), 0);
  return profile;
}

inline std::vector<std::string> TagNames(const Ref<CMProfile>& profile) {
  std::vector<std::string> names;
  icTagSignature tag = 0;
  // Elements are counted from 1, and the first status other than 0 ends the list: with two tags
  // the indexes asked for are 1, 2 and 3.
  while (CMGetIndProfileElementInfo(profile.get(), names.size() + 1, &tag, nullptr, nullptr) == 0) {
    names.push_back(FourCCText(tag));
  }
  return names;
}

// Besides the status, this checks that a refused request leaves no tag behind in the profile.
inline void ExpectRefused(const Keys& keys) {
  const Ref<CMProfile> profile = EmptyProfile();
  EXPECT_EQ(CMMakeProfile(profile.get(), Dictionary(keys).get()), kCMBadParameter);
  EXPECT_THAT(TagNames(profile), testing::IsEmpty());
}

inline std::string DescriptionOf(const Ref<CMProfile>& profile) {
  Ref<PXString> text;
  EXPECT_EQ(CMCopyProfileDescriptionString(profile.get(), text.Out()), 0);
  return text ? PXStringUTF8(text.get()) : "";
}

}  // namespace lumivane::test
