// The Win32 side of the area tools: the selection dialogs ("Selection Feathering", "Color Key
// Controls", "Color Discriminator", "Color Wand Controls" and their like), the Area Tools
// window, the Font mode's glyph drawing and the dialogs of the time line's area cells.
#pragma once
#include <windows.h>

#include "display/outline.h"

// FEATHER "Selection Feathering": edits Feathering (0..200).
INT_PTR CALLBACK FeatherDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// KeyCDlg "Color Key Controls" (ShowColorKeyDialog runs it) and DiscDlg "Color Discriminator"
// (ShowColorDiscriminatorDialog).
INT_PTR CALLBACK KeyColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DiscriminatorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// NUMRECT "Numeric Rectangle Area Selection": edits NumRect in the view the Num Rect tool
// was clicked in (NumRectView); NumRectAccepted says whether it ended with OK.
INT_PTR CALLBACK NumericRectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The Area Tools window ----
// No window and no buttons, the presses forgotten (tests).
void AreaToolsReset(void);
// The name strip shows the tool's name (string id), an I-shape's loaded name in brackets.
void PaintAreaToolName(int32_t id);
void ShowAreaToolName(int32_t mode);
// A tool's button pressed (on) or released and its name shown; other modes do nothing.
void SetAreaToolButton(int32_t mode, int on);
// A completed left click on a button. 0.
int AreaToolClick(HWND window, int32_t id);
// ASPECTCUSTOM "Aspect Constraint Setting": AspectKind, AspectWidth and AspectHeight.
INT_PTR CALLBACK AspectCustomDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void OpenAspectCustomDialog(void);

// ---- The Font area mode ----
// Fills a native glyph outline with the device context's brush and pen, glyph space y up at
// the viewport origin (the caller moves it to the pen).
void DrawGlyphPolygons(HDC dc, const uint8_t* buffer, uint32_t size);

// ---- The time line's area cells ----
// AreaDlg "Area Selection" and AreaDlg2 "Area Selection Detail" over the object of
// AreaDlgContext (areas/areadetail.h).
INT_PTR CALLBACK AreaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AreaDetailDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
struct AreaObject;
void EnableAreaDetailControls(HWND dialog, const AreaObject* object);
extern int32_t AreaDlgFocusId;
// Runs AreaDlg on a cell's object (AreaDlg2 after Show Details): 0 OK, 2 Remove, 3 the selection
// is to be made now; 1 for no object.
int AreaObjectDialog(AreaObject* object, int32_t level, int32_t frame);
// Makes the cell's selection again through Make Area at once: 3, or 1 for no object.
int SelectAreaObjectNow(AreaObject* object, int32_t level, int32_t frame);

extern HWND AreaToolsWindow;
extern HWND ColorWandDialog;       // the open "Color Wand Controls" dialog
LRESULT CALLBACK AreaToolsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int OpenAreaTools(void);
void CloseAreaTools(void);
void ChooseAreaFont(void);
void ShowColorKeyDialog(void);
INT_PTR CALLBACK SplatterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorWandDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Checks the Color Wand dialog's test button that WandMode names.
int ColorWandShowModeButtons(void);
INT_PTR CALLBACK RoundnessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TransparencyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ShowColorDiscriminatorDialog(void);
