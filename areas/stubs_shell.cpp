// Stand-ins for the area selection services the shell calls until area selection lands:
// there is no selection, so there is nothing to swap, select, load, save or free.
#include <cstdint>

int16_t TrackButtonDown;
int16_t AreaAutoFill;
int16_t AreaAutoClose;

void InitShapeBuffers(void) {}
void SwapWithPreviousMask(void) {}
void AreaSelectAll(void) {}
int LoadAreaSelectionDialog(void) { return 1; }
int SaveAreaSelectionDialog(void) { return 1; }
void LoadIShapeFile(void) {}
void SaveIShapeFile(void) {}
void FreeMaskAndImageStacks(void) {}
void FreeAreaPointLists(void) {}
void FreeSplinePoints(void) {}
void FreeShapeBuffers(void) {}
void FreeFeatherKernel(void) {}
void FreeEarlyAlphaMask(void) {}
