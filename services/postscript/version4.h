// The generators, for profiles of either version. One of version 4 is replaced, for the length of
// the call, by a view of version 2. If none can be made the generator gets the profile as it is,
// and refuses it.
#pragma once

#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

void _nCMMGetPS2ColorSpace(CMProfileRef source, uint32_t flags, Writer& out);

void _nCMMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination, uint32_t flags,
                               Writer& out);

uint32_t _nCMMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination);

}  // namespace lumivane::postscript
