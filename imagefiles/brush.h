// Create Brush: a circular soft brush as a new image, a disc of one colour whose alpha falls
// off toward the rim. The settings live for the whole run; the dialog only edits them.
#pragma once
#include <cstdint>

struct ImageRecord;

enum {
    BRUSH_RADIUS_MAX = 512,
    BRUSH_LEVEL_MAX = 255        // hardness, opacity and each colour component
};

extern int32_t BrushRadius;      // 1
extern int32_t BrushHardness;    // 128: the share of the radius that covers fully
extern int32_t BrushOpacity;     // 255: the alpha of that core
extern int32_t BrushRed;         // 0
extern int32_t BrushGreen;
extern int32_t BrushBlue;

// A new unlocked (2r + 1) square brush image named "r%d-s%d-t%d-%02x%02x%02x", or null.
// Values outside their ranges are brought inside first.
ImageRecord* MakeBrushImage(int32_t radius, int32_t hardness, int32_t opacity, int32_t red, int32_t green, int32_t blue);
// Makes the brush of the settings the current brush image and shows it. 0, or 1 when no
// image could be made.
int CreateBrushFromSettings(void);

void BrushSettingsReset(void);
