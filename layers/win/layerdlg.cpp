// The Layer Control dialog: the layers of one master from nearest to deepest, the selected
// layer's mode, opacity, factor, flags and offset, and the buttons that add, remove, reorder,
// rename, resize and save. The work is done by plain calls (layers/layerdialog.h); this file
// reads the controls and shows what those calls leave. Also attaching and renaming.
#include <windows.h>

#include <cstdio>

#include "core/image.h"
#include "services/win/framehooks.h"
#include "services/win/msgdlg.h"
#include "display/displayhooks.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "layers/convert.h"
#include "layers/layerdialog.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/win/layerconvertdlg.h"
#include "layers/win/layerdlg.h"
#include "qv_res.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

// Handles of the pictures on the arrow buttons, each at the index of its ArrowButtons entry.
// BM_SETIMAGE does not hand over ownership, so the handles stay here until WM_DESTROY deletes
// them.
static HBITMAP ArrowBitmaps[4];   // up, right, down, left while the dialog exists

// Ties an arrow button to its bitmap resource and to the step one click asks for. Y grows
// downward, so up is Dy -1.
struct ArrowButton {
    int Control, Bitmap;
    int32_t Dx, Dy;
};
static const ArrowButton ArrowButtons[4] = {
    {IDC_LAYER_UP, IDB_ARROW_UP, 0, -1},
    {IDC_LAYER_RIGHT, IDB_ARROW_RIGHT, 1, 0},
    {IDC_LAYER_DOWN, IDB_ARROW_DOWN, 0, 1},
    {IDC_LAYER_LEFT, IDB_ARROW_LEFT, -1, 0},
};

// Ties a check box to the layer flag it switches.
struct FlagBox {
    int Control;
    uint32_t Flag;
};
// The order must match checked[] in ShowLayerProperties, which pairs boxes and values by index
// alone; a box added or moved here needs the same change there.
static const FlagBox FlagBoxes[] = {
    {IDC_LAYER_VISIBLE, LayerVisible},
    {IDC_LAYER_LOCALSTACK, LayerLocalStack},
    {IDC_LAYER_GLOBALMASK, LayerGlobalMask},
    {IDC_LAYER_LOCKSTEP, LayerLockstep},
};

// ---- Showing ----

void FillLayerList(HWND dialog, ImageRecord* master, int32_t row)
{
    HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Rows are added in LayerAtIndex order up to the first null, so a list row number is also the
    // layer's index. The other functions pass LayerDialogRow around on that basis.
    for (int32_t i = 0;; i++) {
        ImageRecord* layer = LayerAtIndex(master, i);
        if (!layer) break;
        char text[300];
        LayerListRowText(layer, text, sizeof text);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    // The list allows several selected rows, and row -1 with FALSE deselects them all. Selecting
    // by message sends no LBN_SELCHANGE, so this does not run ListNotice again.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, row);
    // The caret moves along with the selection, because ListNotice reads it back as the row the
    // user last touched.
    SendMessageA(list, LB_SETCARETINDEX, (WPARAM)row, FALSE);
}

// "label=value", or the number alone when label is empty.
static void SetText(HWND dialog, int control, const char* label, int32_t value)
{
    char text[40];
    snprintf(text, sizeof text, "%s%s%d", label, label[0] ? "=" : "", (int)value);
    SetDlgItemTextA(dialog, control, text);
}

void ShowLayerProperties(HWND dialog, int32_t row, ImageRecord* master)
{
    // LayerDialogProperties is given only a row, so the master has to be in place before the call.
    // A nonzero result leaves the controls as they were.
    LayerDialogMaster = master;
    LayerProperties p;
    if (LayerDialogProperties(row, &p)) return;
    // A layer without a usable factor gets an empty, disabled field rather than a number that
    // means nothing for it.
    if (p.FactorEnabled)
        SetText(dialog, IDC_LAYER_FACTOR, "", p.Factor);
    else
        SetDlgItemTextA(dialog, IDC_LAYER_FACTOR, "");
    EnableWindow(GetDlgItem(dialog, IDC_LAYER_FACTOR), p.FactorEnabled != 0);
    SetText(dialog, IDC_LAYER_OPACITY, "", p.Opacity);
    // Same order as FlagBoxes: visible, local stack, global mask, lockstep.
    const int32_t checked[] = {p.Visible, p.LocalStack, p.GlobalMask, p.Lockstep};
    for (int i = 0; i < 4; i++) CheckDlgButton(dialog, FlagBoxes[i].Control, checked[i] ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_LAYER_MODE, CB_SETCURSEL, (WPARAM)p.ModeRow, 0);
    SetText(dialog, IDC_LAYER_XDIM, "Xdim", p.Width);
    SetText(dialog, IDC_LAYER_YDIM, "Ydim", p.Height);
    SetText(dialog, IDC_LAYER_XOFF, "Xoff", p.OffsetX);
    SetText(dialog, IDC_LAYER_YOFF, "Yoff", p.OffsetY);
}

static void ShowTitle(HWND dialog)
{
    char title[600];
    LayerDialogTitle(title, sizeof title);
    SetWindowTextA(dialog, title);
}

// Rebuilds the list and the settings from LayerDialogMaster and LayerDialogRow. An action that
// changes the layers has to leave both up to date before this runs.
static void Refill(HWND dialog)
{
    FillLayerList(dialog, LayerDialogMaster, LayerDialogRow);
    ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
}

static void LayerDialogInit(HWND dialog)
{
    // The table ends at an entry with a null name. Names are added in table order, since the same
    // row number is used to show a mode (ModeRow) and to set one (LayerDialogSetModeRow).
    for (int32_t i = 0; LayerModeTable[i].Name; i++)
        SendDlgItemMessageA(dialog, IDC_LAYER_MODE, CB_ADDSTRING, 0, (LPARAM)LayerModeTable[i].Name);
    for (int i = 0; i < 4; i++) {
        ArrowBitmaps[i] = LoadBitmapA(AppInstance, MAKEINTRESOURCEA(ArrowButtons[i].Bitmap));
        SendDlgItemMessageA(dialog, ArrowButtons[i].Control, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)ArrowBitmaps[i]);
    }
    ShowTitle(dialog);
    // The row and the anchor are set before Refill, which selects LayerDialogRow in the list and
    // shows its settings.
    LayerDialogRow = LayerDialogAnchor = 0;
    Refill(dialog);
}

// ---- Commands ----

static void ListNotice(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
    // In a list with multiple selection LB_GETCURSEL gives the row with the caret, whether or not
    // that row is selected.
    int32_t caret = (int32_t)SendMessageA(list, LB_GETCURSEL, 0, 0);
    int32_t count = (int32_t)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    int selected[2] = {0, 0};
    // The row numbers are fetched only for one or two selected rows, which is all the array holds.
    // For any other count they stay 0, and count has to tell LayerDialogSelection that they mean
    // nothing.
    if (count == 1 || count == 2) SendMessageA(list, LB_GETSELITEMS, 2, (LPARAM)selected);
    const int32_t rows[2] = {selected[0], selected[1]};
    // A nonzero answer means the list no longer shows the right rows or selection, so it is filled
    // again. The settings are shown in either case, as the current row may have changed.
    if (LayerDialogSelection(caret, rows, count)) FillLayerList(dialog, LayerDialogMaster, LayerDialogRow);
    ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
}

static void TakeNumberField(HWND dialog, int control)
{
    char text[40] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    if (control == IDC_LAYER_OPACITY)
        LayerDialogOpacityText(text);
    else
        LayerDialogFactorText(text);
    // The field is written again from the layer, so the user sees the value that is stored and not
    // the text as typed.
    ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
}

// Null when the row has no layer or its mode is not warp. LayerCommand checks this first, so no
// factor dialog opens when there is no warp layer to use the answer.
static ImageRecord* SelectedWarpLayer(void)
{
    ImageRecord* layer = LayerAtIndex(LayerDialogMaster, LayerDialogRow);
    return layer && layer->TransferMode == LAYER_MODE_WARP ? layer : nullptr;
}

static void AttachCommand(HWND dialog)
{
    if (CountAtomicImages() <= 0) return;
    RunModalDialog(AttachLayerDlgProc, "ATTACHLAYER");
    // Both are needed: OK in a dialog with an empty list confirms, yet leaves the image null.
    if (!LayerAttachConfirmed || !LayerAttachImage) return;
    // Only a result of 0 changes what the dialog shows.
    if (LayerDialogAttach(LayerAttachImage) == 0) Refill(dialog);
}

static void RenameCommand(HWND dialog, int base)
{
    // Begin chooses what is renamed before the dialog shows LayerRenameBuffer, and
    // LayerDialogRenameEnd follows once the dialog is closed. It is called after Cancel too, where
    // LayerRenameConfirmed is still 0.
    if (base)
        LayerDialogRenameBaseBegin();
    else
        LayerDialogRenameLayerBegin();
    RunModalDialog(LayerNameDlgProc, "LRENAME");
    LayerDialogRenameEnd();
    if (base) ShowTitle(dialog);
    Refill(dialog);
}

static void EffectCommand(HWND dialog, int kind)
{
    // Each question stores its numbers in the effect's own variables and returns only whether OK
    // was chosen, so LayerDialogEffect needs no more than the kind.
    int confirmed = kind == LAYER_EFFECT_SHADOW ? AskShadowParams()
                    : kind == LAYER_EFFECT_GLOW ? AskGlowParams()
                                                : AskEmbossParams();
    if (confirmed) LayerDialogEffect(kind);
    Refill(dialog);
}

static void ResizeMasterCommand(HWND dialog)
{
    // The current size fills the fields of the size dialog. Cancel leaves both numbers alone, so
    // LayerDialogResizeMaster is then called with the size the master already has.
    MasterSizeX = LayerDialogMaster->Width;
    MasterSizeY = LayerDialogMaster->Height;
    AskMasterSize();
    LayerDialogResizeMaster(MasterSizeX, MasterSizeY);
    ShowTitle(dialog);
    Refill(dialog);
}

static void SaveCommand(void)
{
    // Any result but 0 leaves the layers marked as changed and the titles as they are.
    if (DisplayHooks.SaveLayeredAs(LayerDialogMaster) != 0) return;
    LayersMarkUnchanged(LayerDialogMaster);
    ViewUpdateTitles(LayerDialogMaster);
}

static void ArrowCommand(HWND dialog, int control)
{
    // At most one entry matches the control. The left arrow, for example, passes -1 and 0, with
    // Shift and Ctrl as they are held at that moment.
    for (const ArrowButton& arrow : ArrowButtons)
        if (arrow.Control == control) LayerDialogArrow(arrow.Dx, arrow.Dy, IsShiftDown(), IsCtrlDown());
    ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
}

// The list and the settings show the layers as an action left them, made or refused.
static void AfterAction(HWND dialog, int)
{
    // The action itself ran while the caller worked out the unnamed argument, so its outcome is
    // already in the layers here.
    Refill(dialog);
}

static void TakeModeRow(HWND dialog)
{
    LayerDialogSetModeRow((int32_t)SendDlgItemMessageA(dialog, IDC_LAYER_MODE, CB_GETCURSEL, 0, 0));
    ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
}

// Return in the Mode list takes the mode shown and leaves the dialog open; elsewhere it is Done.
static void DoneOrMode(HWND dialog)
{
    // Return reaches the dialog as IDOK wherever the focus is, so the focus tells the two meanings
    // apart. ChangesLayers makes the same test and must be kept in step with this one.
    if (GetFocus() == GetDlgItem(dialog, IDC_LAYER_MODE))
        TakeModeRow(dialog);
    else
        EndDialog(dialog, 1);
}

// Whether the control's message changes a layer or the master: everything but the list's
// selection, Done and Cancel, and what a box or a field says before it is taken.
static int ChangesLayers(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_LAYER_LIST:
    case IDCANCEL: return 0;
    // With the focus in the Mode list IDOK sets a mode, which is a change; otherwise it only
    // closes the dialog.
    case IDOK: return GetFocus() == GetDlgItem(dialog, IDC_LAYER_MODE);
    case IDC_LAYER_MODE: return code == CBN_SELCHANGE;
    case IDC_LAYER_OPACITY:
    case IDC_LAYER_FACTOR: return code == EN_KILLFOCUS;
    }
    return code == BN_CLICKED;
}

// The save under way (the dialog's own Save) reads the layers as it writes them: a change
// now is refused, and the controls show again what the layers hold.
static int HeldBySave(HWND dialog, int id, int code)
{
    if (!SaveUnderWay() || !ChangesLayers(dialog, id, code)) return 0;
    // The controls are put back before the message appears, so a clicked box or a typed number
    // does not stay on show as if it had been taken.
    Refill(dialog);
    RefuseWhileSaving();
    return 1;
}

static void LayerCommand(HWND dialog, int id, int code)
{
    // This comes before everything else, so no case below has to ask about a running save itself.
    if (HeldBySave(dialog, id, code)) return;
    // The flag boxes are handled by table, ahead of the switch. The box already shows its new
    // state when the message arrives, so that state is what gets stored.
    for (const FlagBox& box : FlagBoxes)
        if (box.Control == id) {
            LayerDialogSetFlag(box.Flag, IsDlgButtonChecked(dialog, id) == BST_CHECKED);
            ShowLayerProperties(dialog, LayerDialogRow, LayerDialogMaster);
            return;
        }
    switch (id) {
    case IDC_LAYER_LIST: ListNotice(dialog); return;
    case IDC_LAYER_MODE:
        if (code == CBN_SELCHANGE) TakeModeRow(dialog);
        return;
    case IDC_LAYER_OPACITY:
    case IDC_LAYER_FACTOR:
        // The number is taken when the field loses the focus, not at each key, so a half-typed
        // value never reaches the layer.
        if (code == EN_KILLFOCUS) TakeNumberField(dialog, id);
        return;
    case IDC_LAYER_UP:
    case IDC_LAYER_RIGHT:
    case IDC_LAYER_DOWN:
    case IDC_LAYER_LEFT: ArrowCommand(dialog, id); return;
    case IDC_LAYER_NEARER: AfterAction(dialog, LayerDialogNearer()); return;
    case IDC_LAYER_DEEPER: AfterAction(dialog, LayerDialogDeeper()); return;
    case IDC_LAYER_CREATE: AfterAction(dialog, LayerDialogCreate()); return;
    case IDC_LAYER_CREATE_WARP: AfterAction(dialog, LayerDialogCreateWarp()); return;
    case IDC_LAYER_DUPLICATE: AfterAction(dialog, LayerDialogDuplicate()); return;
    case IDC_LAYER_ATTACH: AttachCommand(dialog); return;
    case IDC_LAYER_DETACH: AfterAction(dialog, LayerDialogDetach()); return;
    case IDC_LAYER_DESTROY: AfterAction(dialog, LayerDialogDestroy()); return;
    case IDC_LAYER_SHADOW: EffectCommand(dialog, LAYER_EFFECT_SHADOW); return;
    case IDC_LAYER_GLOW: EffectCommand(dialog, LAYER_EFFECT_GLOW); return;
    case IDC_LAYER_EMBOSS: EffectCommand(dialog, LAYER_EFFECT_EMBOSS); return;
    case IDC_LAYER_RENAME: RenameCommand(dialog, 0); return;
    case IDC_LAYER_RENAME_BASE: RenameCommand(dialog, 1); return;
    case IDC_LAYER_RESIZE_MASTER: ResizeMasterCommand(dialog); return;
    case IDC_LAYER_SAVE: SaveCommand(); return;
    case IDC_LAYER_ZERO_WARP: LayerDialogZeroWarp(); return;
    case IDC_LAYER_SCALE_WARP:
        // A cancelled dialog passes on a zoom of 0.
        if (SelectedWarpLayer()) LayerDialogScaleWarp(AskWarpZoomFactor());
        return;
    case IDC_LAYER_ROTATE_WARP:
        if (SelectedWarpLayer()) LayerDialogRotateWarp(AskWarpRotateFactor());
        return;
    case IDOK: DoneOrMode(dialog); return;
    case IDCANCEL: EndDialog(dialog, 1); return;
    }
}

INT_PTR CALLBACK LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: LayerDialogInit(dialog); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    // Setting each handle to null after deletion keeps a stale one from being deleted again. FALSE
    // leaves the message to the default handling as well.
    case WM_DESTROY:
        for (HBITMAP& bitmap : ArrowBitmaps) {
            if (bitmap) DeleteObject(bitmap);
            bitmap = nullptr;
        }
        return FALSE;
    case WM_COMMAND: LayerCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    }
    return FALSE;
}

void OpenLayerDialog(HostWindow window)
{
    // A window that is not in the view table gives a negative index, and then nothing opens.
    int32_t i = ViewIndexFromWindow(window);
    ImageRecord* image = i >= 0 ? ViewTable[i].Image : nullptr;
    if (!image) return;
    FrameHooks.ClosePanelBeforeDialog();
    // A view may show a single layer; the dialog works on the master that holds it.
    if (image->IsLayer) {
        image = image->Master;
        if (!image) return;
    }
    if (!image->IsMaster) {
        // With "Convert to Layer" off the image is converted without asking.
        PendingConversionImage = image;
        // The preference is tested first, so with it off the question is skipped and the
        // conversion goes ahead. The pending image has to be set before this, as the question is
        // about it.
        if (PreferenceTable[PREF_CONVERT_TO_LAYER].Value && !AskConvertToLayered()) return;
        // The dialog goes on with the image returned here; null ends the command.
        image = ConvertToLayered(image);
        if (!image) return;
    }
    LayerDialogStart(image);
    // The mode table has to be chosen before the dialog runs, because LayerDialogInit fills the
    // Mode list from it and row numbers count within it.
    if (!PreferenceTable[PREF_ALPHABETIC_LAYER_MODES].Value) LayerModeTable = LayerModesGrouped;
    RunModalDialog(LayerDialogProc, "LAYER_DIALOG");
    FrameHooks.ForgetPressAfterDialog();
}

// ---- Attach Loaded Image As Layer ----

INT_PTR CALLBACK AttachLayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Cleared at each opening, so closing or cancelling leaves "not confirmed" and no image
        // for AttachCommand.
        LayerAttachConfirmed = 0;
        LayerAttachRow = 0;
        LayerAttachImage = nullptr;
        // Images are listed in AtomicImageAt order, because OK turns the chosen row back into an
        // image through the same index: the third row is stored as 2 and looked up as
        // AtomicImageAt(2).
        for (int32_t row = 0;; row++) {
            ImageRecord* image = AtomicImageAt(row);
            if (!image) break;
            SendKnownName(GetDlgItem(dialog, IDC_ATTACH_LIST), LB_ADDSTRING, 0, image->Name, image);
        }
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ATTACH_LIST: {
            int32_t row = (int32_t)SendDlgItemMessageA(dialog, IDC_ATTACH_LIST, LB_GETCURSEL, 0, 0);
            // With nothing selected the list answers -1, which becomes the first row.
            LayerAttachRow = row < 0 ? 0 : row;
            // A double click records its row and then goes on as OK; other notices only record the
            // row.
            if (HIWORD(wParam) != LBN_DBLCLK) return TRUE;
        }
            [[fallthrough]];
        case IDOK:
            LayerAttachConfirmed = 1;
            // Null when the list is empty; AttachCommand tests for that.
            LayerAttachImage = AtomicImageAt(LayerAttachRow);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Rename ----

static void TakeRenameField(HWND dialog)
{
    // The 254 bytes include the closing zero, which matches the limit of 253 characters set on the
    // field.
    GetDlgItemTextA(dialog, IDC_RENAME_EDIT, LayerRenameBuffer, 254);
}

INT_PTR CALLBACK LayerNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_RENAME_EDIT, EM_LIMITTEXT, 253, 0);
        SetDlgItemTextA(dialog, IDC_RENAME_EDIT, LayerRenameBuffer);
        LayerRenameConfirmed = 0;
        // Without a target layer the caption from the dialog template stays.
        if (LayerRenameTarget) {
            char title[400];
            LayerRenameTitle(title, sizeof title);
            SetWindowTextA(dialog, title);
        }
        SetFocus(GetDlgItem(dialog, IDC_RENAME_EDIT));
        // FALSE tells Windows that the focus was set here; TRUE would move it to the default
        // control.
        return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_RENAME_EDIT:
            // Clicking Cancel also takes the focus from the field, so the buffer can hold a new
            // name after a cancel. Only LayerRenameConfirmed says whether it counts.
            if (HIWORD(wParam) == EN_KILLFOCUS) TakeRenameField(dialog);
            return TRUE;
        // A name typed and confirmed with Enter never left the field: it is taken here.
        case IDOK:
            TakeRenameField(dialog);
            LayerRenameConfirmed = 1;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}
