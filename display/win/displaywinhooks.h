// The view windows' way up: the system menu's items that other subsystems carry out, the
// operation panel they refresh, and the area tools' and Perspective's share of a view's paint
// and mouse. The shell fills the table at start-up; until then the entries do nothing and
// answer 0.
#pragma once
#include <windows.h>

#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

struct DisplayWinHookTable {
    // ---- Items of the view's system menu ----
    void (*OpenLayerDialog)(HostWindow window);          // "Layers (L)"
    void (*RunLevels)(HostWindow window);                // "Levels (^L)"
    void (*RunWindowing)(HostWindow window);             // "Windowing (^W)"
    void (*RunContrastBrightness)(HostWindow window);    // "Contrast, Brightness (^A)"
    // "Insert to Filmstrip": the image becomes the filmstrip's last frame when a film is open.
    void (*InsertToFilmstrip)(ImageRecord* image);

    // ---- The operation panel ----
    int (*OpPanelShown)(void);   // 1 while the panel is open
    int (*FillOpPanel)(void);    // the panel shows the current operation afresh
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
