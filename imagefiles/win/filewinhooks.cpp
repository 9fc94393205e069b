// The default entry of the image files' Win32 hook table: no render runs and the time line
// is closed, so the frame question goes to the dialog.
#include "imagefiles/win/filewinhooks.h"

#include "imagefiles/selectframe.h"

ImageFileWinHookTable ImageFileWinHooks;

static void NoTimeLine(SelectFrameFacts* facts)
{
    facts->Generating = 0;
    facts->CellVideoFrame = 0;
    facts->TimeLineOpen = 0;
}

void ImageFileWinHooksReset(void)
{
    ImageFileWinHooks.TimeLineFacts = NoTimeLine;
}

// The table is usable before anything calls ImageFileWinHooksReset.
static struct ImageFileWinHooksInit {
    ImageFileWinHooksInit() { ImageFileWinHooksReset(); }
} imageFileWinHooksInit;
