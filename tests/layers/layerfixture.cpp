// The builders of layered images that the layer tests share, and the fixture that gives each
// test blend tables, a view table and an image list of its own and ends it without leaks.
#include "tests/layers/layerfixture.h"

#include "core/blend.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/undo.h"
#include "layers/effects.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/warp.h"
#include "layers/composite.h"

// Builds small layered images for the layer tests and supplies the global tables the layer code
// works on. A test makes a master, appends layers to its list, composites, and reads single pixels
// back. The image list and view table point at the fixed arrays here, which are reused from test
// to test; only the counts say which entries are valid.
static ImageRecord* ListStorage[64];
static ViewEntry ViewStorage[64];

ImageRecord* MakeImage(int32_t width, int32_t height, uint32_t fill)
{
    ImageRecord* image = ImageCreate(width, height, "test");
    if (!image || ImageLock(image)) return image;
    uint32_t* p = (uint32_t*)image->Pixels;
    // Treats the pixels as one unbroken run of 32-bit words. The casts to size_t come before the
    // multiplication, so it is not done in 32-bit signed arithmetic.
    for (size_t i = 0; i < (size_t)width * (size_t)height; i++) p[i] = fill;
    image->HasAlpha = 1;
    ImageUnlock(image);
    return image;
}

ImageRecord* MakeMaster(int32_t width, int32_t height)
{
    // Four different channel values, so a master pixel that nothing has touched reads 0x04030201.
    ImageRecord* master = MakeImage(width, height, Rgba(1, 2, 3, 4));
    master->IsMaster = 1;
    snprintf(master->MasterName, sizeof master->MasterName, "base");
    snprintf(master->Name, sizeof master->Name, "base");
    ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
    return master;
}

ImageRecord* AddLayer(ImageRecord* master, int32_t width, int32_t height, uint32_t fill, int32_t mode,
                      int32_t offsetX, int32_t offsetY, uint32_t extraFlags)
{
    ImageRecord* layer = MakeImage(width, height, fill);
    ListNode* node = ListAppend(master->Layers);
    // The list stores the layer's address as an integer, and NodeOf finds the node again by
    // comparing this same value.
    node->Data = (uintptr_t)layer;
    layer->IsLayer = 1;
    layer->Master = master;
    layer->TransferMode = mode;
    layer->Flags = LayerVisible | extraFlags;
    layer->Opacity = 100;
    layer->Factor = 100;
    layer->OffsetX = offsetX;
    layer->OffsetY = offsetY;
    layer->LayerNumber = ++master->LayerNumber;
    return layer;
}

uint32_t PixelAt(ImageRecord* image, int32_t x, int32_t y)
{
    if (ImageLock(image)) return 0xDEADBEEF;
    uint32_t v = *(uint32_t*)ImagePixel(image, x, y);
    ImageUnlock(image);
    return v;
}

void SetPixel(ImageRecord* image, int32_t x, int32_t y, uint32_t value)
{
    if (ImageLock(image)) return;
    *(uint32_t*)ImagePixel(image, x, y) = value;
    ImageUnlock(image);
}

// A failed assertion leaves only this function, so the calling test goes on with an uncomposited
// master.
void Composite(ImageRecord* master)
{
    ASSERT_EQ(ImageLock(master), 0);
    CompositeLayers(master);
    ImageUnlock(master);
}

ListNode* NodeOf(ImageRecord* master, ImageRecord* layer)
{
    int32_t i = ListIndexOfData(master->Layers, (uintptr_t)layer);
    return i < 0 ? nullptr : ListNodeAt(master->Layers, i);
}

int32_t AddView(ImageRecord* image)
{
    ViewEntry& v = ViewTable[ViewCount];
    v = ViewEntry();
    // A made-up handle that is never zero and differs for each view: 0x1000 for the first, 0x1001
    // for the next.
    v.Window = (HostWindow)(uintptr_t)(0x1000 + ViewCount);
    v.Image = image;
    return ViewCount++;
}

void ListImage(ImageRecord* image)
{
    // No bounds check here or in AddView: a test may enter at most 64 of each.
    ImageList[ImageCount++] = image;
}

void LayerTest::SetUp()
{
    QvTest::SetUp();
    BlendTablesReset();
    ASSERT_EQ(BlendTablesBuild(), 0);
    LayerModeTableReset();
    LayerListReset();
    WarpLayersReset();
    EffectsReset();
    NewImageReset();
    UndoReset();
    ImageList = ListStorage;
    ImageCapacity = 64;
    ImageCount = 0;
    ViewTable = ViewStorage;
    ViewCapacity = 64;
    ViewCount = 0;
}

void LayerTest::TearDown()
{
    ViewCount = 0;
    ImageCount = 0;
    UndoFreeAll();
    // The index moves on only past an empty slot, so each slot is read afresh after a destroy. The
    // loop therefore relies on ImageDestroy clearing the slot of the image it is given.
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS;) {
        if (ImageRegistry[i])
            ImageDestroy(ImageRegistry[i]);   // a master may take further records with it
        else
            i++;
    }
    ImageList = nullptr;
    ImageCapacity = 0;
    ViewTable = nullptr;
    ViewCapacity = 0;
    BlendTablesFree();
    QvTest::TearDown();
}
