// The mapping between window positions and image positions of a view, used by every
// mouse-driven tool and outline drawer. Window to image truncates to the pixel under the
// point; image to window gives the centre of a magnified pixel, so the two are not inverses.
#pragma once
#include <cstdint>

// Window x (y) of an image column (row) of the view with that index.
int32_t ViewImageToWindowX(int32_t x, int32_t viewIndex);
int32_t ViewImageToWindowY(int32_t y, int32_t viewIndex);
// Image column (row) under a window x (y) of the view with that index.
int32_t ViewWindowToImageX(int32_t x, int32_t viewIndex);
int32_t ViewWindowToImageY(int32_t y, int32_t viewIndex);

struct ViewEntry;
struct ViewPlacement;

// Where a fixed (maximised, full-screen or iconic) view's last render put its picture, or
// null when the view is not fixed or no render has placed it.
const ViewPlacement* ViewPlacementOf(const ViewEntry* e);

// One axis on plain values: the image's size, the client's, whether the whole image is
// fitted (not zoomed, size not fixed), and the visible span v0..v1 otherwise.
int32_t MapImageToWindow(int32_t v, int32_t size, int32_t client, int fitted, int32_t v0, int32_t v1);
int32_t MapWindowToImage(int32_t w, int32_t size, int32_t client, int fitted, int32_t v0, int32_t v1);
