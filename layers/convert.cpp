// The conversion of an atomic image into a layered one. Everything that can fail (the
// master, the list, its node, the locks) is obtained before either record is changed, and a
// failure takes back what was obtained, so no half-built layered image is ever left.
#include "layers/convert.h"

#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/numeric.h"
#include "display/views.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "layers/newimagewith.h"

ImageRecord* PendingConversionImage;

int TakeConversionAnswer(void)
{
    ImageRecord* image = PendingConversionImage;
    if (!image || !image->IsMaster) return 0;
    image->IsMaster = 0;
    return 1;
}

static void SetAllAlphaOpaque(ImageRecord* image)
{
    size_t count = (size_t)image->Width * (size_t)image->Height;
    for (size_t i = 0; i < count; i++) image->Pixels[i * 4 + 3] = 255;
}

static void MarkAllViews(void)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) {
        ViewTable[i].NeedsRender = 1;
        ViewInvalidate(ViewTable[i].Window);
    }
}

// Both records locked, list and node made: the image becomes the single layer of the master.
static void JoinAsLayer(ImageRecord* master, ImageRecord* image, ListHeader* list, ListNode* node, int16_t hadAlpha)
{
    master->IsMaster = 1;
    master->LayerNumber = 1;
    memcpy(master->MasterName, image->MasterName, sizeof master->MasterName);
    memcpy(master->Name, image->MasterName, sizeof master->Name);
    master->HasAlpha = 1;
    master->ChangeCount = 0;
    master->LayersChanged = 1;
    master->Layers = list;
    image->IsLayer = 1;
    image->LayerNumber = 1;
    image->HasAlpha = 1;
    image->OffsetX = image->OffsetY = 0;
    image->Master = master;
    image->Flags = LayerVisible;
    image->TransferMode = LAYER_MODE_NORMAL;
    image->Opacity = 100;
    image->Factor = 100;
    node->Data = (uintptr_t)image;
    if (!hadAlpha) SetAllAlphaOpaque(image);
}

ImageRecord* ConvertToLayered(ImageRecord* image)
{
    if (!image || image->IsMaster || image->IsLayer || image->Layers) return nullptr;
    char oldMasterName[sizeof image->MasterName];
    memcpy(oldMasterName, image->MasterName, sizeof oldMasterName);
    int16_t hadAlpha = image->HasAlpha;
    memcpy(image->MasterName, image->Name, sizeof image->MasterName);

    NewImageRequest request = {image->Width, image->Height, image->XResNum / NonZeroDivisor(image->XResDen),
                               image->YResNum / NonZeroDivisor(image->YResDen), 0, "tmp"};
    ImageRecord* master = CreateNewImageWith(&request);
    ListHeader* list = nullptr;
    ListNode* node = nullptr;
    int imageLocked = 0, masterLocked = 0;
    if (!master || ListCreate(&list, "layerlist", nullptr, nullptr, 0) != 0) goto fail;
    node = ListAppend(list);
    if (!node) goto fail;
    imageLocked = ImageLock(image) == 0;
    if (!imageLocked) goto fail;
    masterLocked = ImageLock(master) == 0;
    if (!masterLocked) goto fail;

    JoinAsLayer(master, image, list, node, hadAlpha);
    ImageUnlock(image);
    ImageUnlock(master);
    MarkAllViews();
    return master;

fail:
    if (masterLocked) ImageUnlock(master);
    if (imageLocked) ImageUnlock(image);
    if (list) ListFree(list);
    LayerDiscardImage(master);
    memcpy(image->MasterName, oldMasterName, sizeof image->MasterName);
    return nullptr;
}
