// Screen capture's Win32 side: the "CaptureDlg" dialog and the screen-to-image steps.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

INT_PTR CALLBACK CaptureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A display bitmap of the part of the screen (clipped to it); null for an empty rectangle.
HBITMAP CaptureScreenBitmap(RECT area);
// A new opaque image "Capture_n" of the bitmap, its depth that of the display; null on failure.
ImageRecord* BitmapToImage(HBITMAP bitmap);
HPALETTE CreateSystemPalette(void);
int32_t SystemPaletteSize(HDC dc);

int CaptureCommand(void);
int CaptureScreen(void);
