// The typed ranges of the panels' number boxes that are bound to a value: a box of a spin bar
// row takes that row's range (the range written beside it, else the slider range of the
// parameter row it names), Fire's boxes the entry ranges of their rows, and the three seed
// boxes without a bar their own. Perspective's boxes and Remap's palette size are not bound.
#pragma once
#include <cstdint>

struct PanelBoxRange {
    int32_t OpId, Edit, Min, Max;
};

static const PanelBoxRange PanelBoxRanges[] = {
    {3111, 6206, 0, 255},   // Arm Red
    {3111, 6214, 0, 255},   // Arm Green
    {3111, 6222, 0, 255},   // Arm Blue
    {3111, 6230, 0, 100},   // Center Saturation
    {3111, 6238, 0, 100},   // Arm Width
    {3111, 6246, 0, 360},   // Rotation
    {3111, 6254, 1, 100},   // Number of Arms
    {3112, 6206, 0, 255},   // Red
    {3112, 6214, 0, 255},   // Green
    {3112, 6222, 0, 255},   // Blue
    {3112, 6230, 0, 100},   // Saturation
    {3113, 6033, 0, 360},   // Rotation
    {3114, 6013, 0, 50},   // Width
    {3114, 6023, 0, 50},   // Height
    {3114, 6033, 0, 100},   // Amount
    {3114, 6046, 0, 100},   // Threshold
    {3116, 6013, 2, 500},   // Mirror
    {3116, 6033, 0, 360},   // Rotation
    {3117, 6013, 0, 360},   // Mirror Angle
    {3121, 6013, 0, 200},   // Length
    {3121, 6023, 0, 360},   // Direction
    {3121, 6033, 0, 100},   // Amount
    {3122, 6013, 0, 200},   // Length
    {3122, 6023, -360, 360},   // Direction
    {3122, 6033, 0, 100},   // Amount
    {3123, 6013, -200, 200},   // Length
    {3123, 6023, 0, 100},   // Amount
    {3128, 6013, 0, 360},   // Direction
    {3128, 6023, 0, 100},   // Amount
    {3128, 6033, 0, 255},   // Mid Level
    {3128, 6046, 0, 100},   // Shading
    {3129, 6013, 0, 100},   // Whorls
    {3129, 6023, 0, 100},   // Swirliness
    {3129, 6033, 0, 800},   // Movement
    {3131, 6033, 0, 500},   // Distortion
    {3132, 6033, 0, 300},   // Distortion
    {3133, 6033, -360, 360},   // Angle
    {3134, 6013, 1, 400},   // X Length
    {3134, 6023, -200, 200},   // X Front
    {3134, 6033, -200, 200},   // X Side
    {3134, 6092, 0, 360},   // X Phase
    {3134, 6046, 1, 400},   // Y Length
    {3134, 6056, -200, 200},   // Y Front
    {3134, 6066, -200, 200},   // Y Side
    {3134, 6113, 0, 360},   // Y Phase
    {3134, 6075, 0, 100},   // Shading
    {3135, 6013, 0, 100},   // Distortion
    {3135, 6023, 0, 100},   // Length
    {3135, 6033, 0, 200},   // Half-waves
    {3135, 6046, 0, 1000},   // Radius
    {3135, 6056, 0, 360},   // Phase
    {3135, 6066, 0, 100},   // Shading
    {3137, 6013, -180, 180},   // Angle
    {3141, 6206, 0, 255},   // Red
    {3141, 6214, 0, 255},   // Green
    {3141, 6222, 0, 255},   // Blue
    {3141, 6013, 1, 100},   // X Spacing
    {3141, 6023, 1, 100},   // Y Spacing
    {3141, 6033, 1, 100},   // X movement
    {3141, 6046, 1, 100},   // Y movement
    {3141, 6056, 1, 20},   // Line Width
    {3142, 6206, 0, 255},   // Red
    {3142, 6214, 0, 255},   // Green
    {3142, 6222, 0, 255},   // Blue
    {3142, 6013, 1, 100},   // Width
    {3142, 6023, 1, 100},   // Height
    {3142, 6033, 1, 100},   // X movement
    {3142, 6046, 1, 100},   // Y movement
    {3142, 6056, 0, 100},   // Amount
    {3142, 6066, 0, 20},   // Border
    {3143, 6206, 0, 255},   // Red
    {3143, 6214, 0, 255},   // Green
    {3143, 6222, 0, 255},   // Blue
    {3143, 6013, 1, 100},   // X size
    {3143, 6023, 1, 100},   // Y size
    {3143, 6033, 0, 20},   // Width
    {3144, 6206, 0, 255},   // Red
    {3144, 6214, 0, 255},   // Green
    {3144, 6222, 0, 255},   // Blue
    {3144, 6033, 1, 100},   // Width
    {3144, 6046, 1, 100},   // Height
    {3144, 6056, 0, 100},   // Edge Fade In
    {3145, 6013, 0, 255},   // Red
    {3145, 6023, 0, 255},   // Green
    {3145, 6033, 0, 255},   // Blue
    {3145, 6056, 0, 255},   // Background Red
    {3145, 6066, 0, 255},   // Background Green
    {3145, 6075, 0, 255},   // Background Blue
    {3145, 6082, 1, 100},   // Height
    {3146, 6013, 0, 360},   // Angle
    {3146, 6023, 0, 360},   // Cycle
    {3147, 6013, 0, 360},   // Cycle
    {3147, 6023, -100, 100},   // X Bias
    {3147, 6033, -100, 100},   // Y Bias
    {3148, 6013, 0, 360},   // Cycle
    {3148, 6023, -100, 100},   // X Bias
    {3148, 6033, -100, 100},   // Y Bias
    {3149, 6013, 0, 100},   // Width
    {3149, 6023, 0, 40},   // Generations
    {3149, 6033, 0, 360},   // Cycle
    {3151, 6033, -20, 20},   // Multiply
    {3152, 6013, 1, 100},   // X spacing
    {3152, 6023, 1, 100},   // Y spacing
    {3152, 6033, 1, 100},   // Amount
    {3152, 6056, 0, 9999},   // Seed
    {3153, 6013, 0, 255},   // Sea Level
    {3153, 6023, 0, 100},   // Shading
    {3154, 6013, 0, 100},   // Amount
    {3154, 6023, 0, 200},   // Radius /10
    {3155, 6033, 0, 200},   // Radius /10
    {3156, 6033, 0, 50},   // Amount
    {3157, 6013, 0, 16},   // Severity
    {3158, 6013, 0, 200},   // Radius /10
    {3158, 6023, 0, 100},   // Amount
    {3158, 6066, 0, 100},   // Transparency
    {3158, 6075, 0, 100},   // Emboss
    {3159, 6013, 0, 255},   // Red
    {3159, 6023, 0, 255},   // Green
    {3159, 6033, 0, 255},   // Blue
    {3159, 6056, 0, 255},   // Red backgound
    {3159, 6066, 0, 255},   // Green background
    {3159, 6075, 0, 255},   // Blue background
    {3159, 6082, 1, 255},   // Interval
    {3161, 6013, 1, 20},   // Multiply
    {3162, 6013, 1, 10},   // Radius
    {3162, 6023, 1, 20},   // Multiply
    {3166, 6033, 0, 20},   // Radius
    {3166, 6046, 0, 100},   // Intensity
    {3173, 6013, 100, 1000},   // X Size
    {3173, 6023, 100, 1000},   // Y Size
    {3174, 6013, 1, 100},   // X Size
    {3174, 6023, 1, 100},   // Y Size
    {3177, 6206, 0, 255},   // Red Range
    {3177, 6214, 0, 255},   // Green Range
    {3177, 6222, 0, 255},   // Blue Range
    {3181, 6033, -100, 100},   // Amount
    {3182, 6033, -100, 100},   // Amount
    {3183, 6033, -200, 200},   // Amount
    {3184, 6013, 0, 255},   // Red
    {3184, 6023, 0, 255},   // Green
    {3184, 6033, 0, 255},   // Blue
    {3185, 6033, -100, 100},   // Brightness
    {3185, 6046, -100, 100},   // Contrast
    {3187, 6206, 0, 255},   // Red
    {3187, 6214, 0, 255},   // Green
    {3187, 6222, 0, 255},   // Blue
    {3187, 6013, 0, 255},   // R-range
    {3187, 6023, 0, 255},   // G-range
    {3187, 6033, 0, 255},   // B-range
    {3188, 6013, 0, 360},   // Hue
    {3188, 6023, 0, 100},   // Saturation
    {3188, 6033, 0, 100},   // Luminance
    {3189, 6023, 0, 255},   // Nearness
    {3189, 6027, 0, 255},   // Offset
    {3193, 6206, 0, 255},   // Red Range
    {3193, 6214, 0, 255},   // Green Range
    {3193, 6222, 0, 255},   // Blue Range
    {3195, 6013, 0, 255},   // Threshold
    {3195, 6023, 0, 100},   // Amount
    {3196, 6013, 1, 20},   // Radius
    {3197, 6033, 1, 20},   // Bump Size
    {3211, 6013, 0, 20},   // Width
    {3211, 6023, 0, 360},   // Direction
    {3211, 6033, 0, 100},   // Branching
    {3211, 6056, 0, 100},   // Zagging
    {3211, 6066, 0, 255},   // Red
    {3211, 6082, 0, 255},   // Green
    {3211, 6092, 0, 255},   // Blue
    {3211, 6113, 0, 100},   // Saturation
    {3211, 6123, 0, 100},   // Glow
    {3211, 6133, 0, 100},   // Taper
    {3212, 6013, 0, 100},   // Width
    {3212, 6023, 0, 100},   // Connect
    {3212, 6033, 0, 360},   // Radiate
    {3212, 6056, 0, 360},   // Spokes
    {3212, 6066, 0, 100},   // Spoke Var
    {3212, 6082, 0, 100},   // Rings
    {3212, 6092, 0, 100},   // Ring Var
    {3212, 6113, 0, 100},   // Inner Fade
    {3212, 6123, 0, 100},   // Outer Fade
    {3214, 6013, 1, 9999},   // Amount
    {3221, 6013, -10000, 10000},   // Roll X
    {3221, 6023, -10000, 10000},   // Roll Y
    {3251, 6033, -179, 180},   // Y Rotation
    {3251, 6046, -179, 180},   // X Rotation
    {3251, 6056, -179, 180},   // Z Rotation
    {3251, 6066, 0, 100},   // Elevation
    {3251, 6075, 0, 100},   // Mixture
    {3251, 6082, 0, 255},   // Cliff Threshold
    {3251, 6092, 10, 10000},   // Land XS
    {3251, 6113, 10, 10000},   // Land YS
    {3251, 6123, 10, 10000},   // Land ZS
    {3251, 6133, 1, 10000},   // Grid Scale
    {3251, 6143, 0, 100},   // Land Ambient Lighting
    {3251, 6153, -179, 180},   // Light X Rot
    {3251, 6163, -179, 180},   // Light Y Rot
    {3251, 6173, -179, 180},   // Light Z Rot
    {3251, 6183, -179, 180},   // Z Delta
    {3251, 6189, 0, 100},   // Texture Depth
    {3251, 6192, -1, 255},   // Sea Level
    {3251, 6194, 0, 100},   // Haze Level
    {3251, 6199, 0, 100},   // Sky Reflection
    {3251, 6203, 0, 100000},   // Camera Depth
    {3251, 6207, 0, 100},   // Fog Linearity
    {3571, 6013, 1, 100},   // Thermal Stress
    {3571, 6023, 1, 500},   // Angle Of Rill
    {3572, 6013, 0, 255},   // Impact
    {3572, 6023, 0, 255},   // Variance
    {3572, 6033, 0, 10000},   // Random Seed
    {3572, 6056, 0, 100},   // Leveling
    {3572, 6066, 0, 100},   // Burrowing
    {3573, 6082, 0, 255},   // Steepness
    {3573, 6192, -1, 255},   // Sea Level
    {3711, 6033, 1, 100},   // Oil Layers
    {3716, 6033, 1, 255},   // Interval
    {3717, 6023, 0, 100},   // Glare Amount
    {3719, 6023, 0, 100},   // Intensity
    {3722, 6033, -180, 180},   // Hue Adjust
    {3723, 6033, -100, 100},   // Saturation Adjust
    {3724, 6033, -100, 100},   // Value Change%:
    {3753, 6013, 1, 10},   // Grain Width
    {3753, 6023, 1, 10},   // Grain Height
    {3753, 6033, 1, 100},   // Intensity
    {3753, 6056, 0, 9999},   // Seed Value
    {3759, 6013, 1, 100},   // Amount of Rain
    {3759, 6023, 0, 255},   // Sea Level
    {3759, 6033, 1, 100},   // Amount of Erosion
    {3759, 6046, 0, 100},   // Sediment Deposition
    {3213, 6013, 0, 8000},   // Length
    {3213, 6023, 0, 360},   // Direction
    {3213, 6033, 0, 360},   // Propagate
    {3213, 6046, 0, 99999},   // Seed
    {3213, 6092, 0, 800},   // Lat Structure
    {3213, 6113, 0, 800},   // Lat Turb
    {3213, 6123, 0, 800},   // Long Structure
    {3213, 6133, 0, 800},   // Long Turb
    {3213, 6143, 0, 200},   // Wobbles
    {3213, 6153, 0, 1000},   // Wobble Amount
    {3213, 6163, 0, 1000},   // Distortion
    {3211, 6046, 0, 99999},   // Seed
    {3212, 6046, 0, 99999},   // Seed
    {3129, 6046, 0, 1000},   // Seed
};
