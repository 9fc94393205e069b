// The Win32 side of the image-file dialogs: the common open and save dialogs with their child
// panels (save options, thumbnail preview), the frame question "Select Video Frame" and the
// raw layout dialog "Raw Image Load". What they decide lives in the portable files.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

// ---- Save options (template 21112) ----
UINT_PTR CALLBACK SaveOptionsHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// After the file type changed: the typed name's extension, the depth list, the compression
// box and the JPEG quality controls follow SaveType.
void SaveOptionsUpdate(HWND panel);

// ---- Open-dialog preview (template 21114) ----
UINT_PTR CALLBACK OpenDialogPreviewHookProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// A screen bitmap of the image at the current display depth (the palette it needs is made,
// realised and kept until the next call); null when the render failed.
HBITMAP CreateImageBitmap(ImageRecord* image);
// The preview shows the image (which it destroys) or, when failed, the "bad" bitmap 149.
void PreviewSetImage(HWND panel, int failed, ImageRecord* image);
void PreviewPaint(HWND panel, HDC dc);
void PreviewBitmapFree(void);

// ---- Dialogs of the readers ----
INT_PTR CALLBACK SelFrameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RawDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The control that has the keyboard focus, as a control id of the dialog (0: none of it).
int32_t FocusedControlId(HWND dialog);

int JpegQualityPreview(ImageRecord* image);
INT_PTR CALLBACK JpegChromaDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
