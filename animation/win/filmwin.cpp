// The filmstrip window's life (opening makes an empty film store, closing releases it), the
// window seam of the animation model, the drop targets it lends the Area Tools window, and the
// film, time-line and sheet file dialogs.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "animation/animhost.h"
#include "animation/animwindows.h"
#include "animation/filmplay.h"
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "animation/win/animwin.h"
#include "areas/win/areadrop.h"
#include "core/messages.h"
#include "core/text.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/saveimage.h"
#include "services/log.h"
#include "animation/animsettings.h"
#include "imagefiles/filesettings.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "services/win/framehooks.h"
#include "areas/selection.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "qv_res.h"

// Connects the portable animation model to its Windows windows. The model calls through the
// AnimHost table, which AnimHostInstall fills with the small static functions here, and they
// mostly do nothing when their window does not exist. Opening the filmstrip allocates the store
// first and then creates the window; closing and shutdown undo both. The file dialogs share two
// helpers, RunFilmDialog and RunTmlDialog, which hand back a path short enough for QV_MAX_PATH
// buffers before anything is read or written. FilmFileName and FilmPath carry the last film choice
// from one dialog to the next.
char FilmFileName[QV_MAX_PATH];

static void SetMenuCheck(UINT id, int checked)
{
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// ---- The seam ----

static void RedrawNow(HWND window)
{
    // UpdateWindow sends the paint message before it returns, so the window shows the model's new
    // state even while a long calculation keeps the message loop from running.
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

static void TimeLineRedrawWin(void)
{
    RedrawNow(TimeLineWindow);
}

static void SheetRedrawWin(void)
{
    RedrawNow(SheetGridWindow);
}

// Unlike RedrawNow this only marks the film as stale; the painting waits for the message loop, so
// several calls in a row can merge into one paint.
static void FilmInvalidateWin(int erase)
{
    if (FilmWindow) InvalidateRect(FilmWindow, nullptr, erase ? TRUE : FALSE);
}

static void TrendRepaintWin(TrendRecord* trend)
{
    RedrawNow(trend->Window);
}

static void TrendDestroyWin(TrendRecord* trend)
{
    // The handle is copied first because the loop below clears trend->Window as well. Trends can
    // share one window, so the handle is cleared in each record that holds it before the window is
    // destroyed, and none is left pointing at a dead window.
    HWND window = trend->Window;
    for (int32_t i = 0; i < TrendCount; i++)
        if (TrendTable[i]->Window == window) {
            TrendTable[i]->Window = nullptr;
            TrendTable[i]->ButtonsMade = 0;
        }
    if (!window) return;
    RemoveWindowSoftButtons(window);
    DestroyWindow(window);
}

// Follows a change of operation only while the panel is open. A different id reopens the panel for
// the new operation; the same id just refills the existing controls.
static void OpPanelFollowWin(int32_t previousOpId, int32_t newOpId)
{
    if (!OpPanelWindow) return;
    if (previousOpId != newOpId)
        OpenOpPanel(previousOpId, newOpId);
    else
        FillOpPanel();
}

// The flag and the menu tick are cleared even when no panel is open, so the three stay in step.
static void OpPanelHideWin(void)
{
    ShowOpControls = 0;
    if (FrameWindow) CheckMenuItem(GetMenu(FrameWindow), IDM_SHOW_OP_CONTROLS, MF_BYCOMMAND | MF_UNCHECKED);
    if (OpPanelWindow) CloseOpPanel();
}

void AnimHostInstall(void)
{
    AnimHost.TimeLineRedraw = TimeLineRedrawWin;
    AnimHost.SheetRedraw = SheetRedrawWin;
    AnimHost.FilmInvalidate = FilmInvalidateWin;
    AnimHost.FilmStripOpen = FilmStripOpen;
    AnimHost.TrendWindowShow = TrendWindowShowWin;
    AnimHost.TrendWindowRepaint = TrendRepaintWin;
    AnimHost.TrendWindowDestroy = TrendDestroyWin;
    AnimHost.OpPanelFollow = OpPanelFollowWin;
    AnimHost.OpPanelHide = OpPanelHideWin;
}

// Registers the address of each handle variable, not its present value.
void AnimDropTargetsInstall(void)
{
    AreaDropTargetAdd(&TimeLineWindow, TimeLineDropItem, 1);
    AreaDropTargetAdd(&SheetWindow, SheetDropItem, 0);
}

// ---- The filmstrip window ----

static int32_t Within(int32_t v, int32_t limit)
{
    // A saved position is kept only from 4 up to 60 pixels short of the parent's far edge, so part
    // of the caption stays within reach. With a limit of 640, 580 is kept, while 581 and -20 both
    // become 4.
    return v < 4 || v > limit - 60 ? 4 : v;
}

// Returns 0 when the window is open, whether new or already there, and 1 on failure. An open
// window is only raised, so its frames are not allocated again.
int FilmStripOpen(void)
{
    if (FilmWindow) {
        BringWindowToTop(FilmWindow);
        return 0;
    }
    if (FilmStoreAllocate()) return 1;
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    // This size stands in when there is neither an MDI client nor a frame to measure.
    RECT client = {0, 0, 640, 480};
    if (parent) GetClientRect(parent, &client);
    int32_t x = Within(PosFilm[0], client.right), y = Within(PosFilm[1], client.bottom);
    FilmWindow = CreateWindowExA(0, "filmClass", "Film Strip",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                     WS_MINIMIZEBOX,
                                 x, y, PosFilm[2], PosFilm[3], parent, nullptr, AppInstance, nullptr);
    if (!FilmWindow) {
        LogPrintf("Open filmWnd failed\n");
        // The store was allocated before the window, so a failed creation has to give it back.
        FilmFreeFrames();
        return 1;
    }
    // A ToolShowCommand of 0 counts as not set. Passed on as it is, it would mean SW_HIDE.
    ShowWindow(FilmWindow, ToolShowCommand ? ToolShowCommand : SW_SHOWNORMAL);
    BringWindowToTop(FilmWindow);
    UpdateWindow(FilmWindow);
    InvalidateRect(FilmWindow, nullptr, TRUE);
    SetMenuCheck(901, 1);
    ShowFilm = 1;
    return 0;
}

// Refuses with 1 while FilmBusy is set, leaving the window and frames as they are. Otherwise
// playing stops and the timer is killed before the frames are released.
int FilmStripClose(void)
{
    if (FilmBusy) {
        ShowNumberedMessage2(100, 0, "Cannot close the film.");
        return 1;
    }
    // Positions are saved while the film window still exists to be measured.
    FrameHooks.SaveWindowPositions();
    if (FilmPlaying) {
        FilmPlaying = 0;
        SetMenuCheck(902, 0);
    }
    if (FilmWindow) {
        KillTimer(FilmWindow, 1110);
        RemoveWindowSoftButtons(FilmWindow);
    }
    FilmButtonsMade = 0;
    FilmFreeFrames();
    if (FilmWindow) DestroyWindow(FilmWindow);
    FilmWindow = nullptr;
    SetMenuCheck(901, 0);
    ShowFilm = 0;
    return 0;
}

// The unconditional counterpart of FilmStripClose: it does not ask FilmBusy, saves no positions
// and leaves the menu and ShowFilm alone.
void FilmStripShutdown(void)
{
    if (FilmWindow) {
        RemoveWindowSoftButtons(FilmWindow);
        DestroyWindow(FilmWindow);
    }
    FilmWindow = nullptr;
    FilmStripWindowReset();
    FilmFreeFrames();
}

void FilmFrameBitmapsFree(void)
{
    FilmFreeFrames();
}

// ---- Filmstrip Settings ----

// The dialog's size is held to 4..2048 before the film is rescaled, as its own buttons hold it:
// a typed 0, negative or huge size never reaches the store. A size at which the store could
// not hold the frame count is refused, as a count it could not hold is.
void FilmSettingsDialog(HWND owner)
{
    // The size before the dialog is kept for two uses: to tell whether anything changed, and to
    // put back if the new size is refused or the rescaling fails.
    int32_t width = FilmStore.FrameWidth, height = FilmStore.FrameHeight;
    RunFilmSettingsDialog(owner, width, height);
    FilmStore.FrameWidth = FilmSizeClamp(FilmStore.FrameWidth);
    FilmStore.FrameHeight = FilmSizeClamp(FilmStore.FrameHeight);
    if (FilmStore.FrameWidth == width && FilmStore.FrameHeight == height) return;
    if (TimeLineModel.FrameCount > FilmFrameLimit(FilmStore.FrameWidth, FilmStore.FrameHeight)) {
        FilmStore.FrameWidth = width, FilmStore.FrameHeight = height;
        ShowNumberedMessage2(22, 0, "for so many frames of that size");
        return;
    }
    // With no film window there are no frames on show to rescale, so the new size just stays in
    // the store.
    if (!FilmWindow) return;
    if (FilmRescaleFrames(width, height, FilmStore.FrameWidth, FilmStore.FrameHeight)) {
        FilmStore.FrameWidth = width, FilmStore.FrameHeight = height;
        return;
    }
    FilmDirtyFrame = -1;
    FilmNeedsRender = 1;
    InvalidateRect(FilmWindow, nullptr, FALSE);
}

// ---- Film strip file dialogs ----

static const char FilmSaveFilter[] = "Film strips (*.FLM)\0*.FLM\0All Files (*.*)\0*.*\0";
// Each description is followed by its pattern. The literal's own closing zero supplies the second
// of the two that end the list.
static const char FilmLoadFilter[] = "Film strips (*.FLM)\0*.FLM\0*.FLI\0*.FLI\0*.FLC\0*.FLC\0All Files (*.*)\0*.*\0";

// The dialog starts from the shared film file name and the folder "FilmPath"; the choice
// becomes both. 0 chosen (a path too long for the program is refused with `tooLong`).
static int RunFilmDialog(char* chosen, const char* title, const char* filter, int32_t tooLong)
{
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    SplitPath(folder, name, extension, FilmFileName);
    // FilmPath wins over the folder part of the shared file name; that part serves only when
    // FilmPath is empty.
    if (FilmPath[0]) snprintf(folder, sizeof folder, "%s", FilmPath);
    int rc = FileDialog(chosen, folder, name, extension, title, filter, 0, 0);
    if (FrameWindow) UpdateWindow(FrameWindow);
    if (rc) return 1;
    // The dialog buffer may hold more than the program's paths do. Checking here keeps the copy
    // into FilmFileName from cutting the name short.
    if (strlen(chosen) >= QV_MAX_PATH) {
        ShowNumberedMessage2(tooLong, 0, chosen);
        return 1;
    }
    snprintf(FilmFileName, sizeof FilmFileName, "%s", chosen);
    DirectoryOfPath(FilmPath, chosen);
    return 0;
}

int FilmSaveStripDialog(void)
{
    // Having nothing to save is reported to the user but returns 0, the same as a successful save.
    if (!FilmHasFrames() || !ShowFilm) {
        ShowNumberedMessage(19, 0);
        return 0;
    }
    // A film loaded from .fli or .flc is offered under .flm, the format written here.
    if (FilmFileName[0]) ForceFileExtension(FilmFileName, ".flm");
    char chosen[DIALOG_PATH_SIZE];
    if (RunFilmDialog(chosen, "Save Film strip", FilmSaveFilter, 84)) return 1;
    if (FilmStoreWhole()) return 1;
    return WriteFilmStripFile(chosen, FilmFrames) ? 1 : 0;
}

// Loading needs a store to load into, so a closed filmstrip is opened first. It stays open if the
// user then cancels the file dialog.
int FilmLoadStripDialog(void)
{
    if (!FilmWindow && FilmStripOpen()) {
        ShowNumberedMessage(23, 0);
        return 1;
    }
    char chosen[DIALOG_PATH_SIZE];
    if (RunFilmDialog(chosen, "Load Film strip", FilmLoadFilter, 71)) return 1;
    ReadFilmStripFile(chosen);
    return 0;
}

// ---- Time line and sheet file dialogs ----

// The image file dialog on ".tml" files, keeping its own extension: 0 and the path chosen
// (QV_MAX_PATH bytes), else non-zero (a path too long for the program is refused).
static int RunTmlDialog(char* path, char* folder, const char* title)
{
    char chosen[DIALOG_PATH_SIZE] = "", name[QV_MAX_PATH] = "", extension[QV_MAX_PATH] = "tml";
    // KeepOwnExtension is shared with the other file dialogs, so its old value is put back
    // whatever the outcome.
    int16_t keep = KeepOwnExtension;
    KeepOwnExtension = 1;
    // A saved name typed without an extension gets it before the dialog asks about replacing.
    if (IsSaveDialogTitle(title)) SaveDefaultExtension = "tml";
    int rc = ImageFileDialog(chosen, folder, name, extension, title, "TimeLine (*.tml)\0*.tml\0", 0, 0, 0);
    KeepOwnExtension = keep;
    if (rc) return rc;
    // The 4 leaves room for ".tml", counted even when the name already has an extension. The
    // longest accepted name, QV_MAX_PATH - 5 characters, grows to QV_MAX_PATH - 1 and still fits
    // with its closing zero.
    if (strlen(chosen) + 4 >= QV_MAX_PATH) {
        ShowNumberedMessage2(IsSaveDialogTitle(title) ? 84 : 71, 0, chosen);
        return 1;
    }
    snprintf(path, QV_MAX_PATH, "%s%s", chosen, ExtensionOffset(chosen) ? "" : ".tml");
    return 0;
}

int TimeLineSaveDialog(void)
{
    char path[QV_MAX_PATH];
    int rc = RunTmlDialog(path, TimeLinePath, "Save TimeLine");
    return rc ? rc : TimeLineWrite(path);
}

// Returns -1 when no time line is shown, 1 when it was not saved and 0 when it was. Only on 0 is
// *path set, and it then points at the shared TimeLineFileName, not at a copy the caller owns.
int TimeLineSaveForProject(const char** path)
{
    if (!TimeLineShown) return -1;
    if (TimeLineSaveDialog() != 0) return 1;
    *path = TimeLineFileName;
    return 0;
}

int TimeLineLoadDialog(void)
{
    char path[QV_MAX_PATH];
    int rc = RunTmlDialog(path, TimeLinePath, "Load TimeLine");
    return rc ? rc : TimeLineRead(path);
}

// The title does more than label the dialog: RunTmlDialog tests it to tell saving from loading,
// which decides the default extension and the message for a path that is too long.
int SheetSaveDialog(void)
{
    char path[QV_MAX_PATH];
    int rc = RunTmlDialog(path, ProjPath, SheetSectionMode ? "Save Sheet Section" : "Save Sheet");
    if (rc) return rc;
    snprintf(ProjectPath, sizeof ProjectPath, "%s", path);
    return SheetWrite(path);
}

int SheetLoadDialog(void)
{
    char path[QV_MAX_PATH];
    int rc = RunTmlDialog(path, ProjPath, SheetSectionMode ? "Merge Sheet" : "Load Sheet");
    if (rc) return rc;
    snprintf(ProjectPath, sizeof ProjectPath, "%s", path);
    return SheetRead(path);
}
