// Stand-ins for what area selection needs of the execution driver until it lands: no mask is
// made for a run and no operation runs, so selections are built but never applied.
#include <cstdio>

#include "areas/areaneighbours.h"
#include "core/messages.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"

int32_t ApplyOpId;
int32_t OpAlphaMode;

int SetCurrentApplyOperation(int32_t opId)
{
    ApplyOpId = opId;
    return 0;
}

// The views stay blocked while a selection's run is pending; a refused run frees them.
int RunOperationOnView(HostWindow, int32_t)
{
    ViewOperationBusy = 0;
    if (OpIsNotBuilt(CurrentOpId)) {
        char text[160];
        snprintf(text, sizeof text, "%s is not available in this version.", LoadResString(CurrentOpId));
        ShowQuotedNote(text);
        return 2;
    }
    ShowNumberedMessage(11, 0);
    return 1;
}
