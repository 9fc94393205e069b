// The program's start-up, message loop and shut-down: the 17 window classes, the order in
// which the global tables, settings and windows come up, the words of the command line,
// and the orderly exit that asks first and only then saves and frees.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "areas/ishape.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "core/vectorpath.h"
#include "services/opids.h"
#include "services/win/msgdlg.h"
#include "services/win/widenames.h"
#include "display/imagelist.h"
#include "display/win/viewwin.h"
#include "imagefiles/win/aviclient.h"
#include "imagefiles/win/modulebind.h"
#include "opframework/ophost.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/persp.h"
#include "ops/geometry/stroke.h"
#include "opframework/softbuttons.h"
#include "ops/starttables.h"
#include "services/inifile.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/recent.h"
#include "animation/animsettings.h"
#include "opframework/panelsettings.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "shell/keys.h"
#include "shell/programstart.h"
#include "shell/settingsfile.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "scene3d/terrainops.h"
#include "services/version.h"
#include "services/winpos.h"
#include "animation/animwindows.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "animation/win/animwin.h"
#include "animation/win/filmrender.h"
#include "areas/feather.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "display/depthconv.h"
#include "display/quantise.h"
#include "display/undo.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "display/win/htmlgradientwin.h"
#include "display/win/palettelib.h"
#include "display/zoom.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/mng.h"
#include "imagemanager/win/imwin.h"
#include "opframework/caddy.h"
#include "opframework/lookuptables.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/oppanel.h"
#include "execution/win/opsettingsdlg.h"
#include "ops/colour/win/colourwin.h"
#include "ops/generators/lightprofiles.h"
#include "scripting/plugins.h"
#include "scripting/scriptop.h"
#include "scripting/win/scriptwin.h"
#include "shell/win/ddeclient.h"
#include "shell/win/ddeserver.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

enum ClassIcon { ICON_NONE, ICON_APPLICATION };
enum ClassCursor { CURSOR_NONE, CURSOR_ARROW, CURSOR_PROGRAM };
enum ClassBrush { BRUSH_NONE, BRUSH_GREY, BRUSH_LIGHT_GREY, BRUSH_WINDOW };

struct WindowClassRow {
    const char* Name;
    WNDPROC Procedure;
    UINT Style;
    int16_t Icon;     // ClassIcon
    int16_t Cursor;   // ClassCursor
    int16_t Brush;    // ClassBrush
    const char* Menu;
};

static const UINT Redraw = CS_HREDRAW | CS_VREDRAW;

//  class name            procedure          style   icon              cursor          background        menu
static const WindowClassRow WindowClasses[] = {
    {"mainClass",         MainWndProc,       Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_NONE,       "mainMenu"},
    {"blankClass",        BlankAreaProc,     Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"viewClass",         ViewWndProc,       Redraw, ICON_NONE,        CURSOR_PROGRAM, BRUSH_WINDOW,     nullptr},
    {"ServerDDEWndClass", DdeServerWndProc,  0,      ICON_NONE,        CURSOR_NONE,    BRUSH_NONE,       nullptr},
    {"statusClass",       StatusWndProc,     Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_WINDOW,     nullptr},
    {"areaClass",         AreaToolsWndProc,  Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_LIGHT_GREY, nullptr},
    {"chronClass",        ChronographWndProc, Redraw, ICON_APPLICATION, CURSOR_ARROW,  BRUSH_GREY,       nullptr},
    {"opClass",           OpPanelWndProc,    Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"reduceClass",       ReduceWndProc,     Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"profileClass",      ProfileWndProc,    Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"mapClass",          ColorMapWndProc,   Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"trendClass",        TrendWndProc,      Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"filmClass",         FilmWndProc,       Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"timeClass",         TimeLineWndProc,   Redraw, ICON_APPLICATION, CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"expClass",          SheetWndProc,      Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"splashClass",       SplashWndProc,     Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_GREY,       nullptr},
    {"caddyClass",        CaddyWndProc,      Redraw, ICON_NONE,        CURSOR_ARROW,   BRUSH_GREY,       nullptr},
};
static_assert(sizeof WindowClasses / sizeof WindowClasses[0] == 17, "the program registers 17 window classes");

static HBRUSH ClassBackground(int16_t brush)
{
    switch (brush) {
    case BRUSH_GREY: return (HBRUSH)GetStockObject(GRAY_BRUSH);
    case BRUSH_LIGHT_GREY: return (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    case BRUSH_WINDOW: return (HBRUSH)(COLOR_WINDOW + 1);
    }
    return nullptr;
}

static HCURSOR ClassCursorOf(HINSTANCE instance, int16_t cursor)
{
    switch (cursor) {
    case CURSOR_ARROW: return LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    case CURSOR_PROGRAM: return LoadCursorA(instance, "Cursor");
    }
    return nullptr;
}

static void LoadWindowIcons(HINSTANCE instance)
{
    FrameIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_FRAME));
    SheetIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_SHEET));
    FilmIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_FILM));
    OpPanelIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_OP_PANEL));
}

int RegisterWindowClasses(HINSTANCE instance)
{
    LoadWindowIcons(instance);
    for (const WindowClassRow& row : WindowClasses) {
        WNDCLASSA wc = {};
        wc.style = row.Style;
        wc.lpfnWndProc = row.Procedure;
        wc.hInstance = instance;
        wc.hIcon = row.Icon == ICON_APPLICATION ? LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION) : nullptr;
        wc.hCursor = ClassCursorOf(instance, row.Cursor);
        wc.hbrBackground = ClassBackground(row.Brush);
        wc.lpszMenuName = row.Menu;
        wc.lpszClassName = row.Name;
        if (!RegisterClassA(&wc)) return 0;
    }
    return 1;
}

// ---- Start-up ----

// An operation saved in the settings that is no longer registered gives way to the first.
static void ChooseCurrentOperation(void)
{
    for (int32_t i = 0; i < OpCount; i++)
        if (OpTable[i].OpId == CurrentOpId) return;
    if (OpCount > 0) CurrentOpId = OpTable[0].OpId;
}

static int BuildGlobalState(void)
{
    // Window services of the views and the format modules before anything can load an image.
    ViewHostInstall();
    OpHostInstall();
    PerspectiveOutlineInstall();
    ModuleBindInstall();
    AnimHostInstall();
    ImageRegistryClear();
    // Every view, blend and combine goes through these tables: without them nothing can run.
    if (ProgramTablesBuild() != 0) {
        ShowNumberedMessage(22, 0);
        return 0;
    }
    AllocSoftButtons();
    FunctionKeysAlloc();
    SettingsLoad();
    RememberHelpStartFolder();
    // The saved plug-in records go into the host's list, which must exist first.
    PluginWinInstall();
    ScriptWinInstall();
    PluginHostInit();
    PluginStructDefaults();
    PluginSettingsLoad();
    BuildImporterList();
    if (PreferenceTable[PREF_SAVE_MANAGER_PATH].Value) TreePathLoad();
    ChooseCurrentOperation();
    if (KeepLog) LogOpen(0);
    LoadOpBitmaps();
    return 1;
}

// Keeps the saved normal rectangle and the minimised and maximised places in the frame's
// placement record; the frame's visible state stays as it was just shown.
static void PrimeFramePlacement(void)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(FrameWindow, &placement)) return;
    placement.flags = 0;
    placement.ptMinPosition.x = FramePlacementMinX;
    placement.ptMinPosition.y = FramePlacementMinY;
    placement.ptMaxPosition.x = FramePlacementMaxX;
    placement.ptMaxPosition.y = FramePlacementMaxY;
    placement.rcNormalPosition = {PosMain[0], PosMain[1], PosMain[0] + PosMain[2], PosMain[1] + PosMain[3]};
    SetWindowPlacement(FrameWindow, &placement);
}

static int CreateFrame(HINSTANCE instance, int showCommand)
{
    FrameWindow = CreateWindowExA(0, "mainClass", QV_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, PosMain[0],
                                  PosMain[1], PosMain[2], PosMain[3], nullptr, nullptr, instance, nullptr);
    if (!FrameWindow) return 0;
    DragAcceptFiles(FrameWindow, TRUE);
    ShowWindow(FrameWindow, StartIconic ? SW_SHOWMINIMIZED : showCommand);
    ToolShowCommand = SW_SHOWNORMAL;
    int fullScreen = PosMain[2] == GetSystemMetrics(SM_CXSCREEN) && PosMain[3] == GetSystemMetrics(SM_CYSCREEN);
    if (fullScreen && !StartIconic) ShowWindow(FrameWindow, SW_SHOWMAXIMIZED);
    PrimeFramePlacement();
    UpdateWindow(FrameWindow);
    if (!StatusWindow)
        StatusBarCreate();
    else
        StatusBarPaint();
    return 1;
}

static int CreateMdiClient(HINSTANCE instance)
{
    CLIENTCREATESTRUCT client = {};
    client.hWindowMenu = GetSubMenu(GetMenu(FrameWindow), FRAME_WINDOW_MENU_POSITION);
    client.idFirstChild = FRAME_FIRST_CHILD_ID;
    RECT r;
    GetClientRect(FrameWindow, &r);
    int bottom = StatusWindow ? StatusBarTop : r.bottom;
    int height = bottom - ToolStripBottom;
    MdiClientWindow = CreateWindowExA(0, "mdiclient", nullptr,
                                      WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES | WS_VISIBLE, 0,
                                      ToolStripBottom, r.right, height > 0 ? height : 0, FrameWindow, nullptr, instance,
                                      &client);
    if (!MdiClientWindow) return 0;
    ShowWindow(MdiClientWindow, SW_SHOW);
    return 1;
}

static int OpenToolWindows(void)
{
    if (PreferenceTable[PREF_SPLASH].Value && OpenSplash) SplashOpen();
    OpenAreaTools();
    if (ShowFilm && FilmStripOpen() != 0) return 0;
    if (ShowChron) ChronographOpen();
    RECT r;
    GetClientRect(FrameWindow, &r);
    LayoutReference[0] = r.right;
    LayoutReference[1] = r.bottom;
    LayoutReady = 1;
    return 1;
}

// A stroke shows the fill button pressed while shapes stay open outlines.
static void StrokeAreaButton(int32_t state)
{
    SetSoftButtonState(AreaToolsWindow, 9783, state);
}

// The caddy open at the last exit comes back: from the file it was last saved to or loaded
// from, or empty when it never had one (its buttons are not kept at the exit) or that file
// cannot be read (the reader's message names it).
static void ReopenCaddy(void)
{
    if (CaddyPath[0]) LoadCaddy(CaddyPath);
    if (CaddyWindow) return;
    DraggedOp = -1;
    AddOpToCaddy();
}

static void PrepareMenusAndExtras(void)
{
    StrokeAreaButtonHook = StrokeAreaButton;
    TypedText = (char*)MemAlloc(TYPED_TEXT_SIZE, "textin");
    if (TypedText) TypedText[0] = 0;
    TypedTextLength = 0;
    RecentFilesMenuHook = RecentFilesMenuBuild;
    RecentFoldersMenuHook = RecentFoldersMenuBuild;
    RecentFilesMenuBuild();
    RecentFoldersMenuBuild();
    PluginMenuBuild();
    MenuCheckPixelTransferMode();
    if (Cstate) ReopenCaddy();
    if (PreferenceTable[PREF_MANAGER_OPEN_ON_START].Value) ImageManagerOpen();
    ShowTipOfTheDay(0);
}

// ---- Names the 8-bit command line cannot carry ----

// out: QV_ARGUMENT_SIZE wide characters. Word n of CommandLineWide, with the rules of
// GetArgument (its UTF-8 form splits at the same blanks and quotes); empty when there is none.
static void WideCommandWord(wchar_t* out, int32_t n)
{
    out[0] = 0;
    if (!CommandLineWide) return;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, CommandLineWide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    char* line = (char*)LocalAlloc(LMEM_FIXED, (SIZE_T)bytes);
    if (!line) return;
    WideCharToMultiByte(CP_UTF8, 0, CommandLineWide, -1, line, bytes, nullptr, nullptr);
    char word[QV_ARGUMENT_SIZE];
    GetArgument(word, line, n);
    LocalFree(line);
    if (!MultiByteToWideChar(CP_UTF8, 0, word, -1, out, QV_ARGUMENT_SIZE)) out[0] = 0;
}

// Opens word n of the command line. The 8-bit word names the file unless the system had to
// replace characters of the name to make it: then the file is opened under a name the code
// page carries (CodePageFileName), and a file without one is named in message 71.
static void OpenCommandLineFile(const char* word, int32_t n)
{
    wchar_t wide[QV_ARGUMENT_SIZE];
    WideCommandWord(wide, n);
    char given[QV_ARGUMENT_SIZE];
    // Only a wide word that the system turns into this very word is its source.
    int same = wide[0] && WideCharToMultiByte(CP_ACP, 0, wide, -1, given, sizeof given, nullptr, nullptr) > 0 &&
               strcmp(given, word) == 0;
    char name[QV_ARGUMENT_SIZE];
    if (!same || !ExactCodePageText(name, sizeof name, wide)) {
        OpenAnyFile(word);
        return;
    }
    if (CodePageFileName(name, QV_MAX_PATH, wide) == 0) {
        OpenAnyFile(name);
        return;
    }
    CodePageTextForMessage(name, sizeof name, wide);
    ShowNumberedMessage2(71, 0, name);
}

void RunCommandLineWords(void)
{
    if (!CommandLine || !CommandLine[0]) return;
    for (int32_t n = 1; n <= 19; n++) {
        char word[QV_ARGUMENT_SIZE];
        GetArgument(word, CommandLine, n);
        if (!word[0] || ShutdownInProgress) break;
        if (word[0] == '/')
            RunRemoteCommand(word);
        else
            OpenCommandLineFile(word, n);
    }
}

int InitInstance(HINSTANCE instance, int showCommand)
{
    AppInstance = instance;
    ToolShowCommand = showCommand;
    if (!BuildGlobalState()) return 0;
    if (!CreateFrame(instance, showCommand)) return 0;
    if (!CreateMdiClient(instance)) return 0;
    if (!OpenToolWindows()) return 0;
    PrepareMenusAndExtras();
    RunCommandLineWords();
    return 1;
}

// ---- Message loop ----

// A window that held the keyboard closed (a tool window, a dialog, the last view): the frame
// takes it back before the next message. A key that came meanwhile was made a system key of
// the frame, which only opens menus: it goes where the keyboard now is, unless Alt was held
// with it or it is F10.
static void TakeBackLostKeyboard(MSG* msg)
{
    if (!KeyboardBackToFrame()) return;
    int sys = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    if (!sys || msg->hwnd != FrameWindow || (msg->lParam & (1 << 29)) || msg->wParam == VK_F10) return;
    msg->message = msg->message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP;
    msg->hwnd = GetFocus();
}

void DispatchLoopMessage(MSG* msg)
{
    if (GiveMessageToBoxLeftOpen(msg)) return;
    TakeBackLostKeyboard(msg);
    // The program's keys pressed in a control of the op panel are the panel's, with the value
    // typed into the box: F1 there would only ask the panel for help, which it does not answer,
    // and Ctrl+E would do nothing.
    if (msg->message == WM_KEYDOWN && OpPanelDialog && IsChild(OpPanelDialog, msg->hwnd) &&
        KeyIsPanelControlKey((int32_t)msg->wParam, IsCtrlDown(), IsAltDown())) {
        OpPanelTakeTyped();
        KeystrokeDispatch(0, (int32_t)msg->wParam, OpPanelDialog);
        return;
    }
    int taken = 0;
    if (ActiveModelessDialog && GradientTextDialog && IsDialogMessageA(GradientTextDialog, msg)) taken = 1;
    if (OpPanelWindow && IsDialogMessageA(OpPanelWindow, msg)) taken = 1;
    if (PaletteEditorWindow && IsDialogMessageA(PaletteEditorWindow, msg)) taken = 1;
    if (ActiveModelessDialog && NewHeightfieldDialog && IsDialogMessageA(NewHeightfieldDialog, msg)) taken = 1;
    if (taken) return;
    if (ViewClientWindow && TranslateMDISysAccel(ViewClientWindow, msg)) return;
    TranslateMessage(msg);
    if (MdiClientWindow && msg->hwnd == MdiClientWindow) {
        // The client's own procedure would open a menu for an Alt key the key table takes.
        int sys = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
        if (sys && SysKeyDispatch(msg->message, (int32_t)msg->wParam, msg->hwnd)) return;
        if (!sys) BlankAreaProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    DispatchMessageA(msg);
}

int RunMessageLoop(void)
{
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchLoopMessage(&msg);
    return (int)msg.wParam;
}

// The words of the process's command line after the program's own name, as the entry's
// 8-bit line holds them.
static const wchar_t* WideArguments(void)
{
    const wchar_t* line = GetCommandLineW();
    if (!line) return nullptr;
    if (*line == L'"') {
        for (line++; *line && *line != L'"'; line++) {}
        if (*line) line++;
    } else {
        while (*line > L' ') line++;
    }
    while (*line == L' ' || *line == L'\t') line++;
    return line;
}

// A QV_VECTORS that names no path stops the start with the values it may take, rather than
// leaving the kernels at a width nobody asked for.
static int RefusedVectorPath(void)
{
    char text[200];
    if (!VectorPathEnvironmentRefusal(text, sizeof text)) return 0;
    MessageBoxA(nullptr, text, "Note!", MB_OK | MB_ICONSTOP);
    return 1;
}

int ProgramMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand)
{
    if (RefusedVectorPath()) return 1;
    CommandLine = commandLine;
    CommandLineWide = WideArguments();
    StartIconic = (int16_t)IsIconicCommandLine(commandLine);
    ShellHostInstall();
    SettingsUsePlatform();
    if (!previous && !RegisterWindowClasses(instance)) return 0;
    if (!InitInstance(instance, showCommand)) return 0;
    return RunMessageLoop();
}

// ---- Shut-down ----

int (*ExitQuestions[EXIT_QUESTION_COUNT])(void) = {TimeLineQuerySave, AskAboutAllImages, SheetQuerySave};

// The questions that can still cancel the exit, the sheet's after the pictures'; nothing is
// saved, closed or freed before the last is answered, so a Cancel at any of them keeps all.
static int AskBeforeExit(void)
{
    for (int (*question)(void) : ExitQuestions) {
        if (!question()) continue;
        ShutdownInProgress = 0;
        SuppressPanelImageLists = 0;
        return 1;
    }
    return 0;
}

static void SaveSideFiles(void)
{
    PluginRememberSettings();
    PluginSettingsSave();
    ProgressQuiet = 0;
    TreePathSave();
    FreeMaskAndImageStacks();
}

static void CloseToolWindows(void)
{
    TimeLineClose();
    DdeClientForget();
    FreeCaddyList();
    PaletteLibClose();
    CloseColorReduction();
    if (CurrentOpId == OP_APPLY_CANVAS) ResetApplyCanvasList();
    CloseOpPanel();
    if (SheetWindow) SheetClose();
    if (ProfileWindow) CloseProfileWindow();
    ImageManagerShutDown();
}

static void FreeGlobalBuffers(void)
{
    FreeGlobalTables();
    FreeAreaPointLists();
    FreeSelectionBuffers();
    TimeLineFreeAll();
    QuantFreeTables();
    FreeColorProfiles();
    FreeSplinePoints();
    FreeDitherRowBuffers();
    FreeOpBitmaps();
    FilmFrameBitmapsFree();
    FilmRenderRelease();
    RemoveWindowSoftButtons(FrameWindow);
    FunctionKeysFree();
    if (AreaToolsWindow) {
        RemoveWindowSoftButtons(AreaToolsWindow);
        DestroyWindow(AreaToolsWindow);
        AreaToolsWindow = nullptr;
    }
    if (TypedText) MemFree(TypedText);
    TypedText = nullptr;
    TrendsFreeAll();
    SheetFreeGrid();
    ViewTablesFree();
    ZoomStackFree();
    FilmStripShutdown();
    DisplayResourcesFree();
    FreeSoftButtons();
    FreeShapeBuffers();
    FreeFeatherKernel();
    FreeHistogramTables();
    HistogramProfileFree();
    HistogramsFree();
    ColorMapCurvesFree();
    // The group holds the saved plug-in records and their list: both are gone with it.
    if (PluginSavedGroup) LabelGroupFreeKeepSlots(PluginSavedGroup);
    PluginSavedGroup = 0;
    PluginSettingsList = nullptr;
    OpTableFree();
    PluginListFree();
    FreeImporterList();
    UndoFreeAll();
}

int ShutDown(void)
{
    Cstate = CaddyWindow ? 1 : 0;
    ShutdownInProgress = 1;
    SuppressPanelImageLists = 1;
    if (AskBeforeExit()) return 1;
    CloseAllImages();
    SaveSideFiles();
    CloseToolWindows();
    SaveWindowPositions();
    SettingsSaveAtExit();
    MemReportClose();
    StatusBarDestroy();
    MngClose();
    AviWorkerEnd();
    if (ChronographWindow) ChronographClose();
    FreeGlobalBuffers();
    MemFreeAll();
    ImageRegistryClear();   // the records went with the blocks
    if (ViewClientWindow == MdiClientWindow) ViewClientWindow = nullptr;
    if (MdiClientWindow) DestroyWindow(MdiClientWindow);
    MdiClientWindow = nullptr;
    LogClose();
    FreeEarlyAlphaMask();
    LabelCleanup();
    PostQuitMessage(0);
    return 0;
}

int CloseProjectCommand(void)
{
    if (ProjectChanged) SaveProjectDialog();
    if (ImageCount > 0 && AskSaveAllOnExit()) return 1;
    TrendsFreeAll();
    return 0;
}
