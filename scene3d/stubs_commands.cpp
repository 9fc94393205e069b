// Stand-in for the DEM load command until the DEM reader lands: nothing is loaded, and it
// reports that.
#include <cstdint>

struct ImageRecord;

int LoadDemCommand(void) { return 1; }
