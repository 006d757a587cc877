// Profile bytes through the PostScript generators.
#include "fuzz/harness.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::fuzz {

// Opens the input as a profile and drives the PostScript generators with it, all three appending
// through one buffer that is never inspected: a run looks only for failures inside the calls.
void Fuzz(ByteView input) {
  static const Ref<CMProfile> partner = Open(test::MatrixProfile().Build());
  const Ref<CMProfile> profile = OpenResized(input);
  if (!profile) return;
  Choices choices = ChoicesInHeader(input);
  const uint32_t encoding = choices.Below(3);
  // Without the partner, the profile serves as both source and destination.
  CMProfileRef source = choices.Flag() ? partner.get() : profile.get();

  Bytes text;
  uint32_t size = 0;
  CMBoolean notFound = false;
  CMGetPS2ColorSpace(profile.get(), encoding, Collect, &text, &notFound);
  CMGetPS2ColorRenderingIntent(profile.get(), encoding, Collect, &text, &notFound);
  CMGetPS2ColorRendering(source, profile.get(), encoding, Collect, &text, &notFound);
  CMGetPS2ColorRenderingVMSize(source, profile.get(), &size, &notFound);
}

}  // namespace lumivane::fuzz
