// The brush computation of Create Brush: full opacity inside the core (the hardness's share
// of the radius), a linear fall-off to 0 one pixel beyond the radius.
#include "imagefiles/brush.h"

#include <cmath>
#include <cstdio>

#include "core/image.h"
#include "core/numeric.h"
#include "display/views.h"
#include "imagefiles/loadimage.h"
#include "opframework/opstate.h"

// A brush is built from the settings in these globals. CreateBrushFromSettings hands them to
// MakeBrushImage, which clamps its own copies and leaves the globals as they are. The pixels are
// filled under a lock, and the image becomes BrushImage only after ImageAddAndView has accepted
// it.
int32_t BrushRadius = 1;
int32_t BrushHardness = 128;
int32_t BrushOpacity = 255;
int32_t BrushRed, BrushGreen, BrushBlue;

void BrushSettingsReset(void)
{
    BrushRadius = 1;
    BrushHardness = 128;
    BrushOpacity = 255;
    BrushRed = BrushGreen = BrushBlue = 0;
}

static uint8_t BrushAlpha(double d, double core, double rim, int32_t opacity)
{
    // With radius 10, hardness 128 and opacity 255, core is about 5.02 and rim is 11; at distance
    // 8 the alpha is 255 * 3 / 5.98, cut to 127.
    if (d > rim) return 0;
    if (d <= core) return (uint8_t)opacity;
    return (uint8_t)(int32_t)(opacity * (rim - d) / (rim - core));
}

static void FillBrush(ImageRecord* image, int32_t r, int32_t h, int32_t o, int32_t red, int32_t green, int32_t blue)
{
    // With h at most 255 the core cannot exceed r, so rim - core is at least 1 and the fall-off
    // does not divide by zero.
    double core = r * (h / 255.0), rim = r + 1.0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            double dx = x - r, dy = y - r;
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)red;
            p[1] = (uint8_t)green;
            p[2] = (uint8_t)blue;
            p[3] = BrushAlpha(sqrt(dx * dx + dy * dy), core, rim, o);
        }
}

ImageRecord* MakeBrushImage(int32_t radius, int32_t hardness, int32_t opacity, int32_t red, int32_t green, int32_t blue)
{
    radius = ClampInt(radius, 0, BRUSH_RADIUS_MAX);
    hardness = ClampInt(hardness, 0, BRUSH_LEVEL_MAX);
    opacity = ClampInt(opacity, 0, BRUSH_LEVEL_MAX);
    red = ClampInt(red, 0, BRUSH_LEVEL_MAX);
    green = ClampInt(green, 0, BRUSH_LEVEL_MAX);
    blue = ClampInt(blue, 0, BRUSH_LEVEL_MAX);
    // The odd size puts a pixel exactly at (radius, radius), the centre FillBrush measures from.
    // Radius 0 gives one pixel at full opacity.
    int32_t size = 2 * radius + 1;
    ImageRecord* image = ImageCreate(size, size, "brush");
    if (!image) return nullptr;
    snprintf(image->Name, sizeof image->Name, "r%d-s%d-t%d-%02x%02x%02x", (int)radius, (int)hardness, (int)opacity,
             (unsigned)red, (unsigned)green, (unsigned)blue);
    ImageSetFormatName(image, FILETYPE_TRIM);
    image->BitsPerPixel = 32;
    // FillBrush writes through ImagePixel, so the pixels must be locked first; a failed lock
    // destroys the image here because no caller has it yet.
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    image->HasAlpha = 1;
    FillBrush(image, radius, hardness, opacity, red, green, blue);
    ImageUnlock(image);
    return image;
}

int CreateBrushFromSettings(void)
{
    ImageRecord* image = MakeBrushImage(BrushRadius, BrushHardness, BrushOpacity, BrushRed, BrushGreen, BrushBlue);
    if (!image) return 1;
    if (ImageAddAndView(image, 1)) {
        // An image the list could not take has no owner: it goes again, and never becomes the brush.
        if (BrushImage == image) BrushImage = nullptr;
        ImageDestroy(image);
        return 1;
    }
    BrushImage = image;
    return 0;
}
