// What the portable execution driver asks of the window system beyond the views: telling the
// frame that the current operation changed (menu check, op bar, status bar, panel), the
// filmstrip window, a view window's title for the log, the operation's view brought back to the
// top, and the curve windows. The shell installs the real ones at start-up (OpHostInstall);
// OpHostReset installs quiet defaults.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"

struct OpHostCallbacks {
    // The current operation went from oldOp to newOp outside the menus (Make Area's return).
    void (*OperationChanged)(int32_t oldOp, int32_t newOp);
    int (*FilmStripOpen)(void);          // non-zero while the filmstrip window exists
    void (*FilmStripChanged)(void);      // the film was changed: mark it and repaint the strip
    // The window's title; the default gives the title of the view's image.
    void (*WindowTitle)(HostWindow window, char* out, size_t size);
    // An operation changed values its panel shows: the open panel is filled again.
    void (*PanelRefresh)(void);
    // A running operation loaded an image into a new view (a scene's map): the frame and the
    // view the operation works on come back to the top with the focus.
    void (*ActionViewToTop)(void);
    // Opens (or retargets) the profile curve window on a 201-point profile. 0 shown, 1 not.
    int (*ProfileWindowOpen)(int16_t* profile, const char* title, int32_t low, int32_t high);
    // The colour map curves changed: the open curve window repaints them.
    void (*ColorMapRepaint)(void);
};

extern OpHostCallbacks OpHost;

void OpHostReset(void);
