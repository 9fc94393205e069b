// Stand-ins for the view services the layers call, until the view windows are built: there
// are no windows to repaint, title, open or close. The lookups work on the view table as it is.
#include "core/image.h"
#include "display/viewservices.h"

void ViewInvalidate(HostWindow)
{
}

int ViewSetTitle(HostWindow, const char*)
{
    return 1;
}

int ViewClose(HostWindow)
{
    return 1;
}

int ViewOpenAnother(ImageRecord*)
{
    return 1;
}

int32_t ViewIndexFromWindow(HostWindow window)
{
    for (int32_t i = ViewCount - 1; i >= 0 && ViewTable; i--)
        if (ViewTable[i].Window == window) return i;
    return -1;
}

void ViewsMarkLayerMasterDirty(ImageRecord* layer)
{
    ImageRecord* master = layer ? layer->Master : nullptr;
    if (!master) return;
    master->LayersChanged = 1;
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == master) {
            ViewTable[i].NeedsRender = 1;
            ViewInvalidate(ViewTable[i].Window);
        }
}
