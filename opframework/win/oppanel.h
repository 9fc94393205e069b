// The operation control panel: one modeless dialog, created from the current operation's
// template, whose one dialog procedure either calls the operation's panel slots or runs the
// built-in code for filling, painting, scroll arrows, typed values and commands. Operations
// that bring their own slots use the helpers below to put values into their controls.
//
// Control ids of the templates: a numeric row is caption n-1, arrows n, edit n+1, "Trend" n+2
// (6011.., 6021.., ...); colour rows step by two (6202/6204/6206/6208, ...); swatches 6600 and
// 6601 with "Set" 6602; the source combo 6500, brush combo 6501, views combo 388, colour-mode
// combo 1050; Help 799.
#pragma once
#include <windows.h>

#include <cstdint>

extern HWND OpPanelDialog;        // the open panel, null when none
extern HWND OpPanelWindow;        // the same window, under the shell's name
extern HWND OpPanelDrawDialog;    // the dialog the operations' drawing code draws on
extern int16_t ShowOpControls;    // the user wants the panel (IDM_SHOW_OP_CONTROLS is ticked while one is shown)
extern int32_t OpPanelLastEdit;   // the control that had the focus after the last WM_COMMAND
extern int32_t PanelFillInProgress;  // the built-in fill is putting values into the controls
extern int32_t HistogramPanelRect[4];

// Makes newOpId current and, when the panel is wanted, re-creates it from its template.
void OpenOpPanel(int32_t previousOpId, int32_t newOpId);
// The open panel moves the least that uncovers the caddy, the op bar, the views' captions and,
// where there is room, the MDI client's other windows (a view opened under it), staying on the
// screen.
void OpPanelStepAside(void);
// Records positions, ends an OP-cell edit, destroys the panel; Close also focuses the frame.
int CloseOpPanel(void);
void DestroyOpPanel(void);
// What was typed into the panel's box with the keyboard is stored, for its own operation, as
// leaving the box would: a key of the program pressed in the box uses the value typed.
void OpPanelTakeTyped(void);
// Fills the open panel from the current operation's values (DialogInit slot or built-in).
int FillOpPanel(void);
INT_PTR CALLBACK OpPanelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK OpPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Helpers for the panel and the operations' own slots ----
// The bar gets min..max with the value (one position convention, see opframework/panellogic.h)
// and the edit the value as a signed number; an id of 0 is skipped.
int SetScrollAndEdit(HWND dialog, int scrollId, int editId, int32_t value, int32_t minimum, int32_t maximum);
int SetButtonCheck(HWND dialog, int control, int checked);
// SetScrollAndEdit with the row of the operation (table index) whose caption id is paramId.
int SetParamScroll(HWND dialog, int scrollId, int editId, int32_t opIndex, int32_t paramId);
void UpperCaseString(char* text);
// "RR.GG.BB" in upper case; buffer of at least 9 bytes.
void FormatHexColor(char* buffer, int32_t red, int32_t green, int32_t blue);
// red, green, blue in; hue 0..360, saturation and brightness 0..100 out.
struct HsbTriple {
    int16_t Red, Green, Blue, Hue, Saturation, Brightness;
};
void RgbToHsbTriple(HsbTriple* c);
void FillSourceImageCombo(HWND dialog);
void FillSourceImageCombo2(HWND dialog);
void FillBrushImageCombo(HWND dialog);

// Built-in parts, one file each.
void PanelPaint(HWND dialog);                                     // WM_PAINT
INT_PTR PanelVScroll(HWND dialog, WPARAM wParam, LPARAM lParam);  // WM_VSCROLL
INT_PTR PanelEditFocusStep(HWND dialog);                          // the tail of every WM_COMMAND
// The box with the keyboard gives up what was typed into it, as leaving it would, and keeps
// the keyboard.
void PanelTakeFocusedBox(HWND dialog);
// An edit of the panel (Edit class), and one the user typed into since the last fill or commit.
int PanelIsEdit(HWND dialog, int32_t control);
int PanelEditTyped(HWND dialog, int32_t control);
void PanelNoteTyped(HWND dialog, WPARAM wParam);   // every WM_COMMAND, first: EN_CHANGE marks its edit
void PanelClearTyped(HWND dialog);                 // after a fill: no edit counts as typed
// A box the user left shows the number its operation kept (signed or unsigned), unless its
// text already reads so; the rewrite counts as no typing.
void PanelShowKept(HWND dialog, int32_t edit, int32_t value, int isSigned);
// Built-in commands; 1 when the message ends there (no edit-focus tail).
int PanelCommand(HWND dialog, WPARAM wParam, LPARAM lParam);
// 1 when a row of the operation for the control is marked to run while an operation runs.
int PanelControlRunsAnyTime(int32_t opId, int32_t control);
void PanelRepaintSwatches(HWND dialog, int frame);                // the swatches of the current op

extern HWND CaddyWindow;
extern int32_t OpTextHeight;       // the tool strip's op-text size (MeasureOpButtonText)
extern int32_t OpTextWidth;
LRESULT CALLBACK CaddyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int AllocSoftButtons(void);        // the table, painted by the Windows painter
HBITMAP ToolBitmapOf(int32_t id);  // the bitmap of a tool-strip button, null when none
void MeasureOpButtonText(void);
uint32_t MeasureUiText(HDC dc, const char* text, int32_t length, int useUiFont);
int LoadOpBitmaps(void);
void FreeOpBitmaps(void);
int AddOpToCaddy(void);            // 0, or 1 when the window or an entry could not be made
void LoadCaddy(const char* fileName);
int LoadCaddyProjectDialog(void);
int SaveCaddyProjectDialog(void);
void ShowCaddyDimDialog(void);
// Empties the Apply Canvas panel's source list while that panel is shown.
void ResetApplyCanvasList(void);
