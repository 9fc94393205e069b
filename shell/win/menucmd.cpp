// The frame's menu commands: the dispatcher with its busy test, one handler per row of the
// command table, the check marks set each time a menu opens and the operation-group popups
// built at the first opening.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "areas/ishape.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/sysinfo.h"
#include "core/text.h"
#include "core/transfer.h"
#include "display/newimage.h"
#include "services/opids.h"
#include "services/win/dlgkit.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "qv_res.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "shell/menucmd.h"
#include "shell/newimage.h"
#include "services/progress.h"
#include "services/recent.h"
#include "animation/animsettings.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "opframework/panelsettings.h"
#include "opframework/runsettings.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/version.h"
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/generation.h"
#include "services/generationstate.h"
#include "animation/win/animwin.h"
#include "animation/win/filmexport.h"
#include "areas/asffile.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "display/separations.h"
#include "display/views.h"
#include "display/win/drawwin.h"
#include "display/win/htmlgradientwin.h"
#include "display/win/palettelib.h"
#include "display/win/separationswin.h"
#include "display/win/viewwin.h"
#include "display/zoom.h"
#include "imagefiles/elf.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/win/filedlg.h"
#include "imagemanager/win/imwin.h"
#include "layers/layerlist.h"
#include "execution/execute.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "execution/win/opsettingsdlg.h"
#include "ops/colour/win/colourwin.h"
#include "ops/geometry/persp.h"
#include "scene3d/rawconvert.h"
#include "scene3d/terrain.h"
#include "scripting/plugins.h"
#include "shell/win/capturewin.h"
#include "shell/win/clipboard.h"
#include "shell/win/printing.h"
#include "shell/win/shellwin.h"

// The id is passed along because a table row spans a range of ids from first to last; a handler
// serving several ids works out from it which item was chosen. The result becomes FrameCommand's
// own result.
typedef int (*CommandHandler)(HWND frame, int32_t id);

// The table file is expanded twice. Here a row becomes a forward declaration, so that the array
// below can name handlers defined further down; there it becomes an array entry. A new row
// therefore needs a static handler of that name in this file, or the build stops.
#define QV_COMMAND(first, last, busy, handler) static int handler(HWND frame, int32_t id);
#include "shell/commands.tbl"
#undef QV_COMMAND

// ORDER: FrameCommands (the same table file)
static const CommandHandler CommandHandlers[] = {
#define QV_COMMAND(first, last, busy, handler) handler,
#include "shell/commands.tbl"
#undef QV_COMMAND
};

int32_t HeightfieldCounter;   // numbers the proposed names "HF_%d"

// Taken from the array itself, so it follows the table file when rows are added or removed.
enum { COMMAND_ROWS = sizeof CommandHandlers / sizeof CommandHandlers[0] };

// AtomicQueryDlgProc writes the answer and AskSaveAllLayers reads it once the modal dialog has
// returned.
static int16_t AtomicAnswer;          // "ATOMICQUERY": 1 save all layers
// Set by MenuPrepare after its first attempt and cleared by MenuCommandsReset. Building twice on
// the same menu would add the groups a second time, since their placeholder item is gone after the
// first build.
static int16_t OperationPopupsBuilt;  // the group popups exist

// ---- Dispatch ----

static int ChooseOperation(HWND, int32_t id)
{
    // Set ahead of the tests below, so choosing an operation asks for the panel even when it is
    // already the current one.
    ShowOpControls = 1;
    // The current operation chosen again shows its panel, one that a dialog closed included.
    if (id == CurrentOpId) {
        // With the same operation chosen again there is no change to report: an existing panel is
        // only raised, and a missing one is opened with 0 in place of a former operation.
        if (OpPanelDialog)
            BringToTopAndUpdate(OpPanelDialog);
        else
            OpenOpPanel(0, id);
        return 0;
    }
    // A run under way reads the current operation to its end.
    if (RefuseWhileRunning()) return 0;
    // The former id is kept because the menu, the operation bar and the panel are each told both
    // old and new. The status line gets no argument, so CurrentOpId has to hold the new id before
    // that call.
    int32_t old = CurrentOpId;
    CurrentOpId = id;
    MenuMoveCheck(old, id);
    OpBarSelectOp(old, id);
    StatusShowCurrentOp();
    OpenOpPanel(old, id);
    return 0;
}

// Windows puts the system menu of a maximised MDI child into the frame's menu bar, so its commands
// arrive at the frame. They are handed to the child when it is one of the views in the view table;
// 0 means the command was not taken and the caller should go on.
int MaximisedViewCommand(int32_t id)
{
    if (!ViewClientWindow) return 0;
    BOOL maximised = FALSE;
    HWND child = (HWND)SendMessageA(ViewClientWindow, WM_MDIGETACTIVE, 0, (LPARAM)&maximised);
    if (!child || !maximised || ViewIndexFromWindow(child) < 0) return 0;
    return ViewSystemCommand(child, id);
}

// An id is tried in a fixed order: the command table, the operations of OpTable, the maximised
// view, and last the default MDI frame procedure. An id in both the command table and OpTable
// would therefore reach the table's handler. Handlers also call this function to pass on to
// another command, which then goes through its own busy test.
int FrameCommand(HWND frame, int32_t id)
{
    static_assert(COMMAND_ROWS > 0, "one handler per command row");
    int32_t index = FrameCommandIndex(id);
    if (index >= 0) {
        // The same index selects the busy rule and the handler, which is why the handler array
        // must keep the row order of the table file.
        if (RefuseCommandWhileBusy(index)) return 0;
        return CommandHandlers[index](frame, id);
    }
    // The operation items carry the operation's own id, as BuildOperationPopups gives it to them,
    // so they need no rows in the command table.
    for (int32_t i = 0; i < OpCount; i++)
        if (OpTable[i].OpId == id) return ChooseOperation(frame, id);
    if (MaximisedViewCommand(id)) return 0;
    // The default procedure must see what is left over, because it handles the MDI commands of its
    // own, such as choosing a child from the window list. It needs the MDI client window for that.
    return (int)DefFrameProcA(frame, ViewClientWindow, WM_COMMAND, (WPARAM)id, 0);
}

// ---- Small helpers ----

int ClosePanelBeforeDialog(void)
{
    // The panel goes away only when the user's auto-close preference is on; otherwise it stays
    // open beside the dialog.
    if (PreferenceTable[PREF_AUTO_CLOSE_OP].Value) DestroyOpPanel();
    return 0;
}

// A modal dialog named by its template; the area tracking forgets its button afterwards.
static INT_PTR RunTrackedDialog(DLGPROC procedure, const char* templateName)
{
    INT_PTR result = RunModalDialog(procedure, templateName);
    // The dialog's own message loop takes over the mouse, so the release of a button held when it
    // opened may not reach the area tracking. Without this the tracking could go on as if the
    // button were still down.
    TrackButtonDown = 0;
    return result;
}

// Returns 0 so that a handler can show the message and leave in one statement.
static int NoImageMessage(int32_t n)
{
    ShowNumberedMessage(n, 0);
    return 0;
}

// The image choice: the chosen index into ImageList, or -1 when cancelled or not shown.
static int32_t ChooseImage(int16_t purpose, const char* templateName, int32_t preselect, int tracked)
{
    int32_t index = RunImageChoice(purpose, templateName, preselect, nullptr);
    if (tracked) TrackButtonDown = 0;
    return index;
}

// The only image, or the one the user picks; -1 when none.
static int32_t OnlyOrChosenImage(int16_t purpose, const char* templateName, int tracked)
{
    // An empty list is not caught here and would lead to the choice dialog, so the callers test
    // ImageCount first.
    if (ImageCount == 1) return 0;
    return ChooseImage(purpose, templateName, -1, tracked);
}

// MF_BYCOMMAND searches the submenus too, so the caller need not know where an item sits. An id
// with no item in the menu is left without effect, which lets commands without a menu item use the
// same toggles.
static void SetCheck(int32_t id, int checked)
{
    CheckMenuItem(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

static void EnableItem(int32_t id, int enabled)
{
    EnableMenuItem(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Marks views for a new rendering and lets the paint messages do the work later. The two arguments
// narrow the choice: (0, 0) takes every view, (1, 0) those whose image has alpha, and (0, 1) those
// of fixed size or of kind 2.
static void RerenderViews(int onlyAlpha, int onlyFixedOrGrid)
{
    for (int32_t i = 0; i < ViewCount; i++) {
        ViewEntry& view = ViewTable[i];
        // A view entry without an image is passed over as well, before HasAlpha is read.
        if (onlyAlpha && !(view.Image && view.Image->HasAlpha)) continue;
        if (onlyFixedOrGrid && !ViewSizeIsFixed((HWND)view.Window) && view.ViewKind != 2) continue;
        view.NeedsRender = 1;
        InvalidateRect((HWND)view.Window, nullptr, FALSE);
    }
}

static void FitAllViews(void)
{
    for (int32_t i = 0; i < ViewCount; i++) ViewFitWindowToImage((HWND)ViewTable[i].Window);
}

int MenuMoveCheck(int32_t oldId, int32_t newId)
{
    // The old item is cleared first. When both ids are the same, as when the current display depth
    // is picked again, the item thus ends up checked; the other order would leave it without a
    // mark.
    SetCheck(oldId, 0);
    SetCheck(newId, 1);
    return 0;
}

// ---- File ----

static int CmdPluginRun(HWND, int32_t id)
{
    // The plug-in items are numbered from 42000, so 42003 runs the plug-in with index 3.
    PluginMenuRun(id - 42000);
    return 0;
}

// The start folder of a dialog takes recent folder i; the blank item of an empty list keeps
// the folder the dialog had (a fresh install's Images folder), rather than none.
static void TakeRecentFolder(char* folder, int32_t i)
{
    if (i >= 0 && i < RECENT_COUNT && RecentFolders[i][0]) CopyText(folder, RecentFolders[i], QV_MAX_PATH);
}

static int CmdLoadFromFolder(HWND frame, int32_t id)
{
    // Recent folder items start at 40024, so 40026 puts RecentFolders[2] into ImagePath. The
    // command then continues as 103 through the dispatcher, so that command's own busy test still
    // applies.
    TakeRecentFolder(ImagePath, id - 40024);
    return FrameCommand(frame, 103);
}

static int CmdLoadImage(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadImageCommand();
    ProjectChanged = 1;
    return 0;
}

static void RememberLastFile(const ImageRecord* image)
{
    // The whole path goes in first, so the cut has to come after the copy to leave the folder.
    CopyText(LastFileFolder, image->FileName, QV_MAX_PATH);
    CopyText(LastFileName, image->Name, QV_MAX_PATH);
    CutFileNameFromLastPath();
    MakeThumbnail(nullptr);
}

// "Save all layers as ELF file"? asked for a layered master or one of its layers.
static int AskSaveAllLayers(void)
{
    // Cleared before the dialog runs, because closing it by its title bar stores no answer and a
    // dialog that cannot be created stores none either. Both then count as no.
    AtomicAnswer = 0;
    RunModalDialog(AtomicQueryDlgProc, "ATOMICQUERY");
    return AtomicAnswer;
}

// Gives the master for a master or one of its layers, and null for an ordinary image. The save
// commands take null to mean that there is no question about layers to ask.
static ImageRecord* MasterOf(ImageRecord* image)
{
    return image->IsMaster ? image : image->IsLayer ? image->Master : nullptr;
}

// A single image is saved without a choice dialog. An image that already has a file is written
// back in its own format, or with all its layers if the user says so; one without a file name goes
// the way of Save Image As.
static int CmdSaveImage(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(11);
    int32_t index = 0;
    if (ImageCount > 1) {
        ClosePanelBeforeDialog();
        index = ChooseImage(0, "SaveImage", -1, 1);
        if (index < 0) return 0;
    }
    ImageRecord* image = ImageList[index];
    ImageRecord* master = MasterOf(image);
    // The tests run from left to right, so the question appears only for an image that has both a
    // file name and a master.
    if (image->FileName[0] && master && AskSaveAllLayers()) {
        // Zero means success. After a failed save the layers keep their changed state, so the
        // unsaved work is still known.
        if (SaveElfFile(master) == 0) LayersMarkUnchanged(master);
        return 0;
    }
    if (image->FileName[0])
        ResaveImageInOwnFormat(image);
    else
        SaveImageAsCommand(image);
    RememberLastFile(image);
    return 0;
}

static int CmdSaveAsFromFolder(HWND frame, int32_t id)
{
    // The folder items start at 40035, so 40037 puts RecentFolders[2] into SavePath.
    TakeRecentFolder(SavePath, id - 40035);
    // Raised only around the nested command, to make it start in the SavePath just set.
    SaveAsInSavePath = 1;
    int rc = FrameCommand(frame, 111);
    SaveAsInSavePath = 0;   // also when no Save Image As came of it
    return rc;
}

static int CmdSaveImageAs(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    if (ImageCount < 1) return NoImageMessage(11);
    // A lone image goes straight to Save As, with neither the choice dialog nor the question about
    // layers.
    if (ImageCount == 1) return SaveImageAsCommand(ImageList[0]);
    int32_t index = ChooseImage(0, "SaveImage", -1, 1);
    if (index < 0) return 0;
    ImageRecord* image = ImageList[index];
    ImageRecord* master = MasterOf(image);
    if (master && AskSaveAllLayers()) {
        if (SaveElfFileAs(master) == 0) {
            LayersMarkUnchanged(master);
            // Save As can give the master another file name, so the titles of its views are
            // brought up to date, but only once the file has been written.
            ViewUpdateTitles(master);
        }
        return 0;
    }
    return SaveImageAsCommand(image);
}

static int CmdJpegPreviewFromFolder(HWND frame, int32_t id)
{
    TakeRecentFolder(SavePath, id - 40046);
    return FrameCommand(frame, 40023);
}

static int CmdJpegPreview(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    if (ImageCount < 1) return NoImageMessage(11);
    int32_t index = OnlyOrChosenImage(0, "SaveImage", 0);
    if (index >= 0) JpegQualityPreview(ImageList[index]);
    return 0;
}

static int CmdManager(HWND, int32_t)
{
    ImageManagerOpen();
    return 0;
}

static int CmdNewImage(HWND, int32_t)
{
    NewImageNumber++;
    // The proposed name must be ready before the dialog opens. With the counter at 4, this command
    // raises it to 5 and proposes NEW_5.
    snprintf(NewImageName, sizeof NewImageName, "NEW_%d", (int)NewImageNumber);
    ClosePanelBeforeDialog();
    RunTrackedDialog(NewImageDlgProc, "NewImage");
    return 0;
}

static int CmdNewImageLikeLast(HWND, int32_t)
{
    NewImageLikeLast();
    return 0;
}

static int CmdNewHeightfield(HWND frame, int32_t)
{
    HeightfieldCounter++;
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_%d", (int)HeightfieldCounter);
    ClosePanelBeforeDialog();
    // This dialog is modeless: the call returns while it is still open, and its window stays
    // reachable through NewHeightfieldDialog. The button state is therefore cleared as it opens,
    // not after it closes.
    NewHeightfieldDialog = CreateDialogParamA(AppInstance, "NewHF", frame, NewHeightfieldDlgProc, 0);
    TrackButtonDown = 0;
    return 0;
}

static int CmdCloneImage(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(11);
    ClosePanelBeforeDialog();
    int32_t index = ImageCount > 1 ? ChooseImage(1, "SaveImage", -1, 1) : 0;
    // A copy exists only in memory at first, so it is marked unsaved to have the user asked before
    // it is lost.
    if (index >= 0) ImageMarkUnsaved(ImageClone(ImageList[index], 1));
    return 0;
}

// Four menu items share one image choice, and the id decides the kind of separation afterwards.
// Without images the command ends silently, unlike the save commands, which show a message.
static int CmdSeparate(HWND, int32_t id)
{
    if (ImageCount < 1) return 0;
    ClosePanelBeforeDialog();
    int32_t index = OnlyOrChosenImage(6, "SaveImage", 0);
    if (index < 0) return 0;
    ImageRecord* image = ImageList[index];
    switch (id) {
    case 40208: SeparateToRgbLayers(image); break;
    case 40206: SeparateToCmyLayers(image); break;
    case 40207: SeparateToCmykLayers(image); break;
    case 40209: PrinterSeparationsDialog(image); break;
    }
    return 0;
}

static int CmdLoadDem(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadDemCommand();
    return 0;
}

static int CmdOpenProject(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadProjectDialog();
    return 0;
}

static int CmdSaveProject(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    // Cancel to a changed picture's question cancels the project's save.
    if (AskSaveChangedImages() == 0) SaveProjectDialog();
    TrackButtonDown = 0;
    return 0;
}

static int CmdCloseProject(HWND, int32_t)
{
    return CloseProjectCommand();
}

static int CmdAcquireTwain(HWND frame, int32_t)
{
    ClosePanelBeforeDialog();
    // The picture travels by way of the clipboard: the acquisition puts it there and the paste
    // below turns it into an image. Only the two failures named here get a message; any other
    // unsuccessful end, is passed over in silence.
    if (!AcquireTwainToClipboard(frame)) {
        int failure = TwainAcquireFailure();
        if (failure == TWAIN_NO_SOURCE) ShowNumberedMessage2(23, 0, "No TWAIN source could be opened.");
        if (failure == TWAIN_BROKEN_PICTURE) ShowNumberedMessage2(110, 0, "The TWAIN source's picture could not be read.");
        return 0;
    }
    PasteClipboardImage();
    // The clipboard is emptied so that the acquired picture does not stay there after it has
    // become an image. EmptyClipboard works only while the clipboard is open; if it cannot be
    // opened, the picture is simply left in it.
    if (OpenClipboardWaiting(frame)) {
        EmptyClipboard();
        CloseClipboard();
    }
    return 0;
}

static int CmdSelectTwainSource(HWND frame, int32_t)
{
    ClosePanelBeforeDialog();
    SelectTwainSource(frame);
    return 0;
}

static int CmdCaptureScreen(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    CaptureCommand();
    return 0;
}

static int CmdPrintImage(HWND frame, int32_t)
{
    ClosePanelBeforeDialog();
    PrintImage(nullptr, frame);
    return 0;
}

static int CmdColorReduction(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    ShowColorReduction();
    return 0;
}

static int CmdPreferences(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    PreferencesDialog();
    TrackButtonDown = 0;
    return 0;
}

static int CmdRecentFile(HWND, int32_t id)
{
    char path[QV_MAX_PATH];
    // The path is copied out first, so that a change to the recent list while the file is being
    // opened cannot alter it. Items start at 881, so 883 is RecentFiles[2]; an empty entry does
    // nothing.
    CopyText(path, RecentFiles[id - 881], QV_MAX_PATH);
    if (path[0]) OpenAnyFile(path);
    return 0;
}

static int CmdExit(HWND, int32_t)
{
    // Set before ShutDown so that code running during the shut-down can already see it.
    ShutdownInProgress = 1;
    ShutDown();
    return 0;
}

// ---- Edit and TimeLine ----

static int CmdCopy(HWND, int32_t)
{
    CopyImageToClipboard(nullptr);
    return 0;
}

static int CmdPaste(HWND, int32_t)
{
    PasteClipboardImage();
    return 0;
}

// The mark and TimeLineShown change together, and on opening only after TimeLineOpen has returned
// 0. A failed opening leaves the item unchecked, and the next click tries again.
static int CmdShowTimeLine(HWND, int32_t)
{
    if (TimeLineShown) {
        TimeLineClose();
        SetCheck(209, 0);
        TimeLineShown = 0;
    } else if (TimeLineOpen() == 0) {
        SetCheck(209, 1);
        TimeLineShown = 1;
    }
    return 0;
}

static int CmdSequenceControls(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    SequenceControlsDialog();
    return 0;
}

// Flips a flag and shows it on the command's item (inverted: checked while 0).
template <typename T> static int Toggle(T* flag, int32_t id, int inverted = 0)
{
    *flag = *flag ? 0 : 1;
    // Any nonzero value counts as on and becomes 0, so the flag holds 0 or 1 afterwards. With
    // inverted set, a flag going from 0 to 1 loses its check mark.
    SetCheck(id, inverted ? !*flag : *flag != 0);
    return 0;
}

static int CmdAccumulateChanges(HWND, int32_t id) { return Toggle(&AccumulateChanges, id); }
static int CmdInhibitDisplay(HWND, int32_t id) { return Toggle(&InhibitDisplay, id); }
static int CmdHideOpControls(HWND, int32_t id) { return Toggle(&HideOp, id); }

static int CmdFrameRate(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(FrameRateDlgProc, "RateDlg");
    return 0;
}

static int CmdGenerate(HWND, int32_t)
{
    TimeLineGenerate();
    return 0;
}

// ---- Display ----

static int CmdDisplayDepth(HWND, int32_t id)
{
    // Must come before the new mode is stored, because the old item is found from the old mode.
    // Going from mode 0 to item 305 clears 302, checks 305 and stores 3.
    MenuMoveCheck(302 + DisplayDepthMode, id);
    DisplayDepthMode = id - 302;
    for (int32_t i = 0; i < ViewCount; i++) {
        ViewTable[i].NeedsRender = 1;
        InvalidateRect((HWND)ViewTable[i].Window, nullptr, FALSE);
    }
    // Painting may close a view and move the later ones down: every view is marked first.
    for (int32_t i = 0; i < ViewCount; i++) UpdateWindow((HWND)ViewTable[i].Window);
    if (ShowFilm && FilmWindow) {
        FilmRerenderAllFrames();
        UpdateWindow(FilmWindow);
    }
    return 0;
}

static int CmdDisplayInfo(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(DisplayInfoDlgProc, "DispInfo");
    return 0;
}

static int CmdToolbarText(HWND frame, int32_t id)
{
    Toggle(&ToolText, id);
    ToolStripRelayout(frame);
    return 0;
}

static int CmdLightProgressBar(HWND, int32_t id) { return Toggle(&ProgressLight, id); }

static int CmdSizeWindows(HWND, int32_t)
{
    // The dialog can change KeepAspect itself. The value from before tells whether it has just
    // been turned on, the one case in which the views are fitted; the mark is set by number
    // because 362 is another command's item.
    int16_t before = KeepAspect;
    ClosePanelBeforeDialog();
    RunTrackedDialog(WindowSizesDlgProc, "WinSize");
    SetCheck(362, KeepAspect);
    if (KeepAspect && !before) FitAllViews();
    return 0;
}

static int CmdKeepAspect(HWND, int32_t id)
{
    Toggle(&KeepAspect, id);
    // Turning the setting off leaves the windows at the size they have.
    if (KeepAspect) FitAllViews();
    return 0;
}

static int CmdAlphaInViews(HWND, int32_t id)
{
    Toggle(&AlphaBack, id);
    RerenderViews(1, 0);
    return 0;
}

static int CmdCheckerAlpha(HWND, int32_t id)
{
    Toggle(&CheckerAlpha, id, 1);
    RerenderViews(1, 0);
    return 0;
}

static int CmdViewColors(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(ColorsDlgProc, "ColorsDlg");
    return 0;
}

static int CmdShowGrid(HWND, int32_t id)
{
    Toggle(&GridDisplayMode, id);
    RerenderViews(0, 0);
    return 0;
}

static int CmdPaletteBeep(HWND, int32_t id) { return Toggle(&PaletteBeep, id); }

// ---- Settings ----

static int CmdWorkingMethod(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunModalDialog(WorkMethodDlgProc, "MethodDlg");
    return 0;
}

// The three items behave as one radio group: 115 stores 0, 116 stores 1 and 117 stores 2, and all
// three marks are set anew each time.
static int CmdModAlpha(HWND, int32_t id)
{
    ModAlpha = id == 117 ? 2 : id == 116 ? 1 : 0;
    SetCheck(115, id == 115);
    SetCheck(116, id == 116);
    SetCheck(117, id == 117);
    return 0;
}

static int CmdUndoLevels(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(UndoNumDlgProc, "UndoNum");
    return 0;
}

static int CmdJpegChroma(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(JpegChromaDlgProc, "JPEGCHROMASS");
    return 0;
}

static int CmdModalZoom(HWND, int32_t id)
{
    Toggle(&ModeZoom, id);
    // The magnifier is let go whichever way the flag went, so none held under the former mode
    // remains.
    MagnifierRelease();
    return 0;
}

static int CmdKeepLog(HWND, int32_t id)
{
    if (KeepLog) {
        KeepLog = 0;
        LogClose();
    } else {
        KeepLog = 1;
        LogOpen(1);
    }
    SetCheck(id, KeepLog);
    return 0;
}

// No mark is set here; CheckFlags takes it from ShowChron the next time a menu opens.
static int CmdShowChronograph(HWND, int32_t)
{
    if (ShowChron)
        ChronographClose();
    else
        ChronographOpen();
    return 0;
}

// ---- Area ----

static int CmdAntialias(HWND, int32_t id)
{
    Toggle(&AreaAntialias, id);
    // This button gets 2 while its setting is on. The buttons for auto-fill and auto-close, 9783
    // and 9784, work the other way round and get 2 while theirs is off.
    SetSoftButtonState(AreaToolsWindow, 9785, AreaAntialias ? 2 : 0);
    return 0;
}

// While auto-fill is on, the auto-close item is greyed and shown without a mark. AreaAutoClose
// itself is not touched, so its mark comes back when auto-fill is turned off.
static void ShowAutoCloseItem(void)
{
    EnableItem(40044, !AreaAutoFill);
    SetCheck(40044, !AreaAutoFill && AreaAutoClose);
}

static int CmdAutoFill(HWND, int32_t id)
{
    Toggle(&AreaAutoFill, id);
    SetSoftButtonState(AreaToolsWindow, 9783, AreaAutoFill ? 0 : 2);
    ShowAutoCloseItem();
    return 0;
}

static int CmdAutoClose(HWND, int32_t id)
{
    Toggle(&AreaAutoClose, id);
    SetSoftButtonState(AreaToolsWindow, 9784, AreaAutoClose ? 0 : 2);
    return 0;
}

// ORDER: menu ids 40211..40244
static const int32_t TransferModeOfItem[] = {0,  1,  2,  3,  4,  9,  5,  6,  7,  8,  10, 11,
                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                             24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
// CmdPixelTransferMode uses the id as an index into the table and MenuCheckPixelTransferMode loops
// over 34 items, so a table of another length would be read past its end or leave items out.
static_assert(sizeof TransferModeOfItem / sizeof TransferModeOfItem[0] == 34, "one mode per item 40211..40244");

static int CmdPixelTransferMode(HWND, int32_t id)
{
    // Menu order and mode numbers differ in places: item 40216 has index 5 and gives mode 9, while
    // the next item, 40217, gives mode 5. From 40221 on, index and mode agree again.
    PixelTransferMode = TransferModeOfItem[id - 40211];
    return MenuCheckPixelTransferMode();
}

int MenuCheckIfEqual(int32_t id, int32_t value)
{
    SetCheck(id, PixelTransferMode == value);
    return 0;
}

int MenuCheckPixelTransferMode(void)
{
    // All the items are set, so the previous mark disappears without being remembered. Each mode
    // from 0 to 33 stands once in the table, so at most one item is checked.
    for (int32_t i = 0; i < 34; i++) MenuCheckIfEqual(40211 + i, TransferModeOfItem[i]);
    return 0;
}

static int CmdUndoSelection(HWND, int32_t)
{
    SwapWithPreviousMask();
    return 0;
}

static int CmdClearSelection(HWND, int32_t)
{
    // Clearing the selection is done by selecting the whole area, not by leaving nothing selected.
    AreaSelectAll();
    return 0;
}

static int CmdAreaToolbox(HWND, int32_t)
{
    if (AreaToolsWindow)
        CloseAreaTools();
    else
        OpenAreaTools();
    return 0;
}

static int CmdLoadAreaSelect(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadAreaSelectionDialog();
    return 0;
}

static int CmdSaveAreaSelect(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    SaveAreaSelectionDialog();
    return 0;
}

static int CmdLoadIShape(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadIShapeFile();
    return 0;
}

static int CmdSaveIShape(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    SaveIShapeFile();
    return 0;
}

static int CmdFontStyle(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    ChooseAreaFont();
    return 0;
}

static int CmdCornerMode(HWND, int32_t id)
{
    // The order must match the items 622 to 625: 624, for example, gives index 2 and flips
    // CornerRound. CheckSettings pairs the same ids and flags.
    int16_t* const flags[] = {&CornerShape, &CornerRect, &CornerRound, &CornerOval};
    return Toggle(flags[id - 622], id);
}

static int CmdRoundness(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(RoundnessDlgProc, "Roundness");
    return 0;
}

static int CmdColorWand(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(ColorWandDlgProc, "RangeDlg");
    return 0;
}

static int CmdColorKey(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    ShowColorKeyDialog();
    TrackButtonDown = 0;
    // The key dialog may have changed what the panel shows, so the panel is refilled if it is open
    // for this operation.
    if (CurrentOpId == OP_KEY_IN && OpPanelWindow) FillOpPanel();
    return 0;
}

static int CmdFeathering(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(FeatherDlgProc, "FEATHER");
    return 0;
}

static int CmdTransparency(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(TransparencyDlgProc, "TranDlg");
    return 0;
}

static int CmdOpaqueFills(HWND, int32_t id) { return Toggle(&AlphaPlaceMode, id, 1); }

int MenuCheckMaskWithAlpha(void)
{
    SetCheck(393, WithAlpha > 0);
    return 0;
}

static int CmdMaskWithAlpha(HWND, int32_t)
{
    // Nonzero values of either sign turn into 0, and 0 turns into 1.
    WithAlpha = WithAlpha ? 0 : 1;
    return MenuCheckMaskWithAlpha();
}

static int CmdSplatter(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(SplatterDlgProc, "SplatterDlg");
    return 0;
}

// ---- Filmstrip ----

static int CmdFilmSettings(HWND frame, int32_t)
{
    FilmSettingsDialog(frame);
    return 0;
}

static int CmdFilmUpdateMode(HWND, int32_t id)
{
    // 3025 stores 1, 3029 stores 2, and any other id that the table sends here stores 0.
    FilmScrolling = id == 3025 ? 1 : id == 3029 ? 2 : 0;
    return MenuCheckFilmUpdateMode();
}

static int CmdAnimateFilm(HWND, int32_t)
{
    FilmTogglePlay();
    return 0;
}

static int CmdFilmPong(HWND, int32_t id) { return Toggle(&FilmPong, id); }
static int CmdFilmReverse(HWND, int32_t id) { return Toggle(&FilmReverse, id); }

static int CmdShowFilmstrip(HWND, int32_t)
{
    if (ShowFilm) {
        FilmStripClose();
        return 0;
    }
    FilmBusy = 0;
    if (FilmStripOpen() != 0) ShowNumberedMessage(23, 0);
    return 0;
}

static int CmdLoadFilmstrip(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    FilmLoadStripDialog();   // a film of another length tells every store itself
    return 0;
}

static int CmdSaveFilmstrip(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    if (!FilmHasFrames()) return NoImageMessage(19);
    FilmSaveStripDialog();
    return 0;
}

static int CmdSaveFilmMng(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    FilmSaveMngAnimDialog();
    return 0;
}

static int CmdSaveFilmGif(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    FilmSaveGifAnimDialog();
    return 0;
}

static int CmdSaveFilmFlic(HWND, int32_t)
{
    if (!FilmHasFrames()) return NoImageMessage(19);
    ClosePanelBeforeDialog();
    FilmSaveFlicDialog();
    return 0;
}

static int CmdSaveFilmAvi8(HWND, int32_t)
{
    if (!FilmHasFrames()) return NoImageMessage(19);
    ClosePanelBeforeDialog();
    FilmSaveAviDialog(8);
    return 0;
}

static int CmdSaveFilmAvi24(HWND, int32_t)
{
    if (!FilmHasFrames()) return NoImageMessage(19);
    ClosePanelBeforeDialog();
    FilmSaveAviDialog(24);
    return 0;
}

// ---- Operations and plug-ins ----

// The item's tick says whether a panel is shown, so a click hides a shown panel and shows a
// missing one (one that a dialog's Auto-Close took away included).
static int CmdShowOpControls(HWND, int32_t id)
{
    if (OpPanelDialog) {
        ShowOpControls = 0;
        CloseOpPanel();
    } else {
        ShowOpControls = 1;
        OpenOpPanel(0, CurrentOpId);
    }
    // The mark follows the panel that actually exists, so if the opening failed the item stays
    // unchecked although ShowOpControls is 1.
    SetCheck(id, OpPanelDialog != nullptr);
    return 0;
}

static int CmdExecuteOperation(HWND, int32_t)
{
    RunOperationOnView(ActiveViewWindow, ActiveViewIndex);
    return 0;
}

static int CmdLoadOpSettings(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    LoadOpSettingsDialog();
    return 0;
}

static int CmdSaveOpSettings(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    SaveOpSettingsDialog();
    return 0;
}

static int CmdCaddyOnOff(HWND, int32_t)
{
    if (CaddyWindow) {
        DestroyWindow(CaddyWindow);
        // The handle is cleared by hand because it serves as the open or closed state; a stale one
        // would make the next click destroy a window that is gone.
        CaddyWindow = nullptr;
    } else {
        // With -1 no operation is marked as being dragged, so one left over from an earlier drag
        // is not added when the caddy opens.
        DraggedOp = -1;
        AddOpToCaddy();
    }
    return 0;
}

static int CmdConfigureCaddy(HWND, int32_t)
{
    ShowCaddyDimDialog();
    return 0;
}

static int CmdLoadCaddy(HWND, int32_t)
{
    LoadCaddyProjectDialog();
    return 0;
}

static int CmdSaveCaddy(HWND, int32_t)
{
    SaveCaddyProjectDialog();
    return 0;
}

static int CmdPluginLocation(HWND, int32_t)
{
    // Cleared before the dialog, since the importer location command uses the same flag and an old
    // value would cause a needless rebuild. The plug-in menu is built again only if the flag is
    // set when the dialog returns.
    LocationChanged = 0;
    ClosePanelBeforeDialog();
    RunModalDialog(PluginLocationDlgProc, "MHELPLOC");
    if (LocationChanged) {
        LocationChanged = 0;
        PluginMenuBuild();
    }
    return 0;
}

static int CmdRefreshPlugins(HWND, int32_t)
{
    PluginMenuBuild();
    return 0;
}

static int CmdImporterLocation(HWND, int32_t)
{
    // The flag is shared with the plug-in location command, so here too it starts from 0 and is
    // cleared again after use.
    LocationChanged = 0;
    ClosePanelBeforeDialog();
    RunModalDialog(ImporterLocationDlgProc, "MIHELPLOC");
    if (LocationChanged) {
        LocationChanged = 0;
        BuildImporterList();
    }
    return 0;
}

static int CmdRefreshImporters(HWND, int32_t)
{
    BuildImporterList();
    return 0;
}

// ---- Window ----

static int CmdOpenAnotherView(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(11);
    ClosePanelBeforeDialog();
    int32_t index = ChooseImage(2, "NewView", -1, 1);
    if (index < 0) return 0;
    // Carries the alpha choice from the image dialog to the view about to be opened. It is reset
    // right after, so that views opened later by other commands are not affected.
    ViewAlphaOnce = ImageChoiceShowAlpha;
    ViewOpenAnother(ImageList[index]);
    ViewAlphaOnce = 0;
    return 0;
}

static int CmdAlphaView(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(11);
    ClosePanelBeforeDialog();
    RunTrackedDialog(DisplayAlphaViewDlgProc, "VAlphaDlg");
    return 0;
}

static int CmdImageInformation(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(29);
    ClosePanelBeforeDialog();
    RunTrackedDialog(ImageInfoDlgProc, "ImgInfo");
    return 0;
}

static int CmdChangeImageInfo(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    if (ImageCount < 1) return NoImageMessage(29);
    RunTrackedDialog(ChangeImageDlgProc, "ChangeDlg");
    for (int32_t i = 0; i < ViewCount; i++) {
        HWND view = (HWND)ViewTable[i].Window;
        // Views that may change size are fitted again while the aspect is kept, because the dialog
        // may have altered the image's proportions. The others keep their window and are only
        // rendered anew.
        if (!ViewSizeIsFixed(view) && KeepAspect) {
            ViewFitWindowToImage(view);
        } else {
            ViewTable[i].NeedsRender = 1;
            InvalidateRect(view, nullptr, FALSE);
        }
    }
    return 0;
}

// The sequence output file goes to the media player as one quoted word, never as text
// that could split into further arguments. A player that cannot be started is named.
static int CmdPlayAvi(HWND, int32_t)
{
    // The 32 extra characters leave room for the player's name, the space, the quotes and the
    // terminating zero around a path of full length.
    char path[QV_MAX_PATH], command[QV_MAX_PATH + 32];
    MakePath(OutPath, OutName, OutExtn, path);
    // The Windows Media Player program goes by a different name on the NT line than on Windows 95
    // and its successors.
    const char* player = IsWindowsNT() ? "mplay32" : "mplayer";
    if (MediaPlayerCommandLine(command, sizeof command, player, path) != 0) {
        ShowNumberedMessage2(71, 0, path);
        return 0;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // Without a separate application name, Windows takes the program from the first word of the
    // command line and looks for it along the usual search path.
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ShowNumberedMessage2(113, 0, player);
        return 0;
    }
    // Closing the handles does not end the player. It only gives up this program's hold on it, as
    // nothing here waits for it to finish.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

// ---- Extras and Help ----

// A string-table text with its "%d" replaced by the number; texts are never used as formats.
static void LoadStringWithNumber(char* text, UINT id, int32_t number)
{
    char digits[16];
    // Makes the result an empty string if the text cannot be loaded. The caller's buffer must hold
    // QV_REPLACE_SIZE characters, the size passed on to LoadStringA.
    text[0] = 0;
    LoadStringA(AppInstance, id, text, QV_REPLACE_SIZE);
    snprintf(digits, sizeof digits, "%d", (int)number);
    ReplaceText(text, "%d", digits);
}

static int CmdGradientText(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    OpenHtmlTextGradient();
    return 0;
}

static int CmdConvertRawTriangles(HWND frame, int32_t)
{
    ClosePanelBeforeDialog();
    int rc = ConvertRawTrianglesCommand();
    // Zero covers the quiet outcomes; any other value is put into the message as its number.
    if (rc != 0) {
        char text[QV_REPLACE_SIZE];
        LoadStringWithNumber(text, IDS_CONVERT_FAILED, rc);
        MessageBoxA(frame, text, "Note!", MB_OK | MB_ICONSTOP);
    }
    return 0;
}

static int CmdAbout(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(AboutDlgProc, "AboutBox");
    return 0;
}

static int CmdQuickReference(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    QuickReferenceOpen();
    TrackButtonDown = 0;
    return 0;
}

static int CmdHelpTopic(HWND, int32_t id)
{
    struct HelpRow {
        int32_t Id;
        const char* Topic;
        // Whether the operation panel may be closed before the topic opens, and whether the
        // tracking's button state is cleared afterwards. The two are independent: 702 does only
        // the second, 703 only the first.
        int16_t ClosesPanel;
        int16_t Tracked;
    } static const rows[] = {
        {702, "getting started", 0, 1}, {40008, "layers help", 1, 1}, {703, "display help", 1, 0},
        {797, "keystroke help", 1, 1},  {704, "contents", 0, 1},
    };
    for (const HelpRow& row : rows) {
        if (row.Id != id) continue;
        if (row.ClosesPanel) ClosePanelBeforeDialog();
        ShowHelpTopic(row.Topic);
        if (row.Tracked) TrackButtonDown = 0;
    }
    return 0;
}

// Where the two web commands go; only the path and query of the update address are fixed.
static const char UpdateHost[] = "https://www.lumivexor.example";
static const char SupportAddress[] = "https://www.lumivexor.example/support/";
static const char EditionLetter = 'S';

// Item 26817 opens the update page, with the version, the revision and the edition letter in the
// query; any other id sent here opens the support page.
static int CmdWebPage(HWND frame, int32_t id)
{
    ClosePanelBeforeDialog();
    char address[300];
    if (id == 26817)
        snprintf(address, sizeof address, "%s/cgi-bin/lvupdates.pl?ver=%d&rev=%d&lev=%c", UpdateHost, QV_VERSION,
                 QV_REVISION, EditionLetter);
    else
        snprintf(address, sizeof address, "%s", SupportAddress);
    INT_PTR answer = (INT_PTR)ShellExecuteA(frame, "open", address, nullptr, "", SW_SHOWNORMAL);
    // ShellExecuteA reports success by a value above 32; lower values are error codes. The code is
    // shown in the frame's title, so no further dialog gets in the way.
    if (answer <= 32) {
        char title[QV_REPLACE_SIZE];
        LoadStringWithNumber(title, IDS_LAST_ERROR, (int32_t)answer);
        SetWindowTextA(frame, title);
    }
    TrackButtonDown = 0;
    return 0;
}

static int CmdVisitTip(HWND, int32_t)
{
    ShowTipOfTheDay(1);
    return 0;
}

static int CmdHelpLocation(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunModalDialog(HelpLocationDlgProc, "HELPLOC");
    return 0;
}

static int CmdTipLocation(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunModalDialog(TipLocationDlgProc, "TODLOC");
    return 0;
}

static int CmdSystemInfo(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunTrackedDialog(SystemInfoDlgProc, "MemDlg");
    return 0;
}

// ---- Commands without a menu item ----

static int CmdChooseSource(HWND, int32_t)
{
    if (ImageCount < 1) return NoImageMessage(11);
    // Stays at 0 when the present source is no longer in the list, so the dialog then starts at
    // the first image.
    int32_t preselect = 0;
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i] == SourceImage) preselect = i;
    ClosePanelBeforeDialog();
    int32_t index = ChooseImage(3, "SaveImage", preselect, 1);
    if (index < 0) return 0;
    SourceImage = ImageList[index];
    // The panel of an operation that uses a source shows the choice, so it is refilled; for other
    // operations it can stay as it is.
    if (OpNeedsSource(CurrentOpId)) FillOpPanel();
    if (PerspectiveQuadShown && ImageCount > 0) {
        PerspectiveRefreshView();
        // The view index is tested after the refresh, and the quad is reset only if it names an
        // entry of the view table.
        if (PerspectiveViewIndex >= 0 && PerspectiveViewIndex < ViewCount) PerspectiveResetQuad();
    }
    return 0;
}

static int CmdSplashOnStart(HWND, int32_t id)
{
    ClosePanelBeforeDialog();
    return Toggle(&OpenSplash, id);
}

static int CmdExposureSheet(HWND, int32_t)
{
    if (SheetWindow)
        SheetClose();
    else
        SheetOpen();
    return 0;
}

static int CmdViewColor(HWND, int32_t id)
{
    if (id == 365) {
        // The colour applies outside the image, so only views of fixed size or of kind 2 are
        // rendered again, and only when the request returned 0.
        if (RequestColorArray(BackColor, "Off Image Display") == 0) RerenderViews(0, 1);
        return 0;
    }
    struct LineColor {
        // Points at the setting itself, so that the colour request works on the array the program
        // uses.
        uint8_t* Color;
        const char* Title;
    } const colors[] = {{LineDash1, "Line Color 1"},
                        {LineDash2, "Line Color 2"},
                        {LineHandle, "Handle Color"},
                        {PrevDash1, "Previous Color 1"},
                        {PrevDash2, "Previous Color 2"}};
    // Items 366 to 370 follow the order of the array: 368 gives index 2, the handle colour.
    const LineColor& c = colors[id - 366];
    RequestColorArray(c.Color, c.Title);
    if (OutlineWindow) InvalidateRect(OutlineWindow, nullptr, FALSE);
    return 0;
}

static int CmdNoResize(HWND, int32_t id) { return Toggle(&NoReSize, id); }

static int CmdDarkBack(HWND, int32_t id)
{
    Toggle(&DarkBack, id);
    // TRUE has the background erased as well; with FALSE the old backdrop could stay on the
    // screen.
    if (MdiClientWindow) InvalidateRect(MdiClientWindow, nullptr, TRUE);
    return 0;
}

static int CmdJpegQuality(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    RunModalDialog(JpegQualityDlgProc, "JPEGQuality");
    return 0;
}

static int CmdPrintHalfPage(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    if (ImageCount < 1) return NoImageMessage(11);
    int32_t index = OnlyOrChosenImage(4, "PrintImage", 1);
    if (index >= 0) PrintImageHalfPage(ImageList[index]);
    return 0;
}

static int CmdPrintSetup(HWND, int32_t)
{
    ClosePanelBeforeDialog();
    PrintSetupDialog();
    return 0;
}

// ---- Layer save question ----

INT_PTR CALLBACK AtomicQueryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    // Stores no answer, so the 0 set by AskSaveAllLayers before the dialog stands and closing the
    // window means no.
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: AtomicAnswer = 1; EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: AtomicAnswer = 0; EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Menu preparation ----

// The marks are set both ways, so a setting changed elsewhere shows right at the next opening.
static void CheckFlags(void)
{
    // The rows are not static, because the flags have to be read afresh at each call; a static
    // table would keep the values of the first opening.
    struct CheckRow {
        int32_t Id;
        int Checked;
    } const rows[] = {
        {901, ShowFilm != 0},         {209, TimeLineShown != 0},     {40004, AreaAntialias != 0},
        {208, SheetWindow != nullptr}, {612, ToolText != 0},          {611, ProgressLight != 0},
        {904, FilmPong != 0},         {905, FilmReverse != 0},       {202, AccumulateChanges != 0},
        {203, InhibitDisplay != 0},   {204, HideOp != 0},            {114, KeepLog != 0},
        {119, ShowChron != 0},
    };
    for (const CheckRow& row : rows) SetCheck(row.Id, row.Checked);
}

static void CheckSettings(void)
{
    MenuCheckMaskWithAlpha();
    SetCheck(362, KeepAspect != 0);
    SetCheck(363, AlphaBack != 0);
    SetCheck(40007, GridDisplayMode != 0);
    SetCheck(40016, AreaAutoFill != 0);
    ShowAutoCloseItem();
    // These two settings are shown the other way round, checked while 0, to agree with the
    // inverted toggles in their handlers.
    SetCheck(40005, AlphaPlaceMode == 0);
    SetCheck(40006, CheckerAlpha == 0);
    struct CheckRow {
        int32_t Id;
        int Checked;
    } const rows[] = {
        {387, PaletteBeep != 0},  {616, AreaToolsWindow != nullptr}, {622, CornerShape != 0},
        {623, CornerRect != 0},   {624, CornerRound != 0},           {625, CornerOval != 0},
        {371, ModeZoom != 0},     {373, NoReSize != 0},
    };
    for (const CheckRow& row : rows) SetCheck(row.Id, row.Checked);
    MenuMoveCheck(0, CurrentOpId);
    MenuCheckFilmUpdateMode();
    SetCheck(IDM_SHOW_OP_CONTROLS, OpPanelDialog != nullptr);
    // Any value other than 1 or 2 shows as the first item, so the group always has exactly one
    // mark.
    SetCheck(115, ModAlpha != 1 && ModAlpha != 2);
    SetCheck(116, ModAlpha == 1);
    SetCheck(117, ModAlpha == 2);
}

// Position of the item with that command id in the popup, -1 when absent.
static int ItemPosition(HMENU menu, UINT id)
{
    // Looks at this popup alone and not into its submenus; a submenu entry reports its id as -1
    // and so does not match a command. An invalid menu gives a count of -1, and the search ends
    // with -1.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++)
        if (GetMenuItemID(menu, i) == id) return i;
    return -1;
}

static void InsertGroupPopup(HMENU operations, HMENU popup, int32_t groupId, char* taken)
{
    char label[120] = "";
    // The group's id is also the number of its name in the string table. The limit of 100 in a
    // buffer of 120 leaves room for the mnemonic sign added next.
    LoadStringA(AppInstance, (UINT)groupId, label, 100);
    AddMenuMnemonic(label, taken);
    // Item 6011 is a placeholder, and each group goes in just before it, which keeps the groups in
    // table order. The position is looked up each time because the previous insertion moved it.
    // Should the placeholder be absent, -1 makes InsertMenuA append at the end.
    int position = ItemPosition(operations, 6011);
    InsertMenuA(operations, (UINT)position, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup, label);
}

// The label of an operation with '&' before its first character not yet used in the popup.
static void OperationLabel(char* label, int32_t opId, char* used)
{
    char name[100] = "";
    LoadStringA(AppInstance, (UINT)opId, name, sizeof name);
    // Counts the leading characters already in use. With nothing used, "Blur" becomes "&Blur" and
    // B is noted; "Blend" then skips its B and becomes "B&lend". Upper and lower case count as the
    // same, as they do for menu keys.
    int32_t i = 0;
    while (name[i] && ContainsCharNoCase(used, name[i])) i++;
    snprintf(label, 104, "%.*s&%s", (int)i, name, name + i);
    if (name[i]) AppendChar(used, name[i]);
}

// Walks OpTable once and starts a new popup whenever the group id changes, so the rows of a group
// must stand together; a group that came up again later would get a second popup.
static void BuildOperationPopups(HMENU operations)
{
    char taken[64] = "OLS";
    char used[128] = "";
    HMENU popup = nullptr;
    int32_t group = 0;
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& op = OpTable[i];
        if (!popup || op.GroupId != group) {
            if (popup) InsertGroupPopup(operations, popup, group, taken);
            popup = CreatePopupMenu();
            group = op.GroupId;
            // Mnemonics need to differ only within one popup, so the list of used characters
            // starts over with each group.
            used[0] = 0;
        }
        char label[110];
        // Keeps room for one more character and the terminating zero: at a length of 126 in the
        // buffer of 128 the list starts over, and from then on mnemonics may repeat.
        if (TextLength(used) >= (int32_t)sizeof used - 2) used[0] = 0;
        OperationLabel(label, op.OpId, used);
        AppendMenuA(popup, MF_STRING, (UINT_PTR)op.OpId, label);
    }
    // The last group has no following row to trigger its insertion, so it is added here. An empty
    // operation table leaves popup null and adds nothing.
    if (popup) InsertGroupPopup(operations, popup, group, taken);
    // The placeholder may go only now, as the insertions above take their position from it.
    DeleteMenu(operations, 6011, MF_BYCOMMAND);
    MenuUpdateLastNewImage();
}

// The menu is recognised by an item it contains and not by its place in the bar, because a
// maximised MDI child adds its system menu at the front and shifts the others by one.
static HMENU OperationsMenu(HMENU bar)
{
    for (int i = 0; i < GetMenuItemCount(bar); i++) {
        HMENU popup = GetSubMenu(bar, i);
        if (popup && ItemPosition(popup, IDM_SHOW_OP_CONTROLS) >= 0) return popup;
    }
    return nullptr;
}

void MenuPrepare(HWND frame)
{
    for (int32_t id = 302; id <= 310; id++) SetCheck(id, id == 302 + DisplayDepthMode);
    CheckFlags();
    CheckSettings();
    if (!OperationPopupsBuilt) {
        HMENU operations = OperationsMenu(GetMenu(frame));
        if (operations) BuildOperationPopups(operations);
        // Set even when no Operations menu was found, so the search is not repeated at each later
        // opening.
        OperationPopupsBuilt = 1;
    }
    DrawMenuBar(frame);
}

// To be called when the frame gets a fresh menu, as when start-up runs again in the same process:
// the new menu still has its placeholder, and the next MenuPrepare must fill it.
void MenuCommandsReset(void)
{
    OperationPopupsBuilt = 0;
}
