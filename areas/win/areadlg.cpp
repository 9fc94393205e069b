// The time line's area cells: "AreaDlg" (method, interpolation switches, make now, details,
// remove) and "AreaDlg2" (every field of the object), and making the cell's selection again
// through the Make Area operation.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "areas/areadetail.h"
#include "areas/areahooks.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/messages.h"
#include "display/colorutil.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/win/filedlg.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/opids.h"
#include "services/shellmsg.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/framehooks.h"

// Shows and edits one area cell through two modal dialogs, and can make the cell's selection
// current again. The entry points put the object, level and frame into AreaDlgContext, which both
// dialogs work from; changes go straight into the object, and the way a dialog ended is left in
// AreaDlgContext.Result. The detail page opens after the first dialog has closed. On that page
// switches and lists are taken at once, but typed values wait until the focus is found to have
// moved, which AreaDlgFocusId tracks. Both dialogs share AreaMakeNow, which changes the current
// operation, its panel and the area tool.
enum {
    AD_METHOD = 6012,
    AD_INTERPOLATE = 6151,
    AD_MAKE_NOW = 6152,
    AD_REMOVE = 6153,
    AD_SPLINED = 6154,
    AD_DETAILS = 6171,
    AD_HELP = 799,
    AD_MODIFY_NONE = 6080,   // .. 6083 Union
    AD_EXCLUDE = 6090,
    AD_KEY_HUE = 6147,
    AD_KEY_ON = 6148,
    AD_KEY_SPACE = 6149,
    AD_KEY_RGB = 6150,
    AD_SPLATTER_ON = 6190,
    AD_SPLAT_RECT = 6597,
    AD_SPLAT_SQUARE = 6598,
    AD_SPLAT_EDGE = 6599,
    AD_MODES = 16,
    MESSAGE_NO_IMAGES = 11
};

int32_t AreaDlgFocusId;   // the control that had the focus after the last command

static int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void Check(HWND dialog, int id, int on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// List index i stands for mode AREA_FREEHAND + i, and the same number is the string resource of
// the name. TakeMethod reverses this, so the combo has to keep the names in the order they are
// added; a sorted one would store the wrong mode.
static void FillMethodList(HWND dialog, int32_t mode)
{
    HWND list = GetDlgItem(dialog, AD_METHOD);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < AD_MODES; i++) {
        char name[40] = "";
        LoadStringA(AppInstance, AREA_FREEHAND + i, name, sizeof name);
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name);
    }
    SendMessageA(list, CB_SETCURSEL, (WPARAM)(mode - AREA_FREEHAND), 0);
}

// Returns 1 when the mode was stored. With nothing selected CB_GETCURSEL gives CB_ERR, which is
// -1, so 0 is returned and the object keeps the mode it had.
static int TakeMethod(HWND dialog, AreaObject* o)
{
    LRESULT i = SendDlgItemMessageA(dialog, AD_METHOD, CB_GETCURSEL, 0, 0);
    if (i < 0 || i >= AD_MODES) return 0;
    o->Mode = (uint16_t)(AREA_FREEHAND + i);
    return 1;
}

// Help is the topic the title names up to its colon.
static void AreaHelp(HWND dialog)
{
    char title[80] = "";
    GetWindowTextA(dialog, title, sizeof title);
    // For the title "Area Selection Object: Frame 1, Level 3" the topic asked for is "Area
    // Selection Object"; a title without a colon is used whole.
    char* colon = strchr(title, ':');
    if (colon) *colon = 0;
    ShowHelpTopic(title);
}

static void BringSelectionViewToTop(void)
{
    if (MaskViewIndex >= 0 && MaskViewIndex < ViewCount && ViewTable[MaskViewIndex].Window)
        BringToTopAndUpdate(ViewTable[MaskViewIndex].Window);
}

// Make Area becomes current with its Update the Time Line option on, Immediate Painting is
// chosen and the tools switch to the object's mode, so the next shape drawn replaces the cell.
// 0, or 1 when there is no image to draw on.
static int AreaMakeNow(void)
{
    AreaObject* o = AreaDlgContext.Object;
    // Tested before anything is changed: on failure the operation, work method and tool stay as
    // they were, and both dialogs stay open.
    if (ImageCount < 1) {
        ShowNumberedMessage2(MESSAGE_NO_IMAGES, 0, "for area to be selected on.");
        return 1;
    }
    KeepSplined = o->Splined;
    SavedWorkMethod = WorkMethod;
    WorkMethod = 0;
    OpBeforeMakeArea = CurrentOpId;
    // CurrentOpId is set before the hooks and the panel are called, since StatusShowCurrentOp is
    // given no id; the others are told both the old and the new operation. When Make Area is
    // already current all this is skipped.
    if (CurrentOpId != OP_MAKE_AREA) {
        int32_t old = CurrentOpId;
        ShowOpControls = 0;
        CurrentOpId = OP_MAKE_AREA;
        FrameHooks.MenuMoveCheck(old, OP_MAKE_AREA);
        FrameHooks.OpBarSelectOp(old, OP_MAKE_AREA);
        FrameHooks.StatusShowCurrentOp();
        OpenOpPanel(old, OP_MAKE_AREA);
    }
    if (!MakeAreaUpdateTimeLine) {
        MakeAreaUpdateTimeLine = 1;
        if (OpPanelWindow) FillOpPanel();
    }
    if (AreaToolMode != o->Mode) {
        // The old tool goes off before the new one goes on, because SetAreaToolButton writes the
        // name of whatever mode it is given: the last call decides the name shown.
        SetAreaToolButton(AreaToolMode, 0);
        AreaToolMode = (int16_t)o->Mode;
        SetAreaToolButton(AreaToolMode, 1);
    }
    AreaDlgContext.Result = AREADLG_MAKE_NOW;
    return 0;
}

static void EndAreaDialog(HWND dialog, int32_t result)
{
    AreaDlgContext.Result = result;
    EndDialog(dialog, result);
}

// ---- AreaDlg ----

static void InitAreaDlg(HWND dialog)
{
    const AreaObject* o = AreaDlgContext.Object;
    char title[80];
    // Level and frame count from 0 inside and from 1 on screen: frame 0, level 2 reads "Frame 1,
    // Level 3". The words before the colon are also the help topic AreaHelp asks for, so changing
    // them changes the topic.
    snprintf(title, sizeof title, "Area Selection Object: Frame %ld, Level %ld", (long)AreaDlgContext.Frame + 1,
             (long)AreaDlgContext.Level + 1);
    SetWindowTextA(dialog, title);
    FillMethodList(dialog, o->Mode);
    Check(dialog, AD_INTERPOLATE, o->Interpolate);
    Check(dialog, AD_SPLINED, o->Splined);
}

// The method and the switches go into the object at once, which is why IDOK and IDCANCEL are
// handled alike: both close with the result as it stands, and Cancel takes nothing back.
static void AreaDlgCommand(HWND dialog, int id)
{
    AreaObject* o = AreaDlgContext.Object;
    switch (id) {
    case AD_METHOD: TakeMethod(dialog, o); break;
    case AD_INTERPOLATE: o->Interpolate = (uint16_t)Checked(dialog, id); break;
    case AD_SPLINED: o->Splined = (uint16_t)Checked(dialog, id); break;
    case AD_MAKE_NOW:
        if (AreaMakeNow() == 0) EndDialog(dialog, AREADLG_MAKE_NOW);
        break;
    case AD_DETAILS: EndAreaDialog(dialog, AREADLG_DETAILS); break;
    case AD_REMOVE: EndAreaDialog(dialog, AREADLG_REMOVE); break;
    case AD_HELP: AreaHelp(dialog); break;
    case IDOK:
    case IDCANCEL: EndDialog(dialog, AreaDlgContext.Result); break;
    }
    AreaDlgFocusId = FocusedControlId(dialog);
}

INT_PTR CALLBACK AreaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitAreaDlg(dialog); return TRUE;
    case WM_COMMAND: AreaDlgCommand(dialog, LOWORD(wParam)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, AreaDlgContext.Result); return TRUE;
    case WM_KEYUP: return TRUE;
    }
    return FALSE;
}

// ---- AreaDlg2 ----

// The edits of the page, in the order they are filled.
static const int32_t DetailEdits[] = {6022, 6033, 6035, 6162, 6046, 6049, 6056, 6059, 6066, 6069,
                                      6112, 6114, 6116, 6120, 6172, 6122, 6124, 6128, 6126, 6130,
                                      6182, 6132, 6134, 6136, 6142, 6144, 6146, 6192, 6194, 6596};

static void ShowField(HWND dialog, const AreaObject* o, int32_t control)
{
    char text[128];
    AreaDetailFieldText(o, control, text, sizeof text);
    SetDlgItemTextA(dialog, control, text);
}

static void EnableRange(HWND dialog, int32_t from, int32_t to, int on)
{
    for (int32_t id = from; id <= to; id++)
        if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, on);
}

static void EnableList(HWND dialog, const int32_t* ids, size_t count, int on)
{
    for (size_t i = 0; i < count; i++)
        if (HWND item = GetDlgItem(dialog, ids[i])) EnableWindow(item, on);
}

// The mode, Use and SplatterOn decide which groups of controls can be used, so this has to run
// again after a change to one of the three, as DetailCommand does. Controls are greyed, not
// cleared: the object keeps the values behind them.
void EnableAreaDetailControls(HWND dialog, const AreaObject* o)
{
    int32_t m = o->Mode;
    int box = m == AREA_RECT || m == AREA_ROUNDRECT || m == AREA_ELLIPSE || m == AREA_NUMRECT || m == AREA_ISHAPE;
    EnableRange(dialog, 6021, 6022, m == AREA_ISHAPE);
    EnableRange(dialog, 6161, 6162, m == AREA_ROUNDRECT);
    static const int32_t position[] = {6052, 6054, 6056, 6058, 6059};
    EnableList(dialog, position, 5, box || m == AREA_FONT);
    static const int32_t corner[] = {6064, 6066, 6068, 6069};
    EnableList(dialog, corner, 4, box);
    static const int32_t font[] = {6075, 6171, 6172, 6181, 6182};
    EnableList(dialog, font, 5, m == AREA_FONT);
    EnableRange(dialog, 6121, 6130, m == AREA_FONT);
    EnableRange(dialog, 6131, 6136, o->Use);
    static const int32_t key[] = {6076, 6137, 6138, 6147, 6149, 6150};
    // AREA_WAND uses the key values even with the key itself off, while 6131 to 6136 follow Use
    // alone.
    int keyed = o->Use || m == AREA_WAND;
    EnableList(dialog, key, 6, keyed);
    EnableRange(dialog, 6141, 6146, keyed);
    EnableRange(dialog, 6077, 6077, o->SplatterOn);
    EnableRange(dialog, 6191, 6194, o->SplatterOn);
    EnableRange(dialog, 6595, 6599, o->SplatterOn);
}

// OnHue outranks KeySpace: with both set hue alone is checked, and with neither RGB is. Exactly
// one of the three is therefore on.
static void ShowKeyMethod(HWND dialog, const AreaObject* o)
{
    Check(dialog, AD_KEY_HUE, o->OnHue);
    Check(dialog, AD_KEY_SPACE, o->KeySpace && !o->OnHue);
    Check(dialog, AD_KEY_RGB, !o->OnHue && !o->KeySpace);
}

static void InitDetailDlg(HWND dialog)
{
    const AreaObject* o = AreaDlgContext.Object;
    char title[80];
    snprintf(title, sizeof title, "Area Selection Detail: Level %ld,Frame %ld", (long)AreaDlgContext.Level + 1,
             (long)AreaDlgContext.Frame + 1);
    SetWindowTextA(dialog, title);
    FillMethodList(dialog, o->Mode);
    for (int32_t id : DetailEdits) {
        const AreaDetailField* f = AreaDetailFieldOf(id, o->Mode);
        // For character fields High is the longest length, so the edit itself stops longer input.
        // Other kinds are not limited here; their value is dealt with when the edit is committed.
        if (f && (f->Kind == FIELD_CHARS || f->Kind == FIELD_TEXT)) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, (WPARAM)f->High, 0);
        ShowField(dialog, o, id);
    }
    for (int i = 0; i < 4; i++) Check(dialog, AD_MODIFY_NONE + i, o->Modify == i);
    Check(dialog, AD_EXCLUDE, o->Exclude);
    ShowKeyMethod(dialog, o);
    Check(dialog, AD_KEY_ON, o->Use);
    Check(dialog, AD_SPLATTER_ON, o->SplatterOn);
    Check(dialog, AD_SPLAT_RECT, o->SplatterRectangle);
    Check(dialog, AD_SPLAT_SQUARE, o->SplatterHoldSquare);
    Check(dialog, AD_SPLAT_EDGE, o->SplatterEdge);
    Check(dialog, AD_INTERPOLATE, o->Interpolate);
    Check(dialog, AD_SPLINED, o->Splined);
    EnableAreaDetailControls(dialog, o);
    // Cleared last: an id left from AreaDlg, or from messages the edits sent while they were
    // filled, would otherwise count as an edit waiting to be taken.
    AreaDlgFocusId = 0;
}

// The edit the focus left is read, held to its range and shown as it was kept.
static void CommitDetailEdit(HWND dialog, int32_t control)
{
    AreaObject* o = AreaDlgContext.Object;
    char text[128] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    // The id can be that of a button, since other controls take the focus too. The text is
    // therefore written back only when AreaDetailCommit returns 0; otherwise the control keeps the
    // text it has.
    if (AreaDetailCommit(o, control, text) == 0) ShowField(dialog, o, control);
}

// Focus changes are found by comparing with the control noted at the previous command, not by
// EN_KILLFOCUS. If 6022 was noted and 6033 now has the focus, 6022 is the one committed. A noted
// id of 0 means there is nothing to take.
static void TakeLeftEdit(HWND dialog)
{
    int32_t focus = FocusedControlId(dialog);
    if (focus != AreaDlgFocusId && AreaDlgFocusId) CommitDetailEdit(dialog, AreaDlgFocusId);
    AreaDlgFocusId = focus;
}

// A button of the detail page and what it passes to the SettingTrendAsked hook. Variable points at
// a global setting, not at a field of the area object.
struct DetailTrend {
    int32_t Button;
    int32_t* Variable;
    uint32_t Caption;
    int32_t Upper;
};
static const DetailTrend DetailTrends[] = {
    {6117, &TranLevel, 14710, 255}, {6118, &TranEdge, 14720, 100}, {6119, &TranGrow, 14730, 100}, {6139, &Feathering, 14731, 255}};

static void DetailCommand(HWND dialog, int id)
{
    AreaObject* o = AreaDlgContext.Object;
    for (const DetailTrend& t : DetailTrends)
        if (id == t.Button) AreaHooks.SettingTrendAsked(t.Variable, t.Caption, t.Upper);
    switch (id) {
    case AD_METHOD:
        if (TakeMethod(dialog, o)) {
            EnableAreaDetailControls(dialog, o);
            // The field behind an edit is looked up with the mode, and these two edits serve both
            // the box modes and AREA_FONT, so their texts are fetched again for the new mode.
            ShowField(dialog, o, 6056);
            ShowField(dialog, o, 6059);
        }
        break;
    case AD_MODIFY_NONE:
    case AD_MODIFY_NONE + 1:
    case AD_MODIFY_NONE + 2:
    case AD_MODIFY_NONE + 3: o->Modify = (uint16_t)(id - AD_MODIFY_NONE); break;
    case AD_EXCLUDE: o->Exclude = (uint16_t)Checked(dialog, id); break;
    case AD_KEY_HUE: SetAreaKeyMethod(o, KEY_METHOD_HUE); break;
    case AD_KEY_SPACE: SetAreaKeyMethod(o, KEY_METHOD_SPACE); break;
    case AD_KEY_RGB: SetAreaKeyMethod(o, KEY_METHOD_RGB); break;
    case AD_KEY_ON:
        o->Use = (uint16_t)Checked(dialog, id);
        EnableAreaDetailControls(dialog, o);
        break;
    case AD_SPLATTER_ON:
        o->SplatterOn = (uint16_t)Checked(dialog, id);
        EnableAreaDetailControls(dialog, o);
        break;
    case AD_SPLAT_RECT: o->SplatterRectangle = (uint16_t)Checked(dialog, id); break;
    case AD_SPLAT_SQUARE: o->SplatterHoldSquare = (uint16_t)Checked(dialog, id); break;
    case AD_SPLAT_EDGE: o->SplatterEdge = (uint16_t)Checked(dialog, id); break;
    case AD_INTERPOLATE: o->Interpolate = (uint16_t)Checked(dialog, id); break;
    case AD_SPLINED: o->Splined = (uint16_t)Checked(dialog, id); break;
    case AD_MAKE_NOW:
        if (AreaMakeNow() == 0) EndDialog(dialog, AREADLG_MAKE_NOW);
        break;
    case AD_REMOVE: EndAreaDialog(dialog, AREADLG_REMOVE); break;
    case AD_HELP: AreaHelp(dialog); break;
    case IDOK:
    case IDCANCEL:
        // Enter in an edit keeps the focus there: what was typed is taken all the same.
        if (AreaDlgFocusId) CommitDetailEdit(dialog, AreaDlgFocusId);
        if (int32_t focus = FocusedControlId(dialog)) CommitDetailEdit(dialog, focus);
        AreaDlgFocusId = 0;
        EndDialog(dialog, AreaDlgContext.Result);
        // Leaves without TakeLeftEdit, which would note the focus again after it was cleared.
        return;
    }
    TakeLeftEdit(dialog);
}

INT_PTR CALLBACK AreaDetailDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitDetailDlg(dialog); return TRUE;
    case WM_COMMAND: DetailCommand(dialog, LOWORD(wParam)); return TRUE;
    // Closing by the caption goes through IDOK, so that the edit being typed in is still taken.
    case WM_CLOSE: DetailCommand(dialog, IDOK); return TRUE;
    case WM_KEYUP: return TRUE;
    }
    return FALSE;
}

// ---- Entry points of the time line ----

int AreaObjectDialog(AreaObject* object, int32_t level, int32_t frame)
{
    if (!object) return 1;
    SetAreaDlgContext(object, level, frame);
    DialogBoxParamA(AppInstance, "AreaDlg", FrameWindow, AreaDlgProc, 0);
    if (AreaDlgContext.Result == AREADLG_DETAILS) {
        // Set back before the page opens, because closing the page leaves Result as it is and
        // would otherwise report AREADLG_DETAILS again.
        AreaDlgContext.Result = AREADLG_OK;
        DialogBoxParamA(AppInstance, "AreaDlg2", FrameWindow, AreaDetailDlgProc, 0);
        return AreaDlgContext.Result;
    }
    if (AreaDlgContext.Result == AREADLG_MAKE_NOW) BringSelectionViewToTop();
    return AreaDlgContext.Result;
}

// Does what the Make Now button does, with no dialog. The context has to be filled first, since
// AreaMakeNow takes the object from it.
int SelectAreaObjectNow(AreaObject* object, int32_t level, int32_t frame)
{
    if (!object) return 1;
    SetAreaDlgContext(object, level, frame);
    BringSelectionViewToTop();
    AreaMakeNow();
    return AREADLG_MAKE_NOW;
}
