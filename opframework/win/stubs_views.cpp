// Stand-ins for the operation framework's answers that the views and keys need until it
// lands: no operation uses a brush image, and no view is taken for a warp layer.
#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"

int ViewImageIsWarpLayer(int32_t) { return 0; }
