// Services of the views that the layers call: repainting, titling, closing and opening views
// of an image and finding a view by window. Until the views land they are stand-ins
// (display/stubs_layerviews.cpp).
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

// Asks for a repaint of the window without erasing it first.
void ViewInvalidate(HostWindow window);
// Sets the window's title text; 0 done, 1 when there is no such window.
int ViewSetTitle(HostWindow window, const char* title);
// 0 closed; 1 cancelled by the user, or no such view.
int ViewClose(HostWindow window);
// 0 when one more view was opened on an image of the image list, else 1.
int ViewOpenAnother(ImageRecord* image);
// Index of the last entry of ViewTable whose window is the window; -1 when none.
int32_t ViewIndexFromWindow(HostWindow window);
// Sets the master's LayersChanged and marks every view of the master for rendering again.
void ViewsMarkLayerMasterDirty(ImageRecord* layer);
