// Default entries of the image manager's Win32 hook table: the clipboard never takes the
// image (so a cut keeps the file) and nothing is printed.
#include "imagemanager/win/imhooks.h"

ImageManagerWinHookTable ImageManagerWinHooks;

static int NoImageCopy(ImageRecord*)
{
    return 1;
}

static void NoTextCopy(const char*) {}

static void NoPrint(ImageRecord*, HWND) {}

void ImageManagerWinHooksReset(void)
{
    ImageManagerWinHooks.CopyImageToClipboard = NoImageCopy;
    ImageManagerWinHooks.CopyTextToClipboard = NoTextCopy;
    ImageManagerWinHooks.PrintImage = NoPrint;
}

// The table is usable before anything calls ImageManagerWinHooksReset.
static struct ImageManagerWinHooksInit {
    ImageManagerWinHooksInit() { ImageManagerWinHooksReset(); }
} imageManagerWinHooksInit;
