// What the portable animation model asks of the windows that show it: repaints of the time
// line, the sheet, the trend windows and the filmstrip, the filmstrip window itself and the
// op panel. The Win32 side fills AnimHost at start-up (AnimHostInstall, animation/win); tests
// fill it with recorders. AnimHostReset installs quiet defaults: no window is open and every
// repaint does nothing.
#pragma once
#include <cstdint>

struct TrendRecord;

struct AnimHostCallbacks {
    void (*TimeLineRedraw)(void);             // repaint the time line window when it is open
    void (*SheetRedraw)(void);                // repaint the sheet's grid when it is open
    void (*FilmInvalidate)(int erase);        // invalidate the filmstrip window when it is open
    int (*FilmStripOpen)(void);               // open (or raise) the filmstrip window: 0, or 1
    // Shows (or raises) the trend's window with the operation's name in its title: 0, or 1.
    int (*TrendWindowShow)(TrendRecord* trend, int32_t opId);
    void (*TrendWindowRepaint)(TrendRecord* trend);   // when the trend's window is open
    void (*TrendWindowDestroy)(TrendRecord* trend);   // removes the window's buttons and closes it
    // The op panel, when it is open, follows a change of the current operation (or refills
    // its controls when the operation stayed the same).
    void (*OpPanelFollow)(int32_t previousOpId, int32_t newOpId);
    // "Hide Op Controls" at the start of a generation: the panel closes and its menu check goes.
    void (*OpPanelHide)(void);
};

extern AnimHostCallbacks AnimHost;

void AnimHostReset(void);
