// The kinds of colour-rendering dictionary. Each is written between the caller's open and close;
// `intent` is that of the source.
#pragma once

#include "lumivane/icc.h"
#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

void CreateMonoCRD(Writer& out, CMProfileRef printer, icRenderingIntent intent);

// For a table to three or four outputs, by the connection space.
void CreateLabCRD(Writer& out, CMProfileRef printer, icTagSignature tag, icRenderingIntent intent,
                  Encoding encoding);
void CreateXYZCRD(Writer& out, CMProfileRef printer, icTagSignature tag, icRenderingIntent intent,
                  Encoding encoding);

}  // namespace lumivane::postscript
