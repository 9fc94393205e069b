// The Layer Control dialog's work on its master and the selected layer, without any window:
// selection and the two-row move, the settings, reordering, the layer-making buttons,
// detach and destroy, renaming, resizing the master and the warp buttons.
#include "layers/layerdialog.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "layers/composite.h"
#include "layers/effects.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "layers/warp.h"

// Edits a layered picture through one master and one selected row held in globals. A call looks
// the row up afresh, edits the record or its place in the list, then counts the change on a layer.
// LayerDialogStart has to run first, since it sets the master and the table that mode rows index.
// Code that moves or removes a node must also correct LayerDialogRow, or the next call acts on
// another layer. Renaming runs in two halves, with the buffer, target and confirmed flag carrying
// the answer between them.
ImageRecord* LayerDialogMaster;
int32_t LayerDialogRow;
int32_t LayerDialogAnchor;
char LayerRenameBuffer[256];
ImageRecord* LayerRenameTarget;
int32_t LayerRenameConfirmed;
int32_t LayerAttachConfirmed;
int32_t LayerAttachRow;
ImageRecord* LayerAttachImage;

void LayerDialogReset(void)
{
    LayerDialogMaster = nullptr;
    LayerDialogRow = LayerDialogAnchor = 0;
    LayerRenameBuffer[0] = 0;
    LayerRenameTarget = nullptr;
    LayerRenameConfirmed = LayerAttachConfirmed = LayerAttachRow = 0;
    LayerAttachImage = nullptr;
}

ImageRecord* LayerAtIndex(ImageRecord* master, int32_t row)
{
    if (!master || !master->Layers) return nullptr;
    ListNode* node = ListNodeAt(master->Layers, row);
    return node ? (ImageRecord*)node->Data : nullptr;
}

static int IsAtomic(const ImageRecord* image)
{
    return image && !image->IsMaster && !image->IsLayer;
}

int32_t CountAtomicImages(void)
{
    int32_t n = 0;
    for (int32_t i = 0; i < ImageCount && ImageList; i++) n += IsAtomic(ImageList[i]);
    return n;
}

// The row counts down over atomic images alone, because && skips the decrement for the others.
// With a list of master, A, layer, B and row 1, A takes the row to 0 and B is returned. A row past
// the end gives null.
ImageRecord* AtomicImageAt(int32_t row)
{
    for (int32_t i = 0; i < ImageCount && ImageList; i++)
        if (IsAtomic(ImageList[i]) && row-- == 0) return ImageList[i];
    return nullptr;
}

void LayerDialogStart(ImageRecord* master)
{
    LayerDialogMaster = master;
    // LayerDialogProperties and LayerDialogSetModeRow translate rows through this table, so the
    // mode list shown has to be in the same order.
    LayerModeTable = LayerModesAlphabetic;
    LayerDialogRow = LayerDialogAnchor = 0;
}

static ImageRecord* Selected(void)
{
    return LayerAtIndex(LayerDialogMaster, LayerDialogRow);
}

static int32_t LayerCount(void)
{
    return LayerDialogMaster ? ListCount(LayerDialogMaster->Layers) : 0;
}

static void RedrawMaster(void)
{
    RedrawLayeredImageViews(LayerDialogMaster);
}

// Every change the dialog makes is one a layered file keeps: the picture counts as changed.
static void Changed(ImageRecord* layer)
{
    // The master is used without a null test: callers get here only after finding a layer or node
    // through it.
    LayerDialogMaster->LayersChanged = 1;
    LayersMarkChanged(LayerDialogMaster, layer);
    RedrawMaster();
}

void LayerDialogTitle(char* out, size_t size)
{
    const ImageRecord* m = LayerDialogMaster;
    snprintf(out, size, "[M-%s] \"%s\"", m ? m->MasterName : "", m ? m->Name : "");
}

void LayerListRowText(const ImageRecord* layer, char* out, size_t size)
{
    snprintf(out, size, "[L-%d] %s", (int)layer->LayerNumber, layer->Name);
}

void LayerRenameTitle(char* out, size_t size)
{
    const ImageRecord* layer = LayerRenameTarget;
    if (!layer) return;
    const char* mode = LayerModeTable[LayerModeRowIndex(layer->TransferMode)].Name;
    snprintf(out, size, "Layer #%d [%s]", (int)layer->LayerNumber, mode);
}

void LayerViewTitle(const ImageRecord* layer, int32_t k, int32_t views, char* out, size_t size)
{
    if (views == 1)
        snprintf(out, size, "[L-%d] View %s (of \"%s\")", (int)layer->LayerNumber, layer->Name, layer->MasterName);
    else
        snprintf(out, size, "[L-%d] View %d: %s (of \"%s\")", (int)layer->LayerNumber, (int)k, layer->Name,
                 layer->MasterName);
}

// The mode's row in the table in force also tells whether the Factor field applies. When 1 is
// returned, out has not been written.
int LayerDialogProperties(int32_t row, LayerProperties* out)
{
    const ImageRecord* layer = LayerAtIndex(LayerDialogMaster, row);
    if (!layer) return 1;
    out->ModeRow = LayerModeRowIndex(layer->TransferMode);
    out->FactorEnabled = LayerModeTable[out->ModeRow].UsesFactor;
    out->Factor = layer->Factor;
    out->Opacity = layer->Opacity;
    out->Visible = (layer->Flags & LayerVisible) != 0;
    out->LocalStack = (layer->Flags & LayerLocalStack) != 0;
    out->GlobalMask = (layer->Flags & LayerGlobalMask) != 0;
    out->Lockstep = (layer->Flags & LayerLockstep) != 0;
    out->Width = layer->Width;
    out->Height = layer->Height;
    out->OffsetX = layer->OffsetX;
    out->OffsetY = layer->OffsetY;
    return 0;
}

// The caret row is taken first and holds unless the two-row case replaces it. With anchor 1 and
// rows 3 and 1 selected, a is 1 and b is 3; a is the anchor, so its layer goes to row 3. No
// selection, or three rows and more, leaves the anchor and the list alone.
int LayerDialogSelection(int32_t caretRow, const int32_t* selected, int32_t count)
{
    LayerDialogRow = caretRow;
    if (count == 1) {
        LayerDialogAnchor = selected[0];
        return 0;
    }
    if (count != 2) return 0;
    int32_t a = selected[0] < selected[1] ? selected[0] : selected[1];
    int32_t b = selected[0] < selected[1] ? selected[1] : selected[0];
    if (a != LayerDialogAnchor && b != LayerDialogAnchor) {
        LayerDialogRow = LayerDialogAnchor;
        return 1;
    }
    ImageRecord* layer = LayerAtIndex(LayerDialogMaster, LayerDialogAnchor);
    if (!layer) return 0;
    ListMoveIndex(LayerDialogAnchor, a == LayerDialogAnchor ? b : a, LayerDialogMaster->Layers);
    // The row is read back by looking for the record, so the selection follows the layer to
    // wherever the move put it.
    LayerDialogRow = LayerDialogAnchor = ListIndexOfData(LayerDialogMaster->Layers, (uintptr_t)layer);
    Changed(layer);
    return 1;
}

void LayerDialogSetFlag(uint32_t flag, int on)
{
    ImageRecord* layer = Selected();
    if (!layer) return;
    layer->Flags = on ? layer->Flags | flag : layer->Flags & ~flag;
    Changed(layer);
}

void LayerDialogSetModeRow(int32_t comboRow)
{
    ImageRecord* layer = Selected();
    if (!layer || comboRow < 0 || comboRow >= LAYER_MODE_COUNT) return;
    layer->TransferMode = LayerModeTable[comboRow].Mode;
    Changed(layer);
}

// Takes numbers from 0 to high: with high 100, 250 is dropped and the old value stays. An equal
// value returns 1 without reaching Changed, so leaving a field unedited neither counts as a change
// nor redraws.
static int StoreInRange(ImageRecord* layer, int32_t* field, const char* text, int32_t high)
{
    int32_t value;
    if (!LayerParseInt(text, &value) || value < 0 || value > high) return 0;
    if (*field == value) return 1;
    *field = value;
    Changed(layer);
    return 1;
}

int LayerDialogOpacityText(const char* text)
{
    ImageRecord* layer = Selected();
    return layer ? StoreInRange(layer, &layer->Opacity, text, LAYER_OPACITY_MAX) : 0;
}

int LayerDialogFactorText(const char* text)
{
    ImageRecord* layer = Selected();
    return layer ? StoreInRange(layer, &layer->Factor, text, LAYER_FACTOR_MAX) : 0;
}

static ListNode* SelectedNode(void)
{
    return LayerDialogMaster ? ListNodeAt(LayerDialogMaster->Layers, LayerDialogRow) : nullptr;
}

int LayerDialogNearer(void)
{
    ListNode* node = SelectedNode();
    if (!node || !ListMoveNodeUp(node)) return 0;
    LayerDialogRow--;
    Changed((ImageRecord*)node->Data);
    return 1;
}

int LayerDialogDeeper(void)
{
    ListNode* node = SelectedNode();
    if (!node || !ListMoveNodeDown(node)) return 0;
    LayerDialogRow = LayerDialogAnchor = LayerDialogRow + 1;
    Changed((ImageRecord*)node->Data);
    return 1;
}

void LayerDialogArrow(int32_t dx, int32_t dy, int shift, int ctrl)
{
    ImageRecord* layer = Selected();
    if (!layer) return;
    // With Shift and Ctrl together the step is 60, so a dx of -1 changes OffsetX by -60.
    // MoveLayerOffset also carries nearer layers along when they are in lockstep.
    int32_t step = LayerArrowStep(shift, ctrl);
    MoveLayerOffset(layer, dx * step, dy * step);
    LayersMarkChanged(LayerDialogMaster, layer);
    ViewsMarkLayerMasterDirty(layer);
}

// Relies on the new layer having been appended: the last row is the count less one, so three
// layers select row 2. A null layer returns 1 and leaves the selection alone.
static int SelectDeepest(ImageRecord* made)
{
    if (!made) return 1;
    LayerDialogRow = LayerDialogAnchor = LayerCount() - 1;
    LayersMarkChanged(LayerDialogMaster, made);
    return 0;
}

int LayerDialogCreate(void)
{
    return SelectDeepest(CreateLayer(LayerDialogMaster));
}

int LayerDialogCreateWarp(void)
{
    return SelectDeepest(CreateWarpLayer(LayerDialogMaster));
}

int LayerDialogDuplicate(void)
{
    ImageRecord* layer = Selected();
    int rc = SelectDeepest(layer ? DuplicateLayer(LayerDialogMaster, layer) : nullptr);
    if (rc == 0) RedrawMaster();
    return rc;
}

int LayerDialogAttach(ImageRecord* image)
{
    if (!LayerDialogMaster || AttachImageAsLayer(LayerDialogMaster, image)) return 1;
    SelectDeepest(image);
    RedrawMaster();
    return 0;
}

// Source and node are both read before anything is inserted: one gives the pixels, the other the
// place. The result of the diffusion is not checked, so an amount of 0, which is refused, leaves
// the new layer unblurred.
int LayerDialogEffect(int kind)
{
    ImageRecord* source = Selected();
    ListNode* node = SelectedNode();
    if (!source || !node) return 1;
    ImageRecord* made = nullptr;
    if (kind == LAYER_EFFECT_SHADOW) {
        made = CreateShadowLayer(LayerDialogMaster, source, node);
        if (made) DiffuseImage(made, ShadowDiffusion);
    } else if (kind == LAYER_EFFECT_GLOW) {
        made = CreateGlowLayer(LayerDialogMaster, source, node);
        if (made) DiffuseImage(made, GlowDiffusion);
    } else if (kind == LAYER_EFFECT_EMBOSS) {
        // No DiffuseImage here: CreateEmbossLayer blurs before it forms the relief, and a second
        // blur would soften the finished edges.
        made = CreateEmbossLayer(LayerDialogMaster, source, node);
    }
    if (!made) return 1;
    LayerDialogRow = LayerDialogAnchor = LayerDialogRow + 1;
    Changed(made);
    return 0;
}

// A sole layer is not given up. The layer is fetched before the row goes back to 0, as it is found
// through that row. The reset is needed because the old row may no longer exist: with three
// layers, removing row 2 leaves rows 0 and 1. It stands even when the removal then fails.
static ImageRecord* TakeSelectedForRemoval(void)
{
    if (LayerCount() <= 1) return nullptr;
    ImageRecord* layer = Selected();
    LayerDialogRow = LayerDialogAnchor = 0;
    return layer;
}

// The layers that stay count the change: the one that left is no longer the master's.
int LayerDialogDetach(void)
{
    ImageRecord* layer = TakeSelectedForRemoval();
    if (!layer || LayerDetach(LayerDialogMaster, layer)) return 1;
    LayersMarkChanged(LayerDialogMaster, nullptr);
    return 0;
}

int LayerDialogDestroy(void)
{
    ImageRecord* layer = TakeSelectedForRemoval();
    if (!layer || LayerDestroy(LayerDialogMaster, layer)) return 1;
    LayersMarkChanged(LayerDialogMaster, nullptr);
    return 0;
}

// Two passes are needed, because the form of the title depends on how many views show the layer.
// Two views read View 1 and View 2; a single view carries no number.
static void RetitleLayerViews(const ImageRecord* layer)
{
    int32_t views = 0, k = 0;
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) views += ViewTable[i].Image == layer;
    for (int32_t i = 0; i < ViewCount && ViewTable; i++) {
        if (ViewTable[i].Image != layer) continue;
        char title[600];
        LayerViewTitle(layer, ++k, views, title, sizeof title);
        ViewSetTitle(ViewTable[i].Window, title);
    }
}

void LayerDialogRenameLayerBegin(void)
{
    LayerRenameTarget = Selected();
    // Stays 0 unless the rename dialog confirms, and LayerDialogRenameEnd then leaves the names
    // alone.
    LayerRenameConfirmed = 0;
    snprintf(LayerRenameBuffer, sizeof LayerRenameBuffer, "%s", LayerRenameTarget ? LayerRenameTarget->Name : "");
}

void LayerDialogRenameBaseBegin(void)
{
    LayerRenameTarget = nullptr;
    LayerRenameConfirmed = 0;
    snprintf(LayerRenameBuffer, sizeof LayerRenameBuffer, "%s", LayerDialogMaster ? LayerDialogMaster->MasterName : "");
}

// The rename dialog has ended: a confirmed name goes to the layer, or to the master name of
// the master and every layer.
void LayerDialogRenameEnd(void)
{
    ImageRecord* target = LayerRenameTarget;
    // Cleared ahead of the checks, so a cancelled rename leaves no target behind.
    LayerRenameTarget = nullptr;
    if (!LayerRenameConfirmed || !LayerDialogMaster) return;
    LayersMarkChanged(LayerDialogMaster, target);
    if (target) {
        snprintf(target->Name, sizeof target->Name, "%s", LayerRenameBuffer);
        RetitleLayerViews(target);
    } else {
        snprintf(LayerDialogMaster->MasterName, sizeof LayerDialogMaster->MasterName, "%s", LayerRenameBuffer);
        for (int32_t row = 0; row < LayerCount(); row++) {
            ImageRecord* layer = LayerAtIndex(LayerDialogMaster, row);
            if (!layer) continue;
            // Each layer holds its own copy of the base name, and LayerViewTitle reads that copy,
            // so it must change before the views are titled.
            snprintf(layer->MasterName, sizeof layer->MasterName, "%s", LayerRenameBuffer);
            RetitleLayerViews(layer);
        }
    }
    RedrawMaster();
}

void LayerDialogResizeMaster(int32_t width, int32_t height)
{
    // A refused or failed resize returns the same pointer, with nothing to redraw. Otherwise the
    // old record has been destroyed, and the pointer must be replaced before anything uses it. The
    // list moves over whole, so the selected row still names the same layer.
    ImageRecord* master = ResizeMasterTo(LayerDialogMaster, width, height);
    if (master == LayerDialogMaster) return;
    LayerDialogMaster = master;
    RedrawMaster();
}

static ImageRecord* SelectedWarp(void)
{
    ImageRecord* layer = Selected();
    return layer && layer->TransferMode == LAYER_MODE_WARP ? layer : nullptr;
}

static HostWindow FirstViewWindow(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount && ViewTable; i++)
        if (ViewTable[i].Image == image) return ViewTable[i].Window;
    return nullptr;
}

int LayerDialogZeroWarp(void)
{
    ImageRecord* layer = SelectedWarp();
    if (!layer || ZeroWarpLayer(layer)) return 1;
    Changed(layer);
    return 0;
}

int LayerDialogScaleWarp(float zoom)
{
    ImageRecord* layer = SelectedWarp();
    // The zoom works through a window, so a warp layer without a view is refused, as is a factor
    // of 0.
    HostWindow window = layer ? FirstViewWindow(layer) : nullptr;
    if (!window || zoom == 0.0f) return 1;
    ZoomWarpLayer(window, zoom);
    LayersMarkChanged(LayerDialogMaster, layer);
    return 0;
}

int LayerDialogRotateWarp(float degrees)
{
    ImageRecord* layer = SelectedWarp();
    HostWindow window = layer ? FirstViewWindow(layer) : nullptr;
    if (!window || degrees == 0.0f) return 1;
    RotateWarpLayer(window, degrees);
    LayersMarkChanged(LayerDialogMaster, layer);
    return 0;
}
