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

enum { OP_FIRE = 3213, OP_REMAP = 3189, OP_PERSPECTIVE = 3136 };

// op, bar, edit, parameter id, min, max, flags, value
const PanelSliderRow PanelSliderTable[] = {
    {3111, 6204, 6206, 10100, 0, 0, 0, nullptr},  // Arm Red
    {3111, 6212, 6214, 10110, 0, 0, 0, nullptr},  // Arm Green
    {3111, 6220, 6222, 10120, 0, 0, 0, nullptr},  // Arm Blue
    {3111, 6228, 6230, 10130, 0, 0, 0, nullptr},  // Center Saturation
    {3111, 6236, 6238, 10140, 0, 0, 0, nullptr},  // Arm Width
    {3111, 6244, 6246, 10150, 0, 0, 0, nullptr},  // Rotation
    {3111, 6252, 6254, 10160, 0, 0, 0, nullptr},  // Number of Arms
    {3112, 6204, 6206, 10210, 0, 0, 0, nullptr},  // Red
    {3112, 6212, 6214, 10220, 0, 0, 0, nullptr},  // Green
    {3112, 6220, 6222, 10230, 0, 0, 0, nullptr},  // Blue
    {3112, 6228, 6230, 10240, 0, 0, 0, nullptr},  // Saturation
    {3113, 6032, 6033, 10310, 0, 0, 0, nullptr},  // Rotation
    {3114, 6012, 6013, 10410, 0, 0, 0, nullptr},  // Width
    {3114, 6022, 6023, 10420, 0, 0, 0, nullptr},  // Height
    {3114, 6032, 6033, 10430, 0, 0, 0, nullptr},  // Amount
    {3114, 6044, 6046, 10440, 0, 0, 0, nullptr},  // Threshold
    {3116, 6012, 6013, 12440, 0, 0, 0, nullptr},  // Mirror
    {3116, 6032, 6033, 12460, 0, 0, 0, nullptr},  // Rotation
    {3117, 6012, 6013, 12480, 0, 0, 0, nullptr},  // Mirror Angle
    {3121, 6012, 6013, 10510, 0, 0, 0, nullptr},  // Length
    {3121, 6022, 6023, 10520, 0, 360, PANEL_ROW_RANGE, nullptr},  // Direction
    {3121, 6032, 6033, 10530, 0, 0, 0, nullptr},  // Amount
    {3122, 6012, 6013, 10610, 0, 0, 0, nullptr},  // Length
    {3122, 6022, 6023, 10620, 0, 0, 0, nullptr},  // Direction
    {3122, 6032, 6033, 10630, 0, 0, 0, nullptr},  // Amount
    {3123, 6012, 6013, 10710, 0, 0, 0, nullptr},  // Length
    {3123, 6022, 6023, 10720, 0, 0, 0, nullptr},  // Amount
    {3128, 6012, 6013, 15340, 0, 0, 0, nullptr},  // Direction
    {3128, 6022, 6023, 15350, 0, 0, 0, nullptr},  // Amount
    {3128, 6032, 6033, 15360, 0, 0, 0, nullptr},  // Mid Level
    {3128, 6044, 6046, 15370, 0, 0, 0, nullptr},  // Shading
    {3129, 6012, 6013, 15280, 0, 0, 0, nullptr},  // Whorls
    {3129, 6022, 6023, 15290, 0, 0, 0, nullptr},  // Swirliness
    {3129, 6032, 6033, 15320, 0, 0, 0, nullptr},  // Movement
    {3131, 6032, 6033, 10810, 0, 0, 0, nullptr},  // Distortion
    {3132, 6032, 6033, 10910, 0, 0, 0, nullptr},  // Distortion
    {3133, 6032, 6033, 11010, 0, 0, 0, nullptr},  // Angle
    {3134, 6012, 6013, 11110, 0, 0, 0, nullptr},  // X Length
    {3134, 6022, 6023, 11120, 0, 0, 0, nullptr},  // X Front
    {3134, 6032, 6033, 11130, 0, 0, 0, nullptr},  // X Side
    {3134, 6091, 6092, 11180, 0, 0, 0, nullptr},  // X Phase
    {3134, 6044, 6046, 11140, 0, 0, 0, nullptr},  // Y Length
    {3134, 6054, 6056, 11150, 0, 0, 0, nullptr},  // Y Front
    {3134, 6064, 6066, 11160, 0, 0, 0, nullptr},  // Y Side
    {3134, 6112, 6113, 11190, 0, 0, 0, nullptr},  // Y Phase
    {3134, 6074, 6075, 11170, 0, 0, 0, nullptr},  // Shading
    {3135, 6012, 6013, 11210, 0, 0, 0, nullptr},  // Distortion
    {3135, 6022, 6023, 11220, 0, 0, 0, nullptr},  // Length
    {3135, 6032, 6033, 11230, 0, 0, 0, nullptr},  // Half-waves
    {3135, 6044, 6046, 11240, 0, 0, 0, nullptr},  // Radius
    {3135, 6054, 6056, 11250, 0, 0, 0, nullptr},  // Phase
    {3135, 6064, 6066, 11260, 0, 0, 0, nullptr},  // Shading
    {3136, 6012, 6013, 11310, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Rot
    {3136, 6022, 6023, 11320, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Rot
    {3136, 6032, 6033, 11330, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Rot
    {3136, 6044, 6046, 11340, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Dist
    {3136, 6054, 6056, 11350, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Dist
    {3136, 6064, 6066, 11360, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Z Dist
    {3136, 6074, 6075, 11370, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // X Mag
    {3136, 6081, 6082, 11380, -9000, 9000, PANEL_ROW_RANGE, nullptr},  // Y Mag
    {3137, 6012, 6013, 11410, 0, 0, 0, nullptr},  // Angle
    {3141, 6204, 6206, 11510, 0, 0, 0, nullptr},  // Red
    {3141, 6212, 6214, 11520, 0, 0, 0, nullptr},  // Green
    {3141, 6220, 6222, 11530, 0, 0, 0, nullptr},  // Blue
    {3141, 6012, 6013, 11540, 0, 0, 0, nullptr},  // X Spacing
    {3141, 6022, 6023, 11550, 0, 0, 0, nullptr},  // Y Spacing
    {3141, 6032, 6033, 11560, 0, 0, 0, nullptr},  // X movement
    {3141, 6044, 6046, 11570, 0, 0, 0, nullptr},  // Y movement
    {3141, 6054, 6056, 11580, 0, 0, 0, nullptr},  // Line Width
    {3142, 6204, 6206, 11610, 0, 0, 0, nullptr},  // Red
    {3142, 6212, 6214, 11620, 0, 0, 0, nullptr},  // Green
    {3142, 6220, 6222, 11630, 0, 0, 0, nullptr},  // Blue
    {3142, 6012, 6013, 11640, 0, 0, 0, nullptr},  // Width
    {3142, 6022, 6023, 11650, 0, 0, 0, nullptr},  // Height
    {3142, 6032, 6033, 11660, 0, 0, 0, nullptr},  // X movement
    {3142, 6044, 6046, 11670, 0, 0, 0, nullptr},  // Y movement
    {3142, 6054, 6056, 11680, 0, 0, 0, nullptr},  // Amount
    {3142, 6064, 6066, 11690, 0, 0, 0, nullptr},  // Border
    {3143, 6204, 6206, 11710, 0, 0, 0, nullptr},  // Red
    {3143, 6212, 6214, 11720, 0, 0, 0, nullptr},  // Green
    {3143, 6220, 6222, 11730, 0, 0, 0, nullptr},  // Blue
    {3143, 6012, 6013, 11740, 0, 0, 0, nullptr},  // X size
    {3143, 6022, 6023, 11750, 0, 0, 0, nullptr},  // Y size
    {3143, 6032, 6033, 11760, 0, 0, 0, nullptr},  // Width
    {3144, 6204, 6206, 11810, 0, 0, 0, nullptr},  // Red
    {3144, 6212, 6214, 11820, 0, 0, 0, nullptr},  // Green
    {3144, 6220, 6222, 11830, 0, 0, 0, nullptr},  // Blue
    {3144, 6032, 6033, 11860, 0, 0, 0, nullptr},  // Width
    {3144, 6044, 6046, 11870, 0, 0, 0, nullptr},  // Height
    {3144, 6054, 6056, 11880, 0, 0, 0, nullptr},  // Edge Fade In
    {3145, 6012, 6013, 11910, 0, 0, 0, nullptr},  // Red
    {3145, 6022, 6023, 11920, 0, 0, 0, nullptr},  // Green
    {3145, 6032, 6033, 11930, 0, 0, 0, nullptr},  // Blue
    {3145, 6054, 6056, 11950, 0, 0, 0, nullptr},  // Background Red
    {3145, 6064, 6066, 11960, 0, 0, 0, nullptr},  // Background Green
    {3145, 6074, 6075, 11970, 0, 0, 0, nullptr},  // Background Blue
    {3145, 6081, 6082, 11980, 0, 0, 0, nullptr},  // Height
    {3146, 6012, 6013, 12010, 0, 0, 0, nullptr},  // Angle
    {3146, 6022, 6023, 12020, 0, 0, 0, nullptr},  // Cycle
    {3147, 6012, 6013, 15010, 0, 0, 0, nullptr},  // Cycle
    {3147, 6022, 6023, 15020, 0, 0, 0, nullptr},  // X Bias
    {3147, 6032, 6033, 15030, 0, 0, 0, nullptr},  // Y Bias
    {3148, 6012, 6013, 15110, 0, 0, 0, nullptr},  // Cycle
    {3148, 6022, 6023, 15120, 0, 0, 0, nullptr},  // X Bias
    {3148, 6032, 6033, 15130, 0, 0, 0, nullptr},  // Y Bias
    {3149, 6012, 6013, 15210, 0, 0, 0, nullptr},  // Width
    {3149, 6022, 6023, 15220, 0, 0, 0, nullptr},  // Generations
    {3149, 6032, 6033, 15230, 0, 0, 0, nullptr},  // Cycle
    {3151, 6032, 6033, 15310, 0, 0, 0, nullptr},  // Multiply
    {3152, 6012, 6013, 12110, 0, 0, 0, nullptr},  // X spacing
    {3152, 6022, 6023, 12120, 0, 0, 0, nullptr},  // Y spacing
    {3152, 6032, 6033, 12130, 0, 0, 0, nullptr},  // Amount
    {3152, 6054, 6056, 12160, 0, 0, 0, nullptr},  // Seed
    {3153, 6012, 6013, 12210, 0, 0, 0, nullptr},  // Sea Level
    {3153, 6022, 6023, 12220, 0, 0, 0, nullptr},  // Shading
    {3154, 6012, 6013, 12310, 0, 0, 0, nullptr},  // Amount
    {3154, 6022, 6023, 12320, 0, 0, 0, nullptr},  // Radius /10
    {3155, 6032, 6033, 12410, 0, 0, 0, nullptr},  // Radius /10
    {3156, 6032, 6033, 12510, 0, 0, 0, nullptr},  // Amount
    {3157, 6012, 6013, 12610, 0, 0, 0, nullptr},  // Severity
    {3158, 6012, 6013, 12710, 0, 0, 0, nullptr},  // Radius /10
    {3158, 6022, 6023, 12720, 0, 0, 0, nullptr},  // Amount
    {3158, 6064, 6066, 12740, 0, 0, 0, nullptr},  // Transparency
    {3158, 6074, 6075, 12750, 0, 100, PANEL_ROW_RANGE, nullptr},  // Emboss
    {3159, 6012, 6013, 12770, 0, 0, 0, nullptr},  // Red
    {3159, 6022, 6023, 12780, 0, 0, 0, nullptr},  // Green
    {3159, 6032, 6033, 12790, 0, 0, 0, nullptr},  // Blue
    {3159, 6054, 6056, 12840, 0, 0, 0, nullptr},  // Red backgound
    {3159, 6064, 6066, 12850, 0, 0, 0, nullptr},  // Green background
    {3159, 6074, 6075, 12860, 0, 0, 0, nullptr},  // Blue background
    {3159, 6081, 6082, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
    {3161, 6012, 6013, 12810, 0, 0, 0, nullptr},  // Multiply
    {3162, 6012, 6013, 12910, 1, 10, PANEL_ROW_RANGE, nullptr},  // Radius
    {3162, 6022, 6023, 12930, 0, 0, 0, nullptr},  // Multiply
    {3166, 6032, 6033, 12420, 0, 0, 0, nullptr},  // Radius
    {3166, 6044, 6046, 12430, 0, 0, 0, nullptr},  // Intensity
    {3173, 6012, 6013, 13510, 0, 0, 0, nullptr},  // X Size
    {3173, 6022, 6023, 13520, 0, 0, 0, nullptr},  // Y Size
    {3174, 6012, 6013, 13610, 0, 0, 0, nullptr},  // X Size
    {3174, 6022, 6023, 13620, 0, 0, 0, nullptr},  // Y Size
    {3177, 6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {3177, 6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {3177, 6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
    {3181, 0, 6033, 14110, 0, 0, 0, nullptr},  // Amount
    {3182, 0, 6033, 14210, 0, 0, 0, nullptr},  // Amount
    {3183, 0, 6033, 14310, 0, 0, 0, nullptr},  // Amount
    {3184, 6012, 6013, 14420, 0, 0, 0, nullptr},  // Red
    {3184, 6022, 6023, 14430, 0, 0, 0, nullptr},  // Green
    {3184, 6032, 6033, 14440, 0, 0, 0, nullptr},  // Blue
    {3185, 6032, 6033, 0, -100, 100, PANEL_ROW_RANGE, &HistogramBrightness},  // Brightness
    {3185, 6044, 6046, 0, -100, 100, PANEL_ROW_RANGE, &HistogramContrast},  // Contrast
    {3187, 6204, 6206, 0, 0, 255, 1, &SampleColor[0]},  // Red
    {3187, 6212, 6214, 0, 0, 255, 1, &SampleColor[1]},  // Green
    {3187, 6220, 6222, 0, 0, 255, 1, &SampleColor[2]},  // Blue
    {3187, 6012, 6013, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[0]},  // R-range
    {3187, 6022, 6023, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[1]},  // G-range
    {3187, 6032, 6033, 0, 0, 255, PANEL_ROW_RANGE, &RGBRange[2]},  // B-range
    {3188, 6012, 6013, 14010, 0, 0, 0, nullptr},  // Hue
    {3188, 6022, 6023, 14020, 0, 0, 0, nullptr},  // Saturation
    {3188, 6032, 6033, 0, 0, 100, PANEL_ROW_RANGE, &ColorizeLuminance},  // Luminance
    {3189, 6011, 0, 0, 0, 0, PANEL_ROW_REMAP_STRIP, &RemapFirstShown},  // first shown entry
    {3189, 6033, 6032, 0, 1, 1024, PANEL_ROW_RANGE, (int32_t*)&RemapFromPalette.Count},  // Palette Size
    {3189, 6022, 6023, 15640, 0, 0, 0, nullptr},  // Nearness
    {3189, 6026, 6027, 17141, 0, 0, 0, nullptr},  // Offset
    {3193, 6204, 6206, 13840, 0, 0, 0, nullptr},  // Red Range
    {3193, 6212, 6214, 13850, 0, 0, 0, nullptr},  // Green Range
    {3193, 6220, 6222, 13860, 0, 0, 0, nullptr},  // Blue Range
    {3195, 6012, 6013, 14630, 0, 0, 0, nullptr},  // Threshold
    {3195, 6022, 6023, 14640, 0, 0, 0, nullptr},  // Amount
    {3196, 6012, 6013, 14670, 0, 0, 0, nullptr},  // Radius
    {3197, 6032, 6033, 14680, 0, 0, 0, nullptr},  // Bump Size
    {3211, 6012, 6013, 15650, 0, 0, 0, nullptr},  // Width
    {3211, 6022, 6023, 15660, 0, 0, 0, nullptr},  // Direction
    {3211, 6032, 6033, 15670, 0, 0, 0, nullptr},  // Branching
    {3211, 6054, 6056, 15690, 0, 0, 0, nullptr},  // Zagging
    {3211, 6064, 6066, 15700, 0, 0, 0, nullptr},  // Red
    {3211, 6081, 6082, 15710, 0, 0, 0, nullptr},  // Green
    {3211, 6091, 6092, 15720, 0, 0, 0, nullptr},  // Blue
    {3211, 6112, 6113, 15730, 0, 0, 0, nullptr},  // Saturation
    {3211, 6122, 6123, 15740, 0, 0, 0, nullptr},  // Glow
    {3211, 6132, 6133, 15590, 0, 0, 0, nullptr},  // Taper
    {3212, 6012, 6013, 15750, 0, 0, 0, nullptr},  // Width
    {3212, 6022, 6023, 15760, 0, 0, 0, nullptr},  // Connect
    {3212, 6032, 6033, 15900, 0, 0, 0, nullptr},  // Radiate
    {3212, 6054, 6056, 15780, 0, 0, 0, nullptr},  // Spokes
    {3212, 6064, 6066, 15790, 0, 0, 0, nullptr},  // Spoke Var
    {3212, 6081, 6082, 15800, 0, 0, 0, nullptr},  // Rings
    {3212, 6091, 6092, 15810, 0, 0, 0, nullptr},  // Ring Var
    {3212, 6112, 6113, 15820, 0, 0, 0, nullptr},  // Inner Fade
    {3212, 6122, 6123, 15860, 0, 0, 0, nullptr},  // Outer Fade
    {3213, 6012, 6013, 15910, 0, 0, 0, nullptr},  // Length
    {3213, 6022, 6023, 15920, 0, 0, 0, nullptr},  // Direction
    {3213, 6032, 6033, 15930, 0, 0, 0, nullptr},  // Propagate
    {3213, 6091, 6092, 15990, 0, 0, 0, nullptr},  // Lat Structure
    {3213, 6112, 6113, 16000, 0, 0, 0, nullptr},  // Lat Turb
    {3213, 6122, 6123, 16010, 0, 0, 0, nullptr},  // Long Structure
    {3213, 6132, 6133, 16020, 0, 0, 0, nullptr},  // Long Turb
    {3213, 6142, 6143, 16030, 0, 0, 0, nullptr},  // Wobbles
    {3213, 6152, 6153, 16040, 0, 0, 0, nullptr},  // Wobble Amount
    {3213, 6162, 6163, 16050, 0, 0, 0, nullptr},  // Distortion
    {3214, 6012, 6013, 17110, 1, 9999, PANEL_ROW_RANGE, nullptr},  // Amount
    {3221, 6012, 6013, 17153, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll X
    {3221, 6022, 6023, 17154, -10000, 10000, PANEL_ROW_RANGE, nullptr},  // Roll Y
    {3251, 6032, 6033, 13351, 0, 0, 0, nullptr},  // Y Rotation
    {3251, 6044, 6046, 13352, 0, 0, 0, nullptr},  // X Rotation
    {3251, 6054, 6056, 13353, 0, 0, 0, nullptr},  // Z Rotation
    {3251, 6064, 6066, 13354, 0, 0, 0, nullptr},  // Elevation
    {3251, 6074, 6075, 13355, 0, 0, 0, nullptr},  // Mixture
    {3251, 6081, 6082, 13370, 0, 0, 0, nullptr},  // Cliff Threshold
    {3251, 6091, 6092, 13356, 0, 0, 0, nullptr},  // Land XS
    {3251, 6112, 6113, 13357, 0, 0, 0, nullptr},  // Land YS
    {3251, 6122, 6123, 13358, 0, 0, 0, nullptr},  // Land ZS
    {3251, 6132, 6133, 13359, 0, 0, 0, nullptr},  // Grid Scale
    {3251, 6142, 6143, 13360, 0, 0, 0, nullptr},  // Land Ambient Lighting
    {3251, 6152, 6153, 13363, 0, 0, 0, nullptr},  // Light X Rot
    {3251, 6162, 6163, 13362, 0, 0, 0, nullptr},  // Light Y Rot
    {3251, 6172, 6173, 13364, 0, 0, 0, nullptr},  // Light Z Rot
    {3251, 6182, 6183, 13366, 0, 0, 0, nullptr},  // Z Delta
    {3251, 6188, 6189, 13371, 0, 100, PANEL_ROW_RANGE, nullptr},  // Texture Depth
    {3251, 6191, 6192, 13369, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
    {3251, 6197, 6194, 13374, 0, 0, 0, nullptr},  // Haze Level
    {3251, 6201, 6199, 13375, 0, 0, 0, nullptr},  // Sky Reflection
    {3251, 6205, 6203, 13376, 0, 0, 0, nullptr},  // Camera Depth
    {3251, 6209, 6207, 13377, 0, 0, 0, nullptr},  // Fog Linearity
    {3571, 6012, 6013, 17134, 0, 0, 0, nullptr},  // Thermal Stress
    {3571, 6022, 6023, 17135, 0, 0, 0, nullptr},  // Angle Of Rill
    {3572, 6012, 6013, 17136, 0, 0, 0, nullptr},  // Impact
    {3572, 6022, 6023, 17137, 0, 0, 0, nullptr},  // Variance
    {3572, 6032, 6033, 17138, 0, 0, 0, nullptr},  // Random Seed
    {3572, 6054, 6056, 17139, 0, 0, 0, nullptr},  // Leveling
    {3572, 6064, 6066, 0, 0, 100, PANEL_ROW_RANGE, &CraterBurrowing},  // Burrowing
    {3573, 6081, 6082, 13372, 0, 0, 0, nullptr},  // Steepness
    {3573, 6191, 6192, 13373, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
    {3711, 6032, 6033, 12560, 1, 100, PANEL_ROW_RANGE, nullptr},  // Oil Layers
    {3716, 6032, 6033, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
    {3717, 6022, 6023, 12540, 0, 0, 0, nullptr},  // Glare Amount
    {3719, 6022, 6023, 12520, 0, 0, 0, nullptr},  // Intensity
    {3722, 6032, 6033, 10470, 0, 0, 0, nullptr},  // Hue Adjust
    {3723, 6032, 6033, 10480, 0, 0, 0, nullptr},  // Saturation Adjust
    {3724, 6032, 6033, 10490, 0, 0, 0, nullptr},  // Value Change%:
    {3753, 6012, 6013, 17020, 0, 0, 0, nullptr},  // Grain Width
    {3753, 6022, 6023, 17030, 0, 0, 0, nullptr},  // Grain Height
    {3753, 6032, 6033, 17040, 0, 0, 0, nullptr},  // Intensity
    {3753, 6054, 6056, 17050, 0, 0, 0, nullptr},  // Seed Value
    {3759, 6012, 6013, 17130, 0, 0, 0, nullptr},  // Amount of Rain
    {3759, 6022, 6023, 17132, 0, 0, 0, nullptr},  // Sea Level
    {3759, 6032, 6033, 17131, 0, 0, 0, nullptr},  // Amount of Erosion
    {3759, 6044, 6046, 17133, 0, 0, 0, nullptr},  // Sediment Deposition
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
    {3211, 6046, 0, 99999, &LightningSeed},
    {3212, 6046, 0, 99999, &AuraSeed},
    {3129, 6046, 0, 1000, &TurbulenceSeed},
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
