/** @file All of Lumivane's interface. */
#ifndef LUMIVANE_LUMIVANE_H
#define LUMIVANE_LUMIVANE_H

#include "lumivane/adaptation.h"
#include "lumivane/base.h"
#include "lumivane/bundles.h"
#include "lumivane/callbacks.h"
#include "lumivane/cmm.h"
#include "lumivane/defaults.h"
#include "lumivane/descriptions.h"
#include "lumivane/devices.h"
#include "lumivane/discovery.h"
#include "lumivane/displays.h"
#include "lumivane/elements.h"
#include "lumivane/files.h"
#include "lumivane/float_bitmaps.h"
#include "lumivane/icc.h"
#include "lumivane/images.h"
#include "lumivane/location.h"
#include "lumivane/memory.h"
#include "lumivane/named_colors.h"
#include "lumivane/notifications.h"
#include "lumivane/objects.h"
#include "lumivane/parametric.h"
#include "lumivane/pixels.h"
#include "lumivane/postscript.h"
#include "lumivane/preferences.h"
#include "lumivane/profile.h"
#include "lumivane/profile_info.h"
#include "lumivane/profile_sets.h"
#include "lumivane/worlds.h"

#endif /* LUMIVANE_LUMIVANE_H */
