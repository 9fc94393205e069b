// A blank image from the New Image settings ("NewImage", "TransNewImage"), entered in the
// image list and shown; callers that need the image read LastNewImage afterwards.
#pragma once
#include <cstdint>

#include "core/text.h"

struct ImageRecord;

extern char (&NewImageName)[QV_MAX_PATH];   // name of the next new image; empty: "new"
                                            // (a field of NewImageSettings, display/displaysettings.h)
extern ImageRecord* LastNewImage;        // the image CreateNewImage made last, or null

// 0 when a new image was made and shown; 1 when creating, locking or showing it failed.
int CreateNewImage(void);

// Back to no name and no last image (tests).
void NewImageReset(void);
