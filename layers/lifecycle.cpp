// The lifecycle rule of layers (see lifecycle.h): what happens to a master's list when a
// layer goes, and to the layers when a master goes, when a layer's last view closes, and
// when a layer is detached or destroyed from the layer dialog.
#include "layers/lifecycle.h"

#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/views.h"
#include "layers/composite.h"

int LayerHasView(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == image) return 1;
    return 0;
}

// The node of the master's list that carries the layer, or null.
static ListNode* NodeOfLayer(const ImageRecord* master, const ImageRecord* layer)
{
    if (!master || !layer || !master->Layers || master->Layers->Key != ListHeaderKey) return nullptr;
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ)
        if ((const ImageRecord*)node->Data == layer) return node;
    return nullptr;
}

static void ForgetMaster(ImageRecord* layer)
{
    layer->IsLayer = 0;
    layer->Master = nullptr;
}

// Takes the layer's node out of the list; the list has no free callback, so the record stays.
static int DetachRecord(ImageRecord* master, ImageRecord* layer)
{
    ListNode* node = NodeOfLayer(master, layer);
    if (!node) return 1;
    ListRemoveNode(node);
    if (layer->Master == master) ForgetMaster(layer);
    master->LayersChanged = 1;
    return 0;
}

static void DestroyUnlisted(ImageRecord* image)
{
    ImageListRemove(image);
    UndoDropImage(image);
    ImageDestroy(image);
}

// Rule 4: a layer with a view lives on detached; one without goes with its master. A layer
// that lives on as a picture of its own is one that no file holds: it counts as changed.
static void ReleaseLayers(ImageRecord* master)
{
    ListHeader* list = master->Layers;
    master->Layers = nullptr;
    if (list->Key != ListHeaderKey) return;
    for (ListNode* node = list->First; node && node->Key == ListNodeKey;) {
        ListNode* next = node->ln_succ;
        ImageRecord* layer = (ImageRecord*)node->Data;
        ListRemoveNode(node);
        if (layer && layer->Master == master) {
            ForgetMaster(layer);
            if (!LayerHasView(layer))
                DestroyUnlisted(layer);
            else
                ImageMarkUnsaved(layer);
        }
        node = next;
    }
    ListFree(list);
}

void LayerImageDestroyed(ImageRecord* image)
{
    if (!image) return;
    ImageRecord* master = image->IsLayer ? image->Master : nullptr;
    if (master && DetachRecord(master, image) == 0) RedrawLayeredImageViews(master);
    if (image->Master) ForgetMaster(image);
    if (image->Layers) ReleaseLayers(image);
}

int LayerViewClosing(ImageRecord* image)
{
    if (!image || !image->IsLayer) return 0;
    return NodeOfLayer(image->Master, image) ? 1 : 0;
}

int LayerDetach(ImageRecord* master, ImageRecord* layer)
{
    if (DetachRecord(master, layer)) return 1;
    ImageMarkUnsaved(layer);
    if (ImageListIndexOf(layer) < 0)
        ImageAddAndView(layer, 1);
    else if (!LayerHasView(layer))
        ViewOpenAnother(layer);
    RedrawLayeredImageViews(master);
    return 0;
}

void LayerDiscardImage(ImageRecord* image)
{
    if (!image) return;
    // The view code destroys the image when its last view closes; a cancel keeps it.
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) {
        if (ViewTable[i].Image != image) continue;
        if (ViewClose(ViewTable[i].Window)) return;
        if (!LayerHasView(image)) return;
        i = -1;
    }
    DestroyUnlisted(image);
}

int LayerDestroy(ImageRecord* master, ImageRecord* layer)
{
    if (DetachRecord(master, layer)) return 1;
    RedrawLayeredImageViews(master);
    LayerDiscardImage(layer);
    return 0;
}
