// Stand-ins for the DEM load and RAW triangle commands until 3-D scenes land: nothing is
// loaded or converted, and the conversion reports a failure.
int LoadDemCommand(void) { return 1; }
int ConvertRawTrianglesCommand(void) { return 1; }
