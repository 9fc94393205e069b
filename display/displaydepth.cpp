// Bits per pixel by display depth code. RGB 16-bit is rendered into a 24-bit bitmap because
// the renderer quantises its colours itself.
#include "display/displaydepth.h"

#include "display/depthconv.h"

static const int32_t DepthBits[] = {
    24,   // DEPTH_RGB24
    8,    // DEPTH_COLOR256
    8,    // DEPTH_GRAY256
    4,    // DEPTH_COLOR16
    4,    // DEPTH_GRAY16
    1,    // DEPTH_TWO_LEVEL
    24,   // DEPTH_RGB16
    8,    // DEPTH_GRAY64
    32,   // DEPTH_RGB32
};
static_assert(sizeof DepthBits / sizeof DepthBits[0] == DISPLAY_DEPTH_COUNT, "one entry per display depth");

int32_t BitsPerPixelOfType(int32_t code)
{
    return code >= 0 && code < DISPLAY_DEPTH_COUNT ? DepthBits[code] : 8;
}
