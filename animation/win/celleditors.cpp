// The time line's cell editors: "Time Line Operation" for an operation cell, the source,
// action and brush image editors, "Add to Time Line" for an empty cell and "Specify Loaded
// Image". What they change in the model is animation/celledit.cpp's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "animation/celledit.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/tmlnames.h"
#include "animation/win/animwin.h"
#include "core/image.h"
#include "core/sysinfo.h"
#include "core/text.h"
#include "services/win/dlgkit.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/filetypes.h"
#include "imagemanager/entries.h"
#include "imagemanager/imstate.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "animation/animwindows.h"
#include "areas/selection.h"
#include "display/win/viewwin.h"

// The numbers repeat between the dialogs: 6011 is ID_GET_CURRENT in the operation editor,
// ID_SPECIFY_FILE in the image editors, ID_ADD_SOURCE in the Add dialog and ID_USE_RESULT in the
// loaded image dialog. An id therefore has a meaning only inside its own dialog's procedure.
enum {
    ID_GET_CURRENT = 6011, ID_GET_TRENDS = 6012, ID_INTERPOLATE = 6013, ID_SET_CURRENT = 6014, ID_SET_TRENDS = 6015,
    ID_SPEC_SOURCE = 6021, ID_SPEC_ACTION = 6031, ID_SPEC_BRUSH = 6032, ID_OP_NAME = 6044, ID_REMOVE = 382,
    ID_HELP = 799, ID_CANCEL = 9490,
    // image editors
    ID_SPECIFY_FILE = 6011, ID_FILE_NAME = 6012, ID_USE_LOADED = 6013, ID_VIDEO = 6014, ID_START = 6022,
    ID_START_SCROLL = 6023, ID_INCREMENT = 6032, ID_INCREMENT_SCROLL = 6033,
    // Add to Time Line
    ID_ADD_SOURCE = 6011, ID_ADD_AREA = 6012, ID_ADD_OPERATION = 6013, ID_ADD_ACTION = 6014, ID_ADD_BRUSH = 6015,
    // Specify Loaded Image
    ID_USE_RESULT = 6011, ID_LEVEL_LABEL = 6021, ID_LEVEL = 6022, ID_LEVEL_SCROLL = 6023, ID_USE_MEMORY = 6042,
    ID_IMAGES = 6052
};

// A GetTickCount value in milliseconds. It wraps after about 49.7 days, so compare it by unsigned
// subtraction.
DWORD CellAddDialogTime;   // when "Add to Time Line" last ended

// Paints at once: UpdateWindow sends the paint message directly, so the new cells show before the
// caller goes on. Does nothing while the time line is closed.
static void Redraw(void)
{
    if (!TimeLineWindow) return;
    InvalidateRect((HWND)TimeLineWindow, nullptr, TRUE);
    UpdateWindow((HWND)TimeLineWindow);
}

// The help topic of a dialog: its caption up to the first ":", at most 39 characters.
static void CaptionHelp(HWND dialog)
{
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    // SetCaption puts the colon there: "Time Line Source Image: Frame 3, Level 1" asks for the
    // topic "Time Line Source Image".
    char* colon = strchr(caption, ':');
    if (colon) *colon = 0;
    caption[39] = 0;
    OpenHelpTopic(caption);
}

// "<title>: Frame %ld, Level %ld" with the edited cell counted from 1.
static void SetCaption(HWND dialog, const char* title)
{
    char caption[128];
    snprintf(caption, sizeof caption, "%s: Frame %ld, Level %ld", title, (long)CellEditFrame + 1, (long)CellEditLevel + 1);
    SetWindowTextA(dialog, caption);
}

// ---- Specify Loaded Image ----

static ImageCellRecord* LoadedRecord;
static int32_t LoadedLevel;   // the edited level, from 0

// Draws both check boxes from the one flag, so exactly one of them is marked. The flag itself is
// left as it is, even where the first level overrules it.
static void ShowLoadedChoice(HWND dialog)
{
    // The first level has no earlier result to name.
    int useResult = LoadedImageUseResult && LoadedLevel >= 1;
    CheckDlgButton(dialog, ID_USE_RESULT, useResult ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, ID_USE_MEMORY, useResult ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemInt(dialog, ID_LEVEL, (UINT)LoadedImageLevel, FALSE);
}

// The picture's row: its file, or its name where it has none, as the user knows them.
static void AddLoadedImage(HWND list, const ImageRecord* image)
{
    wchar_t file[MAX_PATH];
    KnownFileName(file, MAX_PATH, image->FileName);
    // Each call must add one row at the end: the dialog's OK finds the picture again by counting
    // rows in ImageList order, so a sorted list box would pick the wrong one.
    if (image->FileName[0]) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)file);
    else SendKnownName(list, LB_ADDSTRING, 0, image->Name, image);
}

// The choice lives in LoadedImageUseResult and LoadedImageLevel while the dialog runs, and changes
// to them outlast a Cancel. The record is handed to LoadedImageChoose only by OK.
static INT_PTR CALLBACK LoadedImageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // A level kept from an earlier edit may lie past this one: 5 with LoadedLevel 2 passes
        // both tests and is clamped, while 1 on the first level (LoadedLevel 0) stays.
        if (LoadedImageLevel > LoadedLevel && LoadedImageLevel >= 2)
            LoadedImageLevel = LoadedImageLevelClamp(LoadedImageLevel, LoadedLevel);
        if (LoadedLevel < 1) {
            LoadedImageUseResult = 0;
            for (int id : {ID_USE_RESULT, ID_LEVEL_LABEL, ID_LEVEL, ID_LEVEL_SCROLL}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
        // The list starts on the picture the user is looking at.
        HWND list = GetDlgItem(dialog, ID_IMAGES);
        // Rows and list indices differ because empty slots get no row. With pictures in slots 0
        // and 2 and none in 1, active index 2 becomes row 1. When no slot matches the active
        // index, row 0 is selected.
        int32_t active = ActiveViewImageIndex(), row = 0, line = 0;
        for (int32_t i = 0; i < ImageCount; i++)
            if (ImageList[i]) {
                if (i == active) row = line;
                line++;
                AddLoadedImage(list, ImageList[i]);
            }
        // LB_SETCURSEL sends the dialog no selection notification, so this does not run the
        // ID_IMAGES case, which would clear LoadedImageUseResult.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
        ShowLoadedChoice(dialog);
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_VSCROLL:
        // Only the arrows count, the upper one raising the level number. Choosing a level this way
        // also switches the choice to that level's result.
        if (LoadedLevel >= 1 && (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN)) {
            LoadedImageLevel += LOWORD(wParam) == SB_LINEUP ? 1 : -1;
            LoadedImageLevel = LoadedImageLevelClamp(LoadedImageLevel, LoadedLevel);
            LoadedImageUseResult = 1;
            ShowLoadedChoice(dialog);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_USE_RESULT:
        case ID_USE_MEMORY:
            // Both boxes flip the same flag, so a click on either swaps the marked one. On the
            // first level the flag is held at 0.
            LoadedImageUseResult = LoadedLevel >= 1 ? !LoadedImageUseResult : 0;
            ShowLoadedChoice(dialog);
            return TRUE;
        case ID_IMAGES:
            LoadedImageUseResult = 0;
            ShowLoadedChoice(dialog);
            return TRUE;
        case ID_LEVEL:
            // The notification test matters: ShowLoadedChoice writes this field, which sends
            // EN_CHANGE under the same id, and acting on that would call it again without end.
            if (HIWORD(wParam) == EN_KILLFOCUS && LoadedLevel >= 1) {
                LoadedImageLevel = LoadedImageLevelClamp(DlgItemGetInt(dialog, ID_LEVEL, nullptr, 1), LoadedLevel);
                ShowLoadedChoice(dialog);
            }
            return TRUE;
        case ID_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDOK: {
            // Enter presses OK without moving the focus, so a level just typed has not passed
            // through the EN_KILLFOCUS case and is read here.
            LoadedImageLevel = LoadedImageLevelClamp(DlgItemGetInt(dialog, ID_LEVEL, nullptr, 1), LoadedLevel);
            int32_t chosen = (int32_t)SendDlgItemMessageA(dialog, ID_IMAGES, LB_GETCURSEL, 0, 0);
            // Counts filled slots the way the list was built: with slots 0 and 2 filled, row 1 is
            // reached at i = 2, when n becomes 1. With no row selected chosen is LB_ERR (-1),
            // which n never equals after its first increment, so image stays null.
            int32_t n = -1;
            ImageRecord* image = nullptr;
            for (int32_t i = 0; i < ImageCount && !image; i++)
                if (ImageList[i] && ++n == chosen) image = ImageList[i];
            LoadedImageChoose(LoadedRecord, LoadedLevel, image);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case ID_HELP: return TRUE;
        }
        break;
    }
    return FALSE;
}

// The dialog procedure takes its record and level from the two statics, so only one such dialog
// can run at a time. The pointer returned is the one passed in, after a Cancel too; callers look
// at the record's FileName to see whether it has one.
ImageCellRecord* LoadedImageDialog(ImageCellRecord* record, int32_t level)
{
    LoadedRecord = record;
    LoadedLevel = level;
    RunModalDialog(LoadedImageProc, "LDDDLG");
    LoadedRecord = nullptr;
    return record;
}

// ---- The image cell editors ----

static int32_t ImageKind;   // TRACK_SOURCE, TRACK_ACTION or TRACK_BRUSH

// Returns a reference, so assigning to EditedCell() replaces the cell of the role in ImageKind.
// ImageKind must be set first; a value other than source or action selects the brush cell.
static TrackCell& EditedCell(void)
{
    return ImageKind == TRACK_SOURCE ? EditedSourceCell : ImageKind == TRACK_ACTION ? EditedActionCell : EditedBrushCell;
}

// Callers must expect null: until a file or loaded picture is chosen, the edited cell may hold no
// record.
static ImageCellRecord* EditedRecord(void)
{
    return TrackCellRecord<ImageCellRecord>(EditedCell());
}

// Called again after each choice of a file or picture, since the cell may then hold another
// record. Without a record the fields show no file, start 1 and increment 1.
static void ShowImageFields(HWND dialog)
{
    ImageCellRecord* r = EditedRecord();
    CheckDlgButton(dialog, ID_VIDEO, r && r->Video ? BST_CHECKED : BST_UNCHECKED);
    wchar_t file[MAX_PATH];
    KnownFileName(file, MAX_PATH, r ? r->FileName : "");
    SetDlgItemTextW(dialog, ID_FILE_NAME, file);
    SetDlgItemInt(dialog, ID_START, (UINT)(r ? r->StartFrame : 1), TRUE);
    SetDlgItemInt(dialog, ID_INCREMENT, (UINT)(r ? r->Increment : 1), TRUE);
}

// Through the placer of the cell's role.
static ImageCellRecord* Place(const char* list, ImageCellRecord* record)
{
    // The three placers take the same arguments and differ in the role they fill. Callers store
    // the returned record back in EditedCell().
    if (ImageKind == TRACK_ACTION) return TimeLinePlaceActionFiles(list, record, CellEditLevel, CellEditFrame);
    if (ImageKind == TRACK_BRUSH) return TimeLinePlaceBrushFiles(list, record, CellEditLevel, CellEditFrame);
    return TimeLinePlaceSourceFiles(list, record, CellEditLevel, CellEditFrame);
}

// A new record goes into the edited cell at once, before it has a file name, so it stays there if
// the user then cancels the file choice. Null means no record could be made, and the callers stop.
static ImageCellRecord* RecordToFill(void)
{
    if (ImageCellRecord* r = EditedRecord()) return r;
    ImageCellRecord* made = TimeLineNewEditRecord();
    EditedCell() = TrackCellOf(made);
    return made;
}

// Files selected in the image manager are taken straight away; the file dialog opens only when
// there is no such selection.
static void SpecifyImageFile(HWND dialog)
{
    ImageCellRecord* record = RecordToFill();
    if (!record) return;
    if (ImageManagerSelectedFiles(&ImageManagerLive) && ImageManagerSelection) {
        EditedCell() = TrackCellOf(Place(ImageManagerSelection, record));
    } else {
        static char chosen[DIALOG_MULTI_SIZE + 2];
        char folder[QV_MAX_PATH] = "", name[QV_MAX_PATH] = "", extension[QV_MAX_PATH] = "";
        if (record->FileName[0]) SplitPath(folder, name, extension, record->FileName);
        // The buffer is static and still holds the last choice. Clearing it also leaves two zero
        // bytes beyond DIALOG_MULTI_SIZE, which end a list of several names.
        memset(chosen, 0, sizeof chosen);
        const char* title = ImageKind == TRACK_SOURCE   ? "Specify Source Image"
                            : ImageKind == TRACK_ACTION ? "Specify Action Image"
                                                        : "Specify Brush Image";
        char filter[FILTER_BUFFER_SIZE];
        FilterListOf(filter, sizeof filter, STR_OPEN_FILTERS, OPEN_FILTER_MAX);
        // 0 means files were chosen. After another result the cell keeps the record it had.
        if (ImageFileDialog(chosen, folder, name, extension, title, filter, 1, 0, 0) == 0)
            EditedCell() = TrackCellOf(Place(chosen, record));
    }
    ShowImageFields(dialog);
}

static void UseLoadedImage(HWND dialog)
{
    ImageCellRecord* record = RecordToFill();
    if (!record) return;
    LoadedImageDialog(record, CellEditLevel);
    if (record->FileName[0]) {
        // The name is copied out because the placer gets the record as well and may rewrite its
        // FileName while reading the list. The initialiser zeroes the whole array, so the list
        // ends in two zero bytes.
        char list[IMAGE_CELL_NAME_SIZE + 2] = "";
        snprintf(list, sizeof list, "%s", record->FileName);
        // Placing works from the file name alone, so the link to the picture chosen in memory is
        // saved and put back afterwards. This needs record to be still alive after Place.
        uint16_t open = record->OpenImage;
        EditedCell() = TrackCellOf(Place(list, record));
        record->OpenImage = open;
    }
    ShowImageFields(dialog);
}

// The upper arrow and page up raise the number, and the result is kept within 1..limit: 995 paged
// up with limit 1000 gives 1005, stored as 1000, and 3 paged down gives -7, stored as 1. The sum
// is 64-bit, so a huge typed number cannot overflow before the clamp.
static void ScrollValue(HWND dialog, int edit, int code, int position, int32_t limit)
{
    int64_t v = DlgItemGetInt(dialog, edit, nullptr, 1);
    switch (code) {
    case SB_LINEUP: v += 1; break;
    case SB_LINEDOWN: v -= 1; break;
    case SB_PAGEUP: v += 10; break;
    case SB_PAGEDOWN: v -= 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: v = position; break;
    // Other codes, such as the SB_ENDSCROLL that closes every scroll, must not rewrite the field.
    default: return;
    }
    v = v < 1 ? 1 : v > limit ? limit : v;
    SetDlgItemInt(dialog, edit, (UINT)v, TRUE);
    // Written here because SetDlgItemInt raises no EN_KILLFOCUS, the notification on which the
    // dialog stores a typed number.
    if (ImageCellRecord* r = EditedRecord()) (edit == ID_START ? r->StartFrame : r->Increment) = (int32_t)v;
}

// Changes go straight into the edited record while the dialog is open, so there is nothing to
// undo: Cancel is handled exactly as OK.
static INT_PTR CALLBACK ImageEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetCaption(dialog, ImageKind == TRACK_SOURCE   ? "Time Line Source Image"
                           : ImageKind == TRACK_ACTION ? "Time Line Action Image"
                                                       : "Time Line Brush Image");
        ShowImageFields(dialog);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_VSCROLL: {
        int id = GetDlgCtrlID((HWND)lParam);
        // Both scroll bars send the same message and are told apart by the control in lParam. The
        // drag position arrives as 16 bits, so dragging reaches at most 32767, while the arrows
        // and pages can go on to the limit.
        if (id == ID_START_SCROLL) ScrollValue(dialog, ID_START, LOWORD(wParam), (int16_t)HIWORD(wParam), 1000000);
        if (id == ID_INCREMENT_SCROLL) ScrollValue(dialog, ID_INCREMENT, LOWORD(wParam), (int16_t)HIWORD(wParam), 1000);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_SPECIFY_FILE: SpecifyImageFile(dialog); return TRUE;
        case ID_USE_LOADED: UseLoadedImage(dialog); return TRUE;
        case ID_VIDEO:
            if (ImageCellRecord* r = EditedRecord()) r->Video = IsDlgButtonChecked(dialog, ID_VIDEO) == BST_CHECKED;
            return TRUE;
        case ID_START:
        case ID_INCREMENT:
            if (HIWORD(wParam) == EN_KILLFOCUS)
                if (ImageCellRecord* r = EditedRecord())
                    (LOWORD(wParam) == ID_START ? r->StartFrame : r->Increment) =
                        (int32_t)GetDlgItemInt(dialog, LOWORD(wParam), nullptr, TRUE);
            return TRUE;
        case ID_REMOVE:
            // Only noted here; EditImageCell passes the removal on once the dialog has ended, so
            // the record does not vanish while the dialog still uses it.
            CellEditResult = EDIT_REMOVE;
            EndDialog(dialog, 1);
            return TRUE;
        case ID_HELP: CaptionHelp(dialog); return TRUE;
        case IDOK:
        case IDCANCEL:
            // The typed numbers count even when the focus never left them.
            if (ImageCellRecord* r = EditedRecord()) {
                r->StartFrame = (int32_t)GetDlgItemInt(dialog, ID_START, nullptr, TRUE);
                r->Increment = (int32_t)GetDlgItemInt(dialog, ID_INCREMENT, nullptr, TRUE);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Edits the role's image cell at the edited level and frame. 1 when a named record stays.
static int EditImageCell(int32_t kind)
{
    // Cleared first because it may still hold the answer that led here, such as EDIT_SOURCE or
    // ADD_SOURCE. Callers that need that answer copy it beforehand.
    CellEditResult = 0;
    ImageKind = kind;
    // ImageKind is already set at this point, as EditedCell and the dialog depend on it. When the
    // cell cannot be prepared, no dialog opens and the time line is not marked as changed.
    if (!TimeLineImageCellForEdit(kind, CellEditLevel, CellEditFrame)) return 0;
    RunModalDialog(ImageEditorProc, kind == TRACK_BRUSH ? "BRUOP" : "SRCOP");
    int removed = CellEditResult == EDIT_REMOVE;
    TimeLineChanged = 1;
    // The result is turned round: a non-zero return means no named record remains, which callers
    // see as 0.
    return TimeLineEndImageCellEdit(kind, CellEditLevel, CellEditFrame, removed) ? 0 : 1;
}

// ---- Time Line Operation ----

static INT_PTR CALLBACK OpEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Fetched anew for every message, so a record that a refresh puts into EditedOpCell is the one
    // the next click works on.
    OpSettingsRecord* cell = TrackCellRecord<OpSettingsRecord>(EditedOpCell);
    switch (message) {
    case WM_INITDIALOG: {
        SetCaption(dialog, "Time Line Operation");
        CheckDlgButton(dialog, ID_INTERPOLATE, cell && cell->Interpolate ? BST_CHECKED : BST_UNCHECKED);
        char name[80] = "";
        if (cell) snprintf(name, sizeof name, "%s", TimeLineIdText((int32_t)cell->OpId));
        SetDlgItemTextA(dialog, ID_OP_NAME, name);
        EnableWindow(GetDlgItem(dialog, ID_SPEC_SOURCE), cell && OpNeedsSource((int32_t)cell->OpId));
        EnableWindow(GetDlgItem(dialog, ID_SPEC_BRUSH), cell && OpNeedsBrush((int32_t)cell->OpId));
        return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 1); return TRUE;
    case WM_COMMAND: {
        // Get, interpolate and help act at once and keep the dialog open. The other buttons leave
        // a result and close it, and TimeLineEditCell carries that out afterwards, so that no
        // second dialog opens on top of this one.
        int result = -1;
        switch (LOWORD(wParam)) {
        case ID_GET_CURRENT:
        case ID_GET_TRENDS: TimeLineRefreshOpCell(CellEditLevel, CellEditFrame, LOWORD(wParam) == ID_GET_TRENDS); return TRUE;
        case ID_INTERPOLATE:
            // Stored at the click, so a later Cancel does not take it back.
            if (cell) cell->Interpolate = IsDlgButtonChecked(dialog, ID_INTERPOLATE) == BST_CHECKED;
            return TRUE;
        case ID_SET_CURRENT: result = EDIT_SET_CURRENT; break;
        case ID_SET_TRENDS: result = EDIT_SET_TRENDS; break;
        case ID_SPEC_SOURCE: result = EDIT_SOURCE; break;
        case ID_SPEC_ACTION: result = EDIT_OP_ACTION; break;
        case ID_SPEC_BRUSH: result = EDIT_BRUSH; break;
        case ID_REMOVE: result = EDIT_REMOVE; break;
        case ID_HELP: CaptionHelp(dialog); return TRUE;
        // CellEditResult stays 0, which tells TimeLineEditCell that nothing is left to do.
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        default: return FALSE;
        }
        CellEditResult = result;
        EndDialog(dialog, 1);
        return TRUE;
    }
    }
    return FALSE;
}

// Reads the cells, sends an empty one to the Add dialog, and otherwise runs the operation editor
// or goes directly to the image editor of the kind. The value returned is the operation dialog's
// answer, so it is 0 for image cells whatever was edited in them.
int TimeLineEditCell(int32_t level, int32_t frame, int32_t kind)
{
    CellEditResult = 0;
    CellEditReadCells(level, frame);
    TrackCell own = kind == TRACK_OP       ? EditedOpCell
                    : kind == TRACK_SOURCE ? EditedSourceCell
                    : kind == TRACK_ACTION ? EditedActionCell
                    : kind == TRACK_BRUSH  ? EditedBrushCell
                                           : (TrackCell)CELL_EMPTY;
    // An area cell is exempt from the record test and never reaches the Add dialog from here; for
    // it the code below only redraws.
    if (kind != TRACK_AREA && !TrackCellIsRecord(own)) {
        TimeLineAddDialog(level, frame, kind);
        return 0;
    }
    // Needed before a dialog runs: SetCaption, the placers and EditImageCell take the position
    // from these two.
    CellEditLevel = level, CellEditFrame = frame;
    if (kind == TRACK_OP) RunModalDialog(OpEditorProc, "TIMEOP");
    if (CellEditResult) TimeLineChanged = 1;
    // Copied because EditImageCell resets CellEditResult, while the branches below and the return
    // value need the first answer.
    int32_t result = CellEditResult;
    if (result == EDIT_REMOVE && kind == TRACK_OP) {
        TimeLineRemoveOpCell(level, frame);
    } else if (result == EDIT_BRUSH || kind == TRACK_BRUSH) {
        EditImageCell(TRACK_BRUSH);
    } else if (result == EDIT_SOURCE || kind == TRACK_SOURCE) {
        EditImageCell(TRACK_SOURCE);
    } else if (result == EDIT_OP_ACTION || kind == TRACK_ACTION) {
        EditImageCell(TRACK_ACTION);
    } else if (result == EDIT_SET_CURRENT) {
        TimeLineBeginOpCellEdit();
        // Looked up again after TimeLineBeginOpCellEdit rather than kept from before, so the
        // record applied is the one now in the edited cell.
        if (OpSettingsRecord* cell = TrackCellRecord<OpSettingsRecord>(EditedOpCell)) {
            ApplyOpSettingsRecord(cell, TimeLineCursor.Frame);
            // The settings are applied before the panel opens, so that it starts from them. A
            // panel that is already open is not opened again.
            if (!OpPanelWindow) {
                ShowOpControls = 1;
                OpenOpPanel(CurrentOpId, CurrentOpId);
            }
        }
    } else if (result == EDIT_SET_TRENDS) {
        if (OpSettingsRecord* cell = TrackCellRecord<OpSettingsRecord>(EditedOpCell))
            TrendChooseDialog((int32_t)cell->OpId, level);
    }
    Redraw();
    return result;
}

// ---- Add to Time Line ----

static INT_PTR CALLBACK AddProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: SetCaption(dialog, "Add To Time Line"); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_ADD_SOURCE: CellEditResult = ADD_SOURCE; break;
        case ID_ADD_AREA: CellEditResult = ADD_AREA; break;
        case ID_ADD_OPERATION: CellEditResult = ADD_OPERATION; break;
        case ID_ADD_ACTION: CellEditResult = ADD_ACTION; break;
        case ID_ADD_BRUSH: CellEditResult = ADD_BRUSH; break;
        case ID_HELP: CaptionHelp(dialog); return TRUE;
        case ID_CANCEL:
        // Ends with 1 like the real choices; TimeLineAddDialog ignores the dialog's return value
        // and goes by CellEditResult, where 0 means nothing was chosen.
        case IDCANCEL: CellEditResult = 0; break;
        default: return FALSE;
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// Moves the cursor to the row of what was added, which may not be the row clicked: adding a source
// from the operation row ends on the source row. Relies on CellEditLevel and CellEditFrame still
// naming the edited cell.
static void FocusTimeLine(int32_t kind)
{
    TimeLineCursor = {CellEditLevel, CellEditFrame, kind};
    Redraw();
    if (TimeLineWindow) SetFocus((HWND)TimeLineWindow);
}

int TimeLineAddDialog(int32_t level, int32_t frame, int32_t kind)
{
    TimeLineChanged = 1;
    // The cursor goes to the clicked cell first and stays there if the dialog is cancelled or an
    // image editor leaves no named record.
    TimeLineCursor = {level, frame, kind};
    CellEditLevel = level, CellEditFrame = frame;
    CellEditResult = 0;
    RunModalDialog(AddProc, "ADDTIME");
    // Saved before EditImageCell clears CellEditResult for its own use.
    int32_t answer = CellEditResult;
    int rc = 0;
    if (answer == ADD_SOURCE || answer == ADD_BRUSH) {
        int32_t role = answer == ADD_SOURCE ? TRACK_SOURCE : TRACK_BRUSH;
        if (EditImageCell(role)) FocusTimeLine(role);
    } else if (answer == ADD_AREA || kind == TRACK_AREA) {
        // Only the area and operation branches can set rc; an image edit returns 0 even when
        // nothing was added.
        rc = TimeLineAddAreaCell(level, frame, TRACK_AREA);
        FocusTimeLine(TRACK_AREA);
    } else if (answer == ADD_OPERATION) {
        rc = TimeLineAddOpCell(level, frame);
        FocusTimeLine(TRACK_OP);
    } else if (answer == ADD_ACTION) {
        if (EditImageCell(TRACK_ACTION)) FocusTimeLine(TRACK_ACTION);
    }
    // Taken after the image editor that may follow, so the time marks the end of the whole
    // exchange, a cancelled one included.
    CellAddDialogTime = GetTickCount();
    // An image editor may have left EDIT_REMOVE behind, which must not be taken for an answer
    // later.
    CellEditResult = 0;
    Redraw();
    return rc;
}
