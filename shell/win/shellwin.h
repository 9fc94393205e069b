// Program-wide windows, handles and Win32 entry points of the shell: start-up and shut-down,
// the frame window and its commands, the status bar and the dialog kit.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
    FRAME_FIRST_CHILD_ID = 3060,   // first MDI child id; the window list starts here
    FRAME_WINDOW_MENU_POSITION = 9,
    TIMER_OP_BAR_REPEAT = 1111,
    TIMER_CAPTURE_DELAY = 1112,
    ICON_FRAME = 8011,
    ICON_SHEET = 8018,
    ICON_FILM = 8019,
    ICON_OP_PANEL = 8059,
    CURSOR_DRAG_OP = 8010
};

// ---- Start-up and shut-down ----
extern HWND FrameWindow;        // the main frame: owner of message boxes and modal dialogs
extern HINSTANCE AppInstance;   // classes, dialogs, cursors and strings load from it
extern HWND MdiClientWindow;    // the frame's MDI client
extern HWND ViewClientWindow;   // the MDI client that hosts the views; null until one needs it
extern HWND StatusWindow;       // the status bar, null while it does not exist
extern int32_t ToolShowCommand; // show command of the tool windows
extern int16_t ActiveModelessDialog;  // "Gradient Text" or "New Heightfield" is the active modeless dialog
extern HWND NewHeightfieldDialog;     // the modeless "New Heightfield" dialog while it exists
extern HICON FrameIcon;               // icon 8011 and the three that tool windows draw
extern HICON SheetIcon;
extern HICON FilmIcon;
extern HICON OpPanelIcon;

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
extern int16_t LayoutReady;
extern int32_t PressedButton;         // frame soft button pressed with a mouse button, -1 none
extern int32_t RepeatButton;          // 3090 or 3091 while an op-bar arrow is held
extern int32_t DraggedOp;             // op id dragged out of the op bar; -1 opens the caddy only
extern HCURSOR SavedDragCursor;
extern int16_t MagnifierLatched;
extern int16_t ZoomInPending;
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
// Runs a command id: the command table with its busy test, then the operations, then the
// default frame processing (the MDI window list).
int FrameCommand(HWND frame, int32_t id);
void MenuPrepare(HWND frame);
int ClosePanelBeforeDialog(void);
int MenuMoveCheck(int32_t oldId, int32_t newId);
int MenuCheckIfEqual(int32_t id, int32_t value);
int MenuCheckPixelTransferMode(void);
int MenuCheckMaskWithAlpha(void);
int MenuCheckFilmUpdateMode(void);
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
void StatusHelpForShownText(void);
int32_t StatusTextWidth(const char* text);
int32_t StatusTextHeight(const char* text);
// Fills the progress entries of the host table with the status bar, cursor and pump, and
// the core's hooks with the program's subsystems and the help entry with the pages of the
// help folder.
void ShellHostInstall(void);
void HelpHostInstall(void);
// The shell's "open" of a document or address, owned by the frame: its result (above 32 worked).
intptr_t ShellOpenDocument(const char* target);

// ---- Main-menu dialogs, splash, tips and chronograph ----
extern HWND SplashWindow;             // the splash window while it shows
extern uint8_t FilmBlendColor[4];     // the filmstrip's blend colour ("Set View Colors"), not kept
void SplashClose(void);
void ChronographPaint(void);
// The shell's folder browser: a chosen folder's full path, else the current folder, in out
// (QV_MAX_PATH bytes; out may be current).
void BrowseForFolder(HWND owner, const char* current, char* out, const char* title);
void OpenTipLink(void);
int CreateBrushDialog(void);          // 1 when the dialog was cancelled
void StoreNewImageFields(HWND dialog);
void FillImageSizeFields(HWND dialog, double xRes, double yRes, const ImageRecord* image);
// "Filmstrip Settings" owned by the window; Cancel and the close box put back the size given.
INT_PTR RunFilmSettingsDialog(HWND owner, int32_t oldWidth, int32_t oldHeight);
INT_PTR RunEjectFilmDialog(void);
void ViewColorsRedraw(int rule);
INT_PTR CALLBACK PreferencesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TipDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CreateBrushDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FilmSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EjectFilmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialog kit ----
int32_t DlgItemGetInt(HWND dialog, int control, BOOL* translated, int allowNegative);
int DlgItemHitTest(HWND dialog, int control, int32_t x, int32_t y);
void DrawDlgItemBevel(HWND dialog, int control);
void FrameColorSwatch(intptr_t dialog, int control);
void PaintColorSwatch(HWND dialog, int control, uint8_t red, uint8_t green, uint8_t blue);
void PaintColorSwatchRef(HWND dialog, int control, COLORREF color);
void PaintColorSwatchRGB(intptr_t dialog, int control, uint8_t red, uint8_t green, uint8_t blue);
void PaintColorSwatchHSL(intptr_t dialog, int control, int16_t hue, int16_t saturation, int16_t lightness);
void DrawBevelSunkenFramed(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawBevelSunken(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int BringToTopAndUpdate(HWND window);
int HelpForWindowTitle(HWND window);
int ColorWandShowModeButtons(void);
