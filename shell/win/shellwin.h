// The Win32 entry points of the shell: start-up and shut-down, the frame window and its
// commands, the status bar and the main-menu dialogs.
#pragma once
#include <windows.h>

#include <cstdint>

#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

// The program: classes, start-up, the message loop, the quit parameter (0 after a failure).
int ProgramMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
// Non-zero when all 17 classes were registered; stops at the first failure.
int RegisterWindowClasses(HINSTANCE instance);
// 1 when the program is ready, 0 when start-up failed.
int InitInstance(HINSTANCE instance, int showCommand);
// Opens the files and runs the '/' commands of words 1 to 19 of CommandLine.
void RunCommandLineWords(void);
// One message through the four modeless dialogs, the MDI keys, the blank-area hook and dispatch.
void DispatchLoopMessage(MSG* msg);
int RunMessageLoop(void);
// 0 when shut-down completed and the quit message is posted, 1 when the user cancelled.
int ShutDown(void);
// The questions asked first at shut-down, in order (a changed time line, changed images);
// each returns 1 when the user cancels the exit.
enum { EXIT_QUESTION_COUNT = 3 };
extern int (*ExitQuestions[EXIT_QUESTION_COUNT])(void);
// 0, or 1 when the user cancelled.
int CloseProjectCommand(void);

// ---- Frame window ----
extern int16_t ToolStripBuilt;
extern int32_t ToolStripBottom;       // top of the MDI client; 40 until computed
extern int32_t LayoutReference[2];    // client width and height at the last proportional layout
extern int32_t PressedButton;         // frame soft button pressed with a mouse button, -1 none
extern int32_t RepeatButton;          // IDM_OP_BAR_BACK or IDM_OP_BAR_FORWARD while an op-bar arrow is held
extern HCURSOR SavedDragCursor;
extern int16_t ZoomOutPending;
extern int16_t CaptureTimerArmed;
extern int32_t HeightfieldCounter;    // numbers the proposed names "HF_%d"

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The frame's layout, mouse and menu state back to before start-up (tests).
void FrameStateReset(void);
// Moves the MDI client between the tool strip and the status bar.
void PlaceMdiClient(void);
// Lays the tool strip out again after "ToolText" changed the op-button size.
void ToolStripRelayout(HWND frame);

// ---- Menu commands ----
// Runs a command id: the command table with its busy test, then the operations, then a
// maximised view's system menu, then the default frame processing (the MDI window list).
int FrameCommand(HWND frame, int32_t id);
// A maximised view's system menu sits in the frame's menu bar, so its items come to the
// frame: hands the id to that view. 1 when the view carried it out.
int MaximisedViewCommand(int32_t id);
void MenuPrepare(HWND frame);
int ClosePanelBeforeDialog(void);
int MenuMoveCheck(int32_t oldId, int32_t newId);
int MenuCheckIfEqual(int32_t id, int32_t value);
int MenuCheckPixelTransferMode(void);
int MenuCheckMaskWithAlpha(void);
// The operation-group popups are built again at the next menu opening (tests).
void MenuCommandsReset(void);
INT_PTR CALLBACK AtomicQueryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Recent files and folders in the File menu ----
int RecentFilesMenuBuild(void);
int RecentFoldersMenuBuild(void);

// ---- Status bar ----
extern int32_t StatusBarTop;
LRESULT CALLBACK StatusWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int StatusBarCreate(void);
void StatusBarPlace(void);
void StatusBarDestroy(void);
void StatusBarReset(void);
void StatusBarPaint(void);
void StatusShowCurrentOp(void);
void StatusShowText(const char* text);
void StatusShowProgressTitle(const char* title);
void StatusShowOverallTitle(const char* title);
void StatusShowProgressBar(int32_t percent);
void StatusShowOverallBar(int32_t percent);
struct ImageRecord;
void StatusShowPixel(int32_t x, int32_t y, ImageRecord* image);
void StatusShowControlHelp(HWND window, int32_t x, int32_t y);
void StatusShowHelpString(int32_t id);
int32_t StatusTextWidth(const char* text);
int32_t StatusTextHeight(const char* text);
// The Stop and Pause buttons drawn live or idle.
void StatusShowButtons(int live);
// HelpStartFolder from the current folder, as start-up finds it.
void RememberHelpStartFolder(void);
// F1: the help of what is under the mouse pointer, or of the window the key went to when the
// pointer is over no window of the program: the soft button or operation there, else the
// window's own page, else the contents.
void HelpForPointer(HWND keyWindow);
// The shell's "open" of a document or address, owned by the frame: its result (above 32 worked).
intptr_t ShellOpenDocument(const char* target);

// ---- The program's entries in the floors' Win32 tables ----
// Fills every table below the shell, the portable ones through ProgramHooksInstall, in
// start-up's order (shell/win/shellhost.cpp). Each table's entries are filled in a file named
// for it, shell/win/install_<table>.cpp.
void ShellHostInstall(void);
void HostInstall(void);                   // shell/win/install_host.cpp
// 1 when a box that an ended run left open took the message (put back for its own loop,
// which then has the thread until the box closes); 0 when the caller dispatches it.
int GiveMessageToBoxLeftOpen(const MSG* msg);
void FrameHooksInstall(void);             // shell/win/install_framehooks.cpp
void DisplayWinHooksInstall(void);        // shell/win/install_displaywinhooks.cpp
void OpsWinHooksInstall(void);            // shell/win/install_opswinhooks.cpp
void OpWinHooksInstall(void);             // shell/win/install_opwinhooks.cpp
// The frame's side of OpHost (shell/win/install_ophost.cpp); start-up fills it with the
// views' before anything loads an image.
void OpHostInstall(void);

// ---- Main-menu dialogs, splash, tips and chronograph ----
extern HWND SplashWindow;             // the splash window while it shows
void SplashClose(void);
void ChronographPaint(void);
// The shell's folder browser: a chosen folder's full path, else the current folder, in out
// (QV_MAX_PATH bytes; out may be current).
void BrowseForFolder(HWND owner, const char* current, char* out, const char* title);
void OpenTipLink(void);
void StoreNewImageFields(HWND dialog);
void FillImageSizeFields(HWND dialog, double xRes, double yRes, const ImageRecord* image);
void ViewColorsRedraw(int rule);
INT_PTR CALLBACK PreferencesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TipDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR CALLBACK FrameRateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern int16_t LocationChanged;            // a location dialog changed its folder
extern int16_t ImageChoicePurpose;
extern int32_t ImageChoiceIndex;
extern int16_t ImageChoiceShowAlpha;
extern int32_t ImageChoiceBrowse;
extern int32_t OpBarOffset;                // the op bar's scroll offset, 0 or negative
extern int32_t OpBarButtonWidth;
enum { OP_BAR_MAX_GROUPS = 64 };
extern int32_t OpBarGroupIds[OP_BAR_MAX_GROUPS];    // each group's id and first operation
extern int32_t OpBarGroupFirst[OP_BAR_MAX_GROUPS];
extern int32_t OpBarGroupCount;
LRESULT CALLBACK BlankAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChronographWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ToolStripLayout(void);
void OpBarLayout(void);
void OpBarSelectOp(int32_t oldOpId, int32_t newOpId);
void OpBarScrollToFirst(void);          // makes OpBarFirst the first operation shown
int32_t OpBarOffsetFor(int32_t first);  // the scroll offset that shows operation `first` first
int ToolbarButtonCommand(HWND window, int32_t id);
void MagnifierRelease(void);            // unlatches the magnifier: tools disarmed, button up
void MagnifierShiftKey(int up);         // Shift with the latched zoom tool swaps in the zoom-out tool
int QuickReferenceOpen(void);
int KeystrokeDispatch(int up, int32_t key, HWND window);
// A key pressed with Alt held (WM_SYSKEYDOWN) and the character it makes (WM_SYSCHAR): 1 when
// a key row that asks for Alt took it, 0 when it is the menus'.
int SysKeyDispatch(UINT message, int32_t key, HWND window);
int SplashOpen(void);
void ShowTipOfTheDay(int forced);
int ChronographOpen(void);
void ChronographClose(void);
int PreferencesDialog(void);
void MenuUpdateLastNewImage(void);
INT_PTR CALLBACK SelectImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The image choice dialog for the purpose (0 save, 1 clone, 2 view, 3 source, 4 print, 5 copy,
// 6 separate), owned by owner or, when null, by the program's modal owner: the chosen index
// into ImageList, or -1. It starts on preselect; -1 starts a save or a copy on the active
// view's picture and anything else on the first.
int32_t RunImageChoice(int16_t purpose, const char* templateName, int32_t preselect, HWND owner);
INT_PTR CALLBACK ImageInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NewHeightfieldDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ChangeImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DisplayInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowSizesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WorkMethodDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK JpegQualityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TipLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PluginLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImporterLocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern int32_t OpBarFirst;             // index of the operation the op bar shows first
