#ifndef DEMO_PICTURE_H
#define DEMO_PICTURE_H

#include <stdbool.h>

/** Writes an RGB TIFF file without a profile: every hue from white to black, patches of the purest
 *  colours, and a gray ramp. */
bool DrawPicture(const char* path);

#endif /* DEMO_PICTURE_H */
