// Stand-ins for the area selection services the shell calls until the area tools and the
// I-shapes land: no shape is tracked and no shape file can be read or written.
#include <cstdint>

int16_t TrackButtonDown;
int16_t AreaAutoClose;

void InitShapeBuffers(void) {}
void LoadIShapeFile(void) {}
void SaveIShapeFile(void) {}
void FreeShapeBuffers(void) {}
