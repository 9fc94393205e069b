// The Win32 part of the load commands: after a load the operation panel is filled again when
// the current operation shows what was loaded (its new size, its source or its brush).
#include <windows.h>

#include "display/win/viewwin.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "services/opids.h"


void LoadCommandsRefreshPanel(int32_t purpose)
{
    if (!OpPanelWindow) return;
    int resize = CurrentOpId == OP_ENLARGE || CurrentOpId == OP_REDUCE;
    int shows = 0;
    if (purpose == LOAD_AS_SOURCE)
        shows = OpNeedsSource(CurrentOpId) || resize;
    else if (purpose == LOAD_AS_BRUSH)
        shows = OpNeedsBrush(CurrentOpId);
    else
        shows = resize || CurrentOpId == OP_APPLY_CANVAS;
    if (shows) FillOpPanel();
}
