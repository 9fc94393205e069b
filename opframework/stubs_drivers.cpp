// Stand-ins for the apply drivers, the geometry engine and the lookup tables until they land:
// nothing is applied and no table exists.
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"

// Supplies the globals and entry points that callers of the apply drivers, the geometry engine and
// the lookup tables link against. The functions that return int give 1 whatever they are passed,
// the void ones do nothing, and NegateMapPixel returns its argument unchanged. None of them reads
// or sets the globals defined here.
int32_t GenerationCount;
int32_t CurrentGeneration;
int32_t GeometryOutside;
int32_t GeometryInsertAlpha;
// Null from program start, since static storage is zeroed, and BuildLookupTables leaves all four
// that way.
int32_t* LookupRed;
int32_t* LookupGreen;
int32_t* LookupBlue;
int32_t* LookupAlpha;

int ApplyWholeImage(HostWindow, int32_t) { return 1; }
int ApplyAnalysis(HostWindow, int32_t) { return 1; }
int ApplyPerPixel(HostWindow, int32_t) { return 1; }
int ApplyColorFunction(HostWindow, int32_t) { return 1; }
int ApplyColorFunctionAt(HostWindow, int32_t) { return 1; }
int ApplyPerPixelAt(HostWindow, int32_t) { return 1; }
int ApplyGenerations(HostWindow, int32_t) { return 1; }
int ApplyGeometry(HostWindow, int32_t) { return 1; }
int EnsureSelectionMask(int32_t, int32_t) { return 1; }
void ReleaseSelectionMask(void) {}
void GeometrySamplePixel(uint8_t*, int32_t, int32_t, int32_t) {}
void GeometryMapPixel(uint8_t*, int32_t, int32_t, int32_t) {}
uint32_t NegateMapPixel(uint32_t pixel) { return pixel; }
int BuildLookupTables(int32_t, int64_t) { return 1; }
int BuildCurrentLookupTables(ImageRecord*, int32_t) { return 1; }
void LookupTablePixel(uint8_t*, int32_t) {}
