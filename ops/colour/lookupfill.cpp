// Filling the channel lookup tables for Contrast, Brightness, Color Fill and the Histogram's
// colour map from these operations' amounts and curves.
#include "ops/colour/lookupfill.h"

#include "core/messages.h"
#include "display/colorutil.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"


static int32_t Clamp255(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

static void Fill(int32_t i, int32_t r, int32_t g, int32_t b, int32_t a)
{
    LookupRed[i] = r;
    LookupGreen[i] = g;
    LookupBlue[i] = b;
    LookupAlpha[i] = a;
}

// The three curves from the grey profile, while the channels are not edited one by one.
static void CurvesFromProfile(void)
{
    for (int32_t i = 0; i < 256; i++) {
        int16_t v = (int16_t)HistogramProfile[(i * 200) / 255];
        ColorMapCurves[2][i] = ColorMapCurves[1][i] = ColorMapCurves[0][i] = v;
    }
}

// The amount is 64 bits: settings files and scripts store any 32-bit value unchecked.
int BuildLookupTables(int32_t kind, int64_t a)
{
    HistogramProfileBuild();
    if (kind < 0 || kind > LOOKUP_COLOR_MAP) return 0;
    if ((kind == LOOKUP_CONTRAST || kind == LOOKUP_BRIGHTNESS) && a == 0) return RefuseUnchanged();
    if (!LookupRed || !LookupGreen || !LookupBlue || !LookupAlpha) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    if (kind == LOOKUP_COLOR_MAP) {
        if (!ColorMapCurves[0] || !ColorMapCurves[1] || !ColorMapCurves[2]) return 1;
        if (!HistogramIndependent && HistogramProfile) CurvesFromProfile();
    }
    for (int32_t i = 0; i < 256; i++) {
        switch (kind) {
        case LOOKUP_CONTRAST: {
            int32_t v = Clamp255((int64_t)(i - 128) * (a + 100) / 100 + 128);
            Fill(i, v, v, v, v);
            break;
        }
        case LOOKUP_BRIGHTNESS: {
            int32_t v = Clamp255((a + 100) * i / 100);
            Fill(i, v, v, v, v);
            break;
        }
        case LOOKUP_FILL:
            Fill(i, FillColor[0], FillColor[1], FillColor[2], i);
            break;
        default:
            Fill(i, ColorMapCurves[0][i], ColorMapCurves[1][i], ColorMapCurves[2][i], i);
            break;
        }
    }
    return 0;
}

int BuildCurrentLookupTables(ImageRecord*, int32_t)
{
    switch (CurrentOpId) {
    case OP_COLOR_FILL: return BuildLookupTables(LOOKUP_FILL, 0);
    case OP_CONTRAST: return BuildLookupTables(LOOKUP_CONTRAST, ContrastAmount);
    case OP_BRIGHTNESS: return BuildLookupTables(LOOKUP_BRIGHTNESS, BrightnessAmount);
    default: return 0;
    }
}
