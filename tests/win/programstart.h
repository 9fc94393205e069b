// Puts every piece of program state that a start-up fills back to before start-up, so a Wine
// test can start the program in its own process as often as it likes. The memory manager's
// reset takes the blocks with it, so the buffers that point into them are forgotten too.
#pragma once
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "core/host.h"
#include "display/colorusage.h"
#include "services/win/msgdlg.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/transfer.h"
#include "animation/animreset.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/win/areawin.h"
#include "display/colorutil.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "display/depthconv.h"
#include "display/outline.h"
#include "display/quantise.h"
#include "display/render.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/win/palettelib.h"
#include "display/zoom.h"
#include "imagefiles/importers.h"
#include "imagemanager/imstate.h"
#include "ops/generators/lightprofiles.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "services/inifile.h"
#include "services/progress.h"
#include "services/recent.h"
#include "scripting/plugins.h"
#include "shell/settingsfile.h"
#include "services/shellstate.h"
#include "services/winpos.h"
#include "shell/win/clipboard.h"
#include "shell/win/ddeserver.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"
#include "tests/win/testfolders.h"
#include "tests/win/threaddialog.h"

#include <cstdio>
#include <string>

inline void ResetProgramForStart(void)
{
    // A palette library left open by an earlier test frees its blocks while they still exist.
    PaletteLibClose();
    MemResetForTests();
    LabelResetForTests();
    ShellStateReset();
    ProgressReset();
    SettingsReset();
    SettingsFileReset();
    RecentReset();
    IniFileReset();
    WinPosReset();
    GlobalTablesReset();
    FrameStateReset();
    TransferReset();
    SelectionReset();   // the mask's handle went with the memory manager's blocks
    OpStateReset();   // and the source and brush records with them: a start keeps a named one
    ExecutionReset();
    for (int c = 0; c < 3; c++) ChannelHistograms[c] = nullptr, ColorMapCurves[c] = nullptr;   // and these
    HistogramRed = HistogramGreen = HistogramBlue = nullptr;
    HistogramProfile = nullptr;   // built once and kept: a stale one is read by Show Map
    ColorUsageCube = nullptr;
    LightingProfilesReset();
    // A suite that only destroyed its frame left the filmstrip's window and frame array
    // named; the next start would take them as open and store into a swept block.
    FilmWindow = nullptr;
    FilmStoreReset();
    LookupRed = LookupGreen = LookupBlue = LookupAlpha = nullptr;
    ViewTablesReset();
    ZoomStackReset();
    UndoReset();
    OutlineReset();
    DitherRowsReset();
    QuantReset();
    RenderReset();
    ImageManagerReset();
    AnimationReset();   // the film's and time line's blocks went too; a stale frame table was read
    ClipboardReset();
    DdeServerReset();
    TrackerReset();
    AreaToolsReset();   // a window of an earlier start is gone with its frame
    ViewClientWindow = nullptr;   // and so is the views' client, which the tools would open in
    StatusBarReset();   // and so is the status bar, whose text went with the blocks
    PluginHostForget();   // its lists went with the allocators' blocks
    ImporterList = nullptr;   // and so did the importers' list: a start frees it again first
    ImporterCount = 0;
    ShellHostInstall();
    SettingsUsePlatform();
}

// A fresh settings file shows the tip of the day while start-up runs, in a modal dialog; the
// start closes it as a user would, and counts how often it came up.
inline int& StartupTipsSeen(void)
{
    static int seen;
    return seen;
}

inline void CALLBACK CloseStartupTip(HWND, UINT, UINT_PTR, DWORD)
{
    HWND tip = FindThreadDialog("Tip of The Day");
    if (!tip || !IsWindowEnabled(tip)) return;
    StartupTipsSeen()++;
    PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
}

// The splash a start shows is clicked away as soon as start-up is done, so that it hides
// nothing a test looks at; the start counts it.
inline int& StartupSplashesSeen(void)
{
    static int seen;
    return seen;
}

inline int StartProgramInstance(HINSTANCE instance, int showCommand)
{
    UINT_PTR closer = SetTimer(nullptr, 0, 30, CloseStartupTip);
    int rc = InitInstance(instance, showCommand);
    KillTimer(nullptr, closer);
    if (SplashWindow && IsWindow(SplashWindow)) {
        StartupSplashesSeen()++;
        SendMessageA(SplashWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    }
    return rc;
}

// ---- The program in this process, with its settings in a folder of the test's own ----

inline char* ProgramTestFolder(void)
{
    static char folder[MAX_PATH];
    return folder;
}

inline void QueryProgramTestFolder(char* out, int32_t size)
{
    snprintf(out, (size_t)size, "%s", ProgramTestFolder());
}

inline std::string InProgramTestFolder(const char* name)
{
    return std::string(ProgramTestFolder()) + "\\" + name;
}

// "<temp folder><tag>-<process id>", made; and the window classes, unless another suite of the
// same test program registered them already. False when they cannot be registered.
inline bool ProgramTestFolderMake(const char* tag)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    snprintf(ProgramTestFolder(), MAX_PATH, "%s%s-%lu", temp, tag, GetCurrentProcessId());
    CreateDirectoryA(ProgramTestFolder(), nullptr);
    WNDCLASSA known;
    return GetClassInfoA(GetModuleHandleA(nullptr), "mainClass", &known) ||
           RegisterWindowClasses(GetModuleHandleA(nullptr));
}

// The settings files and everything else the suite left go with the folder.
inline void ProgramTestFolderRemove(void)
{
    RemoveFolder(ProgramTestFolder());
}

// A start as the program makes it, its settings file holding the given text (none when null).
inline int StartProgramInTestFolder(const char* settings)
{
    ResetProgramForStart();
    IniFolderQuery = QueryProgramTestFolder;
    std::string ini = InProgramTestFolder("LUMQV.ini");
    DeleteFileA(ini.c_str());
    if (settings) {
        FILE* f = fopen(ini.c_str(), "w");
        if (!f) return 0;
        fputs(settings, f);
        fclose(f);
    }
    snprintf(SettingsFileName, sizeof SettingsFileName, "%s", ini.c_str());
    static char line[8] = "";
    CommandLine = line;
    StartIconic = 0;
    return StartProgramInstance(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
}

// Shuts a program that is still running down, asking nothing, and forgets its frame. One
// that exited already (its MDI client gone) is not shut down twice.
inline void StopProgramInTestFolder(void)
{
    if (FrameWindow && IsWindow(FrameWindow) && MdiClientWindow) {
        int (*kept)(void) = ExitQuestions[1];
        ExitQuestions[1] = [] { return 0; };
        ShutdownInProgress = 1;
        ShutDown();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_QUIT) break;
        ExitQuestions[1] = kept;
    }
    if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    ViewTablesReset();
    SettingsReset();
}
