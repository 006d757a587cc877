/** @file PostScript Level 2 colour resources, made from profiles.
 *
 *  Each call first asks the CMM that the header of `source` names (cmm.h). When that CMM lacks the
 *  entry or fails, the library does the work itself, from the start: `procedure` may then be opened
 *  a second time. `*preferredCMMNotFound`, which is optional, is always stored. It becomes true
 *  when a CMM other than the first choice, which is the built-in one, gave the answer.
 *
 *  `procedure` gets kFlattenOpenWrite, the text in many kFlattenWrite commands, and kFlattenClose.
 *  It must take all that each write offers. Any failure ends the call at once, without the close,
 *  and the text so far is of no use. A profile that its header and its list of tags show to be
 *  unsuitable is mostly refused before the open.
 *
 *  Profiles of versions 2 and 4 serve, and are not changed. Every call answers kCMBadParameter for
 *  a missing profile or procedure, kCMInvalidProfile for a reference that is not an open profile,
 *  kCMMalformedProfile for a profile that is unsuitable or damaged, and kCMOutOfMemory; it passes
 *  on the status of `procedure`, and that of a tag that cannot be read (elements.h).
 */
#ifndef LUMIVANE_POSTSCRIPT_H
#define LUMIVANE_POSTSCRIPT_H

#include "lumivane/base.h"
#include "lumivane/callbacks.h"

LUMIVANE_BEGIN_DECLS

/** The encoding, in the low bits of `flags`; the other bits are ignored. 0 counts as seven bits,
 *  and 3 gives kCMBadParameter. */
enum LUMIVANE_UNSIGNED {
  kCMPostScriptSevenBit = 1, /**< Pure text: tables in hexadecimal, stored binary in ASCII85. */
  kCMPostScriptEightBit = 2, /**< Tables as binary tokens, of at most 65535 bytes for a slice. */
  kCMPostScriptEncodingMask = 3,
};

/** Tags in which a profile may bring its own answers. */
enum LUMIVANE_UNSIGNED {
  /** This and the four dictionaries, one for each intent, hold a type, a reserved word, a word that
   *  is 1 for binary data, and PostScript. It is sent unchecked. */
  kCMTagPostScriptColorSpace = LUMIVANE_FOURCC('p', 's', '2', 's'),
  kCMTagPostScriptRendering0 = LUMIVANE_FOURCC('p', 's', 'd', '0'),
  kCMTagPostScriptRendering1 = LUMIVANE_FOURCC('p', 's', 'd', '1'),
  kCMTagPostScriptRendering2 = LUMIVANE_FOURCC('p', 's', 'd', '2'),
  kCMTagPostScriptRendering3 = LUMIVANE_FOURCC('p', 's', 'd', '3'),
  /** Its own signature as the type, a reserved word, a count of at least 4, and that many pairs of
   *  words: an intent and a size in bytes. */
  kCMTagPostScriptMemory = LUMIVANE_FOURCC('p', 's', 'v', 'm'),
  /** The words 'cmoh', 0 and 'cmoh'. The colour-space array of a three-channel device with an XYZ
   *  connection then tells the printer /MatchedOnHost. */
  kCMTagMatchedOnHost = LUMIVANE_FOURCC('a', 'a', '9', '8'),
};

/** Writes the operand of `setcolorspace` that gives the device values of `source` their meaning,
 *  for the intent in its header. `source` is of the input, display, output or colour-space class.
 *
 *  The array is the stored one if there is any; else CIEBasedABC for a Lab colour space, CIEBasedA
 *  for gray, CIEBasedDEF or CIEBasedDEFG for an RGB, CMY or CMYK table, and CIEBasedABC for
 *  colorants and curves. That last one is relative to the device's own white, D65 for most
 *  displays. The interpreter adapts it in a way of its choosing, so saturated colours may differ
 *  from those of a colour world. */
LUMIVANE_API CMStatus CMGetPS2ColorSpace(CMProfileRef source, uint32_t flags,
                                         CMFlattenUPP procedure, void* refCon,
                                         CMBoolean* preferredCMMNotFound);

/** Writes the intent in the header of `source` as a name and a blank: /Perceptual,
 *  /RelativeColorimetric, /Saturation or /AbsoluteColorimetric. `flags` is not used. */
LUMIVANE_API CMStatus CMGetPS2ColorRenderingIntent(CMProfileRef source, uint32_t flags,
                                                   CMFlattenUPP procedure, void* refCon,
                                                   CMBoolean* preferredCMMNotFound);

/** Writes the operand of `setcolorrendering` that takes colours to the device values of
 *  `destination`, for the intent in the header of `source`. `destination` is of the output class.
 *
 *  The dictionary is the stored one if there is any; else it is made from the curve of a gray
 *  profile, or the intent's table of an RGB, CMY or CMYK profile. */
LUMIVANE_API CMStatus CMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination,
                                             uint32_t flags, CMFlattenUPP procedure, void* refCon,
                                             CMBoolean* preferredCMMNotFound);

/** Estimates how many bytes of a printer's memory that dictionary needs, unless `destination` says
 *  so itself. `size` is optional; `*size` is 0 when nobody had an answer. */
LUMIVANE_API CMStatus CMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination,
                                                   uint32_t* size, CMBoolean* preferredCMMNotFound);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_POSTSCRIPT_H */
