// Stand-ins for the undo levels until the views land: no level can be captured, so nothing
// that depends on one goes ahead, and there are no levels to undo or to drop.
#include "display/undo.h"

#include "shell/log.h"

int16_t UndoLabelOverride;
char UndoLabelText[80];
uint8_t* UndoCopyPixels;

int CaptureUndo(int32_t, int32_t, int32_t, int32_t, ImageRecord*)
{
    UndoLabelOverride = 0;
    LogPrintf("undo not available\n");
    return 1;
}

int UndoImage(ImageRecord*)
{
    return 0;
}

int UndoDropImage(ImageRecord*)
{
    return 0;
}
