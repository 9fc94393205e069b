// What the thumbnail pane does for its pop-up menus and keys: one handler per command, the
// dialogs that work on the scratch copy of the manager's state (copied back only when
// accepted), and the commands that hand an image to the clipboard or the printer.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "services/win/framehooks.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/entries.h"
#include "imagemanager/fileops.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/pane.h"
#include "imagemanager/props.h"
#include "imagemanager/thumbfolder.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/progress.h"
#include "imagefiles/filesettings.h"
#include "imagemanager/managersettings.h"
#include "services/shellmsg.h"
#include "services/win/appwin.h"

// Runs the thumbnail pane's commands, picked from a pop-up menu or pressed as a key. A menu choice
// goes through ImageManagerPaneCommand and its table to a handler, which calls the manager's
// functions and then has the pane redrawn where the result shows; keys call their handlers
// directly. Find, match, filter and preferences share one order: copy the state to
// ImageManagerScratch, run a modal dialog on it, check that it was accepted, copy back, refresh.
// The dialogs exchange data through globals such as ImageManagerAccepted, RenameBuffer and
// PropertyTexts, which are filled before a dialog runs and read after it.
static HINSTANCE Instance(void)
{
    // Without an instance set by the application, the module of the running program supplies the
    // dialogs and menus.
    return AppInstance ? AppInstance : GetModuleHandleA(nullptr);
}

// Only asks for a redraw and leaves the cells as they are. That is enough after a change of
// selection; a change of order or of the thumbnails themselves needs CellsChanged.
static void Repaint(ImageManagerState* state)
{
    InvalidateClient(PaneOf(state));
}

// Invalidates the cells before asking for the redraw, for changes after which what the cells hold
// no longer matches the entries.
static void CellsChanged(ImageManagerState* state)
{
    ThumbCellsInvalidate(state);
    Repaint(state);
}

// Modal: it returns only after the dialog has ended. The callers here ignore the result and look
// at the accepted flags instead, which the dialogs clear when they open.
static INT_PTR RunDialog(ImageManagerState* state, const char* name, DLGPROC procedure)
{
    return DialogBoxParamA(Instance(), name, PaneOf(state), procedure, 0);
}

// After a dialog's scratch record was copied back and TopRow may have moved.
static void AfterCopyBack(ImageManagerState* state, int32_t oldTopRow)
{
    // state->TopRow is already the new row here, so the caller must have kept the old one from
    // before the copy back.
    PaneTopRowChanged(state, oldTopRow, 0);
    CellsChanged(state);
}

// ---- Thumbnails ----

enum { STOP_WIDTH = 80, STOP_HEIGHT = 26 };

// A long run shows its progress in the title and a Stop button in the pane's top right
// corner; the thumbnails made before a stop are read in as the finished run's are.
static void CmdThumbnailFolder(ImageManagerState* state)
{
    RECT pane;
    GetClientRect(PaneOf(state), &pane);
    // The button is a child of the pane and sits IM_GAP from its top and right edges: in a pane
    // 800 wide its left edge is at 720 - IM_GAP. If it cannot be created, the run goes on without
    // it.
    HWND stop = CreateWindowExA(0, "BUTTON", "Stop", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                pane.right - STOP_WIDTH - IM_GAP, IM_GAP, STOP_WIDTH, STOP_HEIGHT, PaneOf(state),
                                (HMENU)(INT_PTR)IDC_TV_THUMB_STOP, Instance(), nullptr);
    ThumbnailFolder(state);
    if (stop) DestroyWindow(stop);
    // The run may have made thumbnails for files already listed, so the cells are invalidated and
    // the folder is read again, also after a stop.
    ThumbCellsInvalidate(state);
    RereadCurrentFolder(state);
    // The run left its progress in the title, so the normal title is put back.
    ImageManagerSetTitle(state);
    InvalidateRect(PaneOf(state), nullptr, TRUE);
}

static void CmdStopThumbs(ImageManagerState*)
{
    // This only asks for the stop. ThumbnailFolder looks for one before it starts each missing
    // thumbnail, and what was made until then stays.
    RequestProgressAbort();
}

// Takes the number of quarter turns, 0 to 3, so the 270 command passes 3. The turn travels in the
// global ThumbRotation, which has to go back to 0 afterwards, or thumbnails made later would be
// turned too.
static void ReThumb(ImageManagerState* state, int32_t turns)
{
    ThumbRotation = turns;
    ReThumbSelected(state);
    ThumbRotation = 0;
    CellsChanged(state);
}

static void CmdReThumb(ImageManagerState* state) { ReThumb(state, 0); }
static void CmdReThumb90(ImageManagerState* state) { ReThumb(state, 1); }
static void CmdReThumb180(ImageManagerState* state) { ReThumb(state, 2); }
static void CmdReThumb270(ImageManagerState* state) { ReThumb(state, 3); }

// ---- Single images ----

static ImageRecord* LoadCurrent(ImageManagerState* state)
{
    // Gives null when there is no current entry or when it was removed. A loaded image belongs to
    // the caller, who must pass it to ImageDestroy.
    ThumbEntry* entry = state->CurrentEntry;
    return entry && !entry->Removed ? ImageManagerLoadQuiet(entry->ImagePath) : nullptr;
}

static void CmdCopyImage(ImageManagerState* state)
{
    ImageRecord* image = LoadCurrent(state);
    if (!image) return;
    // The image is destroyed as soon as the hook returns, so the hook must take all it needs from
    // it during the call.
    FrameHooks.CopyImage(image);
    ImageDestroy(image);
}

static void CmdPrint(ImageManagerState* state)
{
    ImageRecord* image = LoadCurrent(state);
    if (!image) return;
    FrameHooks.PrintImage(image, PaneOf(state));
    ImageDestroy(image);
}

static void CmdCopyName(ImageManagerState* state)
{
    if (state->CurrentEntry) FrameHooks.CopyText(state->CurrentEntry->Name);
}

static void CmdCopyPath(ImageManagerState* state)
{
    if (state->CurrentEntry) FrameHooks.CopyText(state->CurrentEntry->ImagePath);
}

static void CmdCut(ImageManagerState* state)
{
    // Works on the current entry, not on the selection, and passes the frame's copy hook along for
    // the clipboard.
    CutSingleImage(state, state->CurrentEntry, FrameHooks.CopyImage);
    Repaint(state);
}

static void CmdOpen(ImageManagerState* state) { OpenSelectedImages(state); }

static void CmdRename(ImageManagerState* state)
{
    RenameThumbEntry(state, state->CurrentEntry);
    Repaint(state);
}

static void CmdMove(ImageManagerState* state)
{
    MoveSelectedImages(state, state->CurrentEntry);
    Repaint(state);
}

static void CmdCopy(ImageManagerState* state)
{
    CopySelectedImages(state, state->CurrentEntry);
    Repaint(state);
}

static void CmdProperties(ImageManagerState* state) { ImageManagerProperties(state, state->CurrentEntry); }

static void CmdDelete(ImageManagerState* state)
{
    // DelDes is the preference that turns deleting into destroying. It governs the Delete key as
    // well, since that key calls this handler too, while CmdDestroy destroys whatever the setting
    // is.
    if (DelDes)
        DestroySelectedImages(state);
    else
        DeleteSelectedImages(state);
    Repaint(state);
}

static void CmdDestroy(ImageManagerState* state)
{
    DestroySelectedImages(state);
    Repaint(state);
}

// ---- Order and selection ----

static void Sort(ImageManagerState* state, uint32_t mode)
{
    ImageManagerSortCommand(state, mode);
    // Sorting moves entries to other places, so a plain repaint is not enough and the cells are
    // invalidated as well.
    CellsChanged(state);
}

static void CmdSortNameUp(ImageManagerState* state) { Sort(state, IMSORT_NAME_UP); }
static void CmdSortNameDown(ImageManagerState* state) { Sort(state, IMSORT_NAME_DOWN); }
static void CmdSortDateUp(ImageManagerState* state) { Sort(state, IMSORT_DATE_UP); }
static void CmdSortDateDown(ImageManagerState* state) { Sort(state, IMSORT_DATE_DOWN); }
static void CmdSortSizeUp(ImageManagerState* state) { Sort(state, IMSORT_SIZE_UP); }
static void CmdSortSizeDown(ImageManagerState* state) { Sort(state, IMSORT_SIZE_DOWN); }

static void CmdSelectAll(ImageManagerState* state)
{
    ThumbSelectAll(state);
    Repaint(state);
}

static void CmdInvert(ImageManagerState* state)
{
    ThumbInvertSelection(state);
    Repaint(state);
}

static void CmdDeselect(ImageManagerState* state)
{
    ThumbDeselectAll(state);
    Repaint(state);
}

// The dialog writes its pattern into ImageManagerScratch, whatever state is passed. The caller
// therefore passes the scratch record itself, as CmdFind does, so that FindFromTop searches with
// the pattern just typed. Returns 0 when the dialog was cancelled, otherwise the result of the
// search.
int FindImage(ImageManagerState* state)
{
    RunDialog(state, "TV_FIND", ThumbFindDlgProc);
    if (!ImageManagerAccepted) return 0;
    return FindFromTop(state);
}

static void CmdFind(ImageManagerState* state)
{
    ImageManagerToScratch();
    // Taken before the copy back, which may replace TopRow with the row the search moved to.
    int32_t oldTopRow = state->TopRow;
    // Not found: nothing comes back, not even the pattern; the selection stays cleared.
    if (FindImage(&ImageManagerScratch)) {
        ImageManagerFromScratch();
        AfterCopyBack(state, oldTopRow);
    } else {
        // A cancelled dialog ends here too.
        Repaint(state);
    }
}

static void CmdMatch(ImageManagerState* state)
{
    ImageManagerToScratch();
    int32_t oldTopRow = state->TopRow;
    RunDialog(state, "TV_MATCH", ThumbMatchDlgProc);
    if (!ImageManagerAccepted) return;
    ImageManagerAccepted = 0;
    // Without a list there is nothing to select, but the record is still copied back, so the
    // pattern typed is kept for the next time.
    if (ImageManagerScratch.Entries) SelectMatchingFiles(&ImageManagerScratch);
    ImageManagerFromScratch();
    AfterCopyBack(state, oldTopRow);
}

static void CmdFilter(ImageManagerState* state)
{
    ImageManagerToScratch();
    RunDialog(state, "TV_FILTER", ThumbFilterDlgProc);
    if (!ImageManagerAccepted) return;
    ImageManagerFromScratch();
    // state->FilterPattern holds the accepted pattern only after the copy back, so the setting is
    // filled after it. The folder is then read again, because the filter decides which files are
    // listed.
    snprintf(IMfilter, sizeof IMfilter, "%s", state->FilterPattern);
    ThumbCellsInvalidate(state);
    RereadCurrentFolder(state);
    ImageManagerSetTitle(state);
    InvalidateRect(PaneOf(state), nullptr, TRUE);
}

static void CmdPreferences(ImageManagerState* state)
{
    ImageManagerToScratch();
    RunDialog(state, "TV_PREFS", ImageManagerPrefsDlgProc);
    // The preferences have an accepted flag of their own, apart from ImageManagerAccepted. When it
    // is not set, the scratch record is dropped and the pane stays as it was.
    if (!ImageManagerPrefsAccepted) return;
    ImageManagerPrefsAccepted = 0;
    ImageManagerFromScratch();
    RECT client = {0, 0, 0, 0};
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(PaneOf(state), &client);
    if (PrefsApply(state, client.right, client.bottom))
        PaneSetScroll(state, 0, PaneScrollMaximum(state), state->Rows, state->TopRow);
    // The pane's background follows the new backdrop colour.
    HBRUSH brush = CreateSolidBrush(RGB(state->BackdropColor[0], state->BackdropColor[1], state->BackdropColor[2]));
    if (brush) {
        // The class gets the new brush before the old one is deleted; the other way round it would
        // hold a deleted brush for a moment. If no brush could be made, this is all skipped and
        // the old one stays in use. The state keeps the handle so that the next change can delete
        // it.
        SetClassLongPtrA(PaneOf(state), GCLP_HBRBACKGROUND, (LONG_PTR)brush);
        if (state->BackdropBrush) DeleteObject((HBRUSH)state->BackdropBrush);
        state->BackdropBrush = brush;
    }
    // TRUE has the background erased, which is what brings the new brush onto the pane.
    InvalidateRect(PaneOf(state), nullptr, TRUE);
}

// Gives the Cancel entries of the menus a row in the table. Choosing one only returns the focus to
// the pane.
static void CmdNothing(ImageManagerState*) {}

// ---- The command table ----

struct PaneCommand {
    int32_t Id;
    // Must not be null, because ImageManagerPaneCommand calls it without a check.
    void (*Run)(ImageManagerState* state);
};

// The IDM_TV_ and IDM_TV2_ ids are separate menu entries that share a handler where both exist.
// The Stop button's control id has a row as well, so its click can take the same way as a menu
// choice. The first row with a matching id wins, so an id should appear once.
static const PaneCommand PaneCommands[] = {
    // id                     handler
    {IDM_TV_THUMB_FOLDER,     CmdThumbnailFolder},
    {IDM_TV2_THUMB_FOLDER,    CmdThumbnailFolder},
    {IDC_TV_THUMB_STOP,       CmdStopThumbs},
    {IDM_TV_OPEN,             CmdOpen},
    {IDM_TV_RETHUMB,          CmdReThumb},
    {IDM_TV_RETHUMB_90,       CmdReThumb90},
    {IDM_TV_RETHUMB_180,      CmdReThumb180},
    {IDM_TV_RETHUMB_270,      CmdReThumb270},
    {IDM_TV_COPY_IMAGE,       CmdCopyImage},
    {IDM_TV_COPY_NAME,        CmdCopyName},
    {IDM_TV_COPY_PATH,        CmdCopyPath},
    {IDM_TV_MOVE,             CmdMove},
    {IDM_TV_COPY,             CmdCopy},
    {IDM_TV_PRINT,            CmdPrint},
    {IDM_TV_RENAME,           CmdRename},
    {IDM_TV_PROPERTIES,       CmdProperties},
    {IDM_TV_FILTER,           CmdFilter},
    {IDM_TV2_FILTER,          CmdFilter},
    {IDM_TV_SORT_NAME_UP,     CmdSortNameUp},
    {IDM_TV2_SORT_NAME_UP,    CmdSortNameUp},
    {IDM_TV_SORT_NAME_DOWN,   CmdSortNameDown},
    {IDM_TV2_SORT_NAME_DOWN,  CmdSortNameDown},
    {IDM_TV_SORT_DATE_UP,     CmdSortDateUp},
    {IDM_TV2_SORT_DATE_UP,    CmdSortDateUp},
    {IDM_TV_SORT_DATE_DOWN,   CmdSortDateDown},
    {IDM_TV2_SORT_DATE_DOWN,  CmdSortDateDown},
    {IDM_TV_SORT_SIZE_UP,     CmdSortSizeUp},
    {IDM_TV2_SORT_SIZE_UP,    CmdSortSizeUp},
    {IDM_TV_SORT_SIZE_DOWN,   CmdSortSizeDown},
    {IDM_TV2_SORT_SIZE_DOWN,  CmdSortSizeDown},
    {IDM_TV_SELECT_ALL,       CmdSelectAll},
    {IDM_TV2_SELECT_ALL,      CmdSelectAll},
    {IDM_TV_INVERT,           CmdInvert},
    {IDM_TV_DESELECT,         CmdDeselect},
    {IDM_TV_MATCH,            CmdMatch},
    {IDM_TV2_MATCH,           CmdMatch},
    {IDM_TV_FIND,             CmdFind},
    {IDM_TV2_FIND,            CmdFind},
    {IDM_TV_CUT,              CmdCut},
    {IDM_TV_DELETE,           CmdDelete},
    {IDM_TV_DESTROY,          CmdDestroy},
    {IDM_TV_PREFERENCES,      CmdPreferences},
    {IDM_TV2_PREFERENCES,     CmdPreferences},
    {IDM_TV_CANCEL,           CmdNothing},
    {IDM_TV2_CANCEL,          CmdNothing},
};

// Searches the table from the top and runs one handler at most; an id without a row does nothing.
void ImageManagerPaneCommand(ImageManagerState* state, int32_t id)
{
    for (const PaneCommand& command : PaneCommands)
        if (command.Id == id) {
            command.Run(state);
            break;
        }
    // A dialog or the Stop button may have taken the keyboard focus. Without this the pane would
    // no longer get its keys.
    SetFocus(PaneOf(state));
}

void ImageManagerPopupMenu(ImageManagerState* state, int32_t x, int32_t y)
{
    // A current entry gets the full menu for an image. Without one, the choice depends on whether
    // the folder has entries: with EntryCount 12 it is THUMBYES, with 0 it is THUMBNO.
    const char* name = state->CurrentEntry ? "THUMBMENU" : state->EntryCount != 0 ? "THUMBYES" : "THUMBNO";
    HMENU menu = LoadMenuA(Instance(), name);
    if (!menu) return;
    POINT at = {x, y};
    // The position comes in pane coordinates, but TrackPopupMenu wants screen coordinates.
    ClientToScreen(PaneOf(state), &at);
    // The loaded resource is a menu bar, and its first submenu is the part that can pop up.
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, with 0 when
    // the menu was dismissed.
    int32_t id = (int32_t)TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x,
                                         at.y, 0, PaneOf(state), nullptr);
    // The id is already known, so the menu can go before the command runs, which may take long or
    // open a dialog.
    DestroyMenu(menu);
    if (id) ImageManagerPaneCommand(state, id);
}

// ---- Keys ----

static void FindNextKey(ImageManagerState* state)
{
    // A successful search may move TopRow, so the old row is kept for the scroll update.
    int32_t oldTopRow = state->TopRow;
    if (!FindNextImage(state, IsShiftDown())) {
        MessageBeep(MB_ICONEXCLAMATION);
        Repaint(state);
        return;
    }
    PaneTopRowChanged(state, oldTopRow, 0);
}

// Scroll targets are passed on as computed, without limits: with TopRow 2 and 4 visible rows, Page
// Up asks for row -2 and Page Down for row 6. PaneKeyScroll therefore has to cope with rows
// outside the range.
void ImageManagerPaneKey(ImageManagerState* state, WPARAM key)
{
    int32_t page = state->Rows;
    switch (key) {
    case VK_RETURN: CmdOpen(state); break;
    case VK_PRIOR: PaneKeyScroll(state, state->TopRow - page); break;
    case VK_NEXT: PaneKeyScroll(state, state->TopRow + page); break;
    case VK_HOME: PaneKeyScroll(state, 0); break;
    case VK_END: PaneKeyScroll(state, state->Scroll.Maximum); break;
    case VK_UP: PaneKeyScroll(state, state->TopRow - 1); break;
    case VK_DOWN: PaneKeyScroll(state, state->TopRow + 1); break;
    case VK_DELETE: CmdDelete(state); break;
    // The letters are virtual key codes, so they work with or without Shift. These keys bypass
    // ImageManagerPaneCommand and must return the focus themselves after the dialog.
    case 'F': CmdFind(state); SetFocus(PaneOf(state)); break;
    case 'S': CmdMatch(state); SetFocus(PaneOf(state)); break;
    case VK_F3: FindNextKey(state); SetFocus(PaneOf(state)); break;
    default: break;
    }
}

// ---- Rename, move and copy ----

void RenameThumbEntry(ImageManagerState* state, ThumbEntry* entry)
{
    if (!entry || entry->Removed) return;
    // The dialog shows RenameBuffer and writes the edited name back into it on OK. The entry keeps
    // its own name until RenameThumbEntryTo is called.
    snprintf(RenameBuffer, sizeof RenameBuffer, "%s", entry->Name);
    RunDialog(state, "TV_RN", ThumbRnDlgProc);
    if (ImageManagerAccepted) RenameThumbEntryTo(state, entry, RenameBuffer);
}

static void MoveOrCopy(ImageManagerState* state, ThumbEntry* current, int32_t move)
{
    // Set before the check for an entry, so the mode changes even when there is nothing to move or
    // copy.
    MoveMode = move;
    if (!current) return;
    char start[MAX_PATH], chosen[MAX_PATH];
    size_t folder = ImagePathFolderLength(current->ImagePath);
    // The folder of the current image is where browsing starts. The length must leave room for the
    // terminator, or the command ends here.
    if (folder >= sizeof start) return;
    snprintf(start, sizeof start, "%.*s", (int)folder, current->ImagePath);
    // The files are those selected when the folder is asked for.
    ThumbTakeSelection(state);
    // The selection was taken just before this, so changes to it while the user browses do not
    // alter which files MoveOrCopyTaken handles.
    FrameHooks.BrowseForFolder(PaneOf(state), start, chosen, move ? "Move file to..." : "Copy file to...");
    MoveOrCopyTaken(state, chosen);
}

void MoveSelectedImages(ImageManagerState* state, ThumbEntry* current)
{
    MoveOrCopy(state, current, 1);
}

void CopySelectedImages(ImageManagerState* state, ThumbEntry* current)
{
    MoveOrCopy(state, current, 0);
}

// ---- Properties ----

static ImagePropertyTexts PropertyTexts;   // what TV_PROPS shows

// Loads the image in full to describe it, with the progress quiet and Thumbing set for the whole
// time, the dialog included. Both are put back to their earlier values, whether or not the image
// could be loaded.
void ImageManagerProperties(ImageManagerState* state, ThumbEntry* entry)
{
    if (!entry || entry->Removed) return;
    int32_t quiet = ProgressQuiet, thumbing = Thumbing;
    ProgressQuiet = Thumbing = 1;
    ImageRecord* image = ImageManagerLoadQuiet(entry->ImagePath);
    if (image) {
        ImageFileFacts facts;
        int found = ImageFiles.Facts(entry->ImagePath, &facts) == 0;
        // Null tells the function that the file's facts could not be read; the properties are then
        // filled from the image and its path alone.
        ImagePropertiesFill(&PropertyTexts, image, entry->ImagePath, found ? &facts : nullptr);
        RunDialog(state, "TV_PROPS", ImageManagerPropsDlgProc);
        // The image is kept until the modal dialog has closed.
        ImageDestroy(image);
    }
    ProgressQuiet = quiet;
    Thumbing = thumbing;
}

// Takes its texts from PropertyTexts, since RunDialog passes no parameter. They are put into the
// controls once, at WM_INITDIALOG, so PropertyTexts must be filled before the dialog opens. Desc
// may be null and is then shown as empty.
INT_PTR CALLBACK ImageManagerPropsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    const ImagePropertyTexts& t = PropertyTexts;
    struct Field {
        int Id;
        const char* Text;
    } fields[] = {
        {IDC_PROP_IMAGE, t.Image},         {IDC_PROP_FORMAT, t.Format},      {IDC_PROP_DISKSPACE, t.Diskspace},
        {IDC_PROP_MEMORY, t.Memory},       {IDC_PROP_COLORS, t.Colors},      {IDC_PROP_UTILIZATION, t.Utilization},
        {IDC_PROP_DEPTH, t.BitDepth},      {IDC_PROP_ALPHA, t.Alpha},        {IDC_PROP_XDIM, t.XDim},
        {IDC_PROP_YDIM, t.YDim},           {IDC_PROP_XDPI, t.XDpi},          {IDC_PROP_YDPI, t.YDpi},
        {IDC_PROP_XMM, t.XMm},             {IDC_PROP_YMM, t.YMm},            {IDC_PROP_XINCHES, t.XInches},
        {IDC_PROP_YINCHES, t.YInches},     {IDC_PROP_READONLY, t.ReadOnly},  {IDC_PROP_ARCHIVE, t.Archive},
        {IDC_PROP_HIDDEN, t.Hidden},       {IDC_PROP_LAYERS, t.Layers},      {IDC_PROP_AUTHOR, t.Author},
        {IDC_PROP_COPYRIGHT, t.Copyright}, {IDC_PROP_FILEDATE, t.Filedate},  {IDC_PROP_DESC, t.Desc ? t.Desc : ""},
        {IDC_PROP_COMPRESS, t.Compress},
    };
    switch (message) {
    case WM_INITDIALOG:
        for (const Field& f : fields) SetDlgItemTextA(dialog, f.Id, f.Text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}
