// The program's entries in the image files' Win32 hook table: what the frame question asks of
// the time line.
#include <windows.h>

#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/win/filewinhooks.h"
#include "services/generationstate.h"
#include "shell/win/shellwin.h"

// What the time line tells the frame question of the image files.
static void TimeLineFacts(SelectFrameFacts* facts)
{
    facts->Generating = SequenceGenerating != 0;
    facts->CellVideoFrame = facts->Generating ? TimeLineCellVideoFrame() : 0;
    facts->TimeLineOpen = TimeLineShown != 0;
}

void ImageFileWinHooksInstall(void)
{
    ImageFileWinHooks.TimeLineFacts = TimeLineFacts;
}
