/* Compiled, not run: callers in other languages rely on these layouts. */
#include <lumivane/lumivane.h>

/* A false fact stops the compilation and shows its own text as the message. */
#define ALWAYS(fact) _Static_assert(fact, #fact)
/* Where pointers are not four bytes wide the first operand is true and the fact goes unchecked. */
#define ON_32_BITS(fact) _Static_assert(sizeof(void*) != 4 || (fact), #fact)

ALWAYS(sizeof(icHeader) == 128);
ALWAYS(offsetof(icHeader, date) == 24);
ALWAYS(offsetof(icHeader, magic) == 36);
ALWAYS(offsetof(icHeader, flags) == 44);
ALWAYS(offsetof(icHeader, renderingIntent) == 64);
ALWAYS(offsetof(icHeader, illuminant) == 68);
ALWAYS(offsetof(icHeader, profileID) == 84);
ALWAYS(sizeof(icXYZNumber) == 12);
ALWAYS(sizeof(CMDateTime) == 12);
ALWAYS(sizeof(FSSpec) == 70);
ALWAYS(offsetof(FSSpec, name) == 6);
/* With the body at offset 2, 256 bytes are left for its largest member. */
ALWAYS(sizeof(CMProfileLocation) == 258);
ALWAYS(offsetof(CMProfileLocation, body) == 2);
ON_32_BITS(offsetof(CMProfileLocation, body.access.refCon) == 6);
/* The body starts at 2 and a four-byte pointer comes first, so 6 leaves no room for padding. */
ON_32_BITS(offsetof(CMProfileLocation, body.buffer.size) == 6);
ALWAYS(sizeof(CMColor) == 8);
ALWAYS(sizeof(CMMInfo) == 888);
ALWAYS(sizeof(CMColorWorldInfo) == 20);
ALWAYS(sizeof(PXColorTransformParametricConversion) == 52);
ALWAYS(sizeof(CMGammaRecord) == 40);
ALWAYS(offsetof(CMGammaRecord, body.table.entries) == 10);
ALWAYS(offsetof(CMProfileIdentifier, description) == 144);
ALWAYS(offsetof(ProfileIterationInfo, location) == 390);
/* The location ends at 390 + 258 = 648, four bytes before this member. */
ALWAYS(offsetof(ProfileIterationInfo, unicodeName) == 652);
ALWAYS(offsetof(DeviceProfileList, entries) == 4);
ON_32_BITS(sizeof(ProfileIterationInfo) == 668);
ON_32_BITS(sizeof(ProfileSearchRecord) == 44);
ON_32_BITS(sizeof(DeviceRecord) == 40);
ON_32_BITS(sizeof(DeviceProfileEntry) == 274);
/* Eight bytes more than the plain entry: 282 - 274. */
ON_32_BITS(sizeof(ScopedDeviceProfileEntry) == 282);
ON_32_BITS(sizeof(CMProcedureLocation) == 8);
ON_32_BITS(sizeof(CMBufferLocation) == 8);
ON_32_BITS(sizeof(CMBitmap) == 32);
ON_32_BITS(sizeof(CMFloatBitmap) == 92);
ON_32_BITS(sizeof(ConcatProfileSpec) == 12);
/* A set is allocated as this offset plus 12 bytes a step, so three steps take 16 + 3 * 12 = 52. */
ON_32_BITS(offsetof(NCMConcatProfileSet, profileSpecs) == 16);
ON_32_BITS(offsetof(CMConcatProfileSet, profiles) == 4);
ON_32_BITS(sizeof(CMTaggedRefCon) == 12);
ON_32_BITS(kCMDisplayProfileSpecShortSize == 78);
ON_32_BITS(kCMDisplayProfileSpecSize == 88);
