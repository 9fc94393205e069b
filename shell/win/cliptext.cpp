// Plain text onto the clipboard, for the commands that copy a name, a path or a colour.
#include <windows.h>

#include <cstring>

#include "shell/win/clipboard.h"
#include "shell/win/shellwin.h"

void CopyTextToClipboard(const char* text)
{
    if (!text || !text[0]) return;
    size_t size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return;
    char* copy = (char*)GlobalLock(block);
    if (!copy) {
        GlobalFree(block);
        return;
    }
    memcpy(copy, text, size);
    GlobalUnlock(block);
    if (!OpenClipboardWaiting(FrameWindow)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the block once it is set.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}
