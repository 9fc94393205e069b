// Stand-ins for what the views use of the area tools until area selection lands: no shape
// is tracked, drawn or combined, so there is nothing to erase, swap or project, and no
// selection can be started.
#include "display/viewneighbours.h"

int32_t AreaDragging;
int32_t AreaDragStarted;
int32_t AreaHandleDragging;
int32_t AreaShapePresent;
int32_t PrevShapeShown;
int32_t PrevOutlineShown;
int32_t AreaEditMode;
int32_t AreaRedrawSuppressed;
int32_t AreaRectOutlineShown;
HostWindow AreaRectOutlineWindow;
int32_t AreaRectOutlineBox[4];
int32_t AreaTextOutlineShown;
HostWindow AreaTextOutlineWindow;
int32_t AreaTextOutlineX;
int32_t AreaTextOutlineY;

void TrackAreaShape(HostWindow, int32_t, int32_t, intptr_t) {}
void DrawSelectionOutline(HostWindow, int32_t, int32_t) {}
void DrawFontOutline(int32_t, ImageRecord*, int32_t, int32_t, const char*) {}
void EraseRubberBand(int) {}
void SelectionToWindowPoints(HostWindow) {}
int SelectionCombineFlag(void) { return 0; }
void SwapWithLastShape(HostWindow) {}
int StartAreaSelection(HostWindow, int32_t, int) { return 1; }
