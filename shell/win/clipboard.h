// The clipboard exchange of images and the TWAIN acquisition through eztw32.dll.
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

extern int32_t PasteCounter;           // numbers the pasted images "Glue_%d"; starts at 1
extern const char* TwainLibraryName;   // "eztw32.dll"; tests point it elsewhere

// Back to the first paste and no TWAIN library loaded (tests).
void ClipboardReset(void);

int AcquireTwainToClipboard(HWND window);
// Why AcquireTwainToClipboard gave nothing: the user cancelled; no source could be opened (no
// TWAIN library, no source manager, or a source that would not open); or the source's picture
// was broken (its header does not fit the block it came in).
enum { TWAIN_CANCELLED = 0, TWAIN_NO_SOURCE = 1, TWAIN_BROKEN_PICTURE = 2 };
int TwainAcquireFailure(void);
int PasteClipboardImage(void);
int SelectTwainSource(HWND window);
// 0 when the clipboard took the image as a bitmap; non-zero when it did not.
int CopyImageToClipboard(ImageRecord* image);
void CopyTextToClipboard(const char* text);   // Win32
