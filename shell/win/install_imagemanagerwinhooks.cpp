// The program's entries in the image manager's Win32 hook table: the clipboard and printing.
#include <windows.h>

#include "imagemanager/win/imhooks.h"
#include "shell/win/clipboard.h"
#include "shell/win/printing.h"
#include "shell/win/shellwin.h"

void ImageManagerWinHooksInstall(void)
{
    ImageManagerWinHooks.CopyImageToClipboard = CopyImageToClipboard;
    ImageManagerWinHooks.CopyTextToClipboard = CopyTextToClipboard;
    ImageManagerWinHooks.PrintImage = PrintImage;
}
