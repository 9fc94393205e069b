// Fuzz target of the area-selection file reader: the input is read as a file's text, and a
// selection it describes is built at the size of a small view (32 x 24), as the masking step
// before an operation would. Feathering is held to a small radius; its own tests cover the rest.
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"
#include "areas/asffile.h"
#include "areas/feather.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/wand.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewhost.h"
#include "areas/areasettings.h"
#include "services/shellstate.h"

static HostWindow Window = (HostWindow)(uintptr_t)0x3000;
static int32_t View = -1;

static int ClientSize(HostWindow, int32_t* w, int32_t* h)
{
    *w = 32, *h = 24;
    return 0;
}

static void Prepare(void)
{
    HostReset();
    ViewHost.ClientSize = ClientSize;
    ViewTablesAlloc();
    ImageRecord* image = ImageCreate(32, 24, "fuzz");
    ImageListAppend(image);
    View = ViewTableAppend(Window);
    ViewTable[View].Image = image;
    TypedText = (char*)MemAlloc(TYPED_TEXT_SIZE, "textin");
}

static void FreeSelection(void)
{
    FreeSelectionBuffers();
    FreeAreaPointLists();
    FreeSplinePoints();
    FreeFeatherKernel();
    MaskStackClear();
    PointListFree(&IShapeTemplate);
    SelectionReset();
}

// Shapes far outside the view cost the builders time in proportion to their size, not the
// image's; the builders' own tests cover them.
static bool Near(void)
{
    const int32_t* values[] = {SelectionCentre, SelectionRadii, SelectionBox, WandSeed};
    const int32_t counts[] = {2, 2, 4, 2};
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < counts[k]; i++)
            if (values[k][i] < -4096 || values[k][i] > 4096) return false;
    return LastBuiltWidth <= 4096 && LastBuiltHeight <= 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (View < 0) Prepare();
    ReadAreaSelectionText((const char*)data, size);
    if (SelectionFromRecord && Near()) {
        if (Feathering > 20) Feathering = 20;
        ApplySelectionMask(Window, View);
    }
    FreeSelection();
    return 0;
}
