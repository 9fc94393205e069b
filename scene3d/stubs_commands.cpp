// Stand-in for the DEM load command until height data lands: nothing is loaded.
int LoadDemCommand(void) { return 1; }
