// What the Layer Control dialog does, as plain calls on its state: the dialog's window code
// only reads controls, calls these, and shows what they return. One dialog at a time.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

extern ImageRecord* LayerDialogMaster;     // the master the dialog works on
extern int32_t LayerDialogRow;             // the selected row (0: the nearest layer)
extern int32_t LayerDialogAnchor;          // the row the user selected alone
extern char LayerRenameBuffer[256];
extern ImageRecord* LayerRenameTarget;     // the layer being renamed; null: the base name
extern int32_t LayerRenameConfirmed;
extern int32_t LayerAttachConfirmed;
extern int32_t LayerAttachRow;
extern ImageRecord* LayerAttachImage;

// The layer at a row of the master's list (row 0 the first node), or null.
ImageRecord* LayerAtIndex(ImageRecord* master, int32_t row);
// Images of the image list that are neither masters nor layers, and the one at a row of them.
int32_t CountAtomicImages(void);
ImageRecord* AtomicImageAt(int32_t row);

// The dialog opens on the master: the alphabetic mode list, row and anchor 0.
void LayerDialogStart(ImageRecord* master);

// Texts the dialog shows.
void LayerDialogTitle(char* out, size_t size);                               // "[M-%s] \"%s\""
void LayerListRowText(const ImageRecord* layer, char* out, size_t size);     // "[L-%d] %s"
void LayerRenameTitle(char* out, size_t size);                               // "Layer #%d [%s]"
// A view title of a layer: "[L-%d] View %s (of \"%s\")", or with several views of it the
// k-th (from 1) "[L-%d] View %d: %s (of \"%s\")".
void LayerViewTitle(const ImageRecord* layer, int32_t k, int32_t views, char* out, size_t size);

// What the settings controls show for a row.
struct LayerProperties {
    int32_t ModeRow;            // row of the selected mode list
    int32_t FactorEnabled;      // the mode reads the Factor; else the field is empty and disabled
    int32_t Factor, Opacity;
    int32_t Visible, LocalStack, GlobalMask, Lockstep;
    int32_t Width, Height, OffsetX, OffsetY;
};
// 0, or 1 when the row holds no layer.
int LayerDialogProperties(int32_t row, LayerProperties* out);

// The list box's selection changed. With one row selected it becomes the anchor; with two,
// the anchor's layer moves to the other row (when neither is the anchor nothing moves and the
// selection returns to the anchor). 1 when the list must be filled again and the views drawn.
int LayerDialogSelection(int32_t caretRow, const int32_t* selected, int32_t count);

// Settings of the selected layer; each marks the master's views for redraw.
void LayerDialogSetFlag(uint32_t flag, int on);
void LayerDialogSetModeRow(int32_t comboRow);
// The fields when they lose the focus: 1 when stored; other texts and values are dropped.
int LayerDialogOpacityText(const char* text);
int LayerDialogFactorText(const char* text);

// Nearer and Deeper: 1 when the layer moved.
int LayerDialogNearer(void);
int LayerDialogDeeper(void);
// An arrow button: (dx, dy) of -1, 0, 1 times the step Shift and Ctrl choose.
void LayerDialogArrow(int32_t dx, int32_t dy, int shift, int ctrl);

// The buttons that add a layer; the new deepest row is selected. 1 when nothing was added.
int LayerDialogCreate(void);
int LayerDialogCreateWarp(void);
int LayerDialogDuplicate(void);
int LayerDialogAttach(ImageRecord* image);
enum LayerEffectKind { LAYER_EFFECT_SHADOW, LAYER_EFFECT_GLOW, LAYER_EFFECT_EMBOSS };
// Makes the effect from the selected layer (after its parameter dialog was confirmed) and
// selects it, one row deeper. 1 when nothing was made.
int LayerDialogEffect(int kind);

// Detach and Destroy act only while the master has more than one layer. 1 when refused.
int LayerDialogDetach(void);
int LayerDialogDestroy(void);

// Rename Layer and Rename Base: the buffer and target before the rename dialog, and the
// names after a confirmed one (every view of a renamed layer is titled again).
void LayerDialogRenameLayerBegin(void);
void LayerDialogRenameBaseBegin(void);
void LayerDialogRenameEnd(void);

// Resize Master with the size asked: the dialog goes on with the master in force.
void LayerDialogResizeMaster(int32_t width, int32_t height);

// The warp buttons act on a selected layer in mode Warp only, and Scale and Rotate on the
// first view that shows it. 1 when nothing was done.
int LayerDialogZeroWarp(void);
int LayerDialogScaleWarp(float zoom);
int LayerDialogRotateWarp(float degrees);

void LayerDialogReset(void);
