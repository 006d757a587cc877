// PostScript requests on sample profiles, and what their procedure saw.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/big_endian_writer.h"
#include "tests/support/plugin_worlds.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::test {

using icc::ProfileBuilder;

// Builds small variants of the sample profiles, sends them through the PostScript requests and
// records what the caller's procedure received. ColorSpace and Rendering hand Take to the library
// as the procedure, with the recording itself as refCon, and then store the returned status beside
// the commands and the text. The helpers that change a profile take it by value and return the
// changed copy, so they can be nested without touching the original.
struct Recording {
  static constexpr CMCallbackStatus kRefusal = -1234;

  static CMCallbackStatus Take(FlattenCommand command, int32_t* size, void* data, void* refCon) {
    auto& self = *static_cast<Recording*>(refCon);
    self.commands.push_back(command);
    if (command == kFlattenWrite) {
      self.text.append(static_cast<const char*>(data), *size);
    } else {
      EXPECT_EQ(*size, 0);
    }
    // The command is already counted here, so a refusedCall of 1 refuses the very first call and
    // the default 0 never matches.
    return self.commands.size() == self.refusedCall ? kRefusal : 0;
  }

  ptrdiff_t Count(FlattenCommand command) const { return std::ranges::count(commands, command); }

  size_t refusedCall = 0;  // counted from 1
  CMStatus status = kCMSuccess;
  std::vector<FlattenCommand> commands = {};
  std::string text = {};
};

inline ProfileBuilder With(ProfileBuilder profile, uint32_t icHeader::*field, uint32_t value) {
  profile.Header().*field = value;
  return profile;
}

inline ProfileBuilder WithIntent(ProfileBuilder profile, icRenderingIntent intent) {
  return With(std::move(profile), &icHeader::renderingIntent, intent);
}

inline ProfileBuilder AsPrinter(ProfileBuilder profile) {
  return With(std::move(profile), &icHeader::deviceClass, kCMClassOutput);
}

inline ProfileBuilder AsVersion4(ProfileBuilder profile) {
  return With(std::move(profile), &icHeader::version, kCMProfileVersion4);
}

inline ProfileBuilder LabProfile() {
  return ProfileBuilder(kCMClassColorSpace, kCMSpaceLab, kCMSpaceLab).Describe("Lab");
}

// A grid of two points in each direction whose outputs repeat the inputs, as far as there are any.
inline icc::Grid Corners(uint8_t inputs, uint8_t outputs) {
  // Resizing drops surplus inputs and fills missing ones with zeros: going from four inputs to
  // three outputs loses the last, while three inputs to four outputs give a fourth of 0.
  return {inputs, outputs, 2, [outputs](icc::Values values) {
            values.resize(outputs);
            return values;
          }};
}

inline Bytes StoredTag(uint32_t flag, std::string_view program) {
  return BigEndianWriter().TagType(FourCC("data")).U32(flag).Array(program).Finish();
}

inline Recording ColorSpace(const ProfileBuilder& source, uint32_t flags = 0) {
  Recording seen;
  seen.status = CMGetPS2ColorSpace(OpenBuilt(source).get(), flags, Recording::Take, &seen, nullptr);
  return seen;
}

inline Recording Rendering(const ProfileBuilder& printer,
                           icRenderingIntent intent = kCMIntentPerceptual, uint32_t flags = 0) {
  Recording seen;
  // The intent travels in the source profile's header; the printer's own header is left as it was.
  seen.status =
      CMGetPS2ColorRendering(OpenBuilt(WithIntent(WideProfile(), intent)).get(),
                             OpenBuilt(printer).get(), flags, Recording::Take, &seen, nullptr);
  return seen;
}

}  // namespace lumivane::test
