// The pixel readout of the status bar, composed from an image and a point.
#include "shell/statustext.h"

#include <cstdio>

#include "core/image.h"

// Writes the position and colour bytes of an image point as text. StatusPixelText first tries
// PixelInside, which needs the lock to read the size and pixels; if that returns 0, it writes the
// coordinates alone. StringToUpper turns the hex digits into capitals and leaves bytes outside a
// to z unchanged.
void StringToUpper(char* text)
{
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

// A lock that succeeds is always released before the text is returned.
static int PixelInside(char* out, int32_t x, int32_t y, ImageRecord* image)
{
    if (!image || ImageLock(image) != 0) return 0;
    int inside = x >= 0 && x < image->Width && y >= 0 && y < image->Height;
    if (inside) {
        // Four bytes per pixel; widening y first keeps the product from overflowing 32 bits.
        const uint8_t* p = image->Pixels + ((int64_t)y * image->Width + x) * 4;
        if (image->HasAlpha)
            snprintf(out, STATUS_PIXEL_TEXT_SIZE, "X:% 4ld, Y:% 4ld [%02x-%02x-%02x:%02x]", (long)x, (long)y, p[0], p[1],
                     p[2], p[3]);
        else
            snprintf(out, STATUS_PIXEL_TEXT_SIZE, "X:% 4ld, Y:% 4ld [%02x-%02x-%02x]", (long)x, (long)y, p[0], p[1], p[2]);
        StringToUpper(out);
    }
    ImageUnlock(image);
    return inside;
}

void StatusPixelText(char* out, int32_t x, int32_t y, ImageRecord* image)
{
    if (PixelInside(out, x, y, image)) return;
    // Without an image both sizes are 0, so x = 5 shows as +6.
    int64_t width = image ? image->Width : 0, height = image ? image->Height : 0;
    const char* xPrefix = x >= width ? "+" : "";
    const char* yPrefix = y >= height ? "+" : "";
    // At width 100, x = 100 shows as +1 and x = 104 as +5; negative values stay as they are.
    long shownX = (long)(x >= width ? x - (width - 1) : x);
    long shownY = (long)(y >= height ? y - (height - 1) : y);
    snprintf(out, STATUS_PIXEL_TEXT_SIZE, "X:%s%ld, Y:%s%ld", xPrefix, shownX, yPrefix, shownY);
}
