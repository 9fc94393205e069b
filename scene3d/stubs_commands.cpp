// Stand-ins for the DEM load and height-field commands until height data lands: nothing is
// loaded or generated, and each reports that.
#include <cstdint>

struct ImageRecord;

int LoadDemCommand(void) { return 1; }
ImageRecord* CreateHeightfield(int32_t) { return nullptr; }
