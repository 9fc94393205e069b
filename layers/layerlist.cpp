// Layer list operations and the one procedure that makes every new layer record. The master
// owns only the list; the layer records are ordinary images in the image list.
#include "layers/layerlist.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/numeric.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/views.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "layers/newimagewith.h"
#include "opframework/opstate.h"

// Makes layers, ties them to a master and keeps their offsets and change counts. A new record goes
// through LayerRecordMake, which takes a list node, creates the image and lets LayerRecordAdopt
// join the two; the caller then fills the pixels under a lock. The node's Data points to the layer
// and the layer's Master points back, and the two have to agree, since LayerFindNode relies on
// both. List walks test Key, so they end at anything not tagged as a node.
int32_t MasterSizeX = 640;
int32_t MasterSizeY = 480;

void LayerListReset(void)
{
    MasterSizeX = 640;
    MasterSizeY = 480;
}

static int32_t ResolutionOf(int32_t num, int32_t den)
{
    return num / NonZeroDivisor(den);
}

// The master's LayerNumber is the last number given out, so it is raised before it is copied: from
// 4, both become 5. The resolution is copied as exact fractions, because the request in
// LayerRecordMake carries it in whole numbers.
void LayerRecordAdopt(ImageRecord* master, ListNode* node, ImageRecord* layer, const LayerRecordSettings* settings)
{
    layer->IsLayer = 1;
    node->Data = (uintptr_t)layer;
    memcpy(layer->MasterName, master->MasterName, sizeof layer->MasterName);
    master->LayerNumber++;
    layer->LayerNumber = master->LayerNumber;
    layer->XResNum = master->XResNum;
    layer->XResDen = master->XResDen;
    layer->YResNum = master->YResNum;
    layer->YResDen = master->YResDen;
    snprintf(layer->Name, sizeof layer->Name, "%s", settings->Name);
    layer->OffsetX = settings->OffsetX;
    layer->OffsetY = settings->OffsetY;
    layer->Master = master;
    layer->TransferMode = settings->Mode;
    layer->Flags = settings->Flags;
    layer->Opacity = settings->Opacity;
    layer->Factor = settings->Factor;
    LayerClampSettings(layer);
    master->LayersChanged = 1;
}

// A null after appends, making the layer the deepest. The node comes first, so an image is made
// only when there is a place for it; if the image fails, the node is removed again and no node
// without a layer stays behind.
ImageRecord* LayerRecordMake(ImageRecord* master, ListNode* after, const LayerRecordSettings* settings)
{
    if (!master || !master->Layers) return nullptr;
    ListNode* node = after ? ListInsertNewNode(master->Layers, after) : ListAppend(master->Layers);
    if (!node) return nullptr;
    NewImageRequest request = {settings->Width, settings->Height, ResolutionOf(master->XResNum, master->XResDen),
                               ResolutionOf(master->YResNum, master->YResDen), 1, "tmp"};
    ImageRecord* layer = CreateNewImageWith(&request);
    if (!layer) {
        ListRemoveNode(node);
        return nullptr;
    }
    LayerRecordAdopt(master, node, layer, settings);
    return layer;
}

void LayerTitleNewView(const ImageRecord* layer, const char* name)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) {
        if (ViewTable[i].Image != layer) continue;
        char title[600];
        snprintf(title, sizeof title, "[L->%d] View %s (of \"%s\")", (int)layer->LayerNumber, name,
                 layer->Master ? layer->Master->MasterName : "");
        ViewSetTitle(ViewTable[i].Window, title);
        return;
    }
}

void LayerFillTransparentWhite(ImageRecord* image)
{
    size_t count = (size_t)image->Width * (size_t)image->Height;
    for (size_t i = 0; i < count; i++) {
        uint8_t* p = image->Pixels + i * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = 0;
    }
}

ImageRecord* CreateLayer(ImageRecord* master)
{
    if (!master) return nullptr;
    LayerRecordSettings settings = {master->Width, master->Height, master->MasterName, 0, 0, LAYER_MODE_NORMAL,
                            LayerVisible, 100, 100};
    ImageRecord* layer = LayerRecordMake(master, nullptr, &settings);
    // A failed lock does not undo the layer: it stays in the list with the pixels it was created
    // with, and is still returned.
    if (!layer || ImageLock(layer)) return layer;
    LayerFillTransparentWhite(layer);
    ImageUnlock(layer);
    LayerTitleNewView(layer, master->MasterName);
    return layer;
}

// The copy goes to the deep end of the list, not beside its source. When either lock fails, it
// stays there without the source's pixels and is still returned.
ImageRecord* DuplicateLayer(ImageRecord* master, ImageRecord* source)
{
    if (!master || !source) return nullptr;
    LayerRecordSettings settings = {source->Width, source->Height, source->Name, source->OffsetX, source->OffsetY,
                            source->TransferMode, source->Flags, source->Opacity, source->Factor};
    ImageRecord* layer = LayerRecordMake(master, nullptr, &settings);
    if (!layer || ImageLock(layer)) return layer;
    if (ImageLock(source)) {
        ImageUnlock(layer);
        return layer;
    }
    memcpy(layer->Pixels, source->Pixels, (size_t)layer->Width * (size_t)layer->Height * 4);
    ImageUnlock(source);
    ImageUnlock(layer);
    LayerTitleNewView(layer, layer->Name);
    return layer;
}

static void RetitleAttachedViews(const ImageRecord* image, const ImageRecord* master)
{
    char title[600];
    snprintf(title, sizeof title, "[L-%d] %s (of \"%s\")", (int)image->LayerNumber, image->Name, master->MasterName);
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == image) ViewSetTitle(ViewTable[i].Window, title);
}

// Refusals come before the list is touched, so they leave master and image as they were. Turning
// away masters and layers keeps an image out of two lists and masters out of each other.
int AttachImageAsLayer(ImageRecord* master, ImageRecord* image)
{
    if (!master || !image || image == master || image->IsMaster || image->IsLayer || image->Layers) return 1;
    ListNode* node = ListAppend(master->Layers);
    if (!node) return 1;
    node->Data = (uintptr_t)image;
    image->IsLayer = 1;
    image->IsMaster = 0;
    memcpy(image->MasterName, master->MasterName, sizeof image->MasterName);
    master->LayerNumber++;
    image->LayerNumber = master->LayerNumber;
    image->XResNum = master->XResNum;
    image->XResDen = master->XResDen;
    image->YResNum = master->YResNum;
    image->YResDen = master->YResDen;
    // Centres the image: 200 wide in a 640 master gives 220, and 800 wide gives -80, hanging over
    // on both sides.
    image->OffsetX = (master->Width - image->Width) / 2;
    image->OffsetY = (master->Height - image->Height) / 2;
    image->Master = master;
    image->TransferMode = LAYER_MODE_NORMAL;
    image->Flags = LayerVisible;
    image->Opacity = 100;
    image->Factor = 100;
    master->LayersChanged = 1;
    // Without an alpha channel the fourth byte means nothing yet, so it is made opaque before
    // compositing can read it. HasAlpha is set only after the fill; when the lock fails it stays
    // 0.
    if (!image->HasAlpha && ImageLock(image) == 0) {
        size_t count = (size_t)image->Width * (size_t)image->Height;
        for (size_t i = 0; i < count; i++) image->Pixels[i * 4 + 3] = 255;
        ImageUnlock(image);
        image->HasAlpha = 1;
    }
    RetitleAttachedViews(image, master);
    return 0;
}

// The size and the pixels are not copied. Layers is copied as a pointer, so both records name one
// list until the caller clears it in one of them, as ResizeMasterTo does. Annotation changes hands
// instead, leaving a single owner.
void CopyImageAttributes(ImageRecord* d, ImageRecord* s)
{
    memcpy(d->Name, s->Name, sizeof d->Name);
    memcpy(d->MasterName, s->MasterName, sizeof d->MasterName);
    memcpy(d->PaletteRed, s->PaletteRed, sizeof d->PaletteRed);
    memcpy(d->PaletteGreen, s->PaletteGreen, sizeof d->PaletteGreen);
    memcpy(d->PaletteBlue, s->PaletteBlue, sizeof d->PaletteBlue);
    memcpy(d->FileName, s->FileName, sizeof d->FileName);
    d->XResNum = s->XResNum;
    d->XResDen = s->XResDen;
    d->YResNum = s->YResNum;
    d->YResDen = s->YResDen;
    d->HasAlpha = s->HasAlpha;
    d->IsMaster = s->IsMaster;
    d->IsLayer = s->IsLayer;
    d->LayerNumber = s->LayerNumber;
    d->OffsetX = s->OffsetX;
    d->OffsetY = s->OffsetY;
    d->TransferMode = s->TransferMode;
    d->Flags = s->Flags;
    d->Opacity = s->Opacity;
    d->LayersChanged = s->LayersChanged;
    d->Master = s->Master;
    d->Layers = s->Layers;
    d->Factor = s->Factor;
    d->LayerReserved1 = s->LayerReserved1;
    d->LayerReserved2 = s->LayerReserved2;
    d->Origin = nullptr;
    d->OriginX = d->OriginY = 0;
    d->Annotation = s->Annotation;
    s->Annotation = nullptr;
    memcpy(d->FormatName, s->FormatName, sizeof d->FormatName);
    d->BitsPerPixel = s->BitsPerPixel;
    d->Undone = 0;
    d->ChangeCount = s->ChangeCount;
    d->AnimFrame = s->AnimFrame;
    d->Compression = s->Compression;
    d->Quality = s->Quality;
    d->FileType = s->FileType;
    memcpy(d->Author, s->Author, sizeof d->Author);
    memcpy(d->Copyright, s->Copyright, sizeof d->Copyright);
    d->Reserved = s->Reserved;
}

// The new record takes the old one's place at the end of the image list and in its views
// before the old one is destroyed, so no slot or view ever shows a destroyed record.
static void HandOver(ImageRecord* old, ImageRecord* fresh)
{
    int32_t i = ImageListIndexOf(old);
    if (i >= 0) {
        // Closes the gap and frees the last slot for fresh, so the count stays the same: with 5
        // images and i at 1, three entries move down and fresh goes to slot 4.
        memmove(&ImageList[i], &ImageList[i + 1], (size_t)(ImageCount - i - 1) * sizeof ImageList[0]);
        ImageList[ImageCount - 1] = fresh;
    } else {
        ImageAddAndView(fresh, 0);
    }
    for (int32_t v = 0; v < ViewCount && ViewTable; v++)
        if (ViewTable[v].Image == old) {
            ViewTable[v].Image = fresh;
            ViewTable[v].NeedsRender = 1;
            ViewInvalidate(ViewTable[v].Window);
        }
}

// Returns the master now in force, which the caller must use from then on, as a successful resize
// destroys the old record. The same size, a size below 1 or a failure returns the old one.
ImageRecord* ResizeMasterTo(ImageRecord* master, int32_t width, int32_t height)
{
    if (!master) return nullptr;
    if ((width == master->Width && height == master->Height) || width < 1 || height < 1) return master;
    ImageRecord* fresh = ImageCreate(width, height, "tmp");
    if (!fresh) return master;
    if (ImageLock(fresh)) {
        ImageDestroy(fresh);
        return master;
    }
    if (ImageLock(master)) {
        ImageDestroy(fresh);
        return master;
    }
    // The creating and locking that can fail are behind. Roles naming the old record move over
    // before it is destroyed.
    if (SourceImage == master) SourceImage = fresh;
    if (ActionImage == master) ActionImage = fresh;
    if (BrushImage == master) BrushImage = fresh;
    if (OpResultImage == master) OpResultImage = fresh;
    CopyImageAttributes(fresh, master);
    // The list now belongs to the new record: the old one must not release it when it goes.
    master->Layers = nullptr;
    master->IsMaster = 0;
    fresh->LayersChanged = 1;
    if (fresh->Layers && fresh->Layers->Key == ListHeaderKey)
        for (ListNode* n = fresh->Layers->First; n && n->Key == ListNodeKey; n = n->ln_succ) {
            ImageRecord* layer = (ImageRecord*)n->Data;
            if (!layer) continue;
            // Without this the layers would point to a destroyed master, and LayerFindNode would
            // search through it.
            layer->Master = fresh;
            layer->ChangeCount = 1;
        }
    HandOver(master, fresh);
    // Its undo levels of the old size go with it; whatever else still names the old record (a
    // saved role, a script) lets go of it as it is destroyed.
    UndoDropImage(master);
    ImageUnlock(master);
    ImageDestroy(master);
    ImageUnlock(fresh);
    return fresh;
}

static int32_t AddClamped(int32_t v, int32_t d)
{
    int64_t sum = (int64_t)v + d;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (int32_t)sum;
}

// Nearer neighbours follow the moved layer: the walk goes from it toward the first node and ends
// at a layer without LayerLockstep. With A, B, C, D from near to deep, D moved and A and C in
// lockstep, C moves by the same amounts, B ends the walk and A stays. A lockstep layer that also
// has LayerLocalStack keeps its offsets without ending the walk.
void MoveLayerOffset(ImageRecord* layer, int32_t dx, int32_t dy)
{
    if (!layer || !layer->IsLayer) return;
    layer->OffsetX = AddClamped(layer->OffsetX, dx);
    layer->OffsetY = AddClamped(layer->OffsetY, dy);
    ListNode* node = LayerFindNode(layer);
    if (!node) return;
    for (ListNode* n = node->ln_pred; n && n->Key == ListNodeKey && n->Data; n = n->ln_pred) {
        ImageRecord* above = (ImageRecord*)n->Data;
        if (!(above->Flags & LayerLockstep)) break;
        if (above->Flags & LayerLocalStack) continue;
        above->OffsetX = AddClamped(above->OffsetX, dx);
        above->OffsetY = AddClamped(above->OffsetY, dy);
    }
}

// Leading blanks and one sign are taken, and text after the digits is ignored, so 12px gives 12.
// When 0 is returned, *value is untouched.
int LayerParseInt(const char* text, int32_t* value)
{
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
    const char* p = text;
    if (*p == '+' || *p == '-') p++;
    if (*p < '0' || *p > '9') return 0;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        // One more than INT32_MAX is let through so that -2147483648 can be read; without the
        // minus it is refused below. Testing at each digit also keeps v from overflowing on a long
        // text.
        if (v > (int64_t)INT32_MAX + 1) return 0;
    }
    if (*text == '-') v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    *value = (int32_t)v;
    return 1;
}

int32_t LayerArrowStep(int shift, int ctrl)
{
    // The keys add up: 1 with neither, 10 with Shift, 50 with Ctrl, 60 with both.
    int32_t step = (shift ? 10 : 0) + (ctrl ? 50 : 0);
    return step ? step : 1;
}

static void MarkListUnchanged(ImageRecord* master)
{
    if (master->Layers && master->Layers->Key == ListHeaderKey)
        for (ListNode* n = master->Layers->First; n && n->Key == ListNodeKey; n = n->ln_succ)
            if (n->Data) {
                ((ImageRecord*)n->Data)->ChangeCount = 0;
                UndoMarkSaved((ImageRecord*)n->Data);
            }
    master->ChangeCount = 0;
    UndoMarkSaved(master);
}

// A layer stands for its whole picture: its master and the other layers on the list are marked
// unchanged along with it.
void LayersMarkUnchanged(ImageRecord* image)
{
    if (!image) return;
    if (image->IsMaster)
        MarkListUnchanged(image);
    else if (image->IsLayer && image->Master)
        MarkListUnchanged(image->Master);
    else
        image->ChangeCount = 0;
}

// The count is raised on one layer, not on the master. A null layer, or one not on this master's
// list, falls back to the first layer; with an empty list nothing is counted.
void LayersMarkChanged(ImageRecord* master, ImageRecord* layer)
{
    if (!master || !master->Layers || master->Layers->Key != ListHeaderKey) return;
    ListNode* node = layer && layer->Master == master ? LayerFindNode(layer) : nullptr;
    if (!node) node = master->Layers->First;
    if (node && node->Key == ListNodeKey && node->Data) ((ImageRecord*)node->Data)->ChangeCount++;
}

// Searches from the deep end, where appended layers sit. Null means the image is not a layer, has
// no master or is not on its master's list.
ListNode* LayerFindNode(ImageRecord* image)
{
    if (!image || !image->IsLayer || !image->Master) return nullptr;
    ListHeader* list = image->Master->Layers;
    if (!list || list->Key != ListHeaderKey) return nullptr;
    for (ListNode* n = list->Last; n && n->Key == ListNodeKey; n = n->ln_pred)
        if ((ImageRecord*)n->Data == image) return n;
    return nullptr;
}
