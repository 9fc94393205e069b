// Stand-ins for what the views use of the area tracker until it lands: no shape is tracked,
// drawn or outlined.
#include "display/viewneighbours.h"

int32_t AreaDragging;
int32_t AreaDragStarted;
int32_t AreaHandleDragging;
int32_t AreaShapePresent;
int32_t PrevShapeShown;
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
