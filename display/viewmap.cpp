// Window and image coordinates of a view, one axis at a time. A view that is neither zoomed
// nor fixed shows its whole image fitted into the client area; a zoomed, maximised or
// full-screen one shows its visible rectangle. An index without an image maps unchanged.
#include "display/viewmap.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/viewhost.h"
#include "display/views.h"

int32_t MapImageToWindow(int32_t v, int32_t size, int32_t client, int fitted, int32_t v0, int32_t v1)
{
    if (fitted) {
        if (size >= client) return (int32_t)((int64_t)v * (client - 1) / NonZeroDivisor(size - 1));
        return (int32_t)((client / 2 + (int64_t)v * client) / size);
    }
    int32_t d = NonZeroDivisor(v1 - v0);
    int32_t w = (int32_t)((int64_t)(v - v0) * client / d);
    return d >= client ? w : w + client / d / 2;
}

int32_t MapWindowToImage(int32_t w, int32_t size, int32_t client, int fitted, int32_t v0, int32_t v1)
{
    if (fitted) {
        if (size >= client) return (int32_t)((int64_t)w * (size - 1) / NonZeroDivisor(client - 1));
        return (int32_t)((int64_t)w * size / client);
    }
    if (client == 0) return w;
    return (int32_t)(v0 + (int64_t)w * (v1 - v0) / client);
}

// The view's entry with its client size and fitting, or null when it shows no image.
static const ViewEntry* MappedView(int32_t viewIndex, int32_t* cw, int32_t* ch, int* fitted)
{
    if (viewIndex < 0 || viewIndex >= ViewCount || !ViewTable[viewIndex].Image) return nullptr;
    const ViewEntry* e = &ViewTable[viewIndex];
    *cw = *ch = 0;
    ViewHost.ClientSize(e->Window, cw, ch);
    *fitted = !e->Zoomed && !ViewSizeIsFixed(e->Window);
    return e;
}

int32_t ViewImageToWindowX(int32_t x, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    return e ? MapImageToWindow(x, e->Image->Width, cw, fitted, e->X0, e->X1) : x;
}

int32_t ViewImageToWindowY(int32_t y, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    return e ? MapImageToWindow(y, e->Image->Height, ch, fitted, e->Y0, e->Y1) : y;
}

int32_t ViewWindowToImageX(int32_t x, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    return e ? MapWindowToImage(x, e->Image->Width, cw, fitted, e->X0, e->X1) : x;
}

int32_t ViewWindowToImageY(int32_t y, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    return e ? MapWindowToImage(y, e->Image->Height, ch, fitted, e->Y0, e->Y1) : y;
}
