// The library's own answers to the four requests. A profile whose tags are read must be of version
// 2. Each checks what the header and the list of tags can tell, and then sends the open.
#pragma once

#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

void _eCMMGetPS2ColorSpace(CMProfileRef source, uint32_t flags, Writer& out);

void _eCMMGetPS2ColorRenderingIntent(CMProfileRef source, Writer& out);

void _eCMMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination, uint32_t flags,
                               Writer& out);

uint32_t _eCMMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination);

}  // namespace lumivane::postscript
