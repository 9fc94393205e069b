// The three colour map curves that the Histogram operation edits and applies: identity at
// start-up, one signed 16-bit output per input value.
#include "ops/colour/colormap.h"

#include "core/memory.h"
#include "opframework/ophost.h"

int16_t* ColorMapCurves[3];

int ColorMapCurvesAlloc(void)
{
    static const char* const Names[3] = {"rmap", "gmap", "bmap"};
    for (int c = 0; c < 3; c++) {
        if (ColorMapCurves[c]) continue;
        ColorMapCurves[c] = (int16_t*)MemAlloc(256 * sizeof(int16_t), Names[c]);
        if (!ColorMapCurves[c]) return 1;
        for (int16_t v = 0; v < 256; v++) ColorMapCurves[c][v] = v;
    }
    return 0;
}

void ColorMapCurvesFree(void)
{
    for (int16_t*& curve : ColorMapCurves) {
        if (curve) MemFree(curve);
        curve = nullptr;
    }
}

void ColorMapRedraw(void)
{
    OpHost.ColorMapRepaint();
}
