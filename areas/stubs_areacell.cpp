// Stand-in for storing the selection in a time-line cell until the area tools land: no cell
// can take it, so the user hears that the position is lost.
#include "areas/areaobject.h"

#include "core/messages.h"

void ReplaceCellAreaObject(int32_t)
{
    ShowNumberedMessage(81, 0);
}
