/*
 * Implements the entries of an image plug-in on top of one global Probe. A test sets the answers
 * in it beforehand; the entries return them, and MatchImage also records its arguments there. The
 * entries that produce an image share Write, which leaves a small file at the output.
 */
#include "tests/plugins/probe_plugin.h"

#include <fstream>

#include "lumivane/lumivane.h"

extern "C" {
// C linkage keeps the name unmangled, and constinit rules out initialization at run time.
LUMIVANE_API constinit Probe probe;
}

namespace {

CMStatus Write(const FSSpec* output) {
  char path[kPXPathCapacity];
  if (const CMStatus status = PXFileSpecToPath(output, path, sizeof path)) return status;
  // The stream is a temporary, so the file is closed before the status is returned, even when that
  // status is a failure.
  std::ofstream(path) << "new";
  return probe.writing;
}

}  // namespace

extern "C" {

LUMIVANE_API CMStatus ValidateImage(const FSSpec*) { return probe.validation; }

LUMIVANE_API CMStatus GetImageSpace(const FSSpec*, CMFourCC* space) {
  *space = probe.imageSpace;
  return kCMSuccess;
}

LUMIVANE_API CMStatus ValidateSpace(const FSSpec*, CMFourCC*) { return probe.spaceValidation; }

LUMIVANE_API CMStatus UnembedImage(const FSSpec*, const FSSpec* output) { return Write(output); }

LUMIVANE_API CMStatus EmbedImage(const FSSpec*, const FSSpec* output, CMProfileRef, void*) {
  return Write(output);
}

LUMIVANE_API CMStatus MatchImage(const FSSpec*, const FSSpec* output, uint32_t, icRenderingIntent,
                                 CMProfileRef first, CMProfileRef second, CMProfileRef third,
                                 uint32_t defaultSource) {
  probe.profiles[0] = first;
  probe.profiles[1] = second;
  probe.profiles[2] = third;
  probe.defaultSource = defaultSource;
  CMGetProfileHeader(first, &probe.firstHeader);
  return Write(output);
}
}
