// The view windows' way up: the system menu's items that other subsystems carry out, what
// changed of the images the current operation takes from the views, and the area tools' and
// Perspective's share of a view's paint and mouse. The shell fills the table at start-up;
// until then the entries do nothing and answer 0.
#pragma once
#include <windows.h>

#include <cstdint>

#include "display/viewtable.h"

// The system menu's items that the subsystems above the display carry out, by command id.
enum ViewMenuItem {
    VIEWMENU_LAYERS = 9883,       // "Layers (L)"
    VIEWMENU_FILMSTRIP = 9983,    // "Insert to Filmstrip"
    VIEWMENU_LEVELS = 9982,       // "Levels (^L)"
    VIEWMENU_WINDOWING = 9981,    // "Windowing (^W)"
    VIEWMENU_CONTRAST = 9980      // "Contrast, Brightness (^A)"
};

// What changed of the images and palettes the current operation may take from the views.
enum OpInputChange {
    OPINPUT_SOURCE,      // a view's image was assigned as the source
    OPINPUT_BRUSH,       // a view's image was assigned as the brush
    OPINPUT_SIZE,        // a click handed its image's size to the current operation (ImageSizeTaken answered 1)
    OPINPUT_PALETTES,    // the palette editor closed
    OPINPUT_VIEWS        // a view opened or closed: the source and brush may be other images
};

struct DisplayWinHookTable {
    // ---- Items of the view's system menu ----
    // Carries out one of the ViewMenuItem items for the view's window.
    void (*RunViewMenuItem)(HostWindow window, int32_t id);

    // ---- The current operation's images ----
    // Something the current operation may take from the views changed (an OpInputChange):
    // what shows the operation's settings shows it again.
    void (*OpInputsChanged)(int32_t change);

    // ---- The operation panel ----
    void (*OpPanelStepAside)(void);   // a view opened under the panel: it moves off the view

    // ---- What the area tools draw and track in a view ----
    // After a paint: the first of the area outlines, the text outline, Perspective's outline,
    // the edited shape and the selection outline that the view shows is drawn again.
    void (*RedrawOverlay)(HWND window, int32_t viewIndex);
    // A left press starts: no earlier press or click is still being tracked.
    void (*AreaPressBegins)(void);
    // The area tools' part of a mouse message in a view; 1 when they took it.
    int (*AreaMouse)(HWND window, UINT message, LPARAM lParam);
};

extern DisplayWinHookTable DisplayWinHooks;

// Back to the entries that do nothing (tests, and before start-up).
void DisplayWinHooksReset(void);
