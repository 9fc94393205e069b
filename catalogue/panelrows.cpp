// The bindings of each operation's bars and boxes to its variables, and the numbers the
// panels of Histogram, Enlarge, Reduce, Remap, Perspective and the Attrib group compute. No
// window is touched here.
#include "catalogue/panelrows.h"

#include <cstring>

#include "areas/areasettings.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "services/opids.h"

int32_t PerspectiveHoldRatio = 1;
int32_t HistogramMarkerLow;
int32_t HistogramMarkerHigh = 255;
int32_t PanelOpIndex;
int32_t PanelDpiPair[2];

void PanelLogicReset(void)
{
    PerspectiveHoldRatio = 1;
    HistogramMarkerLow = 0;
    HistogramMarkerHigh = 255;
    PanelOpIndex = 0;
    PanelDpiPair[0] = PanelDpiPair[1] = 0;
}

// op, bar, edit, parameter id, min, max, flags, value
const PanelSliderRow PanelSliderTable[] = {
    {OP_ASTERIZE,     6204, 6206, 10100, 0, 0, 0, nullptr},  // Arm Red
    {OP_ASTERIZE,     6212, 6214, 10110, 0, 0, 0, nullptr},  // Arm Green
    {OP_ASTERIZE,     6220, 6222, 10120, 0, 0, 0, nullptr},  // Arm Blue
    {OP_ASTERIZE,     6228, 6230, 10130, 0, 0, 0, nullptr},  // Center Saturation
    {OP_ASTERIZE,     6236, 6238, 10140, 0, 0, 0, nullptr},  // Arm Width
    {OP_ASTERIZE,     6244, 6246, 10150, 0, 0, 0, nullptr},  // Rotation
    {OP_ASTERIZE,     6252, 6254, 10160, 0, 0, 0, nullptr},  // Number of Arms
    {OP_ANNULAR,      6204, 6206, 10210, 0, 0, 0, nullptr},  // Red
    {OP_ANNULAR,      6212, 6214, 10220, 0, 0, 0, nullptr},  // Green
    {OP_ANNULAR,      6220, 6222, 10230, 0, 0, 0, nullptr},  // Blue
    {OP_ANNULAR,      6228, 6230, 10240, 0, 0, 0, nullptr},  // Saturation
    {OP_REFRACT,      6032, 6033, 10310, 0, 0, 0, nullptr},  // Rotation
    {OP_SHINE,        6012, 6013, 10410, 0, 0, 0, nullptr},  // Width
    {OP_SHINE,        6022, 6023, 10420, 0, 0, 0, nullptr},  // Height
    {OP_SHINE,        6032, 6033, 10430, 0, 0, 0, nullptr},  // Amount
    {OP_SHINE,        6044, 6046, 10440, 0, 0, 0, nullptr},  // Threshold
    {OP_KALEIDOSCOPE, 6012, 6013, 12440, 0, 0, 0, nullptr},  // Mirror
    {OP_KALEIDOSCOPE, 6032, 6033, 12460, 0, 0, 0, nullptr},  // Rotation
    {OP_MIRROR,       6012, 6013, 12480, 0, 0, 0, nullptr},  // Mirror Angle
    {OP_MOTION_BLUR,  6012, 6013, 10510, 0, 0, 0, nullptr},  // Length
    {OP_MOTION_BLUR,  6022, 6023, 10520, 0, 360, PANEL_ROW_RANGE, nullptr},  // Direction
    {OP_MOTION_BLUR,  6032, 6033, 10530, 0, 0, 0, nullptr},  // Amount
    {OP_SPIRAL_BLUR,  6012, 6013, 10610, 0, 0, 0, nullptr},  // Length
    {OP_SPIRAL_BLUR,  6022, 6023, 10620, 0, 0, 0, nullptr},  // Direction
    {OP_SPIRAL_BLUR,  6032, 6033, 10630, 0, 0, 0, nullptr},  // Amount
    {OP_EXPLODE,      6012, 6013, 10710, 0, 0, 0, nullptr},  // Length
    {OP_EXPLODE,      6022, 6023, 10720, 0, 0, 0, nullptr},  // Amount
    {OP_SURFACE_WARP, 6012, 6013, 15340, 0, 0, 0, nullptr},  // Direction
    {OP_SURFACE_WARP, 6022, 6023, 15350, 0, 0, 0, nullptr},  // Amount
    {OP_SURFACE_WARP, 6032, 6033, 15360, 0, 0, 0, nullptr},  // Mid Level
    {OP_SURFACE_WARP, 6044, 6046, 15370, 0, 0, 0, nullptr},  // Shading
    {OP_TURBULENCE,   6012, 6013, 15280, 0, 0, 0, nullptr},  // Whorls
    {OP_TURBULENCE,   6022, 6023, 15290, 0, 0, 0, nullptr},  // Swirliness
    {OP_TURBULENCE,   6032, 6033, 15320, 0, 0, 0, nullptr},  // Movement
    {OP_DOME,         6032, 6033, 10810, 0, 0, 0, nullptr},  // Distortion
    {OP_CARICATURE,   6032, 6033, 10910, 0, 0, 0, nullptr},  // Distortion
    {OP_SWIRL,        6032, 6033, 11010, 0, 0, 0, nullptr},  // Angle
    {OP_WAVES,        6012, 6013, 11110, 0, 0, 0, nullptr},  // X Length
    {OP_WAVES,        6022, 6023, 11120, 0, 0, 0, nullptr},  // X Front
    {OP_WAVES,        6032, 6033, 11130, 0, 0, 0, nullptr},  // X Side
    {OP_WAVES,        6091, 6092, 11180, 0, 0, 0, nullptr},  // X Phase
    {OP_WAVES,        6044, 6046, 11140, 0, 0, 0, nullptr},  // Y Length
    {OP_WAVES,        6054, 6056, 11150, 0, 0, 0, nullptr},  // Y Front
    {OP_WAVES,        6064, 6066, 11160, 0, 0, 0, nullptr},  // Y Side
    {OP_WAVES,        6112, 6113, 11190, 0, 0, 0, nullptr},  // Y Phase
    {OP_WAVES,        6074, 6075, 11170, 0, 0, 0, nullptr},  // Shading
    {OP_RADIAL_WAVE,  6012, 6013, 11210, 0, 0, 0, nullptr},  // Distortion
    {OP_RADIAL_WAVE,  6022, 6023, 11220, 0, 0, 0, nullptr},  // Length
    {OP_RADIAL_WAVE,  6032, 6033, 11230, 0, 0, 0, nullptr},  // Half-waves
    {OP_RADIAL_WAVE,  6044, 6046, 11240, 0, 0, 0, nullptr},  // Radius
    {OP_RADIAL_WAVE,  6054, 6056, 11250, 0, 0, 0, nullptr},  // Phase
    {OP_RADIAL_WAVE,  6064, 6066, 11260, 0, 0, 0, nullptr},  // Shading
    {OP_PERSPECTIVE,  6012, 6013, 11310, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Rot
    {OP_PERSPECTIVE,  6022, 6023, 11320, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Rot
    {OP_PERSPECTIVE,  6032, 6033, 11330, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Rot
    {OP_PERSPECTIVE,  6044, 6046, 11340, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Dist
    {OP_PERSPECTIVE,  6054, 6056, 11350, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Dist
    {OP_PERSPECTIVE,  6064, 6066, 11360, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Dist
    {OP_PERSPECTIVE,  6074, 6075, 11370, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Mag
    {OP_PERSPECTIVE,  6081, 6082, 11380, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Mag
    {OP_ROTATE,       6012, 6013, 11410, 0, 0, 0, nullptr},  // Angle
    {OP_3_D_NET,      6204, 6206, 11510, 0, 0, 0, nullptr},  // Red
    {OP_3_D_NET,      6212, 6214, 11520, 0, 0, 0, nullptr},  // Green
    {OP_3_D_NET,      6220, 6222, 11530, 0, 0, 0, nullptr},  // Blue
    {OP_3_D_NET,      6012, 6013, 11540, 0, 0, 0, nullptr},  // X Spacing
    {OP_3_D_NET,      6022, 6023, 11550, 0, 0, 0, nullptr},  // Y Spacing
    {OP_3_D_NET,      6032, 6033, 11560, 0, 0, 0, nullptr},  // X movement
    {OP_3_D_NET,      6044, 6046, 11570, 0, 0, 0, nullptr},  // Y movement
    {OP_3_D_NET,      6054, 6056, 11580, 0, 0, 0, nullptr},  // Line Width
    {OP_RANDOM_TILE,  6204, 6206, 11610, 0, 0, 0, nullptr},  // Red
    {OP_RANDOM_TILE,  6212, 6214, 11620, 0, 0, 0, nullptr},  // Green
    {OP_RANDOM_TILE,  6220, 6222, 11630, 0, 0, 0, nullptr},  // Blue
    {OP_RANDOM_TILE,  6012, 6013, 11640, 0, 0, 0, nullptr},  // Width
    {OP_RANDOM_TILE,  6022, 6023, 11650, 0, 0, 0, nullptr},  // Height
    {OP_RANDOM_TILE,  6032, 6033, 11660, 0, 0, 0, nullptr},  // X movement
    {OP_RANDOM_TILE,  6044, 6046, 11670, 0, 0, 0, nullptr},  // Y movement
    {OP_RANDOM_TILE,  6054, 6056, 11680, 0, 0, 0, nullptr},  // Amount
    {OP_RANDOM_TILE,  6064, 6066, 11690, 0, 0, 0, nullptr},  // Border
    {OP_PIXELIZE,     6204, 6206, 11710, 0, 0, 0, nullptr},  // Red
    {OP_PIXELIZE,     6212, 6214, 11720, 0, 0, 0, nullptr},  // Green
    {OP_PIXELIZE,     6220, 6222, 11730, 0, 0, 0, nullptr},  // Blue
    {OP_PIXELIZE,     6012, 6013, 11740, 0, 0, 0, nullptr},  // X size
    {OP_PIXELIZE,     6022, 6023, 11750, 0, 0, 0, nullptr},  // Y size
    {OP_PIXELIZE,     6032, 6033, 11760, 0, 0, 0, nullptr},  // Width
    {OP_CELLULAR,     6204, 6206, 11810, 0, 0, 0, nullptr},  // Red
    {OP_CELLULAR,     6212, 6214, 11820, 0, 0, 0, nullptr},  // Green
    {OP_CELLULAR,     6220, 6222, 11830, 0, 0, 0, nullptr},  // Blue
    {OP_CELLULAR,     6032, 6033, 11860, 0, 0, 0, nullptr},  // Width
    {OP_CELLULAR,     6044, 6046, 11870, 0, 0, 0, nullptr},  // Height
    {OP_CELLULAR,     6054, 6056, 11880, 0, 0, 0, nullptr},  // Edge Fade In
    {OP_LINED,        6012, 6013, 11910, 0, 0, 0, nullptr},  // Red
    {OP_LINED,        6022, 6023, 11920, 0, 0, 0, nullptr},  // Green
    {OP_LINED,        6032, 6033, 11930, 0, 0, 0, nullptr},  // Blue
    {OP_LINED,        6054, 6056, 11950, 0, 0, 0, nullptr},  // Background Red
    {OP_LINED,        6064, 6066, 11960, 0, 0, 0, nullptr},  // Background Green
    {OP_LINED,        6074, 6075, 11970, 0, 0, 0, nullptr},  // Background Blue
    {OP_LINED,        6081, 6082, 11980, 0, 0, 0, nullptr},  // Height
    {OP_LINEAR_FILL,  6012, 6013, 12010, 0, 0, 0, nullptr},  // Angle
    {OP_LINEAR_FILL,  6022, 6023, 12020, 0, 0, 0, nullptr},  // Cycle
    {OP_CONCENTRIC,   6012, 6013, 15010, 0, 0, 0, nullptr},  // Cycle
    {OP_CONCENTRIC,   6022, 6023, 15020, 0, 0, 0, nullptr},  // X Bias
    {OP_CONCENTRIC,   6032, 6033, 15030, 0, 0, 0, nullptr},  // Y Bias
    {OP_RADIATING,    6012, 6013, 15110, 0, 0, 0, nullptr},  // Cycle
    {OP_RADIATING,    6022, 6023, 15120, 0, 0, 0, nullptr},  // X Bias
    {OP_RADIATING,    6032, 6033, 15130, 0, 0, 0, nullptr},  // Y Bias
    {OP_OUTLINE,      6012, 6013, 15210, 0, 0, 0, nullptr},  // Width
    {OP_OUTLINE,      6022, 6023, 15220, 0, 0, 0, nullptr},  // Generations
    {OP_OUTLINE,      6032, 6033, 15230, 0, 0, 0, nullptr},  // Cycle
    {OP_RELIEF,       6032, 6033, 15310, 0, 0, 0, nullptr},  // Multiply
    {OP_DITHER,       6012, 6013, 12110, 0, 0, 0, nullptr},  // X spacing
    {OP_DITHER,       6022, 6023, 12120, 0, 0, 0, nullptr},  // Y spacing
    {OP_DITHER,       6032, 6033, 12130, 0, 0, 0, nullptr},  // Amount
    {OP_DITHER,       6054, 6056, 12160, 0, 0, 0, nullptr},  // Seed
    {OP_ELEVATIONS,   6012, 6013, 12210, 0, 0, 0, nullptr},  // Sea Level
    {OP_ELEVATIONS,   6022, 6023, 12220, 0, 0, 0, nullptr},  // Shading
    {OP_SHARPEN,      6012, 6013, 12310, 0, 0, 0, nullptr},  // Amount
    {OP_SHARPEN,      6022, 6023, 12320, 0, 0, 0, nullptr},  // Radius /10
    {OP_BLUR,         6032, 6033, 12410, 0, 0, 0, nullptr},  // Radius /10
    {OP_REMOVE,       6032, 6033, 12510, 0, 0, 0, nullptr},  // Amount
    {OP_SHAVE,        6012, 6013, 12610, 0, 0, 0, nullptr},  // Severity
    {OP_APPLY_CANVAS, 6012, 6013, 12710, 0, 0, 0, nullptr},  // Radius /10
    {OP_APPLY_CANVAS, 6022, 6023, 12720, 0, 0, 0, nullptr},  // Amount
    {OP_APPLY_CANVAS, 6064, 6066, 12740, 0, 0, 0, nullptr},  // Transparency
    {OP_APPLY_CANVAS, 6074, 6075, 12750, 0, 100, PANEL_ROW_RANGE, nullptr},  // Emboss
    {OP_CONTOUR,      6012, 6013, 12770, 0, 0, 0, nullptr},  // Red
    {OP_CONTOUR,      6022, 6023, 12780, 0, 0, 0, nullptr},  // Green
    {OP_CONTOUR,      6032, 6033, 12790, 0, 0, 0, nullptr},  // Blue
    {OP_CONTOUR,      6054, 6056, 12840, 0, 0, 0, nullptr},  // Red backgound
    {OP_CONTOUR,      6064, 6066, 12850, 0, 0, 0, nullptr},  // Green background
    {OP_CONTOUR,      6074, 6075, 12860, 0, 0, 0, nullptr},  // Blue background
    {OP_CONTOUR,      6081, 6082, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
    {OP_DERIVATIVE,   6012, 6013, 12810, 0, 0, 0, nullptr},  // Multiply
    {OP_VARIANCE,     6012, 6013, 12910, 1, 10, PANEL_ROW_RANGE, nullptr},  // Radius
    {OP_VARIANCE,     6022, 6023, 12930, 0, 0, 0, nullptr},  // Multiply
    {OP_GOUACHE,      6032, 6033, 12420, 0, 0, 0, nullptr},  // Radius
    {OP_GOUACHE,      6044, 6046, 12430, 0, 0, 0, nullptr},  // Intensity
    {OP_ENLARGE,      6012, 6013, 13510, 0, 0, 0, nullptr},  // X Size
    {OP_ENLARGE,      6022, 6023, 13520, 0, 0, 0, nullptr},  // Y Size
    {OP_REDUCE,       6012, 6013, 13610, 0, 0, 0, nullptr},  // X Size
    {OP_REDUCE,       6022, 6023, 13620, 0, 0, 0, nullptr},  // Y Size
    {OP_KEY_IN,       6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {OP_KEY_IN,       6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {OP_KEY_IN,       6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
    {OP_CONTRAST,     0, 6033, 14110, 0, 0, 0, nullptr},  // Amount
    {OP_BRIGHTNESS,   0, 6033, 14210, 0, 0, 0, nullptr},  // Amount
    {OP_GAMMA,        0, 6033, 14310, 0, 0, 0, nullptr},  // Amount
    {OP_BALANCE,      6012, 6013, 14420, 0, 0, 0, nullptr},  // Red
    {OP_BALANCE,      6022, 6023, 14430, 0, 0, 0, nullptr},  // Green
    {OP_BALANCE,      6032, 6033, 14440, 0, 0, 0, nullptr},  // Blue
    {OP_HISTOGRAM,    6032, 6033, 0, -100, 100, PANEL_ROW_RANGE, &HistogramBrightness},  // Brightness
    {OP_HISTOGRAM,    6044, 6046, 0, -100, 100, PANEL_ROW_RANGE, &HistogramContrast},  // Contrast
    {OP_SAMPLE,       6204, 6206, 0, 0, 255, 1, &SampleColor[0]},  // Red
    {OP_SAMPLE,       6212, 6214, 0, 0, 255, 1, &SampleColor[1]},  // Green
    {OP_SAMPLE,       6220, 6222, 0, 0, 255, 1, &SampleColor[2]},  // Blue
    {OP_SAMPLE,       6012, 6013, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[0]},  // R-range
    {OP_SAMPLE,       6022, 6023, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[1]},  // G-range
    {OP_SAMPLE,       6032, 6033, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[2]},  // B-range
    {OP_COLORIZE,     6012, 6013, 14010, 0, 0, 0, nullptr},  // Hue
    {OP_COLORIZE,     6022, 6023, 14020, 0, 0, 0, nullptr},  // Saturation
    {OP_COLORIZE,     6032, 6033, 0, 0, 100, PANEL_ROW_RANGE, &ColorizeLuminance},  // Luminance
    {OP_REMAP,        6011, 0, 0, 0, 0, PANEL_ROW_REMAP_STRIP, &RemapFirstShown},  // first shown entry
    {OP_REMAP,        6033, 6032, 0, 1, 1024, PANEL_ROW_RANGE, (int32_t*)&RemapFromPalette.Count},  // Palette Size
    {OP_REMAP,        6022, 6023, 15640, 0, 0, 0, nullptr},  // Nearness
    {OP_REMAP,        6026, 6027, 17141, 0, 0, 0, nullptr},  // Offset
    {OP_KEY_TO_ALPHA, 6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {OP_KEY_TO_ALPHA, 6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {OP_KEY_TO_ALPHA, 6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
    {OP_HARDEN_ALPHA, 6012, 6013, 14630, 0, 0, 0, nullptr},  // Threshold
    {OP_HARDEN_ALPHA, 6022, 6023, 14640, 0, 0, 0, nullptr},  // Amount
    {OP_SOFTEN_ALPHA, 6012, 6013, 14670, 0, 0, 0, nullptr},  // Radius
    {OP_SHAVE_ALPHA,  6032, 6033, 14680, 0, 0, 0, nullptr},  // Bump Size
    {OP_LIGHTNING,    6012, 6013, 15650, 0, 0, 0, nullptr},  // Width
    {OP_LIGHTNING,    6022, 6023, 15660, 0, 0, 0, nullptr},  // Direction
    {OP_LIGHTNING,    6032, 6033, 15670, 0, 0, 0, nullptr},  // Branching
    {OP_LIGHTNING,    6054, 6056, 15690, 0, 0, 0, nullptr},  // Zagging
    {OP_LIGHTNING,    6064, 6066, 15700, 0, 0, 0, nullptr},  // Red
    {OP_LIGHTNING,    6081, 6082, 15710, 0, 0, 0, nullptr},  // Green
    {OP_LIGHTNING,    6091, 6092, 15720, 0, 0, 0, nullptr},  // Blue
    {OP_LIGHTNING,    6112, 6113, 15730, 0, 0, 0, nullptr},  // Saturation
    {OP_LIGHTNING,    6122, 6123, 15740, 0, 0, 0, nullptr},  // Glow
    {OP_LIGHTNING,    6132, 6133, 15590, 0, 0, 0, nullptr},  // Taper
    {OP_AURA,         6012, 6013, 15750, 0, 0, 0, nullptr},  // Width
    {OP_AURA,         6022, 6023, 15760, 0, 0, 0, nullptr},  // Connect
    {OP_AURA,         6032, 6033, 15900, 0, 0, 0, nullptr},  // Radiate
    {OP_AURA,         6054, 6056, 15780, 0, 0, 0, nullptr},  // Spokes
    {OP_AURA,         6064, 6066, 15790, 0, 0, 0, nullptr},  // Spoke Var
    {OP_AURA,         6081, 6082, 15800, 0, 0, 0, nullptr},  // Rings
    {OP_AURA,         6091, 6092, 15810, 0, 0, 0, nullptr},  // Ring Var
    {OP_AURA,         6112, 6113, 15820, 0, 0, 0, nullptr},  // Inner Fade
    {OP_AURA,         6122, 6123, 15860, 0, 0, 0, nullptr},  // Outer Fade
    {OP_FIRE,         6012, 6013, 15910, 0, 0, 0, nullptr},  // Length
    {OP_FIRE,         6022, 6023, 15920, 0, 0, 0, nullptr},  // Direction
    {OP_FIRE,         6032, 6033, 15930, 0, 0, 0, nullptr},  // Propagate
    {OP_FIRE,         6091, 6092, 15990, 0, 0, 0, nullptr},  // Lat Structure
    {OP_FIRE,         6112, 6113, 16000, 0, 0, 0, nullptr},  // Lat Turb
    {OP_FIRE,         6122, 6123, 16010, 0, 0, 0, nullptr},  // Long Structure
    {OP_FIRE,         6132, 6133, 16020, 0, 0, 0, nullptr},  // Long Turb
    {OP_FIRE,         6142, 6143, 16030, 0, 0, 0, nullptr},  // Wobbles
    {OP_FIRE,         6152, 6153, 16040, 0, 0, 0, nullptr},  // Wobble Amount
    {OP_FIRE,         6162, 6163, 16050, 0, 0, 0, nullptr},  // Distortion
    {OP_EXTEND,       6012, 6013, 17110, 1, 9999, PANEL_ROW_RANGE, nullptr},  // Amount
    {OP_ROLL,         6012, 6013, 17153, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll X
    {OP_ROLL,         6022, 6023, 17154, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll Y
    {OP_LANDSCAPE,    6032, 6033, 13351, 0, 0, 0, nullptr},  // Y Rotation
    {OP_LANDSCAPE,    6044, 6046, 13352, 0, 0, 0, nullptr},  // X Rotation
    {OP_LANDSCAPE,    6054, 6056, 13353, 0, 0, 0, nullptr},  // Z Rotation
    {OP_LANDSCAPE,    6064, 6066, 13354, 0, 0, 0, nullptr},  // Elevation
    {OP_LANDSCAPE,    6074, 6075, 13355, 0, 0, 0, nullptr},  // Mixture
    {OP_LANDSCAPE,    6081, 6082, 13370, 0, 0, 0, nullptr},  // Cliff Threshold
    {OP_LANDSCAPE,    6091, 6092, 13356, 0, 0, 0, nullptr},  // Land XS
    {OP_LANDSCAPE,    6112, 6113, 13357, 0, 0, 0, nullptr},  // Land YS
    {OP_LANDSCAPE,    6122, 6123, 13358, 0, 0, 0, nullptr},  // Land ZS
    {OP_LANDSCAPE,    6132, 6133, 13359, 0, 0, 0, nullptr},  // Grid Scale
    {OP_LANDSCAPE,    6142, 6143, 13360, 0, 0, 0, nullptr},  // Land Ambient Lighting
    {OP_LANDSCAPE,    6152, 6153, 13363, 0, 0, 0, nullptr},  // Light X Rot
    {OP_LANDSCAPE,    6162, 6163, 13362, 0, 0, 0, nullptr},  // Light Y Rot
    {OP_LANDSCAPE,    6172, 6173, 13364, 0, 0, 0, nullptr},  // Light Z Rot
    {OP_LANDSCAPE,    6182, 6183, 13366, 0, 0, 0, nullptr},  // Z Delta
    {OP_LANDSCAPE,    6188, 6189, 13371, 0, 100, PANEL_ROW_RANGE, nullptr},  // Texture Depth
    {OP_LANDSCAPE,    6191, 6192, 13369, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
    {OP_LANDSCAPE,    6197, 6194, 13374, 0, 0, 0, nullptr},  // Haze Level
    {OP_LANDSCAPE,    6201, 6199, 13375, 0, 0, 0, nullptr},  // Sky Reflection
    {OP_LANDSCAPE,    6205, 6203, 13376, 0, 0, 0, nullptr},  // Camera Depth
    {OP_LANDSCAPE,    6209, 6207, 13377, 0, 0, 0, nullptr},  // Fog Linearity
    {OP_EXFOLIATION,  6012, 6013, 17134, 0, 0, 0, nullptr},  // Thermal Stress
    {OP_EXFOLIATION,  6022, 6023, 17135, 0, 0, 0, nullptr},  // Angle Of Rill
    {OP_CRATER,       6012, 6013, 17136, 0, 0, 0, nullptr},  // Impact
    {OP_CRATER,       6022, 6023, 17137, 0, 0, 0, nullptr},  // Variance
    {OP_CRATER,       6032, 6033, 17138, 0, 0, 0, nullptr},  // Random Seed
    {OP_CRATER,       6054, 6056, 17139, 0, 0, 0, nullptr},  // Leveling
    {OP_CRATER,       6064, 6066, 0, 0, 100, PANEL_ROW_RANGE, &CraterBurrowing},  // Burrowing
    {OP_FLAT_MAP,     6081, 6082, 13372, 0, 0, 0, nullptr},  // Steepness
    {OP_FLAT_MAP,     6191, 6192, 13373, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
    {OP_OIL_PAINTING, 6032, 6033, 12560, 1, 100, PANEL_ROW_RANGE, nullptr},  // Oil Layers
    {OP_BLUE_PRINT,   6032, 6033, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
    {OP_GLARE,        6022, 6023, 12540, 0, 0, 0, nullptr},  // Glare Amount
    {OP_ADD_TEXTURE,  6022, 6023, 12520, 0, 0, 0, nullptr},  // Intensity
    {OP_ADJUST_HUE,   6032, 6033, 10470, 0, 0, 0, nullptr},  // Hue Adjust
    {OP_SATURATION,   6032, 6033, 10480, 0, 0, 0, nullptr},  // Saturation Adjust
    {OP_ADJUST_VALUE, 6032, 6033, 10490, 0, 0, 0, nullptr},  // Value Change%:
    {OP_FILM_GRAIN,   6012, 6013, 17020, 0, 0, 0, nullptr},  // Grain Width
    {OP_FILM_GRAIN,   6022, 6023, 17030, 0, 0, 0, nullptr},  // Grain Height
    {OP_FILM_GRAIN,   6032, 6033, 17040, 0, 0, 0, nullptr},  // Intensity
    {OP_FILM_GRAIN,   6054, 6056, 17050, 0, 0, 0, nullptr},  // Seed Value
    {OP_ENTRAINMENT,  6012, 6013, 17130, 0, 0, 0, nullptr},  // Amount of Rain
    {OP_ENTRAINMENT,  6022, 6023, 17132, 0, 0, 0, nullptr},  // Sea Level
    {OP_ENTRAINMENT,  6032, 6033, 17131, 0, 0, 0, nullptr},  // Amount of Erosion
    {OP_ENTRAINMENT,  6044, 6046, 17133, 0, 0, 0, nullptr},  // Sediment Deposition
};
const int32_t PanelSliderRowCount = (int32_t)(sizeof PanelSliderTable / sizeof PanelSliderTable[0]);

// A row made concrete: its variable and range now.
static int Resolve(const PanelSliderRow& row, PanelBinding* out)
{
    *out = PanelBinding{};
    out->Bar = row.Bar;
    out->Edit = row.Edit;
    if (row.Value) {
        out->Value = row.Value;
        out->Min = row.Min;
        out->Max = row.Max;
        if (row.Flags & PANEL_ROW_REMAP_STRIP) out->Max = NonZeroDivisor((int32_t)RemapFromPalette.Count - 1);
        return 0;
    }
    void* value = nullptr;
    int32_t lo = 0, hi = 0;
    if (!OpTable || FindParamSliderRange(FindOpIndex(row.OpId), row.ParamId, &value, &lo, &hi) != 0) return 1;
    out->Value = (int32_t*)value;
    out->Min = (row.Flags & PANEL_ROW_RANGE) ? row.Min : lo;
    out->Max = (row.Flags & PANEL_ROW_RANGE) ? row.Max : hi;
    return out->Value ? 0 : 1;
}

int PanelFindSlider(int32_t opId, int32_t bar, PanelBinding* out)
{
    *out = PanelBinding{};
    for (int32_t i = 0; i < PanelSliderRowCount; i++) {
        const PanelSliderRow& row = PanelSliderTable[i];
        if (row.OpId != opId || (row.Bar != 0 && row.Bar != bar)) continue;
        int rc = Resolve(row, out);
        if (row.Bar == 0) out->Bar = bar;
        return rc;
    }
    return 1;
}

// Boxes bound to a seed without a spin bar.
static const struct {
    int32_t OpId, Edit, Min, Max;
    int32_t* Value;
} SeedBoxes[] = {
    {OP_LIGHTNING,  6046, 0, 99999, &LightningSeed},
    {OP_AURA,       6046, 0, 99999, &AuraSeed},
    {OP_TURBULENCE, 6046, 0, 1000, &TurbulenceSeed},
};

int PanelFindEdit(int32_t opId, int32_t edit, PanelBinding* out)
{
    *out = PanelBinding{};
    if (opId == OP_PERSPECTIVE) return 1;
    for (const auto& s : SeedBoxes) {
        if (s.OpId != opId || s.Edit != edit) continue;
        *out = PanelBinding{s.Value, s.Min, s.Max, 0, edit};
        return 0;
    }
    if (opId == OP_FIRE && edit == 6046) {
        void* value = nullptr;
        if (!OpTable || FindParamEntryRange(FindOpIndex(OP_FIRE), 15940, &value, &out->Min, &out->Max) != 0) return 1;
        out->Value = (int32_t*)value;
        out->Edit = edit;
        return 0;
    }
    for (int32_t i = 0; i < PanelSliderRowCount; i++) {
        const PanelSliderRow& row = PanelSliderTable[i];
        if (row.OpId != opId || row.Edit != edit || row.Edit == 0) continue;
        if (opId == OP_REMAP && row.Value == (int32_t*)&RemapFromPalette.Count) return 1;
        if (opId == OP_FIRE) {
            // Typed values take the row's entry range, wider than the arrows'.
            void* value = nullptr;
            if (!OpTable || FindParamEntryRange(FindOpIndex(OP_FIRE), row.ParamId, &value, &out->Min, &out->Max))
                return 1;
            out->Value = (int32_t*)value;
            out->Bar = row.Bar;
            out->Edit = edit;
            return out->Value ? 0 : 1;
        }
        return Resolve(row, out);
    }
    return 1;
}

// The markers show the input range Histogram itself applies.
void PanelHistogramMarkers(int32_t brightness, int32_t contrast, int32_t* low, int32_t* high)
{
    HistogramInputRange(brightness, contrast, low, high);
}

int32_t PanelSizeFromPercent(int32_t percent, int32_t oldSize)
{
    return (int32_t)((int64_t)percent * oldSize / 100);
}

int32_t PanelPercentFromSize(int32_t size, int32_t oldSize)
{
    return (int32_t)((int64_t)size * 100 / (oldSize < 1 ? 1 : oldSize));
}

int32_t PanelSizeForPercent(int32_t size, int32_t percent, int32_t oldSize)
{
    return PanelPercentFromSize(size, oldSize) == percent ? size : PanelSizeFromPercent(percent, oldSize);
}

int32_t PanelRemapClamp(void)
{
    int32_t size = ClampInt((int32_t)RemapFromPalette.Count, 1, 1024);
    RemapFromPalette.Count = (uint32_t)size;
    RemapToPalette.Count = (uint32_t)size;
    RemapFirstShown = ClampInt(RemapFirstShown, 0, size - 1);
    return NonZeroDivisor(size - 1);
}

static int StoreText(char* field, size_t size, const char* text)
{
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
    field[n] = 0;
    return 0;
}

int PanelStoreAuthor(ImageRecord* image, const char* text)
{
    return image && text ? StoreText(image->Author, sizeof image->Author, text) : 1;
}

int PanelStoreCopyright(ImageRecord* image, const char* text)
{
    return image && text ? StoreText(image->Copyright, sizeof image->Copyright, text) : 1;
}

enum { ANNOTATION_TEXT_MAX = 301 };

int PanelStoreAnnotation(ImageRecord* image, const char* text)
{
    if (!image || !text) return 1;
    if (!image->Annotation && ImageAllocAnnotation(image, 0) != 0) return 1;
    return StoreText(image->Annotation, ANNOTATION_TEXT_MAX + 1, text);
}

int32_t PanelImageDpi(int32_t num, int32_t den)
{
    return num / NonZeroDivisor(den);
}

// An axis whose shown dots per inch come back unchanged keeps its fraction (7200/100 stays);
// another number becomes dpi/1. 1 when the axis changed.
static int StoreDpiAxis(int32_t* num, int32_t* den, int32_t dpi)
{
    if (PanelImageDpi(*num, *den) == dpi) return 0;
    *num = dpi;
    *den = 1;
    return 1;
}

int PanelStoreDpi(ImageRecord* image, int32_t x, int32_t y)
{
    if (!image) return 0;
    x = ClampInt(x, 1, 10000);
    y = ClampInt(y, 1, 10000);
    PanelDpiPair[0] = x;
    PanelDpiPair[1] = y;
    return StoreDpiAxis(&image->XResNum, &image->XResDen, x) | StoreDpiAxis(&image->YResNum, &image->YResDen, y);
}

int32_t* PanelPerspectiveValue(int32_t edit)
{
    static const struct {
        int32_t Edit;
        int32_t* Value;
    } boxes[] = {{6013, &PerspectiveRotX},  {6023, &PerspectiveRotY},  {6033, &PerspectiveRotZ},
                 {6046, &PerspectiveDistX}, {6056, &PerspectiveDistY}, {6066, &PerspectiveDistZ},
                 {6075, &PerspectiveMagH},  {6082, &PerspectiveMagV}};
    for (const auto& b : boxes)
        if (b.Edit == edit) return b.Value;
    return nullptr;
}
