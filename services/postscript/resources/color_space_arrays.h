// The kinds of colour-space array. Each is written between the caller's open and close.
#pragma once

#include "lumivane/icc.h"
#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

void CreateLabCS(Writer& out, CMProfileRef profile);

// `tag` is a table or kCMTagGrayCurve.
void CreateMonoCS(Writer& out, CMProfileRef profile, icTagSignature tag);

void CreateRGBCS(Writer& out, CMProfileRef profile);

// For a table of three or four inputs, by the connection space.
void CreateDEFGLabCS(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding);
void CreateDEFGXYZCS(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding);

}  // namespace lumivane::postscript
