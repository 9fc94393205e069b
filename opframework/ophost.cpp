// The quiet defaults of the execution driver's window-system seam.
#include "opframework/ophost.h"

#include <cstdio>

#include "core/image.h"

// Fills each OpHost slot with a harmless handler, so the driver can call through the table before
// a shell installs its own. Only ImageTitle does real work, looking up the view's image.
static void NoChange(int32_t, int32_t) {}
static int NoFilm(void) { return 0; }
static void NoFilmChange(void) {}
static void NoPanel(void) {}
static void NoRaise(void) {}
static int NoProfileWindow(int16_t*, const char*, int32_t, int32_t) { return 1; }

static void ImageTitle(HostWindow window, char* out, size_t size)
{
    if (!size) return;
    int32_t view = ViewIndexFromWindow(window);
    const ImageRecord* image = view >= 0 ? ViewTable[view].Image : nullptr;
    // A window without a view or image gives an empty title; longer names are cut to fit.
    snprintf(out, size, "%s", image ? image->Name : "");
}

OpHostCallbacks OpHost = {NoChange, NoFilm, NoFilmChange, ImageTitle, NoPanel, NoRaise, NoProfileWindow, NoPanel};

void OpHostReset(void)
{
    OpHost = OpHostCallbacks{NoChange, NoFilm, NoFilmChange, ImageTitle, NoPanel, NoRaise, NoProfileWindow, NoPanel};
}
