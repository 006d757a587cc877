// Every exported call, from a careless caller's side: missing pointers, zero and absurd counts,
// buffers that are empty or too small. Each must answer the status that its header gives, leave
// its outputs as the header says, and neither crash nor leak.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/objects/handles.h"
#include "tests/services/synthesis/requests.h"
#include "tests/support/processes.h"
#include "tests/support/profiles.h"
#include "tests/support/worlds.h"

// The sanitizers' allocator ends the process for a request that cannot be met, where the C
// library's answers NULL; the absurd sizes below must see what a caller sees.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  // The sanitizer's runtime calls this by name at start-up and nothing in the program does, hence
  // the C linkage, the default visibility and the used attribute. Without them the function could
  // be hidden or dropped, and a request for SIZE_MAX bytes would end the whole run.
  return "allocator_may_return_null=1";
}

namespace lumivane::test {
namespace {

// What a row answers when an output that must be NULL or zero after a failure is not.
constexpr CMStatus kOutputLeftSet = 1;

template <class T>
T Junk() {
  // Both forms carry 0x40, a value that is neither NULL nor zero. A call that fails without
  // touching its output therefore leaves this value behind, and Cleared can tell that from an
  // output that was really reset.
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(uintptr_t{0x40});
  } else {
    return T(0x40);
  }
}

// `status`, unless it is a failure that left `output` set.
template <class T>
CMStatus Cleared(CMStatus status, const T& output) {
  // The output comes by reference because the call that sets it is often written in the same
  // argument list: it is read here, after that call has ended, where a copy might have been taken
  // before. Success passes through without a look at the output. Calls can be nested for several
  // outputs: Cleared(Cleared(status, a), b) gives 1 if the call failed and either a or b is still
  // set, because 1 is itself a failure and stays one.
  return status != kCMSuccess && output != T{} ? kOutputLeftSet : status;
}

// Accepts each command and leaves the size alone, so its caller sees all of the bytes taken.
// Serves the rows in which the procedure must be good and something else is at fault.
CMCallbackStatus Swallow(FlattenCommand, int32_t*, void*, void*) { return 0; }
// Reports success yet sets the size of a write to 0. CMFlattenProfile must take that for the end
// of the data and answer kCMEndOfData, and not offer the same bytes again and again.
CMCallbackStatus TakeNothing(FlattenCommand command, int32_t* size, void*, void*) {
  if (command == kFlattenWrite) *size = 0;
  return 0;
}
CMCallbackStatus NoProfile(ProfileIterationInfo*, void*) { return 0; }
CMCallbackStatus NoCMM(CMMInfo*, void*) { return 0; }
CMCallbackStatus NoDevice(DeviceRecord*, void*) { return 0; }
CMCallbackStatus NoDeviceProfile(DeviceRecord*, ScopedDeviceProfileEntry*, void*) { return 0; }
void Ignore(const char*, PXDictionaryRef, void*) {}
// Answers its input, so that a function object built on it can be checked against the value put
// in: 0.25 must come back as 0.25.
float Identity(float input, void*) { return input; }

// One row of a table: the label that a wrong answer prints, the status that is due, and the call
// itself. The call is kept as a closure and is not made until RunTable reaches the row, so it sees
// the variables it captured by reference as the rows before have left them.
struct Case {
  const char* call;
  CMStatus expected;
  std::function<CMStatus()> run;
};

// Runs the rows from top to bottom and goes on after a wrong answer, so that one run shows all the
// rows that fail. The order of rows matters in some tables, because their closures share variables
// such as a set whose key index an earlier row has changed.
void RunTable(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
  }
}

// The counterpart of Case for calls that return a pointer, a number or a truth value in place of a
// status: the closure makes the call and compares the answer itself.
struct Answer {
  const char* call;
  std::function<bool()> holds;
};

constexpr DeviceScope kPrinterScope{kPXCurrentUser, kPXCurrentHost};

// Each test registers its own devices.
class CarelessCaller : public EmptyWorld {
 protected:
  // Members are built in the order in which they are declared, so the profile must come before the
  // world that is made from it. The fixture holds its own reference to each object and the
  // accessors below lend them without another, which is what lets tests demand a count of exactly
  // 1 for key_ after calls that had to ignore it.
  Ref<CMProfile> rgb_ = FromBytes(MatrixProfile().Build());
  Ref<CMProfile> named_ = FromBytes(NamedColorProfile().Build());
  test::World world_ = WorldBetween(rgb_.get(), rgb_.get());
  Ref<PXString> key_ = Ref<PXString>::Adopt(PXStringFromUTF8("key"));
  // An object of another type, where a profile or a world belongs.
  Ref<PXNumber> stranger_ = Ref<PXNumber>::Adopt(PXNumberFromInteger(7));

  // Printer 5, with names but no profiles; answers the names.
  Ref<PXDictionary> RegisterPrinter() {
    // Returned because the device table needs a dictionary of names that is valid, for rows whose
    // fault lies elsewhere. The checks here are EXPECT and not ASSERT, as a function that returns
    // a value cannot use the latter. Printer 5 then exists for the rest of the test, which rows
    // such as registering it twice depend on.
    const Ref<PXDictionary> names = Ref<PXDictionary>::Adopt(PXDictionaryNew());
    EXPECT_EQ(PXDictionaryPut(names.get(), "en", key_.get()), kCMSuccess);
    EXPECT_EQ(CMRegisterColorDevice(kCMDevicePrinter, 5, names.get(), &kPrinterScope), kCMSuccess);
    return names;
  }

  CMProfileRef Rgb() { return rgb_.get(); }
  CMProfileRef Named() { return named_.get(); }
  CMColorWorld Matcher() { return world_.get(); }
  // A live object behind a reference of the wrong type: the pointer is not NULL and leads to a
  // real object, so the call must find out what kind of object it has been given.
  CMProfileRef NotAProfile() { return reinterpret_cast<CMProfileRef>(stranger_.get()); }
  CMColorWorld NotAWorld() { return reinterpret_cast<CMColorWorld>(stranger_.get()); }
};

// Absent from the profiles that these tests build, so that a lookup fails for want of the tag. The
// same value also serves as an unknown colour space, use and suite, and as a tag that the refused
// setters must not create.
constexpr icTagSignature kMissingTag = LUMIVANE_FOURCC('z', 'z', 'z', 'z');

// NULL is not a mistake everywhere: CMCopyProfile without a result and CMGetProfileLocation
// without a record must succeed, while a missing source, size or procedure must not. Rows that
// begin with Junk check that a failed call has reset its output, and not just that its status is
// right.
TEST_F(CarelessCaller, ProfileCallsRefuseMissingAndForeignArguments) {
  // Kind 99 is none that the library knows. Opening from it answers kCMInvalidProfile, where a
  // known kind that leads to nothing, such as the missing file or the empty buffer, answers
  // kCMBadLocation.
  CMProfileLocation nowhere{};
  nowhere.kind = 99;
  CMProfileLocation path{};
  path.kind = kLocationPath;
  std::strcpy(path.body.path, "/nonexistent/profile.icc");
  uint8_t none[4] = {};
  CMProfileLocation empty{};
  empty.kind = kLocationBuffer;
  empty.body.buffer = {none, 0};
  uint32_t count = 0;
  CMBoolean flag = 0;
  uint8_t digest[16];
  CMProfileLocation location{};
  RunTable({
      {"CMOpenProfile without a result", kCMBadParameter,
       [&] { return CMOpenProfile(nullptr, &path); }},
      {"CMOpenProfile without a location", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMOpenProfile(&out, nullptr), out);
       }},
      {"CMOpenProfile of an unknown kind", kCMInvalidProfile,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMOpenProfile(&out, &nowhere), out);
       }},
      {"CMOpenProfile of a missing file", kCMBadLocation,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMOpenProfile(&out, &path), out);
       }},
      {"CMOpenProfile of an empty buffer", kCMBadLocation,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMOpenProfile(&out, &empty), out);
       }},
      {"CMNewProfile without a result", kCMBadParameter,
       [&] { return CMNewProfile(nullptr, nullptr); }},
      {"CMCopyProfile without a source", kCMInvalidProfile,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMCopyProfile(&out, nullptr, nullptr), out);
       }},
      {"CMCopyProfile to nowhere", kCMSuccess,
       [&] { return CMCopyProfile(nullptr, nullptr, Rgb()); }},
      {"CMNewProfile at a location of an unknown kind", kCMInvalidProfile,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMNewProfile(&out, &nowhere), out);
       }},
      {"CMFlattenProfile into a procedure that takes nothing", kCMEndOfData,
       [&] { return CMFlattenProfile(Rgb(), 0, TakeNothing, nullptr, nullptr); }},
      {"CMCopyProfile of a stranger", kCMInvalidProfile,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMCopyProfile(&out, nullptr, NotAProfile()), out);
       }},
      {"CMUpdateProfile", kCMInvalidProfile, [&] { return CMUpdateProfile(nullptr); }},
      {"CMPreventProfileUpdate", kCMInvalidProfile,
       [&] { return CMPreventProfileUpdate(NotAProfile()); }},
      {"CMCloseProfile", kCMInvalidProfile, [&] { return CMCloseProfile(nullptr); }},
      {"CMCloneProfileRef", kCMInvalidProfile, [&] { return CMCloneProfileRef(NotAProfile()); }},
      {"CMGetProfileRefCount without a result", kCMBadParameter,
       [&] { return CMGetProfileRefCount(Rgb(), nullptr); }},
      {"CMGetProfileRefCount of a stranger", kCMInvalidProfile,
       [&] { return CMGetProfileRefCount(NotAProfile(), &count); }},
      {"CMProfileModified", kCMBadParameter, [&] { return CMProfileModified(Rgb(), nullptr); }},
      {"NCMGetProfileLocation without a size", kCMBadParameter,
       [&] { return NCMGetProfileLocation(Rgb(), &location, nullptr); }},
      {"NCMGetProfileLocation into no bytes", kCMBadLocation,
       [&] {
         uint32_t size = 0;
         return NCMGetProfileLocation(Rgb(), &location, &size);
       }},
      {"CMGetProfileLocation into no record", kCMSuccess,
       [&] { return CMGetProfileLocation(Rgb(), nullptr); }},
      {"CMFlattenProfile without a procedure", kCMBadParameter,
       [&] { return CMFlattenProfile(Rgb(), 0, nullptr, nullptr, &flag); }},
      {"CMFlattenProfile of a stranger", kCMInvalidProfile,
       [&] { return CMFlattenProfile(NotAProfile(), 0, Swallow, nullptr, nullptr); }},
      {"NCMUnflattenProfile without a target", kCMBadParameter,
       [&] { return NCMUnflattenProfile(nullptr, Swallow, nullptr, nullptr); }},
      {"NCMUnflattenProfile without a procedure", kCMBadParameter,
       [&] { return NCMUnflattenProfile(&location, nullptr, nullptr, nullptr); }},
      {"CMGetProfileMD5", kCMBadParameter, [&] { return CMGetProfileMD5(Rgb(), nullptr); }},
      {"CMGetProfileMD5 of a stranger", kCMInvalidProfile,
       [&] { return CMGetProfileMD5(NotAProfile(), digest); }},
  });
  // These getters answer an object and have no status to return, so NULL is the whole report of a
  // failure. The setters answer nothing at all; for them the test can look at the side effect
  // alone, which is the count below.
  EXPECT_EQ(CMProfileCopyICCData(nullptr, nullptr), nullptr);
  EXPECT_EQ(CMProfileCopyICCData(nullptr, NotAProfile()), nullptr);
  EXPECT_EQ(_CMProfileGetProperty(nullptr, key_.get()), nullptr);
  EXPECT_EQ(_CMProfileGetProperty(Rgb(), nullptr), nullptr);
  _CMProfileSetProperty(nullptr, key_.get(), key_.get());
  _CMProfileSetProperty(Rgb(), nullptr, key_.get());
  // A count above 1 would mean that one of the refused setters had kept a reference to its key or
  // its value, both of which are this object.
  EXPECT_EQ(PXReferenceCount(key_.get()), 1u);
}

// Elements are numbered from 1, so index 0 is refused like one past the end. The getters accept
// NULL for both size and data and answer kCMSuccess if the tag is there; the setters take neither
// 0 bytes nor a NULL source. Signature 0 counts as a bad parameter, not as a tag that is missing.
TEST_F(CarelessCaller, ElementCallsRefuseMissingArgumentsAndAbsurdSizes) {
  const CMProfileRef p = Rgb();
  uint8_t data[16] = {};
  uint32_t size = sizeof data;
  uint32_t count = 0;
  icTagSignature tag = 0;
  CMBoolean found = 0;
  uint32_t before = 0;
  // Taken before the table so that a setter which fails but still leaves a tag behind, or takes
  // one away, shows up as a different count.
  ASSERT_EQ(CMCountProfileElements(p, &before), kCMSuccess);
  RunTable({
      {"CMGetProfileHeader", kCMBadParameter, [&] { return CMGetProfileHeader(p, nullptr); }},
      {"CMSetProfileHeader", kCMBadParameter, [&] { return CMSetProfileHeader(p, nullptr); }},
      {"CMProfileElementExists of signature 0", kCMBadParameter,
       [&] { return CMProfileElementExists(p, 0, &found); }},
      {"CMProfileElementExists of a stranger", kCMInvalidProfile,
       [&] { return CMProfileElementExists(NotAProfile(), kCMTagRedCurve, &found); }},
      {"CMCountProfileElements", kCMBadParameter,
       [&] { return CMCountProfileElements(p, nullptr); }},
      {"CMGetIndProfileElementInfo at 0", kCMIndexOutOfRange,
       [&] { return CMGetIndProfileElementInfo(p, 0, &tag, &size, &found); }},
      {"CMGetIndProfileElementInfo past the end", kCMIndexOutOfRange,
       [&] { return CMGetIndProfileElementInfo(p, UINT32_MAX, nullptr, nullptr, nullptr); }},
      {"CMGetProfileElement of a missing tag", kCMTagNotFound,
       [&] { return CMGetProfileElement(p, kMissingTag, &size, data); }},
      {"CMGetProfileElement without size or data", kCMSuccess,
       [&] { return CMGetProfileElement(p, kCMTagRedCurve, nullptr, nullptr); }},
      {"CMGetPartialProfileElement past the end", kCMIndexOutOfRange,
       [&] {
         // Offset and size are both 4294967295. Their sum, 8589934590, does not fit 32 bits and
         // would wrap to 4294967294, so a bound checked against a 32-bit sum would prove nothing.
         uint32_t all = UINT32_MAX;
         return CMGetPartialProfileElement(p, kCMTagRedCurve, UINT32_MAX, &all, data);
       }},
      {"CMGetPartialProfileElement without size or data", kCMSuccess,
       [&] { return CMGetPartialProfileElement(p, kCMTagRedCurve, 0, nullptr, nullptr); }},
      {"CMGetIndProfileElement at 0", kCMIndexOutOfRange,
       [&] { return CMGetIndProfileElement(p, 0, &size, data); }},
      {"CMSetProfileElement of no bytes", kCMBadParameter,
       [&] { return CMSetProfileElement(p, kMissingTag, 0, data); }},
      {"CMSetProfileElement without data", kCMBadParameter,
       [&] { return CMSetProfileElement(p, kMissingTag, 4, nullptr); }},
      {"CMSetProfileElement of signature 0", kCMBadParameter,
       [&] { return CMSetProfileElement(p, 0, 4, data); }},
      {"CMSetPartialProfileElement of no bytes", kCMBadParameter,
       [&] { return CMSetPartialProfileElement(p, kMissingTag, 0, 0, data); }},
      {"CMSetPartialProfileElement without data", kCMBadParameter,
       [&] { return CMSetPartialProfileElement(p, kMissingTag, 0, 4, nullptr); }},
      {"CMSetPartialProfileElement of signature 0", kCMBadParameter,
       [&] { return CMSetPartialProfileElement(p, 0, 0, 4, data); }},
      {"CMSetIndProfileElement at 0", kCMIndexOutOfRange,
       [&] { return CMSetIndProfileElement(p, 0, 4, data); }},
      {"CMSetIndProfileElement past the end", kCMIndexOutOfRange,
       [&] { return CMSetIndProfileElement(p, 1000, 4, data); }},
      {"CMSetProfileElementSize of 0", kCMBadParameter,
       [&] { return CMSetProfileElementSize(p, kCMTagRedCurve, 0); }},
      {"CMSetProfileElementReference to a missing tag", kCMTagNotFound,
       [&] { return CMSetProfileElementReference(p, kMissingTag, kFirst); }},
      {"CMSetProfileElementReference of signature 0", kCMBadParameter,
       [&] { return CMSetProfileElementReference(p, kCMTagRedCurve, 0); }},
      {"CMRemoveProfileElement of a missing tag", kCMTagNotFound,
       [&] { return CMRemoveProfileElement(p, kMissingTag); }},
      {"CMRemoveProfileElement of a stranger", kCMInvalidProfile,
       [&] { return CMRemoveProfileElement(NotAProfile(), kCMTagRedCurve); }},
  });
  // None of the failures changed the profile.
  ASSERT_EQ(CMCountProfileElements(p, &count), kCMSuccess);
  EXPECT_EQ(count, before);

  // A tag that cannot be held leaves an empty one behind, as the header says.
  const Ref<CMProfile> other = EmptyProfile();
  // The write would end at 4294967294 + 4 = 4294967298, two bytes beyond 2^32; a 32-bit sum would
  // wrap to 2 and look small. The answer must be kCMOutOfMemory. A separate profile takes the
  // call, since this failure does add a tag.
  EXPECT_EQ(CMSetPartialProfileElement(other.get(), kFirst, UINT32_MAX - 1, 4, data),
            kCMOutOfMemory);
  // With NULL for the data the call reports the size alone: success shows that the tag is there,
  // and 0 that it holds nothing.
  ASSERT_EQ(CMGetProfileElement(other.get(), kFirst, &size, nullptr), kCMSuccess);
  EXPECT_EQ(size, 0u);
  // Several of the refused setters named this tag, and it must still be absent. Asking about an
  // absent tag is itself a success, with the answer in the flag.
  EXPECT_EQ(CMProfileElementExists(p, kMissingTag, &found), kCMSuccess);
  EXPECT_FALSE(found);
}

// ASCII text is counted in bytes with its terminator, so the count for "abc" must be 4 and 3 is
// refused; Unicode is counted in 16-bit units. The smallest capacities differ as well: 0 bytes and
// 1 unit are refused here, while the test of exact buffers further down gets success for 1 byte
// and for 2 units.
TEST_F(CarelessCaller, TextCallsRefuseMissingArgumentsAndEmptyBuffers) {
  const CMProfileRef p = Rgb();
  char ascii[8];
  uint16_t unicode[8];
  uint16_t script = 0;
  RunTable({
      {"CMGetProfileDescriptions of no form", kCMBadParameter,
       [&] {
         // All the outputs are NULL, so nothing has been asked for; that is refused and not taken
         // for an empty success.
         return CMGetProfileDescriptions(p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       }},
      {"CMGetProfileDescriptions into no ASCII bytes", kCMBadParameter,
       [&] {
         uint32_t none = 0;
         return CMGetProfileDescriptions(p, ascii, &none, nullptr, nullptr, nullptr, nullptr);
       }},
      {"CMGetProfileDescriptions into one Unicode unit", kCMBadParameter,
       [&] {
         uint32_t one = 1;
         return CMGetProfileDescriptions(p, nullptr, nullptr, nullptr, nullptr, unicode, &one);
       }},
      {"CMGetProfileDescriptions of a stranger", kCMInvalidProfile,
       [&] {
         uint32_t room = sizeof ascii;
         return CMGetProfileDescriptions(NotAProfile(), ascii, &room, nullptr, nullptr, nullptr,
                                         nullptr);
       }},
      {"CMGetScriptProfileDescription", kCMBadParameter,
       [&] { return CMGetScriptProfileDescription(p, nullptr, &script); }},
      {"CMCopyProfileDescriptionString", kCMBadParameter,
       [&] { return CMCopyProfileDescriptionString(p, nullptr); }},
      {"CMSetProfileDescriptions of an unterminated text", kCMBadParameter,
       [&] { return CMSetProfileDescriptions(p, "abc", 3, nullptr, 0, nullptr, 0); }},
      {"CMSetProfileDescriptions of a stranger", kCMInvalidProfile,
       [&] { return CMSetProfileDescriptions(NotAProfile(), "abc", 4, nullptr, 0, nullptr, 0); }},
      {"CMCopyProfileLocalizedString of a missing tag", kCMTagNotFound,
       [&] {
         // Both outputs start as NULL, and the check is that a failed lookup has not stored half
         // an answer, say a locale without its text. The outer Cleared also carries on a 1 that
         // the inner one has found.
         PXStringRef locale = nullptr;
         PXStringRef text = nullptr;
         const CMStatus status =
             CMCopyProfileLocalizedString(p, kMissingTag, nullptr, &locale, &text);
         return Cleared(Cleared(status, locale), text);
       }},
      {"CMCopyProfileLocalizedStringNoOB of a missing tag", kCMTagNotFound,
       [&] {
         uint32_t length = 0;
         void* text = nullptr;
         return CMCopyProfileLocalizedStringNoOB(p, kMissingTag, nullptr, nullptr, &length, &text);
       }},
      {"CMCopyProfileLocalizedStringDictionary of a missing tag", kCMTagNotFound,
       [&] {
         PXDictionaryRef out = Junk<PXDictionaryRef>();
         return Cleared(CMCopyProfileLocalizedStringDictionary(p, kMissingTag, &out), out);
       }},
      {"CMSetProfileLocalizedStringDictionary of a stranger", kCMInvalidProfile,
       [&] { return CMSetProfileLocalizedStringDictionary(NotAProfile(), kFirst, nullptr); }},
  });
  // There is no status for a locale that cannot be used, so a missing, an empty and a foreign one
  // all answer script code 0.
  EXPECT_EQ(ScriptCodeFromLocaleNoOB(nullptr), 0);
  EXPECT_EQ(ScriptCodeFromLocaleNoOB(""), 0);
  EXPECT_EQ(ScriptCodeFromLocale(nullptr), 0);
  EXPECT_EQ(ScriptCodeFromLocale(reinterpret_cast<PXStringRef>(stranger_.get())), 0);
}

TEST_F(CarelessCaller, InformationAndNamedColourCallsRefuseMissingArguments) {
  // A Pascal string: the first byte is the length, 5, and the five characters of None! follow. 256
  // bytes hold the longest such string, 255 characters and their length byte.
  uint8_t name[256] = {5, 'N', 'o', 'n', 'e', '!'};
  uint32_t index = 0;
  CMColor device, pcs;
  uint16_t entries = 0;
  uint16_t table[4];
  RunTable({
      {"CMGetProfileTransformInfo of direction 0", kCMBadParameter,
       [&] { return CMGetProfileTransformInfo(Rgb(), 0, nullptr, nullptr, nullptr, nullptr); }},
      {"CMGetProfileTransformInfo of a stranger", kCMInvalidProfile,
       [&] {
         return CMGetProfileTransformInfo(NotAProfile(), kCMTransformDeviceToPCS, nullptr, nullptr,
                                          nullptr, nullptr);
       }},
      {"CMGetProfileGamma of a table without its count", kCMBadParameter,
       [&] {
         // The table is given, and the count that would state its capacity is NULL, so the call
         // cannot know how much it may write.
         return CMGetProfileGamma(Rgb(), nullptr, nullptr, table, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
       }},
      {"CMGetProfileGamma of a stranger", kCMInvalidProfile,
       [&] {
         return CMGetProfileGamma(NotAProfile(), nullptr, &entries, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr);
       }},
      {"CMGetLumivaneVersion", kCMBadParameter, [&] { return CMGetLumivaneVersion(nullptr); }},
      {"CMGetNamedColorInfo of another class", kCMInvalidProfile,
       [&] {
         // Set to 7 so that a call which fails without resetting its outputs is caught. The
         // profile is a valid one, but a matrix profile and no named colour profile, so it is its
         // class that the call refuses.
         uint32_t channels = 7, colours = 7;
         const CMStatus status =
             CMGetNamedColorInfo(Rgb(), &channels, nullptr, nullptr, &colours, nullptr, nullptr);
         return Cleared(Cleared(status, channels), colours);
       }},
      {"CMGetNamedColorName at 0", kCMBadParameter,
       [&] { return CMGetNamedColorName(Named(), 0, name); }},
      {"CMGetNamedColorName without a buffer", kCMBadParameter,
       [&] { return CMGetNamedColorName(Named(), 1, nullptr); }},
      {"CMGetNamedColorName past the end", kCMNamedColorNotFound,
       [&] { return CMGetNamedColorName(Named(), UINT32_MAX, name); }},
      {"CMGetNamedColorIndex of an unknown name", kCMNamedColorNotFound,
       [&] { return CMGetNamedColorIndex(Named(), name, &index); }},
      {"CMGetNamedColorIndex without a name", kCMBadParameter,
       [&] { return CMGetNamedColorIndex(Named(), nullptr, &index); }},
      {"CMGetIndNamedColorValue past the end", kCMNamedColorNotFound,
       [&] {
         device.words[0] = pcs.words[0] = 7;
         const CMStatus status = CMGetIndNamedColorValue(Named(), 99, &device, &pcs);
         return Cleared(Cleared(status, device.words[0]), pcs.words[0]);
       }},
      {"CMGetNamedColorValue without a name", kCMBadParameter,
       [&] { return CMGetNamedColorValue(Named(), nullptr, &device, &pcs); }},
  });
}

// A matching call tells which argument is at fault: a missing or foreign world is kCMBadParameter,
// but a bad source or destination bitmap has a status of its own. A foreign profile is also
// kCMBadParameter when a world is made from two profiles, where the profile calls themselves
// answer kCMInvalidProfile.
TEST_F(CarelessCaller, WorldCallsRefuseMissingArgumentsAndBitmapsThatDoNotFit) {
  CMColor colours[2] = {};
  uint8_t result[1];
  uint8_t pixels[16] = {};
  // All these records lie over the same 16 bytes. The good one, 2 x 2 pixels of 4 bytes with rows
  // of 8, fills them exactly; the bad ones differ from it in a single field, so that this field is
  // what the call refuses.
  const auto bitmap = [&](int32_t width, int32_t height, int32_t rowBytes) {
    return CMBitmap{pixels, width, height, rowBytes, 32, kCMLayoutRGBA8, 0, 0};
  };
  CMBitmap good = bitmap(2, 2, 8);
  CMProfileLocation none{};
  ProfileSet empty;
  Sequence one({MatrixProfile()});
  RunTable({
      {"NCWNewColorWorld without a result", kCMBadParameter,
       [&] { return NCWNewColorWorld(nullptr, Rgb(), Rgb()); }},
      {"NCWNewColorWorld of a stranger", kCMBadParameter,
       [&] {
         CMColorWorld out = Junk<CMColorWorld>();
         return Cleared(NCWNewColorWorld(&out, NotAProfile(), Rgb()), out);
       }},
      {"NCWConcatColorWorld without a set", kCMBadParameter,
       [&] {
         CMColorWorld out = Junk<CMColorWorld>();
         return Cleared(NCWConcatColorWorld(&out, nullptr, nullptr, nullptr), out);
       }},
      {"NCWConcatColorWorld of no steps", kCMBadParameter,
       [&] {
         CMColorWorld out = Junk<CMColorWorld>();
         return Cleared(NCWConcatColorWorld(&out, empty.get(), nullptr, nullptr), out);
       }},
      {"NCWConcatColorWorld without a result", kCMBadParameter,
       [&] { return NCWConcatColorWorld(nullptr, one.Set(), nullptr, nullptr); }},
      {"CWConcatColorWorld without a set", kCMBadParameter,
       [&] {
         CMColorWorld out = Junk<CMColorWorld>();
         return Cleared(CWConcatColorWorld(&out, nullptr), out);
       }},
      {"CWConcatColorWorld with the key past the end", kCMBadParameter,
       [&] {
         CMColorWorld out = Junk<CMColorWorld>();
         // The set holds one profile, so 5 lies past its end. The record is shared and keeps this
         // value until the row for CWNewLinkProfile puts 0 back; that reset must stay, or the
         // later row could fail for the index and no longer for its missing target.
         one.Legacy()->keyIndex = 5;
         return Cleared(CWConcatColorWorld(&out, one.Legacy()), out);
       }},
      {"NCWNewLinkProfile without a set", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(NCWNewLinkProfile(&out, &none, nullptr, nullptr, nullptr), out);
       }},
      {"NCWNewLinkProfile without a result", kCMBadParameter,
       [&] { return NCWNewLinkProfile(nullptr, nullptr, one.Set(), nullptr, nullptr); }},
      {"CWNewLinkProfile without a target", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         one.Legacy()->keyIndex = 0;
         return Cleared(CWNewLinkProfile(&out, nullptr, one.Legacy()), out);
       }},
      {"CMGetCWInfo without a world", kCMBadParameter,
       [&] {
         CMColorWorldInfo info;
         return CMGetCWInfo(nullptr, &info);
       }},
      {"CMGetCWInfo without a record", kCMBadParameter,
       [&] { return CMGetCWInfo(Matcher(), nullptr); }},
      {"CWMatchColors without a world", kCMBadParameter,
       [&] { return CWMatchColors(nullptr, colours, 2); }},
      {"CWMatchColors of a stranger", kCMBadParameter,
       [&] { return CWMatchColors(NotAWorld(), colours, 2); }},
      {"CWCheckColors of a stranger", kCMBadParameter,
       [&] { return CWCheckColors(NotAWorld(), colours, 2, result); }},
      {"CMGetCWInfo of a stranger", kCMBadParameter,
       [&] {
         CMColorWorldInfo info;
         return CMGetCWInfo(NotAWorld(), &info);
       }},
      {"CWMatchBitmap of a stranger", kCMBadParameter,
       [&] { return CWMatchBitmap(NotAWorld(), &good, nullptr, nullptr, nullptr); }},
      {"CWCheckBitmap of a stranger", kCMBadParameter,
       [&] { return CWCheckBitmap(NotAWorld(), &good, nullptr, nullptr, &good); }},
      {"CWFillLookupTexture of a stranger", kCMBadParameter,
       [&] { return CWFillLookupTexture(NotAWorld(), 2, kCMTextureRGBA8, sizeof pixels, pixels); }},
      {"CMMatchFloatBitmap of a stranger", kCMBadParameter,
       [&] {
         float samples[3] = {};
         CMFloatBitmap plane = CMFloatBitmapMakeChunky(samples, 1, 1, kCMSpaceRGB);
         return CMMatchFloatBitmap(NotAWorld(), &plane, &plane);
       }},
      {"CWMatchColors without colours", kCMBadParameter,
       [&] { return CWMatchColors(Matcher(), nullptr, 2); }},
      {"CWMatchColors of none", kCMSuccess, [&] { return CWMatchColors(Matcher(), colours, 0); }},
      {"CWCheckColors without a world", kCMBadParameter,
       [&] { return CWCheckColors(nullptr, colours, 2, result); }},
      {"CWCheckColors without a result", kCMBadParameter,
       [&] { return CWCheckColors(Matcher(), colours, 2, nullptr); }},
      {"CWMatchBitmap without a world", kCMBadParameter,
       [&] { return CWMatchBitmap(nullptr, &good, nullptr, nullptr, nullptr); }},
      {"CWMatchBitmap without a source", kCMBadSourceBitmap,
       [&] { return CWMatchBitmap(Matcher(), nullptr, nullptr, nullptr, nullptr); }},
      {"CWMatchBitmap without pixels", kCMBadSourceBitmap,
       [&] {
         CMBitmap source = good;
         source.image = nullptr;
         return CWMatchBitmap(Matcher(), &source, nullptr, nullptr, nullptr);
       }},
      {"CWMatchBitmap of a negative width", kCMBadSourceBitmap,
       [&] {
         CMBitmap source = bitmap(-1, 2, 8);
         return CWMatchBitmap(Matcher(), &source, nullptr, nullptr, nullptr);
       }},
      {"CWMatchBitmap of an unknown layout", kCMBadSourceBitmap,
       [&] {
         CMBitmap source = good;
         source.space = kCMModelMask;
         return CWMatchBitmap(Matcher(), &source, nullptr, nullptr, nullptr);
       }},
      {"CWMatchBitmap into another width", kCMBadDestinationBitmap,
       [&] {
         CMBitmap destination = bitmap(1, 2, 8);
         return CWMatchBitmap(Matcher(), &good, nullptr, nullptr, &destination);
       }},
      {"CWCheckBitmap without a result", kCMBadDestinationBitmap,
       [&] { return CWCheckBitmap(Matcher(), &good, nullptr, nullptr, nullptr); }},
      {"CWFillLookupTexture without a world", kCMBadParameter,
       [&] { return CWFillLookupTexture(nullptr, 2, kCMTextureRGBA8, sizeof pixels, pixels); }},
      {"CWFillLookupTexture of one grid point", kCMBadParameter,
       [&] { return CWFillLookupTexture(Matcher(), 1, kCMTextureRGBA8, sizeof pixels, pixels); }},
      {"CWFillLookupTexture of an unknown format", kCMBadParameter,
       [&] { return CWFillLookupTexture(Matcher(), 2, 7, sizeof pixels, pixels); }},
      {"CWFillLookupTexture without data", kCMBadParameter,
       [&] { return CWFillLookupTexture(Matcher(), 2, kCMTextureRGBA8, 32, nullptr); }},
      {"CWFillLookupTexture of a cube whose size overflows", kCMBadParameter,
       [&] {
         // The grid has 0x10000001 points, or 2^28 + 1, on each side, and 4 bytes for each texel.
         // The whole cube takes more than 2^86 bytes, beyond 64 bits as well as 32, so a size that
         // is simply multiplied out cannot be compared with the 16 bytes given.
         return CWFillLookupTexture(Matcher(), 0x10000001, kCMTextureRGBA8, sizeof pixels, pixels);
       }},
  });
  // The property calls have no status. A getter answers NULL and a setter does nothing, for a
  // world that is missing or foreign and for a missing key; the count of 1 that follows shows that
  // none of the three setters kept the key or the value.
  EXPECT_EQ(_CWColorWorldGetProperty(nullptr, key_.get()), nullptr);
  EXPECT_EQ(_CWColorWorldGetProperty(Matcher(), nullptr), nullptr);
  EXPECT_EQ(_CWColorWorldGetProperty(NotAWorld(), key_.get()), nullptr);
  _CWColorWorldSetProperty(NotAWorld(), key_.get(), key_.get());
  _CWColorWorldSetProperty(nullptr, key_.get(), key_.get());
  _CWColorWorldSetProperty(Matcher(), nullptr, key_.get());
  EXPECT_EQ(PXReferenceCount(key_.get()), 1u);
  CWDisposeColorWorld(nullptr);
}

// Float bitmaps answer for a bad source and a bad destination separately, as the integer ones do,
// while the list formulas and the matrix calls have just kCMBadParameter. A list of 0 colours is a
// success, and an adaptation method of 99 is refused.
TEST_F(CarelessCaller, FloatAndFormulaCallsRefuseMissingArguments) {
  // Room for two RGB pixels in one row. The maker takes the height before the width, so 1, 2 means
  // one row of two pixels.
  float samples[6] = {};
  CMFloatBitmap good = CMFloatBitmapMakeChunky(samples, 1, 2, kCMSpaceRGB);
  CMFloatBitmap lab = CMFloatBitmapMakeChunky(samples, 1, 2, kCMSpaceLab);
  // The maker answers a record and no status, so a space that it does not know has to show in the
  // record itself: there is no plane in it and its width is 0.
  const CMFloatBitmap unknown = CMFloatBitmapMakeChunky(samples, 1, 2, kMissingTag);
  EXPECT_EQ(unknown.buffers[0], nullptr);
  EXPECT_EQ(unknown.width, 0u);
  CMColor colours[1] = {};
  // white and whiteD are the same point in two scales, where 32768 corresponds to 1: 0x7B6B is
  // 31595, and 31595 / 32768 is 0.9642. A white of zeros cannot be divided by, so black is refused
  // as a white, and so is the zero vector given to CMGetAdaptationMtx.
  const uint16_t white[3] = {0x7B6B, 0x8000, 0x6996};
  const uint16_t black[3] = {};
  const double whiteD[3] = {0.9642, 1.0, 0.8249};
  double xyz[3] = {0.5, 0.5, 0.5};
  double matrix[9];
  CMFixed fixed[1][3] = {};
  RunTable({
      {"CMConvertRGBFloatBitmap without a source", kCMBadSourceBitmap,
       [&] { return CMConvertRGBFloatBitmap(nullptr, &good); }},
      {"CMConvertRGBFloatBitmap without a destination", kCMBadDestinationBitmap,
       [&] { return CMConvertRGBFloatBitmap(&good, nullptr); }},
      {"CMConvertRGBFloatBitmap of a plane that is missing", kCMBadSourceBitmap,
       [&] {
         CMFloatBitmap source = CMFloatBitmapMakeChunky(nullptr, 1, 2, kCMSpaceRGB);
         return CMConvertRGBFloatBitmap(&source, &good);
       }},
      {"CMConvertXYZFloatBitmap without a source", kCMBadSourceBitmap,
       [&] { return CMConvertXYZFloatBitmap(nullptr, nullptr, &lab, nullptr, 0); }},
      {"CMConvertXYZFloatBitmap without a destination", kCMBadDestinationBitmap,
       [&] { return CMConvertXYZFloatBitmap(&lab, nullptr, nullptr, nullptr, 0); }},
      {"CMMatchFloatBitmap without a world", kCMBadParameter,
       [&] { return CMMatchFloatBitmap(nullptr, &good, &good); }},
      {"CMMatchFloatBitmap without a source", kCMBadSourceBitmap,
       [&] { return CMMatchFloatBitmap(Matcher(), nullptr, &good); }},
      {"CMMatchFloatBitmap without a destination", kCMBadDestinationBitmap,
       [&] { return CMMatchFloatBitmap(Matcher(), &good, nullptr); }},
      {"CMConvertXYZToLab without a white", kCMBadParameter,
       [&] { return CMConvertXYZToLab(colours, nullptr, colours, 1); }},
      {"CMConvertXYZToLab with a black white", kCMBadParameter,
       [&] { return CMConvertXYZToLab(colours, black, colours, 1); }},
      {"CMConvertLabToXYZ without a source", kCMBadParameter,
       [&] { return CMConvertLabToXYZ(nullptr, white, colours, 1); }},
      {"CMConvertXYZToLuv without a destination", kCMBadParameter,
       [&] { return CMConvertXYZToLuv(colours, white, nullptr, 1); }},
      {"CMConvertLuvToXYZ with a black white", kCMBadParameter,
       [&] { return CMConvertLuvToXYZ(colours, black, colours, 1); }},
      {"CMConvertXYZToYxy", kCMBadParameter,
       [&] { return CMConvertXYZToYxy(nullptr, colours, 1); }},
      {"CMConvertYxyToXYZ", kCMBadParameter,
       [&] { return CMConvertYxyToXYZ(colours, nullptr, 1); }},
      {"CMConvertXYZToFixedXYZ", kCMBadParameter,
       [&] { return CMConvertXYZToFixedXYZ(nullptr, fixed, 1); }},
      {"CMConvertFixedXYZToXYZ", kCMBadParameter,
       [&] { return CMConvertFixedXYZToXYZ(fixed, nullptr, 1); }},
      {"CMConvertRGBToGray", kCMBadParameter,
       [&] { return CMConvertRGBToGray(nullptr, colours, 1); }},
      {"CMConvertRGBToHSV", kCMBadParameter,
       [&] { return CMConvertRGBToHSV(colours, nullptr, 1); }},
      {"CMConvertHSVToRGB", kCMBadParameter,
       [&] { return CMConvertHSVToRGB(nullptr, colours, 1); }},
      {"CMConvertRGBToHLS", kCMBadParameter,
       [&] { return CMConvertRGBToHLS(colours, nullptr, 1); }},
      {"CMConvertHLSToRGB", kCMBadParameter,
       [&] { return CMConvertHLSToRGB(nullptr, colours, 1); }},
      {"CMConvertRGBToGray of none", kCMSuccess,
       [&] { return CMConvertRGBToGray(colours, colours, 0); }},
      {"CMGetAdaptationMtx of an unknown method", kCMBadParameter,
       [&] { return CMGetAdaptationMtx(99, matrix, whiteD, whiteD); }},
      {"CMGetAdaptationMtx without a matrix", kCMBadParameter,
       [&] { return CMGetAdaptationMtx(kCMAdaptByBradford, nullptr, whiteD, whiteD); }},
      {"CMGetAdaptationMtx from black", kCMBadParameter,
       [&] {
         const double none[3] = {};
         return CMGetAdaptationMtx(kCMAdaptByBradford, matrix, none, whiteD);
       }},
      {"CMConvertDoubleXYZToD50 without a white", kCMBadParameter,
       [&] { return CMConvertDoubleXYZToD50(xyz, nullptr, xyz, kCMAdaptByBradford, nullptr); }},
      {"CMConvertDoubleXYZFromD50 without a destination", kCMBadParameter,
       [&] {
         return CMConvertDoubleXYZFromD50(xyz, whiteD, nullptr, kCMAdaptByBradford, nullptr);
       }},
      {"CMConvertXYZToXYZWithChromaticAdaptationMatrix", kCMBadParameter,
       [&] { return CMConvertXYZToXYZWithChromaticAdaptationMatrix(xyz, xyz, nullptr); }},
      {"CMConvertXYZToXYZ without a white", kCMBadParameter,
       [&] { return CMConvertXYZToXYZ(colours, nullptr, colours, white, kCMAdaptByBradford, 1); }},
      {"CMConvertXYZToXYZ of an unknown method", kCMBadParameter,
       [&] { return CMConvertXYZToXYZ(colours, white, colours, white, 99, 1); }},
  });
}

// Records whose strides, or the memory that they reach, cannot be expressed: each would send a job
// gigabytes away from its planes.
TEST_F(CarelessCaller, FloatCallsRefuseRecordsThatReachBeyondWhatCanBeAddressed) {
  // Six floats lie behind records that claim billions of rows. The calls must refuse such records
  // from their numbers alone, because work on more than the first few rows would leave this array.
  float samples[6] = {};
  // The row stride is 3 x 0x2AAAAAAB floats, one more than a stride can hold.
  const CMFloatBitmap tooWide = CMFloatBitmapMakeChunky(samples, 2, 0x2AAAAAAB, kCMSpaceRGB);
  // The maker cannot answer a status, so it hands back a record with no rows, no stride and no
  // plane. That record goes into the list below to show that the conversion calls refuse it too.
  EXPECT_EQ(tooWide.height, 0u);
  EXPECT_EQ(tooWide.rowStride, 0);
  EXPECT_EQ(tooWide.buffers[0], nullptr);

  // UINT32_MAX rows, with the stride put in by hand. At INT32_MAX the last row starts about 2^63
  // floats, or 2^65 bytes, from the first, which no 64-bit address can reach; INT32_MIN goes as
  // far the other way. At a stride of 1 the span is about 2^32 floats, which can be expressed,
  // although this array does not have them.
  const auto tall = [&](int32_t rowStride) {
    CMFloatBitmap bitmap = CMFloatBitmapMakeChunky(samples, UINT32_MAX, 1, kCMSpaceRGB);
    bitmap.rowStride = rowStride;
    return bitmap;
  };
  // Its rows reach past the highest address, or below the lowest.
  const std::vector<CMFloatBitmap> unreachable = {tooWide, tall(INT32_MAX), tall(INT32_MIN)};
  // As tall, with rows that stay within the address space.
  const CMFloatBitmap reachable = tall(1);
  for (const CMFloatBitmap& bad : unreachable) {
    // Copies, because two rows of the table change the space of both records.
    CMFloatBitmap source = bad;
    CMFloatBitmap destination = bad;
    // The source for the rows that test the destination. Its numbers can be addressed, so the
    // destination's record is what fails. The call must still refuse before it works through the
    // rows, since the memory behind the partner is just six floats long.
    CMFloatBitmap partner = reachable;
    SCOPED_TRACE(testing::Message() << "rows " << bad.height << ", stride " << bad.rowStride);
    RunTable({
        {"CMConvertRGBFloatBitmap of it", kCMBadSourceBitmap,
         [&] { return CMConvertRGBFloatBitmap(&source, &destination); }},
        {"CMConvertRGBFloatBitmap into it", kCMBadDestinationBitmap,
         [&] { return CMConvertRGBFloatBitmap(&partner, &destination); }},
        {"CMConvertXYZFloatBitmap of it", kCMBadSourceBitmap,
         [&] {
           // Both records are put into XYZ for this call, so that their space is not at fault. The
           // next row sets them back to RGB, which the last row also relies on, so these rows must
           // stay in this order.
           source.space = destination.space = kCMSpaceXYZ;
           return CMConvertXYZFloatBitmap(&source, nullptr, &destination, nullptr, 0);
         }},
        {"CMMatchFloatBitmap of it", kCMBadSourceBitmap,
         [&] {
           source.space = destination.space = kCMSpaceRGB;
           return CMMatchFloatBitmap(Matcher(), &source, &destination);
         }},
        {"CMMatchFloatBitmap into it", kCMBadDestinationBitmap,
         [&] { return CMMatchFloatBitmap(Matcher(), &partner, &destination); }},
    });
  }
}

TEST_F(CarelessCaller, ObjectAndMemoryCallsAnswerNothingForNothing) {
  const Ref<PXArray> array = Ref<PXArray>::Adopt(PXArrayNew());
  const Ref<PXDictionary> dictionary = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  // A string passed as an array and as a dictionary: a live object of the wrong type, which the
  // calls must treat like a missing container.
  const auto foreignArray = reinterpret_cast<PXArrayRef>(key_.get());
  const auto foreignDictionary = reinterpret_cast<PXDictionaryRef>(key_.get());
  uint16_t units[4];
  // The library never handed out the address of this variable, so the block and handle calls must
  // find that out without resizing or freeing it.
  int onStack = 0;
  // Both are real, so the rows with an absurd size fail for the size. A failed resize must leave
  // the old memory in place: the block and the handle are still disposed of at the end of the
  // test.
  void* const block = PXBlockNew(8);
  const PXHandle handle = PXHandleNew(8);
  size_t size = 0;
  RunTable({
      {"PXArrayAdd without an array", kCMBadParameter,
       [&] { return PXArrayAdd(nullptr, key_.get()); }},
      {"PXArrayAdd to a stranger", kCMBadParameter,
       [&] { return PXArrayAdd(foreignArray, key_.get()); }},
      {"PXArrayAdd of nothing", kCMBadParameter, [&] { return PXArrayAdd(array.get(), nullptr); }},
      {"PXDictionaryPut without a dictionary", kCMBadParameter,
       [&] { return PXDictionaryPut(nullptr, "k", key_.get()); }},
      {"PXDictionaryPut to a stranger", kCMBadParameter,
       [&] { return PXDictionaryPut(foreignDictionary, "k", key_.get()); }},
      {"PXDictionaryPut without a key", kCMBadParameter,
       [&] { return PXDictionaryPut(dictionary.get(), nullptr, key_.get()); }},
      {"PXBlockMeasure without a result", kCMBadParameter,
       [&] { return PXBlockMeasure(block, nullptr); }},
      {"PXBlockMeasure of a stack address", kCMBadAddress,
       [&] { return PXBlockMeasure(&onStack, &size); }},
      {"PXBlockMeasure of NULL", kCMBadAddress, [&] { return PXBlockMeasure(nullptr, &size); }},
      {"PXBlockResize beyond its making", kCMOutOfMemory,
       [&] { return PXBlockResize(block, SIZE_MAX); }},
      {"PXBlockResize of a stack address", kCMBadAddress,
       [&] { return PXBlockResize(&onStack, 4); }},
      {"PXHandleMeasure without a result", kCMBadParameter,
       [&] { return PXHandleMeasure(handle, nullptr); }},
      {"PXHandleMeasure of NULL", kCMDamagedHandle,
       [&] { return PXHandleMeasure(nullptr, &size); }},
      {"PXHandleMeasure of a stack address", kCMDamagedHandle,
       [&] { return PXHandleMeasure(reinterpret_cast<PXHandle>(&onStack), &size); }},
      {"PXHandleResize to an absurd size", kCMOutOfMemory,
       [&] { return PXHandleResize(handle, SIZE_MAX); }},
      {"PXHandleResize of NULL", kCMDamagedHandle, [&] { return PXHandleResize(nullptr, 4); }},
      {"PXHandlePin of NULL", kCMDamagedHandle, [&] { return PXHandlePin(nullptr, 1); }},
      {"PXObserveNotices without a handler", kCMBadParameter,
       [&] { return PXObserveNotices(kPXLocalCentre, "x", nullptr, nullptr, nullptr); }},
      {"PXObserveNotices on an unknown centre", kCMBadParameter,
       [&] { return PXObserveNotices(99, "x", Ignore, nullptr, nullptr); }},
  });
  // Calls without a status answer their zero: NULL, 0, false or kPXTypeNone. One row does get a
  // real answer: PXStringUTF16 without a buffer gives 3, the length of the text, which tells a
  // caller how much room it needs.
  const std::vector<Answer> answers = {
      {"PXRetain", [] { return PXRetain(nullptr) == nullptr; }},
      {"PXReferenceCount", [] { return PXReferenceCount(nullptr) == 0; }},
      {"PXTypeOf", [] { return PXTypeOf(nullptr) == kPXTypeNone; }},
      {"PXSameValue", [&] { return !PXSameValue(nullptr, key_.get()); }},
      {"PXStringFromUTF8", [] { return PXStringFromUTF8(nullptr) == nullptr; }},
      {"PXStringFromUTF16", [] { return PXStringFromUTF16(nullptr, 3) == nullptr; }},
      {"PXStringUTF8", [] { return PXStringUTF8(nullptr) == nullptr; }},
      {"PXStringUTF8 of a stranger",
       [&] { return PXStringUTF8(reinterpret_cast<PXStringRef>(stranger_.get())) == nullptr; }},
      {"PXStringUTF16", [&] { return PXStringUTF16(nullptr, units, 4) == 0; }},
      {"PXStringUTF16 into no buffer", [&] { return PXStringUTF16(key_.get(), nullptr, 0) == 3; }},
      {"PXNumberIsReal", [] { return !PXNumberIsReal(nullptr); }},
      {"PXNumberInteger",
       [&] {
         return PXNumberInteger(nullptr) == 0 &&
                PXNumberInteger(reinterpret_cast<PXNumberRef>(key_.get())) == 0;
       }},
      {"PXNumberReal", [] { return PXNumberReal(nullptr) == 0; }},
      {"PXDataFromBytes", [] { return PXDataFromBytes(nullptr, 4) == nullptr; }},
      {"PXDataBytes", [] { return PXDataBytes(nullptr) == nullptr; }},
      {"PXDataSize", [&] { return PXDataSize(reinterpret_cast<PXDataRef>(key_.get())) == 0; }},
      {"PXArrayCount", [&] { return PXArrayCount(foreignArray) == 0; }},
      {"PXArrayAt", [&] { return PXArrayAt(array.get(), SIZE_MAX) == nullptr; }},
      {"PXDictionaryFind", [&] { return PXDictionaryFind(dictionary.get(), nullptr) == nullptr; }},
      {"PXDictionaryCount", [] { return PXDictionaryCount(nullptr) == 0; }},
      {"PXDictionaryKeyAt", [&] { return PXDictionaryKeyAt(dictionary.get(), 0) == nullptr; }},
      {"PXURLFromPath", [] { return PXURLFromPath(nullptr) == nullptr; }},
      {"PXURLPath", [] { return PXURLPath(nullptr) == nullptr; }},
      {"PXFunctionNew", [] { return PXFunctionNew(nullptr, nullptr, nullptr) == nullptr; }},
      {"PXFunctionValueAt", [] { return PXFunctionValueAt(nullptr, 0.5f) == 0; }},
      {"PXBlockNew", [] { return PXBlockNew(SIZE_MAX) == nullptr; }},
      {"PXHandleNew", [] { return PXHandleNew(SIZE_MAX) == nullptr; }},
      {"PXHandleIsPinned", [] { return !PXHandleIsPinned(nullptr); }},
  };
  for (const Answer& answer : answers) EXPECT_TRUE(answer.holds()) << answer.call;
  const Ref<PXString> text = Ref<PXString>::Adopt(PXCopyDebugText(nullptr));
  // The null object is shared, and a caller may release it more often than it was retained. It
  // must still be there, with its type, after three releases in a row.
  for (int i = 0; i < 3; ++i) PXRelease(PXNullObject());
  EXPECT_EQ(PXTypeOf(PXNullObject()), kPXTypeNull);
  const Ref<CMProfile> blank = Ref<CMProfile>::Adopt(CMProfileCreate());
  EXPECT_EQ(PXTypeOf(blank.get()), CMProfileGetTypeID());
  EXPECT_EQ(CMProfileGetTypeID(), kPXTypeProfile);
  // A real read as an integer drops its fraction toward zero: -2.75 gives -2, where rounding down
  // or to the nearest would give -3.
  const Ref<PXNumber> real = Ref<PXNumber>::Adopt(PXNumberFromReal(-2.75));
  EXPECT_EQ(PXNumberInteger(real.get()), -2);
  // Releasing, disposing and stopping answer nothing, so the check is that the process goes on and
  // that the sanitizers find nothing to report. The address on the stack must not reach the
  // allocator, and the numbers 0 and UINT32_MAX name no observer.
  PXRelease(nullptr);
  PXBlockDispose(nullptr);
  PXBlockDispose(&onStack);
  PXHandleDispose(nullptr);
  PXHandleDispose(reinterpret_cast<PXHandle>(&onStack));
  PXStopObserving(0);
  PXStopObserving(UINT32_MAX);
  PXBlockDispose(block);
  PXHandleDispose(handle);
  PXFunction* const function = PXFunctionNew(Identity, nullptr, nullptr);
  EXPECT_EQ(PXFunctionValueAt(function, 0.25f), 0.25f);
  PXRelease(function);
}

// An object that has ended, and addresses where no object ever lived, count as NULL; none of them
// is read, which the address sanitizer checks.
TEST_F(CarelessCaller, ObjectCallsTakeAnEndedOrForeignObjectForNothing) {
  // Two live containers, so that adding a dead object fails for the object and not for the
  // container. They must still be empty after all three passes.
  const Ref<PXArray> array = Ref<PXArray>::Adopt(PXArrayNew());
  const Ref<PXDictionary> dictionary = Ref<PXDictionary>::Adopt(PXDictionaryNew());
  // The reference is given up at once, which ends the string; the pointer is kept just to be
  // offered again.
  PXStringRef released = PXStringFromUTF8("gone");
  PXRelease(released);
  int onStack = 0;
  // Three ways to name nothing: an object that has ended, memory that holds no object, and the
  // number 8, an address that cannot be read at all. A call that looked into the object to check
  // it would crash on the last and be caught by the sanitizer on the first.
  for (void* const dead : {static_cast<void*>(released), static_cast<void*>(&onStack),
                           reinterpret_cast<void*>(uintptr_t{8})}) {
    SCOPED_TRACE(testing::Message() << dead);
    // A second release of an ended object must do nothing. Among the answers that follow, PXRetain
    // is the odd one: it hands back the pointer it was given even when that is dead, so its result
    // proves nothing about the object.
    PXRelease(dead);
    const std::vector<Answer> answers = {
        {"PXRetain", [&] { return PXRetain(dead) == dead; }},
        {"PXReferenceCount", [&] { return PXReferenceCount(dead) == 0; }},
        {"PXTypeOf", [&] { return PXTypeOf(dead) == kPXTypeNone; }},
        {"PXSameValue", [&] { return !PXSameValue(dead, key_.get()); }},
        {"PXCopyDebugText", [&] { return PXCopyDebugText(dead) == nullptr; }},
        {"PXStringUTF8", [&] { return PXStringUTF8(static_cast<PXStringRef>(dead)) == nullptr; }},
        {"PXNumberInteger", [&] { return PXNumberInteger(static_cast<PXNumberRef>(dead)) == 0; }},
        {"PXDataSize", [&] { return PXDataSize(static_cast<PXDataRef>(dead)) == 0; }},
        {"PXURLPath", [&] { return PXURLPath(static_cast<PXURLRef>(dead)) == nullptr; }},
        {"PXArrayCount", [&] { return PXArrayCount(static_cast<PXArrayRef>(dead)) == 0; }},
        {"PXDictionaryFind",
         [&] { return PXDictionaryFind(static_cast<PXDictionaryRef>(dead), "k") == nullptr; }},
        {"PXFunctionValueAt",
         [&] { return PXFunctionValueAt(static_cast<PXFunction*>(dead), 0.5f) == 0; }},
        {"PXArrayAdd", [&] { return PXArrayAdd(array.get(), dead) == kCMBadParameter; }},
        {"PXDictionaryPut",
         [&] { return PXDictionaryPut(dictionary.get(), "k", dead) == kCMBadParameter; }},
    };
    for (const Answer& answer : answers) EXPECT_TRUE(answer.holds()) << answer.call;
  }
  EXPECT_EQ(PXArrayCount(array.get()), 0u);
  EXPECT_EQ(PXDictionaryCount(dictionary.get()), 0u);
}

TEST_F(CarelessCaller, FileAndDiscoveryCallsRefuseMissingArguments) {
  FSSpec spec{};
  char path[16];
  int16_t volume = 0;
  int32_t directory = 0;
  const std::string overlong(kPXPathCapacity + 10, 'a');
  // A record of zeros sets no criterion, which is allowed, while NULL in its place is refused by a
  // row below.
  ProfileSearchRecord everything{};
  // A search reference is a pointer to a pointer, so it can be empty in two ways: NULL itself, and
  // a good address at which NULL is stored. Both must answer kCMInvalidSearch.
  ProfileSearch* noSearch = nullptr;
  ProfileSearchRef search = nullptr;
  // The search has to exist before the table, as the rows for index 0, for an index past the end
  // and for a missing result need a real one. It is disposed of after them.
  ASSERT_EQ(CMNewProfileSearch(&everything, nullptr, nullptr, &search), kCMSuccess);
  uint32_t size = 0;
  RunTable({
      {"PXFileSpecFromPath without a path", kCMBadParameter,
       [&] { return PXFileSpecFromPath(nullptr, &spec); }},
      {"PXFileSpecFromPath without a result", kCMBadParameter,
       [&] { return PXFileSpecFromPath("/tmp", nullptr); }},
      {"PXFileSpecFromPath of an empty path", kCMBadFileName,
       [&] { return PXFileSpecFromPath("", &spec); }},
      {"PXFileSpecFromPath of an overlong path", kCMBadFileName,
       [&] { return PXFileSpecFromPath(overlong.c_str(), &spec); }},
      {"PXFileSpecToPath without a specification", kCMBadParameter,
       [&] { return PXFileSpecToPath(nullptr, path, sizeof path); }},
      {"PXFileSpecToPath into no bytes", kCMBadParameter,
       [&] { return PXFileSpecToPath(&spec, path, 0); }},
      {"PXFileSpecToPath into NULL", kCMBadParameter,
       [&] { return PXFileSpecToPath(&spec, nullptr, 16); }},
      {"PXFileSpecToPath of numbers that stand for no folder", kCMBadFileName,
       [&] {
         // Numbers that lead to no volume or folder, with a name of one character, x, behind its
         // length byte.
         const FSSpec bogus{-1234, 987654, {1, 'x'}};
         // The first byte starts as j so that an emptied path, which begins with 0, can be told
         // from one that the call has left alone.
         path[0] = 'j';
         const CMStatus status = PXFileSpecToPath(&bogus, path, sizeof path);
         return Cleared(status, path[0]);
       }},
      {"PXFileSpecToPath of a path that does not fit", kCMBadFileName,
       [&] {
         FSSpec folder;
         // The folder of this test exists, so its specification is good and the 2 bytes of
         // capacity are what fails. Nothing cut short may be left behind: the path must come back
         // empty.
         EXPECT_EQ(PXFileSpecFromPath(Root().c_str(), &folder), kCMSuccess);
         path[0] = 'j';
         return Cleared(PXFileSpecToPath(&folder, path, 2), path[0]);
       }},
      {"CMGetLumivaneFolderSpec of an unknown domain", kCMBadParameter,
       [&] { return CMGetLumivaneFolderSpec(0x1234, 0, &volume, &directory); }},
      {"CMGetLumivaneFolderSpec without a volume", kCMBadParameter,
       [&] { return CMGetLumivaneFolderSpec(kPXUserDomain, 1, nullptr, &directory); }},
      {"CMGetIndLumivaneFolderSpec past the end", kCMIndexOutOfRange,
       [&] { return CMGetIndLumivaneFolderSpec(4, 0, &volume, &directory); }},
      {"CMIterateLumivaneFolder of nothing", kCMSuccess,
       [&] { return CMIterateLumivaneFolder(nullptr, nullptr, nullptr, nullptr); }},
      {"CMIterateLumivaneFolder without a count", kCMSuccess,
       [&] { return CMIterateLumivaneFolder(NoProfile, nullptr, nullptr, nullptr); }},
      {"CMNewProfileSearch without criteria", kCMBadParameter,
       [&] {
         ProfileSearchRef out = Junk<ProfileSearchRef>();
         return Cleared(CMNewProfileSearch(nullptr, nullptr, nullptr, &out), out);
       }},
      {"CMNewProfileSearch without a result", kCMBadParameter,
       [&] { return CMNewProfileSearch(&everything, nullptr, nullptr, nullptr); }},
      {"CMUpdateProfileSearch of NULL", kCMInvalidSearch,
       [&] { return CMUpdateProfileSearch(nullptr, nullptr, nullptr); }},
      {"CMUpdateProfileSearch of an empty handle", kCMInvalidSearch,
       [&] { return CMUpdateProfileSearch(&noSearch, nullptr, nullptr); }},
      {"CMSearchGetIndProfileFileSpec at 0", kCMIndexOutOfRange,
       [&] { return CMSearchGetIndProfileFileSpec(search, 0, &spec); }},
      {"CMSearchGetIndProfileFileSpec without a result", kCMBadParameter,
       [&] { return CMSearchGetIndProfileFileSpec(search, 1, nullptr); }},
      {"CMSearchGetIndProfileFileSpec of an empty handle", kCMInvalidSearch,
       [&] { return CMSearchGetIndProfileFileSpec(&noSearch, 1, &spec); }},
      {"CMSearchGetIndProfile past the end", kCMIndexOutOfRange,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMSearchGetIndProfile(search, UINT32_MAX, &out), out);
       }},
      {"CMSearchGetIndProfile without a result", kCMBadParameter,
       [&] { return CMSearchGetIndProfile(search, 1, nullptr); }},
      {"CMCreateProfileIdentifier without a size", kCMBadParameter,
       [&] { return CMCreateProfileIdentifier(Rgb(), nullptr, nullptr); }},
      {"CMCreateProfileIdentifier into too few bytes", kCMBufferTooSmall,
       [&] {
         CMProfileIdentifier identifier;
         // The call is told 4 bytes although the record behind is larger, and it must go by the
         // number. The value is set here and not outside, since other rows use the same variable.
         size = 4;
         return CMCreateProfileIdentifier(Rgb(), &identifier, &size);
       }},
      {"CMCreateProfileIdentifier of a stranger", kCMInvalidProfile,
       [&] { return CMCreateProfileIdentifier(NotAProfile(), nullptr, &size); }},
      {"CMProfileIdentifierListSearch without an identifier", kCMBadParameter,
       [&] { return CMProfileIdentifierListSearch(nullptr, nullptr, 0, &size, nullptr); }},
      {"CMProfileIdentifierFolderSearch without an identifier", kCMBadParameter,
       [&] {
         ProfileSearchRef out = Junk<ProfileSearchRef>();
         return Cleared(CMProfileIdentifierFolderSearch(nullptr, nullptr, &out), out);
       }},
  });
  CMDisposeProfileSearch(search);
  CMDisposeProfileSearch(nullptr);
}

TEST_F(CarelessCaller, DeviceAndDefaultCallsRefuseMissingArguments) {
  constexpr CMFourCC kPlotter = LUMIVANE_FOURCC('p', 'l', 'o', 't');
  const DeviceScope& scope = kPrinterScope;
  // Registers printer 5 and supplies the names. The rows need both: registering 5 again must
  // answer that it exists, 77 must be unknown beside it, and its factory profiles must be reported
  // as missing.
  const Ref<PXDictionary> names = RegisterPrinter();
  uint32_t number = 0;
  uint32_t size = 0;
  // Left at zero, so that its version is 0, which the call refuses: a caller has to state the
  // version of the record before asking.
  DeviceRecord record{};
  DeviceProfileList list{};
  CMGammaRecord gamma{};
  // Builds a table record whose numbers alone are at fault. The curves are left empty, so a call
  // that went by the counts before checking them could read past the record.
  const auto table = [](uint16_t channels, uint16_t entries, uint16_t entrySize) {
    CMGammaRecord curves{kCMGammaTypeTable, {}};
    curves.body.table = {channels, entries, entrySize, {}};
    return curves;
  };
  RunTable({
      {"CMRegisterColorDevice of class 0", kCMBadParameter,
       [&] { return CMRegisterColorDevice(0, 1, nullptr, &scope); }},
      {"CMRegisterColorDevice of ID 0", kCMBadParameter,
       [&] { return CMRegisterColorDevice(kCMDevicePrinter, 0, nullptr, &scope); }},
      {"CMRegisterColorDevice without a scope", kCMBadParameter,
       [&] { return CMRegisterColorDevice(kCMDevicePrinter, 6, names.get(), nullptr); }},
      {"CMRegisterColorDevice without names", kCMBadParameter,
       [&] { return CMRegisterColorDevice(kCMDevicePrinter, 6, nullptr, &scope); }},
      {"CMRegisterColorDevice twice", kCMDeviceAlreadyRegistered,
       [&] { return CMRegisterColorDevice(kCMDevicePrinter, 5, names.get(), &scope); }},
      {"CMUnregisterColorDevice of ID 0", kCMBadParameter,
       [&] { return CMUnregisterColorDevice(kCMDevicePrinter, 0); }},
      {"CMUnregisterColorDevice of a stranger", kCMDeviceNotRegistered,
       [&] { return CMUnregisterColorDevice(kCMDevicePrinter, 77); }},
      {"CMGetDeviceInfo without a record", kCMBadParameter,
       [&] { return CMGetDeviceInfo(kCMDevicePrinter, 5, nullptr); }},
      {"CMGetDeviceInfo of version 0", kCMBadParameter,
       [&] { return CMGetDeviceInfo(kCMDevicePrinter, 5, &record); }},
      {"CMGetDeviceState of a stranger", kCMDeviceNotRegistered,
       [&] {
         // The state here, and the default device's ID further down, start at 7. A failed call
         // must leave 0 there and not the old value.
         uint32_t state = 7;
         return Cleared(CMGetDeviceState(kCMDevicePrinter, 77, &state), state);
       }},
      {"CMGetDeviceState without a result", kCMBadParameter,
       [&] { return CMGetDeviceState(kCMDevicePrinter, 5, nullptr); }},
      {"CMSetDeviceState of class 0", kCMBadParameter, [&] { return CMSetDeviceState(0, 5, 1); }},
      {"CMGetDefaultDevice without a result", kCMBadParameter,
       [&] { return CMGetDefaultDevice(kCMDevicePrinter, nullptr); }},
      {"CMGetDefaultDevice of a class without devices", kCMDeviceNotRegistered,
       [&] {
         uint32_t id = 7;
         return Cleared(CMGetDefaultDevice(kPlotter, &id), id);
       }},
      {"CMSetDefaultDevice of ID 0", kCMBadParameter,
       [&] { return CMSetDefaultDevice(kCMDevicePrinter, 0); }},
      {"CMSetDeviceFactoryProfiles without a list", kCMBadParameter,
       [&] { return CMSetDeviceFactoryProfiles(kCMDevicePrinter, 5, 0, nullptr); }},
      {"CMSetDeviceFactoryProfiles of ID 0", kCMBadParameter,
       [&] { return CMSetDeviceFactoryProfiles(kCMDevicePrinter, 0, 0, &list); }},
      {"CMGetDeviceFactoryProfiles of a list without its size", kCMBadParameter,
       [&] { return CMGetDeviceFactoryProfiles(kCMDevicePrinter, 5, &number, nullptr, &list); }},
      {"CMSetDeviceProfiles of a stranger", kCMDeviceNotRegistered,
       [&] { return CMSetDeviceProfiles(kCMDevicePrinter, 77, &scope, &list); }},
      {"CMGetDeviceProfiles of a list without its size", kCMBadParameter,
       [&] { return CMGetDeviceProfiles(kCMDevicePrinter, 5, nullptr, &list); }},
      {"CMSetDeviceProfile of class 0", kCMBadParameter,
       [&] { return CMSetDeviceProfile(0, 5, &scope, 0, nullptr); }},
      {"CMGetDeviceProfile without a result", kCMBadParameter,
       [&] { return CMGetDeviceProfile(kCMDevicePrinter, 5, 0, nullptr); }},
      {"CMGetDeviceDefaultProfileID without a result", kCMBadParameter,
       [&] { return CMGetDeviceDefaultProfileID(kCMDevicePrinter, 5, nullptr); }},
      {"CMGetDeviceDefaultProfileID without factory profiles", kCMNoFactoryProfiles,
       [&] { return CMGetDeviceDefaultProfileID(kCMDevicePrinter, 5, &number); }},
      {"CMSetDeviceDefaultProfileID of a stranger", kCMDeviceNotRegistered,
       [&] { return CMSetDeviceDefaultProfileID(kCMDevicePrinter, 77, 1); }},
      {"CMIterateColorDevices of nothing", kCMSuccess,
       [&] { return CMIterateColorDevices(nullptr, nullptr, nullptr, nullptr); }},
      {"CMIterateColorDevices without a count", kCMSuccess,
       [&] { return CMIterateColorDevices(NoDevice, nullptr, nullptr, nullptr); }},
      {"CMIterateDeviceProfiles of an unknown set", kCMBadParameter,
       [&] { return CMIterateDeviceProfiles(NoDeviceProfile, nullptr, &number, 9, nullptr); }},
      {"CMSetGammaByAVID of display 0", kCMBadParameter,
       [&] { return CMSetGammaByAVID(0, &gamma); }},
      {"CMSetGammaByAVID without a record", kCMBadParameter,
       [&] { return CMSetGammaByAVID(1, nullptr); }},
      {"CMSetGammaByAVID of two channels", kCMBadParameter,
       [&] {
         // The four records from here on each break one number: 2 channels, 1 entry, 1025 entries
         // and 3 bytes for an entry. The other numbers are ones that the calls accept, so the
         // status belongs to the broken one.
         const CMGammaRecord two = table(2, 2, 1);
         return CMSetGammaByAVID(1, &two);
       }},
      {"CMSetGammaByAVID of one entry", kCMBadParameter,
       [&] {
         const CMGammaRecord one = table(1, 1, 1);
         return CMSetGammaByAVID(1, &one);
       }},
      {"_CMSetGammaByAVID of too many entries", kCMBadParameter,
       [&] {
         const CMGammaRecord many = table(1, 1025, 1);
         return _CMSetGammaByAVID(1, &many, 0);
       }},
      {"_CMSetGammaByAVID of 3-byte entries", kCMBadParameter,
       [&] {
         const CMGammaRecord wide = table(1, 2, 3);
         return _CMSetGammaByAVID(1, &wide, 1);
       }},
      {"CMGetGammaByAVID without a size", kCMBadParameter,
       [&] { return CMGetGammaByAVID(1, &gamma, nullptr); }},
      {"CMGetGammaByAVID into too few bytes", kCMBadParameter,
       [&] {
         size = 4;
         return CMGetGammaByAVID(1, &gamma, &size);
       }},
      {"CMGetGammaByAVID of display 0", kCMBadParameter,
       [&] { return CMGetGammaByAVID(0, nullptr, &size); }},
      {"CMGetSystemProfile", kCMBadParameter, [&] { return CMGetSystemProfile(nullptr); }},
      {"NCMSetSystemProfile of an unknown kind", kCMBadParameter,
       [&] {
         // The same unknown kind as in the table of profile calls, but the answer here is
         // kCMBadParameter, where opening a profile from such a location answers
         // kCMInvalidProfile.
         CMProfileLocation nowhere{};
         nowhere.kind = 99;
         return NCMSetSystemProfile(&nowhere);
       }},
      {"_CMLoadProfileLutsByAVID of a display without curves", kCMTagNotFound,
       [&] { return _CMLoadProfileLutsByAVID(9); }},
      {"CMGetSystemProfilePriv", kCMBadParameter, [&] { return CMGetSystemProfilePriv(nullptr); }},
      {"CMSetSystemProfile", kCMBadParameter, [&] { return CMSetSystemProfile(nullptr); }},
      {"CMGetProfileByAVID", kCMBadParameter, [&] { return CMGetProfileByAVID(1, nullptr); }},
      {"CMSetProfileByAVID of a profile without a file", kCMBadParameter,
       [&] { return CMSetProfileByAVID(1, Rgb()); }},
      {"CMGetSystemProfileAVID", kCMBadParameter, [&] { return CMGetSystemProfileAVID(nullptr); }},
      {"CMSetSystemProfileAVID of display 0", kCMBadParameter,
       [&] { return CMSetSystemProfileAVID(0); }},
      {"CMGetDefaultProfileBySpace of an unknown space", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMGetDefaultProfileBySpace(kMissingTag, &out), out);
       }},
      {"CMGetDefaultProfileBySpace without a result", kCMBadParameter,
       [&] { return CMGetDefaultProfileBySpace(kCMSpaceRGB, nullptr); }},
      {"CMSetDefaultProfileBySpace of an unknown space", kCMBadParameter,
       [&] { return CMSetDefaultProfileBySpace(kMissingTag, nullptr); }},
      {"CMGetDefaultProfileByUse of an unknown use", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMGetDefaultProfileByUse(kMissingTag, &out), out);
       }},
      {"CMSetDefaultProfileByUse of an unknown use", kCMBadParameter,
       [&] { return CMSetDefaultProfileByUse(kMissingTag, nullptr); }},
      {"_CMGetProfileOfSuite of an unknown suite", kCMBadParameter,
       [&] {
         // The suite is wrong in this row and right in the next, where the space is wrong instead,
         // so that each of the two arguments is checked by itself.
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(_CMGetProfileOfSuite(kMissingTag, 0, 0, &out), out);
       }},
      {"_CMGetProfileOfSuite of an unknown space", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(_CMGetProfileOfSuite(kCMSuiteGeneric, kMissingTag, 1, &out), out);
       }},
      {"CMLaunchControlPanel of an unknown pane", kCMBadParameter,
       [&] { return CMLaunchControlPanel(99); }},
  });
}

// A few calls answer kCMNotImplemented, and the table fixes that as their contract: a caller can
// link against them and learns at run time that they are not supported.
TEST_F(CarelessCaller, CMMImageAndPostScriptCallsRefuseMissingArguments) {
  // Names the folder of this test, which no image plug-in reads. The specification itself is
  // valid, as the rows that break another argument need, and the row with all its arguments good
  // gets kCMNoImagePlugin for it.
  FSSpec image{};
  ASSERT_EQ(PXFileSpecFromPath(Root().c_str(), &image), kCMSuccess);
  CMFourCC type = 0;
  uint32_t number = 7;
  CMBoolean flag = 0;
  RunTable({
      {"CMIterateCMMInfo of nothing", kCMBadParameter,
       [&] { return CMIterateCMMInfo(nullptr, nullptr, nullptr); }},
      {"CMIterateCMMInfo without a count", kCMSuccess,
       [&] { return CMIterateCMMInfo(NoCMM, nullptr, nullptr); }},
      {"CMValidateProfile without a profile", kCMBadParameter,
       [&] { return CMValidateProfile(nullptr, &flag, &flag); }},
      {"CMValidateProfile of a stranger", kCMInvalidProfile,
       [&] { return CMValidateProfile(NotAProfile(), &flag, nullptr); }},
      {"CMGetPreferredCMM", kCMBadParameter, [&] { return CMGetPreferredCMM(nullptr, &flag); }},
      {"CMGetPreferredCMMGlobal", kCMBadParameter,
       [&] { return CMGetPreferredCMMGlobal(nullptr, nullptr); }},
      {"CMSetPreferredCMMGlobal", kCMNotImplemented,
       [&] { return CMSetPreferredCMMGlobal(kCMBuiltInCMM, nullptr); }},
      {"CMGetDeviceTrackingByUse", kCMNotImplemented,
       [&] { return CMGetDeviceTrackingByUse(0, nullptr); }},
      {"CMSetDeviceTrackingByUse", kCMNotImplemented,
       [&] { return CMSetDeviceTrackingByUse(0, 1); }},
      {"CMValidImage", kCMBadParameter, [&] { return CMValidImage(nullptr); }},
      {"CMGetImageSpace without a file", kCMBadParameter,
       [&] { return CMGetImageSpace(nullptr, &type); }},
      {"CMGetImageSpace without a result", kCMBadParameter,
       [&] { return CMGetImageSpace(&image, nullptr); }},
      {"CMCountImageProfiles", kCMBadParameter,
       [&] { return CMCountImageProfiles(&image, nullptr); }},
      {"CMGetIndImageProfile", kCMBadParameter,
       [&] { return CMGetIndImageProfile(&image, 1, nullptr); }},
      {"CMGetIndImageProfile of what no plug-in reads", kCMNoImagePlugin,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMGetIndImageProfile(&image, 1, &out), out);
       }},
      {"CMSetIndImageProfile", kCMBadParameter,
       [&] { return CMSetIndImageProfile(&image, nullptr, 0, 1, nullptr); }},
      {"CMEmbedImage", kCMBadParameter, [&] { return CMEmbedImage(&image, nullptr, 0, nullptr); }},
      {"CMUnembedImage", kCMBadParameter, [&] { return CMUnembedImage(nullptr, nullptr, 0); }},
      {"CMMatchImage", kCMBadParameter,
       [&] { return CMMatchImage(&image, nullptr, 0, 0, nullptr, 0, nullptr); }},
      {"CMProofImage", kCMBadParameter,
       [&] { return CMProofImage(&image, nullptr, 0, 0, nullptr, 0, Rgb(), nullptr); }},
      {"CMLinkImage", kCMBadParameter,
       [&] { return CMLinkImage(&image, nullptr, 0, 0, nullptr, 0); }},
      {"CMGetPS2ColorSpace without a profile", kCMBadParameter,
       [&] { return CMGetPS2ColorSpace(nullptr, 0, Swallow, nullptr, nullptr); }},
      {"CMGetPS2ColorSpace without a procedure", kCMBadParameter,
       [&] { return CMGetPS2ColorSpace(Rgb(), 0, nullptr, nullptr, nullptr); }},
      {"CMGetPS2ColorSpace of encoding 3", kCMBadParameter,
       [&] { return CMGetPS2ColorSpace(Rgb(), 3, Swallow, nullptr, nullptr); }},
      {"CMGetPS2ColorSpace of a stranger", kCMInvalidProfile,
       [&] { return CMGetPS2ColorSpace(NotAProfile(), 0, Swallow, nullptr, &flag); }},
      {"CMGetPS2ColorRenderingIntent", kCMBadParameter,
       [&] { return CMGetPS2ColorRenderingIntent(Rgb(), 0, nullptr, nullptr, nullptr); }},
      {"CMGetPS2ColorRendering without a destination", kCMBadParameter,
       [&] { return CMGetPS2ColorRendering(Rgb(), nullptr, 0, Swallow, nullptr, nullptr); }},
      {"CMGetPS2ColorRenderingVMSize without a source", kCMBadParameter,
       [&] { return CMGetPS2ColorRenderingVMSize(nullptr, Rgb(), &number, nullptr); }},
      {"CMMakeProfile without a profile", kCMBadParameter,
       [&] { return CMMakeProfile(nullptr, nullptr); }},
      {"CMMakeProfile without parameters", kCMBadParameter,
       [&] { return CMMakeProfile(Rgb(), nullptr); }},
      {"CMMakeProfile of no type", kCMBadParameter,
       [&] {
         // The dictionary exists and is empty, so what is missing is the type of profile to make.
         // NULL in its place is a row of its own.
         const Ref<PXDictionary> nothing = Ref<PXDictionary>::Adopt(PXDictionaryNew());
         return CMMakeProfile(Rgb(), nothing.get());
       }},
      {"CMNewDisplayProfile without a record", kCMBadParameter,
       [&] {
         CMProfileRef out = Junk<CMProfileRef>();
         // Two outputs are checked: the reference, which starts as junk, and the size, which
         // starts at 7. Both must be reset even though the record that describes the display is
         // missing.
         uint32_t size = 7;
         return Cleared(Cleared(CMNewDisplayProfile(&out, nullptr, &size, nullptr), out), size);
       }},
      {"CMNewDisplayProfile of size 0", kCMBadParameter,
       [&] {
         // A zeroed record, so that its size field says 0, which the call must refuse. The
         // reference still has to come back as NULL.
         const CMDisplayProfileSpec spec{};
         CMProfileRef out = Junk<CMProfileRef>();
         return Cleared(CMNewDisplayProfile(&out, nullptr, nullptr, &spec), out);
       }},
  });
}

// Each buffer is exactly as large as the capacity that the call is told, so that the sanitizers
// see a byte written past it.
class Exact {
 public:
  // A plain array of exactly size bytes, with no spare capacity behind it, so the first byte too
  // many lies outside the allocation. The fill of 0x5A is not zero: where a test finds a 0 at the
  // end of a text, the call must have written it.
  explicit Exact(size_t size) : bytes_(new uint8_t[size]), size_(size) {
    std::memset(bytes_.get(), 0x5A, size);
  }
  // Shows the bytes as a type that may be larger than they are, such as a whole CMProfileLocation
  // over 10 bytes. That is the purpose of the class: the call gets a pointer of the right type and
  // must stop at the size it is told, not at the size of the type.
  template <class T>
  T* As() {
    return reinterpret_cast<T*>(bytes_.get());
  }
  uint32_t Size() const { return static_cast<uint32_t>(size_); }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_;
};

// Too little room has no common answer. A location, a description, a curve, a device list and a
// string are cut to what fits and succeed; an identifier, a gamma record, a texture and a file
// path are refused. In both cases no byte may be written past the capacity.
TEST_F(CarelessCaller, CallsWriteNoFurtherThanTheCapacityTheyAreGiven) {
  const Ref<CMProfile> inFile = OpenBuilt(MatrixProfile());
  RegisterPrinter();
  // The description has 18 characters, so the rows that offer room for a byte or two units have
  // more text than they can hold.
  const auto described = FromBytes(
      MatrixProfile().Set(kCMTagDescription, icc::DescriptionTag("A long description")).Build());
  RunTable({
      {"NCMGetProfileLocation of a path into ten bytes", kCMSuccess,
       [&] {
         Exact location(10);
         uint32_t size = location.Size();
         const CMStatus status =
             NCMGetProfileLocation(inFile.get(), location.As<CMProfileLocation>(), &size);
         // The size stays at 10, since all of the room is used, and the last byte is the
         // terminator. A path that is cut short is therefore still a C string.
         EXPECT_EQ(size, 10u);
         EXPECT_EQ(location.As<char>()[9], 0);
         return status;
       }},
      {"NCMGetProfileLocation of none into one byte", kCMBadLocation,
       [&] {
         Exact location(1);
         uint32_t size = location.Size();
         return NCMGetProfileLocation(Rgb(), location.As<CMProfileLocation>(), &size);
       }},
      {"CMGetProfileDescriptions into one ASCII byte", kCMSuccess,
       [&] {
         Exact ascii(1);
         uint32_t count = ascii.Size();
         const CMStatus status = CMGetProfileDescriptions(described.get(), ascii.As<char>(), &count,
                                                          nullptr, nullptr, nullptr, nullptr);
         EXPECT_EQ(count, 1u);
         EXPECT_EQ(*ascii.As<char>(), 0);
         return status;
       }},
      {"CMGetProfileDescriptions into two Unicode units", kCMSuccess,
       [&] {
         // Four bytes, but the count is given in units of 16 bits, so it is 2. Handing over the
         // size in bytes would tell the call that it has twice the room.
         Exact unicode(4);
         uint32_t count = 2;
         const CMStatus status = CMGetProfileDescriptions(
             described.get(), nullptr, nullptr, nullptr, nullptr, unicode.As<uint16_t>(), &count);
         EXPECT_LE(count, 2u);
         return status;
       }},
      {"CMGetProfileGamma into a table of one entry", kCMSuccess,
       [&] {
         Exact table(sizeof(uint16_t));
         uint16_t entries = 1;
         const CMStatus status =
             CMGetProfileGamma(Rgb(), nullptr, &entries, table.As<uint16_t>(), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
         // The count goes in as the capacity, 1, and comes back as a larger number, so a caller
         // can see that the table was cut and ask again with more room.
         EXPECT_GT(entries, 1u);
         return status;
       }},
      {"CMCreateProfileIdentifier into a byte too few", kCMBufferTooSmall,
       [&] {
         // Asked without a buffer, the call answers the size needed. One byte less than that, in
         // the size stated and in the memory alike, must be refused.
         uint32_t size = 0;
         EXPECT_EQ(CMCreateProfileIdentifier(described.get(), nullptr, &size), kCMSuccess);
         Exact identifier(size - 1);
         size = identifier.Size();
         return CMCreateProfileIdentifier(described.get(), identifier.As<CMProfileIdentifier>(),
                                          &size);
       }},
      {"CMGetGammaByAVID into a byte too few", kCMBadParameter,
       [&] {
         uint32_t size = 0;
         // The size for display 3 can be asked for although this test has set no gamma there. As
         // with the identifier the buffer is a byte short, but the answer here is kCMBadParameter
         // and not kCMBufferTooSmall.
         EXPECT_EQ(CMGetGammaByAVID(3, nullptr, &size), kCMSuccess);
         Exact gamma(size - 1);
         size = gamma.Size();
         return CMGetGammaByAVID(3, gamma.As<CMGammaRecord>(), &size);
       }},
      {"CWFillLookupTexture into a texel too few", kCMBadParameter,
       [&] {
         // The cube of 2 x 2 x 2 texels of 4 bytes takes 32 bytes, and the buffer has 31. The size
         // must be compared in bytes: a call that rounded it up to whole texels would write past
         // the end.
         Exact texture(2 * 2 * 2 * 4 - 1);
         return CWFillLookupTexture(Matcher(), 2, kCMTextureRGBA8, texture.Size(),
                                    texture.As<void>());
       }},
      {"PXFileSpecToPath into two bytes", kCMBadFileName,
       [&] {
         FSSpec folder;
         EXPECT_EQ(PXFileSpecFromPath(Root().c_str(), &folder), kCMSuccess);
         Exact path(2);
         const CMStatus status = PXFileSpecToPath(&folder, path.As<char>(), path.Size());
         // An existing folder whose path does not fit gives an empty text: the 0 goes to the
         // front, so that no caller takes a shortened path for a real one.
         EXPECT_EQ(*path.As<char>(), 0);
         return status;
       }},
      {"PXFileSpecToPath of a file to be made into two bytes", kCMFileNotFound,
       [&] {
         FSSpec file;
         // There is no file of this name yet, so the call answers kCMFileNotFound, but the
         // specification it fills in can still be used, as a caller needs who wants to create the
         // file. Turning it back into a path answers the same status, and this time the text uses
         // both bytes, with its terminator in the second.
         EXPECT_EQ(PXFileSpecFromPath((Root() / "not-yet").c_str(), &file), kCMFileNotFound);
         Exact path(2);
         const CMStatus status = PXFileSpecToPath(&file, path.As<char>(), path.Size());
         EXPECT_EQ(path.As<char>()[1], 0);
         return status;
       }},
      {"CMGetDeviceFactoryProfiles into less than the count", kCMSuccess,
       [&] {
         Exact list(2);
         uint32_t size = list.Size();
         const CMStatus status = CMGetDeviceFactoryProfiles(kCMDevicePrinter, 5, nullptr, &size,
                                                            list.As<DeviceProfileList>());
         // Two bytes do not hold even the count of the list. The call succeeds all the same and
         // sets the size to the offset of the entries, which is the room that a list without
         // entries takes, so a caller learns how much to bring.
         EXPECT_EQ(size, offsetof(DeviceProfileList, entries));
         return status;
       }},
      {"CMGetDeviceProfiles into less than the count", kCMSuccess,
       [&] {
         Exact list(2);
         uint32_t size = list.Size();
         return CMGetDeviceProfiles(kCMDevicePrinter, 5, &size, list.As<DeviceProfileList>());
       }},
      {"PXStringUTF16 into one unit", kCMSuccess,
       [&] {
         Exact units(sizeof(uint16_t));
         // The answer is the full length, 3, though just one unit fits. That unit is k and not a
         // terminator, so a text that is cut is not ended in the buffer; the caller must compare
         // the answer with the capacity.
         EXPECT_EQ(PXStringUTF16(key_.get(), units.As<uint16_t>(), 1), 3u);
         EXPECT_EQ(*units.As<uint16_t>(), 'k');
         return kCMSuccess;
       }},
  });
}

// Fails with a negative status and hands the command back through the size. The test can then see
// both that the arguments arrived in their places and that -2 is still -2 after the trip through
// the invoke call.
CMCallbackStatus Refuse(FlattenCommand command, int32_t* size, void*, void*) {
  *size = command;
  return -2;
}
// Does the same with the offset, so that an offset passed in the wrong place would show.
CMCallbackStatus RefuseAccess(ProfileAccessCommand, int32_t offset, int32_t* size, void*, void*) {
  *size = offset;
  return -3;
}
// The status travels in the reference constant: -4 cast to a pointer comes back as -4. This checks
// at once that the constant is handed through and that the sign survives.
CMCallbackStatus RefuseProfile(ProfileIterationInfo*, void* refCon) {
  return static_cast<CMCallbackStatus>(reinterpret_cast<intptr_t>(refCon));
}
CMCallbackStatus RefuseCMM(CMMInfo*, void* refCon) {
  return static_cast<CMCallbackStatus>(reinterpret_cast<intptr_t>(refCon));
}
// The limit lies between 10 and 11, and the test asks on both sides of it, through the bitmap call
// with 11 and the concatenation call with 10.
CMBoolean Stop(int32_t progress, void*) { return progress > 10; }
CMBoolean Exclude(CMProfileRef profile, void*) { return profile == nullptr; }

TEST(Procedures, AreCalledThroughInvokeWithTheirStatusSignExtended) {
  // Making a procedure pointer answers the address of the function itself, so the invoke calls
  // below can be given the plain functions.
  EXPECT_EQ(NewCMFlattenUPP(Refuse), Refuse);
  EXPECT_EQ(NewCMProfileAccessUPP(RefuseAccess), RefuseAccess);
  EXPECT_EQ(NewCMProfileIterateUPP(RefuseProfile), RefuseProfile);
  EXPECT_EQ(NewCMMIterateUPP(RefuseCMM), RefuseCMM);
  EXPECT_EQ(NewCMBitmapCallBackUPP(Stop), Stop);
  EXPECT_EQ(NewCMConcatCallBackUPP(Stop), Stop);
  EXPECT_EQ(NewCMProfileFilterUPP(Exclude), Exclude);
  int32_t size = 0;
  EXPECT_EQ(InvokeCMFlattenUPP(kFlattenWrite, &size, nullptr, nullptr, Refuse), -2);
  EXPECT_EQ(size, kFlattenWrite);
  EXPECT_EQ(InvokeCMProfileAccessUPP(kAccessRead, 77, &size, nullptr, nullptr, RefuseAccess), -3);
  EXPECT_EQ(size, 77);
  EXPECT_EQ(InvokeCMProfileIterateUPP(nullptr, reinterpret_cast<void*>(-4), RefuseProfile), -4);
  EXPECT_EQ(InvokeCMMIterateUPP(nullptr, reinterpret_cast<void*>(-5), RefuseCMM), -5);
  EXPECT_TRUE(InvokeCMBitmapCallBackUPP(11, nullptr, Stop));
  EXPECT_FALSE(InvokeCMConcatCallBackUPP(10, nullptr, Stop));
  EXPECT_TRUE(InvokeCMProfileFilterUPP(nullptr, nullptr, Exclude));
  // Disposal does not put the function out of use, which the last call proves: Refuse still
  // answers -2 after its pointer has been disposed of.
  DisposeCMFlattenUPP(Refuse);
  DisposeCMProfileAccessUPP(RefuseAccess);
  DisposeCMProfileIterateUPP(RefuseProfile);
  DisposeCMMIterateUPP(RefuseCMM);
  DisposeCMBitmapCallBackUPP(Stop);
  DisposeCMConcatCallBackUPP(Stop);
  DisposeCMProfileFilterUPP(Exclude);
  EXPECT_EQ(InvokeCMFlattenUPP(kFlattenClose, &size, nullptr, nullptr, Refuse), -2);
}

// References that name nothing: one that has been closed or disposed of, and a small number.
// Neither may be read as an object, which the address sanitizer checks.
std::vector<CMProfileRef> DeadProfiles() {
  // A new profile has one reference, so a single close ends it. The stale pointer is returned on
  // purpose, and nobody may follow it.
  CMProfileRef closed = nullptr;
  EXPECT_EQ(CMNewProfile(&closed, nullptr), kCMSuccess);
  EXPECT_EQ(CMCloseProfile(closed), kCMSuccess);
  return {closed, reinterpret_cast<CMProfileRef>(uintptr_t{8})};
}

// Every call that takes a profile, given one that names nothing.
std::vector<Case> ProfileCalls(CMProfileRef dead, CMProfileRef live, PXStringRef key) {
  // These are static because the closures run after this function has returned: a local captured
  // by reference would be gone, and one captured by copy could not be written to from a closure
  // that is not mutable. They are shared by the rows and keep their contents from one pass to the
  // next, so a row that needs a certain value sets it itself. The profiles and the key are
  // captured as bare pointers, so the caller must keep live and key alive while the table runs.
  static uint8_t bytes[64];
  static CMBoolean flag;
  static uint32_t number;
  static icHeader header;
  static CMProfileLocation location;
  static CMColor colour;
  static uint8_t name[256] = {1, 'a'};
  static uint16_t code;
  static CMFixed gamma;
  return {
      {"CMCloseProfile", kCMInvalidProfile, [=] { return CMCloseProfile(dead); }},
      {"CMCloneProfileRef", kCMInvalidProfile, [=] { return CMCloneProfileRef(dead); }},
      {"CMGetProfileRefCount", kCMInvalidProfile,
       [=] { return CMGetProfileRefCount(dead, &number); }},
      {"CMProfileModified", kCMInvalidProfile, [=] { return CMProfileModified(dead, &flag); }},
      {"CMUpdateProfile", kCMInvalidProfile, [=] { return CMUpdateProfile(dead); }},
      {"CMPreventProfileUpdate", kCMInvalidProfile, [=] { return CMPreventProfileUpdate(dead); }},
      {"NCMGetProfileLocation", kCMInvalidProfile,
       [=] {
         // The true size, so that the call has no lack of room to report in place of the dead
         // profile. Rows before this one pass the same variable, so it must be set here.
         number = sizeof location;
         return NCMGetProfileLocation(dead, &location, &number);
       }},
      {"CMGetProfileLocation", kCMInvalidProfile,
       [=] { return CMGetProfileLocation(dead, &location); }},
      {"CMCopyProfile", kCMInvalidProfile,
       [=] {
         CMProfileRef copy = Junk<CMProfileRef>();
         const CMStatus status = CMCopyProfile(&copy, nullptr, dead);
         return Cleared(status, copy);
       }},
      {"CMFlattenProfile", kCMInvalidProfile,
       [=] { return CMFlattenProfile(dead, 0, Swallow, nullptr, &flag); }},
      {"CMProfileCopyICCData", kCMSuccess,
       [=] { return CMProfileCopyICCData(nullptr, dead) == nullptr ? kCMSuccess : 1; }},
      {"CMGetProfileMD5", kCMInvalidProfile, [=] { return CMGetProfileMD5(dead, bytes); }},
      {"_CMProfileGetProperty", kCMSuccess,
       [=] { return _CMProfileGetProperty(dead, key) == nullptr ? kCMSuccess : 1; }},
      {"_CMProfileSetProperty", kCMSuccess,
       [=] {
         _CMProfileSetProperty(dead, key, key);
         return kCMSuccess;
       }},
      {"CMGetProfileHeader", kCMInvalidProfile, [=] { return CMGetProfileHeader(dead, &header); }},
      {"CMSetProfileHeader", kCMInvalidProfile, [=] { return CMSetProfileHeader(dead, &header); }},
      {"CMProfileElementExists", kCMInvalidProfile,
       [=] { return CMProfileElementExists(dead, kMissingTag, &flag); }},
      {"CMCountProfileElements", kCMInvalidProfile,
       [=] { return CMCountProfileElements(dead, &number); }},
      {"CMGetIndProfileElementInfo", kCMInvalidProfile,
       [=] { return CMGetIndProfileElementInfo(dead, 1, nullptr, &number, nullptr); }},
      {"CMGetProfileElement", kCMInvalidProfile,
       [=] { return CMGetProfileElement(dead, kMissingTag, &number, nullptr); }},
      {"CMGetPartialProfileElement", kCMInvalidProfile,
       [=] { return CMGetPartialProfileElement(dead, kMissingTag, 0, &number, nullptr); }},
      {"CMGetIndProfileElement", kCMInvalidProfile,
       [=] { return CMGetIndProfileElement(dead, 1, &number, nullptr); }},
      {"CMSetProfileElement", kCMInvalidProfile,
       [=] { return CMSetProfileElement(dead, kMissingTag, 4, bytes); }},
      {"CMSetPartialProfileElement", kCMInvalidProfile,
       [=] { return CMSetPartialProfileElement(dead, kMissingTag, 0, 4, bytes); }},
      {"CMSetIndProfileElement", kCMInvalidProfile,
       [=] { return CMSetIndProfileElement(dead, 1, 4, bytes); }},
      {"CMSetProfileElementSize", kCMInvalidProfile,
       [=] { return CMSetProfileElementSize(dead, kMissingTag, 4); }},
      {"CMSetProfileElementReference", kCMInvalidProfile,
       [=] { return CMSetProfileElementReference(dead, kMissingTag, kCMTagCopyright); }},
      {"CMRemoveProfileElement", kCMInvalidProfile,
       [=] { return CMRemoveProfileElement(dead, kMissingTag); }},
      {"CMGetProfileDescriptions", kCMInvalidProfile,
       [=] {
         return CMGetProfileDescriptions(dead, nullptr, &number, nullptr, nullptr, nullptr,
                                         nullptr);
       }},
      {"CMGetScriptProfileDescription", kCMInvalidProfile,
       [=] { return CMGetScriptProfileDescription(dead, name, &code); }},
      {"CMCopyProfileDescriptionString", kCMInvalidProfile,
       [=] {
         PXStringRef text = nullptr;
         return CMCopyProfileDescriptionString(dead, &text);
       }},
      {"CMSetProfileDescriptions", kCMInvalidProfile,
       [=] { return CMSetProfileDescriptions(dead, "a", 2, nullptr, 0, nullptr, 0); }},
      {"CMCopyProfileLocalizedString", kCMInvalidProfile,
       [=] {
         PXStringRef text = nullptr;
         return CMCopyProfileLocalizedString(dead, kCMTagCopyright, nullptr, nullptr, &text);
       }},
      {"CMCopyProfileLocalizedStringNoOB", kCMInvalidProfile,
       [=] {
         void* text = nullptr;
         return CMCopyProfileLocalizedStringNoOB(dead, kCMTagCopyright, nullptr, nullptr, &number,
                                                 &text);
       }},
      {"CMCopyProfileLocalizedStringDictionary", kCMInvalidProfile,
       [=] {
         PXDictionaryRef dictionary = nullptr;
         return CMCopyProfileLocalizedStringDictionary(dead, kCMTagCopyright, &dictionary);
       }},
      {"CMSetProfileLocalizedStringDictionary", kCMInvalidProfile,
       [=] {
         const Ref<PXDictionary> none = Ref<PXDictionary>::Adopt(PXDictionaryNew());
         return CMSetProfileLocalizedStringDictionary(dead, kCMTagCopyright, none.get());
       }},
      {"CMGetNamedColorInfo", kCMInvalidProfile,
       [=] {
         return CMGetNamedColorInfo(dead, &number, nullptr, nullptr, nullptr, nullptr, nullptr);
       }},
      {"CMGetNamedColorName", kCMInvalidProfile,
       [=] { return CMGetNamedColorName(dead, 1, name); }},
      {"CMGetNamedColorIndex", kCMInvalidProfile,
       [=] { return CMGetNamedColorIndex(dead, name, &number); }},
      {"CMGetIndNamedColorValue", kCMInvalidProfile,
       [=] { return CMGetIndNamedColorValue(dead, 1, &colour, &colour); }},
      {"CMGetNamedColorValue", kCMInvalidProfile,
       [=] { return CMGetNamedColorValue(dead, name, &colour, &colour); }},
      {"CMGetProfileTransformInfo", kCMInvalidProfile,
       [=] {
         return CMGetProfileTransformInfo(dead, kCMTransformDeviceToPCS, nullptr, nullptr, nullptr,
                                          nullptr);
       }},
      {"CMGetProfileGamma", kCMInvalidProfile,
       [=] {
         return CMGetProfileGamma(dead, &gamma, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
       }},
      {"CMCreateProfileIdentifier", kCMInvalidProfile,
       [=] { return CMCreateProfileIdentifier(dead, nullptr, &number); }},
      {"CMProfileIdentifierListSearch", kCMInvalidProfile,
       [=] {
         // The dead profile is the one entry of a list here and not an argument by itself, so the
         // call has to check what it finds in the list.
         CMProfileIdentifier identifier{};
         number = 0;
         return CMProfileIdentifierListSearch(&identifier, &dead, 1, &number, nullptr);
       }},
      {"CMValidateProfile", kCMInvalidProfile,
       [=] { return CMValidateProfile(dead, &flag, &flag); }},
      {"CMGetPS2ColorSpace", kCMInvalidProfile,
       [=] { return CMGetPS2ColorSpace(dead, 0, Swallow, nullptr, &flag); }},
      {"CMGetPS2ColorRenderingIntent", kCMInvalidProfile,
       [=] { return CMGetPS2ColorRenderingIntent(dead, 0, Swallow, nullptr, &flag); }},
      {"CMGetPS2ColorRendering", kCMInvalidProfile,
       [=] { return CMGetPS2ColorRendering(live, dead, 0, Swallow, nullptr, &flag); }},
      {"CMGetPS2ColorRenderingVMSize", kCMInvalidProfile,
       [=] { return CMGetPS2ColorRenderingVMSize(live, dead, &number, &flag); }},
      {"CMMakeProfile", kCMInvalidProfile,
       [=] { return CMMakeProfile(dead, Dictionary(kDisplay).get()); }},
      {"CMSetProfileByAVID", kCMInvalidProfile, [=] { return CMSetProfileByAVID(1, dead); }},
      {"CMSetDefaultProfileBySpace", kCMInvalidProfile,
       [=] { return CMSetDefaultProfileBySpace(kCMSpaceRGB, dead); }},
      {"CMSetDefaultProfileByUse", kCMInvalidProfile,
       [=] { return CMSetDefaultProfileByUse(kCMUseDisplay, dead); }},
      {"NCWNewColorWorld", kCMBadParameter,
       [=] {
         // A world made from two profiles reports a dead one as kCMBadParameter. The calls below
         // that take a whole set report the same fault as kCMInvalidProfile.
         CMColorWorld world = Junk<CMColorWorld>();
         return Cleared(NCWNewColorWorld(&world, dead, live), world);
       }},
      {"NCWConcatColorWorld", kCMInvalidProfile,
       [=] {
         // The live profile comes first, so the fault lies in the second step and not at the start
         // of the set. Whatever was built for the first must be given up, and the world must come
         // back as NULL.
         ProfileSet set(StepsThrough({live, dead}));
         CMColorWorld world = Junk<CMColorWorld>();
         return Cleared(NCWConcatColorWorld(&world, set.get(), nullptr, nullptr), world);
       }},
      {"CWConcatColorWorld", kCMInvalidProfile,
       [=] {
         LegacySet set({live, dead});
         CMColorWorld world = Junk<CMColorWorld>();
         return Cleared(CWConcatColorWorld(&world, set.get()), world);
       }},
      {"NCWNewLinkProfile", kCMInvalidProfile,
       [=] {
         ProfileSet set(StepsThrough({live, dead}));
         CMProfileRef link = Junk<CMProfileRef>();
         const CMStatus status = NCWNewLinkProfile(&link, nullptr, set.get(), nullptr, nullptr);
         return Cleared(status, link);
       }},
      {"CWNewLinkProfile", kCMInvalidProfile,
       [=] {
         LegacySet set({live, dead});
         CMProfileLocation none{};
         CMProfileRef link = Junk<CMProfileRef>();
         const CMStatus status = CWNewLinkProfile(&link, &none, set.get());
         return Cleared(status, link);
       }},
  };
}

TEST_F(CarelessCaller, ProfileCallsRefuseAProfileThatIsClosedOrNeverWas) {
  for (const CMProfileRef dead : DeadProfiles()) {
    SCOPED_TRACE(testing::Message() << dead);
    RunTable(ProfileCalls(dead, Rgb(), key_.get()));
  }
  // Its handle, not its address, is what the calls of objects.h know a profile by.
  const CMProfileRef closed = DeadProfiles().front();
  // The general object calls agree with the profile calls: the closed reference has no type and no
  // count, and releasing it once more must have no effect.
  EXPECT_EQ(PXTypeOf(closed), kPXTypeNone);
  EXPECT_EQ(PXReferenceCount(closed), 0u);
  PXRelease(closed);
}

TEST_F(CarelessCaller, WorldCallsRefuseAWorldThatIsDisposedOrNeverWas) {
  CMColorWorld disposed = nullptr;
  // A real world, disposed of at once, gives a reference that was good a moment ago; the number 8
  // in the loop never was one.
  ASSERT_EQ(NCWNewColorWorld(&disposed, Rgb(), Rgb()), kCMSuccess);
  CWDisposeColorWorld(disposed);
  CMColor colours[1] = {};
  uint8_t result[1];
  uint8_t pixels[8] = {};
  float samples[3] = {};
  for (const CMColorWorld dead : {disposed, reinterpret_cast<CMColorWorld>(uintptr_t{8})}) {
    SCOPED_TRACE(testing::Message() << dead);
    // The records fit their calls, with one pixel of 4 bytes and one bit for the gamut result, so
    // that the world is what is refused.
    CMBitmap bitmap{pixels, 1, 1, 4, 32, kCMLayoutRGBA8, 0, 0};
    CMBitmap gamut{pixels, 1, 1, 1, 1, kCMLayoutGamut, 0, 0};
    CMFloatBitmap floats = CMFloatBitmapMakeChunky(samples, 1, 1, kCMSpaceRGB);
    CMColorWorldInfo info;
    RunTable({
        {"CMGetCWInfo", kCMBadParameter, [&] { return CMGetCWInfo(dead, &info); }},
        {"CWMatchColors", kCMBadParameter, [&] { return CWMatchColors(dead, colours, 1); }},
        {"CWCheckColors", kCMBadParameter, [&] { return CWCheckColors(dead, colours, 1, result); }},
        {"CWMatchBitmap", kCMBadParameter,
         [&] { return CWMatchBitmap(dead, &bitmap, nullptr, nullptr, &bitmap); }},
        {"CWCheckBitmap", kCMBadParameter,
         [&] { return CWCheckBitmap(dead, &bitmap, nullptr, nullptr, &gamut); }},
        {"CWFillLookupTexture", kCMBadParameter,
         [&] { return CWFillLookupTexture(dead, 2, kCMTextureRGBA8, sizeof pixels, pixels); }},
        {"CMMatchFloatBitmap", kCMBadParameter,
         [&] { return CMMatchFloatBitmap(dead, &floats, &floats); }},
        {"_CWColorWorldGetProperty", kCMSuccess,
         [&] { return _CWColorWorldGetProperty(dead, key_.get()) == nullptr ? kCMSuccess : 1; }},
        {"_CWColorWorldSetProperty", kCMSuccess,
         [&] {
           _CWColorWorldSetProperty(dead, key_.get(), key_.get());
           return kCMSuccess;
         }},
    });
    // Disposing of a dead world must do nothing, for the old reference as for the number 8.
    CWDisposeColorWorld(dead);
  }
  EXPECT_EQ(PXTypeOf(disposed), kPXTypeNone);
}

TEST_F(CarelessCaller, SearchCallsRefuseASearchThatIsDisposedOrNeverWas) {
  const ProfileSearchRecord everything{};
  ProfileSearchRef disposed = nullptr;
  ASSERT_EQ(CMNewProfileSearch(&everything, nullptr, nullptr, &disposed), kCMSuccess);
  CMDisposeProfileSearch(disposed);
  for (const ProfileSearchRef dead : {disposed, reinterpret_cast<ProfileSearchRef>(uintptr_t{8})}) {
    SCOPED_TRACE(testing::Message() << dead);
    FSSpec file;
    uint32_t count = 0;
    RunTable({
        {"CMUpdateProfileSearch", kCMInvalidSearch,
         [&] { return CMUpdateProfileSearch(dead, nullptr, &count); }},
        {"CMSearchGetIndProfileFileSpec", kCMInvalidSearch,
         [&] { return CMSearchGetIndProfileFileSpec(dead, 1, &file); }},
        {"CMSearchGetIndProfile", kCMInvalidSearch,
         [&] {
           CMProfileRef out = Junk<CMProfileRef>();
           return Cleared(CMSearchGetIndProfile(dead, 1, &out), out);
         }},
    });
    CMDisposeProfileSearch(dead);
  }
}

// An object made after another has ended may get its slot in the table of handles; the old
// reference must still name nothing, and ending it again must not end the new one.
TEST_F(CarelessCaller, AReferenceStaysDeadWhenANewObjectTakesItsPlace) {
  // An ended slot serves again only once a thousand others have ended after it.
  constexpr int kMostObjects = 1 << 14;
  ProfileSearchRecord displays{};
  displays.deviceClass = kCMClassDisplay;
  displays.mask = kCMSearchByClass;
  // Each entry gives four things for one kind of object: how to make it, how to end it, a use that
  // must succeed on a live one, and the status that the same use gives on a dead one. With void
  // pointers one loop can serve all three kinds.
  const struct {
    std::string_view name;
    std::function<void*()> make;
    std::function<void(void*)> end;
    std::function<CMStatus(void*)> use;
    CMStatus dead;
  } kinds[] = {
      {"search",
       [&]() -> void* {
         ProfileSearchRef search = nullptr;
         EXPECT_EQ(CMNewProfileSearch(&displays, nullptr, nullptr, &search), kCMSuccess);
         return search;
       },
       [](void* search) { CMDisposeProfileSearch(static_cast<ProfileSearchRef>(search)); },
       [](void* search) {
         uint32_t count = 0;
         return CMUpdateProfileSearch(static_cast<ProfileSearchRef>(search), nullptr, &count);
       },
       kCMInvalidSearch},
      {"profile",
       []() -> void* {
         CMProfileRef profile = nullptr;
         EXPECT_EQ(CMNewProfile(&profile, nullptr), kCMSuccess);
         return profile;
       },
       [](void* profile) { CMCloseProfile(static_cast<CMProfileRef>(profile)); },
       [](void* profile) {
         uint32_t references = 0;
         const CMStatus status =
             CMGetProfileRefCount(static_cast<CMProfileRef>(profile), &references);
         // Success is not enough here: the profile must also have exactly one reference. A close
         // through the dead reference that reached the new profile would take that one away and
         // end it.
         return status == kCMSuccess && references != 1 ? kCMBadParameter : status;
       },
       kCMInvalidProfile},
      {"colour world",
       [this]() -> void* {
         CMColorWorld world = nullptr;
         EXPECT_EQ(NCWNewColorWorld(&world, Rgb(), Rgb()), kCMSuccess);
         return world;
       },
       [](void* world) { CWDisposeColorWorld(static_cast<CMColorWorld>(world)); },
       [](void* world) {
         CMColor colour{};
         return CWMatchColors(static_cast<CMColorWorld>(world), &colour, 1);
       },
       kCMBadParameter},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // The dead object comes first and gives up its slot before the loop. Objects made afterwards
    // get other slots until its turn comes round again, so the loop makes one after another until
    // a new one lands in that slot.
    void* const dead = kind.make();
    kind.end(dead);
    int made = 0;
    for (; made < kMostObjects; ++made) {
      void* const next = kind.make();
      // Both references now lead to the same slot and differ in the rest of the handle. Using the
      // old one must still fail, ending it must not touch the new object, and the new one must
      // still work after that. The order of these steps is what makes the test.
      if (SlotOfHandle(next) == SlotOfHandle(dead)) {
        EXPECT_EQ(kind.use(dead), kind.dead);
        kind.end(dead);
        EXPECT_EQ(kind.use(next), kCMSuccess);
        kind.end(next);
        break;
      }
      // Ended at once, which lets its slot go back into the round and keeps the loop from holding
      // thousands of objects.
      kind.end(next);
    }
    // Leaving by break keeps made below 16384. Reaching that number means that the slot never came
    // back and nothing was tested, which must count as a failure and not pass unnoticed.
    EXPECT_LT(made, kMostObjects) << "no new object took the dead one's slot";
  }
}

// The pointers are NULL and the numbers 0, so a call that followed one of its arguments would
// crash. The calls fall into two groups: those that start, end, save, revert, delete or copy
// answer kCMSuccess, and the rest of the table answers kCMNotImplemented, the revert of a single
// workflow among them.
TEST_F(CarelessCaller, WorkflowCallsReadNoArgument) {
  RunTable({
      {"CMInitWorkflows", kCMSuccess, [] { return CMInitWorkflows(); }},
      {"CMTermWorkflows", kCMSuccess, [] { return CMTermWorkflows(); }},
      {"CMSaveWorkflows", kCMSuccess, [] { return CMSaveWorkflows(); }},
      {"CMRevertWorkflows", kCMSuccess, [] { return CMRevertWorkflows(); }},
      {"CMDeleteWorkflow", kCMSuccess, [] { return CMDeleteWorkflow(nullptr); }},
      {"CMCopyWorkflow", kCMSuccess, [] { return CMCopyWorkflow(nullptr, nullptr, nullptr); }},
      {"CMGetIndWorkflow", kCMNotImplemented, [] { return CMGetIndWorkflow(0, nullptr); }},
      {"CMGetWorkflowEntry", kCMNotImplemented,
       [] { return CMGetWorkflowEntry(nullptr, 0, nullptr); }},
      {"CMSetWorkflowEntry", kCMNotImplemented,
       [] { return CMSetWorkflowEntry(nullptr, 0, nullptr); }},
      {"CMActivateWorkflow", kCMNotImplemented, [] { return CMActivateWorkflow(nullptr); }},
      {"CMActivateCurrentWorkflow", kCMNotImplemented, [] { return CMActivateCurrentWorkflow(); }},
      {"CMRevertWorkflow", kCMNotImplemented, [] { return CMRevertWorkflow(nullptr); }},
      {"CMGetWorkflowName", kCMNotImplemented, [] { return CMGetWorkflowName(nullptr, nullptr); }},
      {"CMGetWorkflowDesc", kCMNotImplemented, [] { return CMGetWorkflowDesc(nullptr, nullptr); }},
      {"CMSetWorkflowName", kCMNotImplemented, [] { return CMSetWorkflowName(nullptr, nullptr); }},
      {"CMSetWorkflowDesc", kCMNotImplemented, [] { return CMSetWorkflowDesc(nullptr, nullptr); }},
      {"CMExportWorkflow", kCMNotImplemented, [] { return CMExportWorkflow(nullptr, nullptr); }},
      {"CMImportWorkflow", kCMNotImplemented, [] { return CMImportWorkflow(nullptr, nullptr); }},
      {"CMGetWorkflowDates", kCMNotImplemented,
       [] { return CMGetWorkflowDates(nullptr, nullptr, nullptr); }},
  });
  // These three have no status. The count is 0 and NULL does not count as modified, yet it does
  // count as active.
  EXPECT_EQ(CMCountWorkflows(), 0u);
  EXPECT_FALSE(CMWorkflowIsModified(nullptr));
  EXPECT_TRUE(CMWorkflowIsActive(nullptr));
}

}  // namespace
}  // namespace lumivane::test
