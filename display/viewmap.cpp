// Window and image coordinates of a view, one axis at a time. A view that is neither zoomed
// nor fixed shows its whole image fitted into the client area; a zoomed one shows its visible
// rectangle; a maximised or full-screen one shows what its last render placed where. An index
// without an image maps unchanged.
#include "display/viewmap.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/render.h"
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

static int32_t Clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

const ViewPlacement* ViewPlacementOf(const ViewEntry* e)
{
    return e->Image && e->Placed.Shown && ViewSizeIsFixed(e->Window) ? &e->Placed : nullptr;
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

// A fixed view maps as its last render placed the picture, margins and all; before its first
// render, through its rectangle as a zoomed one does.
int32_t ViewImageToWindowX(int32_t x, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    if (!e) return x;
    const ViewPlacement* p = ViewPlacementOf(e);
    if (p) return Clamp32(RenderFittedWindowAt(x, p->X0, p->X1, p->Left, p->Right));
    return MapImageToWindow(x, e->Image->Width, cw, fitted, e->X0, e->X1);
}

int32_t ViewImageToWindowY(int32_t y, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    if (!e) return y;
    const ViewPlacement* p = ViewPlacementOf(e);
    if (p) return Clamp32(RenderFittedWindowAt(y, p->Y0, p->Y1, p->Top, p->Bottom));
    return MapImageToWindow(y, e->Image->Height, ch, fitted, e->Y0, e->Y1);
}

int32_t ViewWindowToImageX(int32_t x, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    if (!e) return x;
    const ViewPlacement* p = ViewPlacementOf(e);
    if (p) return Clamp32(RenderFittedAt(x, p->X0, p->X1, p->Left, p->Right));
    return MapWindowToImage(x, e->Image->Width, cw, fitted, e->X0, e->X1);
}

int32_t ViewWindowToImageY(int32_t y, int32_t viewIndex)
{
    int32_t cw, ch;
    int fitted;
    const ViewEntry* e = MappedView(viewIndex, &cw, &ch, &fitted);
    if (!e) return y;
    const ViewPlacement* p = ViewPlacementOf(e);
    if (p) return Clamp32(RenderFittedAt(y, p->Y0, p->Y1, p->Top, p->Bottom));
    return MapWindowToImage(y, e->Image->Height, ch, fitted, e->Y0, e->Y1);
}
