// The keystroke dispatcher: every key press and release of the frame, the MDI client, the
// views and the tool windows comes here. Text typed for the text area tool and the hidden
// key sequence come first; then the key table (shell/keys.tbl) picks a handler by the
// modifiers held. Handlers act on the window that received the key, or on the focused view.
#include <windows.h>

#include <cstdio>

#include "core/image.h"
#include "animation/animwindows.h"
#include "core/messages.h"
#include "display/newimage.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/separations.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "areas/fontarea.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/win/separationswin.h"
#include "imagefiles/loadcmds.h"
#include "layers/win/layerdlg.h"
#include "execution/execute.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/win/colourwin.h"
#include "ops/colour/win/tonedialogs.h"
#include "ops/generators/particles.h"
#include "shell/win/capturewin.h"
#include "shell/win/clipboard.h"
#include "display/views.h"
#include "display/win/viewwin.h"
#include "display/zoom.h"
#include "imagefiles/win/brushdlg.h"
#include "imagefiles/win/trimdlg.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/warp.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "scripting/win/scriptwin.h"
#include "shell/keys.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "shell/menucmd.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "shell/win/shellwin.h"
#include "qv_res.h"

// Each row of the key table is expanded twice, into a handler's declaration and into its slot in
// KeyHandlers, so the row index from KeyTableFind picks the function directly. KeystrokeDispatch
// passes a key through text entry, the release filter and the hidden sequence before that lookup,
// and SysKeyDispatch hands it the Alt keys that have a row. Handlers get the window, the key and
// the press or release flag, and the dispatcher ignores their result. They meet through shared
// globals: FocusViewWindow, set when V changes view, decides what the arrows and Home move, and
// TrackButtonDown is cleared after many of the dialogs.
typedef int (*KeyHandler)(HWND window, int32_t key, int up);

// A handler named in several rows is simply declared several times, which the language allows. A
// row whose handler has no definition below does not build.
#define QV_KEY(key, care, want, context, busy, handler) static int handler(HWND, int32_t, int);
#include "shell/keys.tbl"
#undef QV_KEY

// ORDER: KeyRows (the same table file)
static const KeyHandler KeyHandlers[] = {
#define QV_KEY(key, care, want, context, busy, handler) handler,
#include "shell/keys.tbl"
#undef QV_KEY
};

// The FILM_ values go to FilmStripCommand and the CHOICE_ values to RunImageChoice as its purpose.
// The MENU_ ids must agree with the frame's menu, or SetMenuCheck and FrameCommand act on nothing
// or on another item.
enum {
    MENU_TIME_LINE = 209,
    MENU_CADDY = 40246,
    FILM_BACK = 9711,
    FILM_FORWARD = 9710,
    CHOICE_SAVE = 0,
    CHOICE_SEPARATE = 6
};

static int32_t CycledViewIndex;   // the V key's view, kept between presses

// ---- Helpers ----

static ImageRecord* ImageOfView(HWND window)
{
    // A window that is no view gives null, as does a view without a picture, so callers need only
    // one test.
    int32_t i = ViewIndexFromWindow(window);
    return i >= 0 ? ViewTable[i].Image : nullptr;
}

// The view activated last, when it is still a view.
static HWND FocusedView(void)
{
    return ViewIndexFromWindow(FocusViewWindow) >= 0 ? FocusViewWindow : nullptr;
}

static void SetMenuCheck(int32_t id, int checked)
{
    if (!FrameWindow) return;
    CheckMenuItem(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The image choice dialog owned by the window: the chosen index, or -1.
static int32_t ChooseImage(int16_t purpose, HWND owner)
{
    return RunImageChoice(purpose, "SaveImage", -1, owner);
}

static void OpenAlphaView(HWND view)
{
    // The request travels in a global because ViewOpenAnother takes only the image. It is raised
    // just for this call, so a view opened later by another command does not find it set.
    AlphaViewRequest = 1;
    ViewOpenAnother(ImageOfView(view));
    AlphaViewRequest = 0;
}

// ---- Text typed for the text area tool ----

static void RedrawTypedText(void)
{
    int32_t i = ViewIndexFromWindow(FontView);
    if (i < 0) return;
    // Paint first, then draw the outline: the other way round the paint would cover the new
    // outline, and without the paint the previous text's outline would stay beneath it.
    ViewPaint(FontView);
    DrawFontOutline(i, ViewTable[i].Image, AreaTextOutlineX, AreaTextOutlineY, TypedText);
}

// The typed text becomes the area; under Immediate Painting the operation runs on it.
static void EndTextEntry(void)
{
    // Both flags are cleared before the view is looked up, so typing ends and keys reach the table
    // again even when the text's view has been closed.
    TextEntryActive = 0;
    TrackButtonDown = 0;
    int32_t i = ViewIndexFromWindow(FontView);
    if (i >= 0) StartAreaSelection(FontView, i, WorkMethod == 0);
}

static void TextEntryKey(int32_t key)
{
    // Backspace and Enter are tested before the general range, so they are never typed as
    // characters. Codes of 256 and above fall through and do nothing.
    if (key == KEY_BACKSPACE) {
        if (TypedTextBackspace()) RedrawTypedText();
    } else if (key == KEY_ENTER) {
        EndTextEntry();
    } else if (key < 256) {
        // The low bit of GetKeyState is the toggle, that is whether Caps Lock is on; the high bit
        // would only say that the key is held down.
        int capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
        if (KeyTypeCharacter(key, IsShiftDown(), capsLock)) RedrawTypedText();
    }
}

// The order of the tests matters. Text entry must come before the table, or typed letters would
// run commands, and the Shift key must reach the magnifier before releases are dropped. The result
// is 0 on every path.
int KeystrokeDispatch(int up, int32_t key, HWND window)
{
    static_assert(sizeof KeyHandlers / sizeof KeyHandlers[0] > 0, "one handler per key row");
    int shift = IsShiftDown();
    if (IsFunctionKey(key)) {
        shift = FunctionKeyShift(shift);
        // A function key closes the text and then goes on to its own handler. Any other key
        // belongs to the text while entry lasts, and its release is swallowed too.
        if (TextEntryActive) EndTextEntry();
    } else if (TextEntryActive) {
        if (!up) TextEntryKey(key);
        return 0;
    }
    // The magnifier needs both press and release of Shift, so it is told before the next line
    // drops releases.
    if (key == VK_SHIFT) MagnifierShiftKey(up);
    // Without this a handler would run twice for one keystroke. Only the release of Enter goes
    // further, which is why KeyEnter tests its up argument.
    if (up && key != KEY_ENTER) return 0;
    // A key the sequence takes ends here. The one that completes it opens the sheet and then still
    // goes through the table like an ordinary key.
    int sequence = KeySequenceAdvance(key);
    if (sequence == KEYSEQ_TAKEN) return 0;
    if (sequence == KEYSEQ_SHEET) SheetOpen();
    // An open time line changes the context of the lookup, so the same key can lead to a different
    // row while that window exists.
    int32_t context = TimeLineWindow ? KEYCTX_TIMELINE : KEYCTX_ANY;
    int32_t row = KeyTableFind(key, KeyModifiers(shift, IsCtrlDown(), IsAltDown()), context);
    // No row means no handler; the key is only logged. The test also guards the index into
    // KeyHandlers below.
    if (row < 0) {
        LogPrintf("Key %3ld\n", (long)key);
        return 0;
    }
    if (!up && RefuseKeyWhileBusy(row)) return 0;
    KeyHandlers[row](window, key, up);
    return 0;
}

static int SysKeyTaken;   // the WM_SYSCHAR of a taken key goes to no menu either

// A result of 1 says the message has been used. Windows sends WM_SYSKEYDOWN first and the
// WM_SYSCHAR made from it afterwards, so the answer for the second has to be remembered in
// SysKeyTaken. It is read once and cleared, and any other message passed in resets it.
int SysKeyDispatch(UINT message, int32_t key, HWND window)
{
    if (message == WM_SYSCHAR) {
        int taken = SysKeyTaken;
        SysKeyTaken = 0;
        return taken;
    }
    SysKeyTaken = 0;
    // While text is typed, Alt keys are not taken, so they keep their usual meaning for menus and
    // system.
    if (message != WM_SYSKEYDOWN || TextEntryActive) return 0;
    int32_t context = TimeLineWindow ? KEYCTX_TIMELINE : KEYCTX_ANY;
    // An Alt key without a row of its own is left to the caller, which keeps the menu mnemonics
    // working.
    if (KeyTableFindAltRow(key, KeyModifiers(IsShiftDown(), IsCtrlDown(), 1), context) < 0) return 0;
    SysKeyTaken = 1;
    KeystrokeDispatch(0, key, window);
    return 1;
}

// ---- Time line, op bar and the arrows ----

static int KeyTimeLineRemove(HWND, int32_t, int)
{
    if (!TimeLineWindow) return 0;
    TimelineRemoveCellEntry();
    TimeLineChanged = 1;
    return 0;
}

static int KeyTabForward(HWND, int32_t, int)
{
    // A negative index means there is no further group, and the op bar stays where it is.
    // Otherwise the group's id is sent as if its toolbar button had been pressed.
    int32_t i = OpBarNextGroupStart(OpBarFirst);
    if (i >= 0) ToolbarButtonCommand(FrameWindow, OpTable[i].GroupId);
    return 0;
}

static int KeyTabBackward(HWND, int32_t, int)
{
    int32_t i = OpBarPreviousGroupStart(OpBarFirst);
    if (i >= 0) ToolbarButtonCommand(FrameWindow, OpTable[i].GroupId);
    return 0;
}

static int KeyEnter(HWND, int32_t, int up)
{
    // Enter arrives for press and release alike; acting on the press alone opens the cell once.
    if (!up && TimeLineWindow) TimeLineOpenCellFromKey();
    return 0;
}

static int KeyEscape(HWND, int32_t, int)
{
    // One press does one thing. With a progress running it only asks for the abort; otherwise it
    // closes the first view found outside the MDI client and returns at once, since closing a view
    // can change the table the loop walks.
    if (IsProgressActive()) return RequestProgressAbort();
    // A full-screen view may show the picture a run holds: closing one waits for its end.
    for (int32_t i = 0; i < ViewCount; i++)
        if (!IsViewMdiChild(ViewTable[i].Window)) return RefuseWhileRunning() ? 0 : ViewClose(ViewTable[i].Window);
    return 0;
}

static int KeyHome(HWND, int32_t, int)
{
    ImageRecord* image = ImageOfView(FocusedView());
    if (!image) return 0;
    // A save under way reads the layers' places and the picture they make.
    if (image->IsLayer && RefuseWhileSaving()) return 0;
    // Taken before the offsets are zeroed, since afterwards the move could not be told. A layer
    // already at 0,0 is not marked changed, though its master's views are still marked dirty.
    int moved = image->OffsetX || image->OffsetY;
    image->OffsetX = image->OffsetY = 0;
    if (!image->IsLayer) return 0;
    if (moved) LayersMarkChanged(image->Master, image);
    ViewsMarkLayerMasterDirty(image);
    return 0;
}

// The arrows move the focused view's layer; without one they step the filmstrip, the time
// line's cursor, the op bar or open and close the operation panel.
static int KeyArrow(HWND, int32_t key, int)
{
    int shift = IsShiftDown(), ctrl = IsCtrlDown();
    int32_t step = LayerArrowStep(shift, ctrl);
    // Offsets grow to the right and downward. With a step of 4, Left gives dx -4 and dy 0, and
    // Down gives dx 0 and dy 4.
    int32_t dx = key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0;
    int32_t dy = key == VK_UP ? -step : key == VK_DOWN ? step : 0;
    ImageRecord* image = ImageOfView(FocusedView());
    if (image) {
        // A save under way reads the layers' places and the picture they make.
        if (image->IsLayer && RefuseWhileSaving()) return 0;
        MoveLayerOffset(image, dx, dy);
        // A picture that is no layer has had its offsets moved but has no master to mark. It
        // returns here as well, so the branches below run only when no focused view holds a
        // picture.
        if (!image->IsLayer) return 0;
        LayersMarkChanged(image->Master, image);
        ViewsMarkLayerMasterDirty(image);
        return 0;
    }
    int horizontal = key == VK_LEFT || key == VK_RIGHT;
    // Shift is tested first, so Ctrl+Shift+Left goes to the filmstrip and not to the time line.
    // With no filmstrip open the key does nothing instead of moving the op bar.
    if (horizontal && shift) {
        if (FilmWindow) FilmStripCommand(FilmWindow, key == VK_LEFT ? FILM_BACK : FILM_FORWARD);
    } else if (ctrl && TimeLineWindow) {
        BringToTopAndUpdate(TimeLineWindow);
        TimeLineMoveCursor(key == VK_LEFT ? 1 : key == VK_RIGHT ? 2 : key == VK_UP ? 3 : 4);
    } else if (horizontal) {
        ToolbarButtonCommand(FrameWindow, key == VK_LEFT ? IDM_OP_BAR_BACK : IDM_OP_BAR_FORWARD);
    } else if (key == VK_UP && OpPanelWindow) {
        // The setting, the menu check and the panel have to change together, here as in
        // KeyOpPanelOpen and KeyOpPanelClose, or the menu would show a state the panel is not in.
        ShowOpControls = 0;
        SetMenuCheck(IDM_SHOW_OP_CONTROLS, 0);
        CloseOpPanel();
    } else if (key == VK_DOWN && !OpPanelWindow) {
        ShowOpControls = 1;
        SetMenuCheck(IDM_SHOW_OP_CONTROLS, 1);
        OpenOpPanel(0, CurrentOpId);
    }
    return 0;
}

// ---- Digits: separations, zoom and view sizes ----

static ImageRecord* ChosenSeparationImage(HWND window)
{
    // With a single image there is nothing to ask, so no dialog appears. No image and a cancelled
    // choice both give null, and the separation handlers then do nothing. The window only owns the
    // dialog; it does not decide the image.
    if (ImageCount < 1) return nullptr;
    int32_t index = ImageCount == 1 ? 0 : ChooseImage(CHOICE_SEPARATE, window);
    return index >= 0 ? ImageList[index] : nullptr;
}

static int KeySeparateCmy(HWND window, int32_t, int)
{
    ImageRecord* image = ChosenSeparationImage(window);
    if (image) SeparateToCmyLayers(image);
    return 0;
}

static int KeySeparateCmyk(HWND window, int32_t, int)
{
    ImageRecord* image = ChosenSeparationImage(window);
    if (image) SeparateToCmykLayers(image);
    return 0;
}

static int KeySeparateRgb(HWND window, int32_t, int)
{
    ImageRecord* image = ChosenSeparationImage(window);
    if (image) SeparateToRgbLayers(image);
    return 0;
}

static int KeySeparatePrinter(HWND window, int32_t, int)
{
    ImageRecord* image = ChosenSeparationImage(window);
    if (image) PrinterSeparationsDialog(image);
    return 0;
}

static int KeyZoomIn10(HWND window, int32_t, int) { return ViewZoomIn10(window); }
static int KeyZoomIn20(HWND window, int32_t, int) { return ViewZoomIn20(window); }
static int KeyZoomOff(HWND window, int32_t, int) { return ViewZoomOff(window); }
static int KeySize1to2(HWND window, int32_t, int) { return ViewSize1to2(window); }
static int KeySize1to4(HWND window, int32_t, int) { return ViewSize1to4(window); }
static int KeySize1to1(HWND window, int32_t, int) { return ViewSize1to1(window); }
static int KeySize1to3(HWND window, int32_t, int) { return ViewSize1to3(window); }
static int KeySize2to1(HWND window, int32_t, int) { return ViewSize2to1(window); }
static int KeySize3to1(HWND window, int32_t, int) { return ViewSize3to1(window); }

static int KeyZoomOut(HWND window, int32_t, int)
{
    ViewZoomOut(window);
    return 0;
}

static int KeyAlphaView(HWND window, int32_t, int)
{
    if (ImageOfView(window)) OpenAlphaView(window);
    return 0;
}

// ---- Letters ----

static int KeyOpenAreaTools(HWND, int32_t, int) { return OpenAreaTools(); }

static int KeyCloseAreaTools(HWND, int32_t, int)
{
    CloseAreaTools();
    return 0;
}

static int KeyContrastBrightness(HWND window, int32_t, int)
{
    RunContrastBrightness(window);
    return 0;
}

static int KeyScaleWarp(HWND window, int32_t, int)
{
    float zoom = AskWarpZoomFactor();
    // The exact comparison is right for a float here because 0 is the marker for no answer, not
    // the result of a calculation.
    if (zoom != 0.0f) ZoomWarpLayer(window, zoom);
    return 0;
}

static int KeyCreateBrush(HWND, int32_t, int) { return CreateBrushImage(); }

static int KeyCopyImage(HWND, int32_t, int)
{
    CopyImageToClipboard(nullptr);
    return 0;
}

// c opens the chronograph, or brings it to the top; C closes it.
static int KeyChronographOpen(HWND, int32_t, int)
{
    if (ChronographWindow) return BringToTopAndUpdate(ChronographWindow);
    return ChronographOpen();
}

static int KeyChronographClose(HWND, int32_t, int)
{
    ChronographClose();
    return 0;
}

static int KeyClearLevelTrack(HWND, int32_t, int)
{
    TimelineClearLevelTrack();
    TimeLineChanged = 1;
    return 0;
}

static int KeyColorDiscriminator(HWND, int32_t, int)
{
    ShowColorDiscriminatorDialog();
    return 0;
}

static int SetWorkMethod(int16_t method)
{
    // The method is set before the redraw, so the views paint under the new one. The values are
    // those of the method dialog: 0 immediate, 1 draw first.
    WorkMethod = method;
    return RedrawAllViews();
}

static int KeyDrawFirst(HWND, int32_t, int) { return SetWorkMethod(1); }
static int KeyImmediatePainting(HWND, int32_t, int) { return SetWorkMethod(0); }

static int KeyEjectFilm(HWND, int32_t, int)
{
    if (FilmWindow) FilmEjectDialog();
    return 0;
}

// Runs on the active view, its index taken from the window since indices move.
static int KeyExecute(HWND, int32_t, int)
{
    if (ImageCount < 1) return ShowNumberedMessage(11, 0);
    int32_t i = ViewIndexFromWindow(ActiveViewWindow);
    // The stored index is used only when the active window is not found among the views.
    return RunOperationOnView(ActiveViewWindow, i >= 0 ? i : ActiveViewIndex);
}

static int KeyFilmOpen(HWND, int32_t, int)
{
    FilmStripOpen();
    // Opening can leave FilmWindow null, so it is tested afterwards. A strip that was already open
    // is repainted in full.
    if (FilmWindow) InvalidateRect(FilmWindow, nullptr, TRUE);
    return 0;
}

static int KeyFilmClose(HWND, int32_t, int)
{
    FilmStripClose();
    return 0;
}

static int KeyZeroWarp(HWND window, int32_t, int)
{
    int32_t i = ViewIndexFromWindow(window);
    // The index is checked first because it is used to reach the table. Only a warp layer is
    // zeroed; the key does nothing on other pictures.
    if (i < 0 || !ViewTable[i].Image || !ViewImageIsWarpLayer(i)) return 0;
    ImageRecord* layer = ViewTable[i].Image;
    ZeroWarpLayer(layer);
    // The layer is part of its master's picture, so every view of that layered image has to be
    // redrawn, not just the one that got the key.
    RedrawLayeredImageViews(layer->Master);
    return 0;
}

static int KeyCaddy(HWND, int32_t, int) { return FrameCommand(FrameWindow, MENU_CADDY); }

static int KeyHelp(HWND, int32_t, int)
{
    ShowHelpTopic("Keystrokes");
    return 0;
}

static int KeyLayerDialog(HWND window, int32_t, int)
{
    OpenLayerDialog(window);
    return 0;
}

static int KeyLevels(HWND window, int32_t, int)
{
    RunLevels(window);
    return 0;
}

static int KeyNewImage(HWND window, int32_t, int)
{
    // The number goes up before the dialog runs, so the name is ready when it opens: from 4 it
    // becomes NEW_5.
    NewImageNumber++;
    snprintf(NewImageName, sizeof NewImageName, "NEW_%d", (int)NewImageNumber);
    DialogBoxParamA(AppInstance, "NewImage", window, NewImageDlgProc, 0);
    // The dialog runs its own message loop and can take the button's release. Clearing the flag
    // keeps a button noted as down before it from still counting as down afterwards.
    TrackButtonDown = 0;
    return 0;
}

static int KeyOpPanelOpen(HWND, int32_t, int)
{
    // A panel that is already open is only raised, not opened a second time.
    if (OpPanelWindow) {
        BringWindowToTop(OpPanelWindow);
        return 0;
    }
    ShowOpControls = 1;
    SetMenuCheck(IDM_SHOW_OP_CONTROLS, 1);
    OpenOpPanel(0, CurrentOpId);
    return 0;
}

static int KeyOpPanelClose(HWND, int32_t, int)
{
    ShowOpControls = 0;
    SetMenuCheck(IDM_SHOW_OP_CONTROLS, 0);
    return CloseOpPanel();
}

static int KeyLoadImage(HWND, int32_t, int) { return LoadImageCommand(); }

static int KeyFilmPlay(HWND, int32_t, int)
{
    FilmTogglePlay();
    return 0;
}

static int KeyQuickReference(HWND, int32_t, int) { return QuickReferenceOpen(); }

static int KeyParticleTest(HWND, int32_t, int)
{
    RenderParticleTestFile();
    return 0;
}

static int KeySequenceControls(HWND, int32_t, int)
{
    SequenceControlsDialog();
    return 0;
}

static int KeySaveImage(HWND window, int32_t, int)
{
    if (ImageCount < 1) return ShowNumberedMessage(11, 0);
    int32_t index = ChooseImage(CHOICE_SAVE, window);
    TrackButtonDown = 0;
    return index >= 0 ? SaveImageAsCommand(ImageList[index]) : 0;
}

static int KeyTimeLineOpen(HWND, int32_t, int)
{
    if (TimeLineWindow) {
        BringWindowToTop(TimeLineWindow);
        return 0;
    }
    // A nonzero result is a failure; the menu check and TimeLineShown are set only once the window
    // has opened.
    if (TimeLineOpen() != 0) return 0;
    SetMenuCheck(MENU_TIME_LINE, 1);
    TimeLineShown = 1;
    return 0;
}

static int KeyTimeLineClose(HWND, int32_t, int)
{
    TimeLineClose();
    SetMenuCheck(MENU_TIME_LINE, 0);
    TimeLineShown = 0;
    return 0;
}

static int KeyUndoAsk(HWND, int32_t, int) { return UndoToChosenLevelAsk(); }
static int KeyRedoAsk(HWND, int32_t, int) { return DeUndoToChosenLevelAsk(); }
static int KeyUndoOne(HWND, int32_t, int) { return UndoToChosenLevel(0); }
static int KeyRedoOne(HWND, int32_t, int) { return DeUndoToChosenLevel(0); }

// V steps from the view of the active or foreground window (or the one kept) to the next.
static int CycleViews(int backwards)
{
    if (ViewCount < 1) return 0;
    // The foreground window is looked up second and so wins when both are views. When neither is,
    // as with a tool window in front, the index kept from the last press stands.
    int32_t i = ViewIndexFromWindow(GetActiveWindow());
    if (i >= 0) CycledViewIndex = i;
    i = ViewIndexFromWindow(GetForegroundWindow());
    if (i >= 0) CycledViewIndex = i;
    // Views may have been closed since the last press. With index 2 kept and two views left, the
    // cycle starts again from 0.
    if (CycledViewIndex >= ViewCount) CycledViewIndex = 0;
    HWND from = ViewTable[CycledViewIndex].Window;
    CycledViewIndex = ViewCycleNext(CycledViewIndex, ViewCount, backwards);
    HWND to = ViewTable[CycledViewIndex].Window;
    // A child window cannot rise above a separate top-level window by itself, so when the step
    // leads from a full-screen view into the frame, the frame is raised first.
    if (!IsViewMdiChild(from) && IsViewMdiChild(to) && FrameWindow) BringWindowToTop(FrameWindow);
    BringWindowToTop(to);
    SetFocus(to);
    SetForegroundWindow(to);
    // An MDI child is activated by a message to its client window, which is its parent;
    // SetActiveWindow is for top-level windows.
    if (IsViewMdiChild(to))
        SendMessageA(GetParent(to), WM_MDIACTIVATE, (WPARAM)to, 0);
    else
        SetActiveWindow(to);
    // Recorded here so that the next arrow, Home or alpha key acts on the view just reached.
    FocusViewWindow = to;
    return 0;
}

static int KeyNextView(HWND, int32_t, int) { return CycleViews(0); }
static int KeyPreviousView(HWND, int32_t, int) { return CycleViews(1); }
static int KeyPaste(HWND, int32_t, int) { return PasteClipboardImage(); }

static int KeyFrameToTop(HWND, int32_t, int)
{
    if (FrameWindow) BringWindowToTop(FrameWindow);
    return 0;
}

static int KeyWindowing(HWND window, int32_t, int)
{
    RunWindowing(window);
    return 0;
}

static int KeyAlphaOrClose(HWND, int32_t, int)
{
    HWND view = FocusViewWindow;
    if (!view) return 0;
    // One key does two jobs, told apart by the parent: inside the MDI client it opens the alpha
    // view, outside it closes the view. A view in the client without a picture gets neither.
    HWND parent = GetParent(view);
    if (parent == MdiClientWindow && ImageOfView(view))
        OpenAlphaView(view);
    else if (parent != MdiClientWindow)
        ViewClose(view);
    return 0;
}

// Z: the frame waits for a click into a view with the magnifier cursor; pressed again
// while the other direction waits, it cancels that one.
static int ArmZoomClick(int out)
{
    if (ImageCount < 1) return ShowNumberedMessage(58, 0);
    int16_t* other = out ? &ZoomInPending : &ZoomOutPending;
    if (*other) {
        // The cursor from before arming comes back, and the saved handle is dropped so that the
        // next arming saves a new one.
        if (SavedDragCursor) SetCursor(SavedDragCursor);
        SavedDragCursor = nullptr;
        ReleaseCapture();
        *other = 0;
        return 0;
    }
    // With the capture the frame receives the mouse messages, whichever of the program's windows
    // the pointer is over.
    if (FrameWindow) SetCapture(FrameWindow);
    HCURSOR cursor = LoadCursorA(AppInstance, out ? "CDeMag" : "CMag");
    // If the program's own cursor cannot be loaded, the system cross takes its place.
    HCURSOR previous = SetCursor(cursor ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    // Pressing the same key again while it waits makes the magnifier itself the previous cursor.
    // Saving only when nothing is saved keeps the original one to return to.
    if (!SavedDragCursor) SavedDragCursor = previous;
    if (out) {
        ZoomOutPending = 1;
    } else {
        ZoomInPending = 1;
        ZoomToOneToOne = 0;
    }
    return 0;
}

static int KeyZoomInTool(HWND, int32_t, int) { return ArmZoomClick(0); }
static int KeyZoomOutTool(HWND, int32_t, int) { return ArmZoomClick(1); }

// ---- Function keys ----

static int KeyStatusHelp(HWND window, int32_t, int)
{
    HelpForPointer(window);
    TrackButtonDown = 0;
    return 0;
}

static int KeySystemInformation(HWND, int32_t, int)
{
    RunModalDialog(SystemInfoDlgProc, "MemDlg");
    TrackButtonDown = 0;
    return 0;
}

static int KeyTransparency(HWND, int32_t, int)
{
    RunModalDialog(TransparencyDlgProc, "TranDlg");
    TrackButtonDown = 0;
    return 0;
}

static int KeyChangeImage(HWND, int32_t, int)
{
    if (ImageCount < 1) return ShowNumberedMessage(29, 0);
    RunModalDialog(ChangeImageDlgProc, "ChangeDlg");
    TrackButtonDown = 0;
    return 0;
}

static int KeyColorReduction(HWND, int32_t, int)
{
    ShowColorReduction();
    return 0;
}

static int KeyTrimDiagnostics(HWND, int32_t, int)
{
    RunModalDialog(TrimDiagnosticsDlgProc, "TrimDlg");
    return 0;
}

static int KeyFunctionKeys(HWND, int32_t, int)
{
    OpenFunctionKeysDialog();
    return 0;
}

static int KeyCaptureScreen(HWND, int32_t, int) { return CaptureScreen(); }

static int KeyFunctionScript(HWND window, int32_t key, int)
{
    // Scripts are numbered from 1: KEY_F1 gives 1 and the key two codes above it gives 3.
    int32_t n = key - KEY_F1 + 1;
    RunFunctionKeyScript(n, window);
    if (n <= 3) TrackButtonDown = 0;
    return 0;
}

// ---- Selection mask ----

static int ResizeSelection(HWND window, int grow)
{
    int32_t i = ViewIndexFromWindow(window);
    // In a view the key works on the area of its own picture, elsewhere on the action image's.
    // Where none is drawn there is nothing to shrink or grow and no outline to draw, and a
    // mask made for another picture is not made over to this one's size.
    ImageRecord* image = i >= 0 ? ViewTable[i].Image : ActionImage;
    if (!image || NothingSelected(image)) return 0;
    // The grow and shrink calls are given only an amount, so the picture has to be made the action
    // image before them.
    ActionImage = image;
    if (grow)
        GrowSelectionMask(1);
    else
        ShrinkSelectionMask(1);
    // Outside a view the mask has changed, but there is no window to draw its outline in.
    if (i < 0) return 0;
    // Bounds and outline belong to the mask as it was and no longer fit after the resize. Both are
    // worked out again before the outline is drawn.
    ComputeMaskBounds(image, i);
    TraceMaskOutline(image, window);
    MaskOutlineShown = 1;
    DrawSelectionOutline(window, i, AreaToolMode);
    return 0;
}

static int KeyShrinkSelection(HWND window, int32_t, int) { return ResizeSelection(window, 0); }
static int KeyGrowSelection(HWND window, int32_t, int) { return ResizeSelection(window, 1); }

// A row with this handler takes its key silently: the lookup succeeds, so nothing is logged and
// nothing else happens.
static int KeyNothing(HWND, int32_t, int) { return 0; }
