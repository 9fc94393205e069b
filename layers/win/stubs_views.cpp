// Stand-ins for the layer dialog a view opens and the warp zoom question of key B until
// their windows land: nothing opens, and the zoom question answers "cancelled" (0).
#include "display/viewneighbours.h"
#include "shell/win/keyneighbours.h"

void OpenLayerDialog(HostWindow) {}
float AskWarpZoomFactor(void) { return 0.0f; }
