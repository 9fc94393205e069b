// The views' way up: where the portable view, render and undo code must reach a subsystem
// built on the display (layers, image files, the current operation, the area tools), it calls
// through this table. The program fills it at start-up; until then, and in anything that links
// the display without them, the quiet defaults run: nothing is composited, loaded or saved.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;
struct ListNode;

struct DisplayHookTable {
    // ---- Layers ----
    // Rebuilds a layered master's pixels from its layers before it is rendered.
    void (*CompositeLayers)(ImageRecord* master);
    // The node of a layer in its master's layer list, or null.
    ListNode* (*LayerFindNode)(ImageRecord* image);
    // 1 when the image is a layer that stays hidden as its last view closes.
    int (*LayerViewClosing)(ImageRecord* image);
    // The layered image and its layers count as saved.
    void (*LayersMarkUnchanged)(ImageRecord* master);

    // ---- Image files ----
    // "Save As" for a changed image; its ChangeCount tells whether it was saved.
    int (*SaveImageAsCommand)(ImageRecord* image);
    // "Save As" for a layered image, in the one kind of file that keeps its layers: 0 saved.
    int (*SaveLayeredAs)(ImageRecord* master);
    // A file dropped on a view as a new unlocked image, or null.
    ImageRecord* (*LoadImageFile)(char* path);
    // The file dialog for any other kind of file: 0 chosen, 1 cancelled.
    int (*FileDialog)(char* path, char* folder, char* name, char* extension, const char* title, const char* filter,
                      int multiple, int32_t ignored);
    // The next save dialog gives a name typed without an extension this one (no '.').
    void (*GiveSaveExtension)(const char* extension);

    // ---- The current operation ----
    // 1 when the current operation changes its image's size in place: the capture takes it whole.
    int (*ResizesInPlace)(void);
    // A view's image was clicked, or a file was loaded into a new view: the operations that
    // start from an image's size take it. 1 when the current operation shows it.
    int (*ImageSizeTaken)(int32_t width, int32_t height);

    // ---- Area tools ----
    int (*EraseRubberBand)(int repaint);
    void (*DrawSelectionOutline)(HostWindow window, int32_t viewIndex, int32_t toolMode);
    // The selection's points follow the view's new mapping after a render.
    int (*SelectionToWindowPoints)(HostWindow window);
};

extern DisplayHookTable DisplayHooks;

// Back to the defaults (tests, and before start-up).
void DisplayHooksReset(void);
