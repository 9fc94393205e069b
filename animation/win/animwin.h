// The animation subsystem's Win32 side as the rest of the program calls it: the window seam
// of the model, the filmstrip window's life and the shared film file name.
#pragma once
#include <windows.h>

#include <cstdint>

struct TrendRecord;
struct ImageCellRecord;

extern char FilmFileName[];   // QV_MAX_PATH: the name the film file dialogs start from

// Fills AnimHost with the real windows (start-up).
void AnimHostInstall(void);
// The time line and the exposure sheet become the Area Tools window's drop targets (start-up).
void AnimDropTargetsInstall(void);
// The op panel's events (OpPanelEvent): as it opens for an operation the trend windows close;
// as it goes the time line's op cell editor ends, taking the panel's values into its cell.
void AnimPanelEvent(int32_t event);
int FilmStripOpen(void);       // 0 open (an empty film store), 1 failure
int FilmStripClose(void);      // 0 closed, 1 refused while the film renders
void FilmStripShutdown(void);
void FilmFrameBitmapsFree(void);
int FilmSaveStripDialog(void); // 0 written (or nothing to write, after message 19), 1 cancelled or failed
int FilmLoadStripDialog(void); // 0 read, 1 cancelled or the window could not open

// ---- The filmstrip window (filmstripwnd.cpp) ----
extern int16_t FilmRepaintPending;   // a paint arrived during a render
extern int16_t FilmPressedButton;    // soft button pressed in the window, -1 none
extern int16_t FilmHoverButton;      // the pressed button's id while the pointer is on it, else 0
extern int16_t FilmButtonsMade;
extern int32_t FilmButtonRowY;       // y of the button row when the buttons were made
int FilmStripPaint(void);
// Where play shows the frames: centred on the band, an eighth of its height down.
void FilmPlayViewRect(RECT* rect);
// Back to no buttons, not playing, nothing pending (shut-down, tests).
void FilmStripWindowReset(void);
// Shows (or raises) the trend's window; 0, or 1 when it cannot be made.
int TrendWindowShowWin(TrendRecord* trend, int32_t opId);

// ---- The time line window (timelinewnd.cpp) ----
int TimeLinePaint(void);            // 0, or 1 when the model could not be made
void TimeLinePaintCursor(void);
void TimeLinePaintFooter(void);
void TimeLineLayoutButtons(void);
// Sets a scroll bar's range 0..max and position only where they differ from what it shows:
// setting one redraws it, which costs more than painting the cells.
void SetScrollBarIfChanged(HWND window, int bar, int32_t max, int32_t position);
void TimeLineDrawDigits(HDC dc, const char* text, const RECT* box);
// The cell's editor; a move of the pressed cell or level. 0, or 1 refused (message 78) while
// an operation runs.
int TimeLineCellDoubleClick(int32_t level, int32_t frame, int32_t kind);
int TimeLineSelectAreaNow(int32_t level, int32_t frame, int32_t kind);
void TimeLineApplyCellNow(void);
int TimeLineMoveCell(void);
int TimeLineMoveLevel(int32_t y);
int TimeLineButtonCommand(HWND window, int32_t id);

// ---- The cell editors and the cell size dialog ----
// The editor of the cell at (level, frame) of a TrackKind: its final result (0 after the Add dialog).
int TimeLineEditCell(int32_t level, int32_t frame, int32_t kind);
// "Add To Time Line: Frame %ld, Level %ld": 0, or 1 when memory for a new track ran out.
int TimeLineAddDialog(int32_t level, int32_t frame, int32_t kind);
// "Specify Loaded Image" for a record on the edited level (from 0): the record, named unless cancelled.
ImageCellRecord* LoadedImageDialog(ImageCellRecord* record, int32_t level);
extern DWORD CellAddDialogTime;   // when "Add to Time Line" last ended
// "Set Trends": the trend chooser of an operation's variables on a level. 0.
int TrendChooseDialog(int32_t opId, int32_t level);
// "Set Trend Extents" on a trend's Lower and Upper. 0.
int TrendExtentsDialog(TrendRecord* trend);
// ---- The exposure sheet window (sheetwnd.cpp) ----
int SheetCommand(HWND window, int32_t id);   // a button of the sheet's frame

// "Cell Sizing": the time line's and the sheet's "CellSize". 0 changed, 1 cancelled.
int CellSizeDialog(HWND owner);

extern int16_t FilmPlaying;
extern int16_t FilmBusy;           // the film is being rendered
LRESULT CALLBACK FilmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TimeLineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrendWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FilmRerenderAllFrames(void);
void FilmTogglePlay(void);
void FilmStripScrollFrames(int code, int position);
void FilmStripScrollSpeed(int code, int position);
void FilmSettingsDialog(HWND owner);
// "Filmstrip Settings" owned by the window; Cancel and the close box put back the size given.
// FilmSettingsDialog runs it and holds the size it leaves.
INT_PTR RunFilmSettingsDialog(HWND owner, int32_t oldWidth, int32_t oldHeight);
// The frame menu's marks of the film's update mode (FilmScrolling).
int MenuCheckFilmUpdateMode(void);
void FilmStripDrawCounters(void);
int32_t FilmDisplayFrameHeight(void); // the height the strip shows a frame at now
int TimeLineOpen(void);            // 0 open, 1 failure
void TimeLineClose(void);
int TimeLineQuerySave(void);       // 1 cancels the exit
// 0 (also when refused with message 78 while an operation runs), 1 out of memory.
int TimeLineDropItem(int32_t item, int32_t x, int32_t y, int32_t kind);
int SheetOpen(void);               // 0 open, 1 the window failed, -1 no memory for the grid
void SheetClose(void);
int SheetQuerySave(void);          // 1 cancels the exit
int SheetDropItem(int32_t opId, int32_t x, int32_t y, int32_t kind);
void SequenceControlsDialog(void);
int TimeLineOpenCellFromKey(void);
int TimeLineMoveCursor(int32_t direction);      // 1 left, 2 right, 3 up, 4 down
void FilmStripCommand(HWND window, int32_t id);  // 9700..9713
void FilmEjectDialog(void);
// "Eject Film Strip": 0 cancelled, else 1 (OK clears the film, Save clears it once written).
INT_PTR RunEjectFilmDialog(void);
