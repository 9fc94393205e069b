// Screen depths as "Display Information" names them, and the window scale buttons.
#include "shell/displayinfo.h"

#include <cstdio>

// Looks a screen depth up in one table for its colour count and mode, and works out an answer only
// where no row matches. Window and film sizes share one scaling step.
struct DepthRow {
    int32_t Bits;
    const char* Colors;
    const char* Mode;
};

static const DepthRow DepthRows[] = {
    {32, "16.8 million", "RGB 32-bit"}, {24, "16.8 million", "RGB 24-bit"}, {16, "65,536", "RGB 16-bit"},
    {8, "256", "256 Color"},            {4, "16", "16 Color"},              {1, "2", "2 level B + W"},
};

static const DepthRow* RowOf(int32_t bits)
{
    for (const DepthRow& row : DepthRows)
        if (row.Bits == bits) return &row;
    return nullptr;
}

void DisplayColorsText(int32_t bits, char* out, size_t size)
{
    const DepthRow* row = RowOf(bits);
    if (row) {
        snprintf(out, size, "%s", row->Colors);
        return;
    }
    // Depth 15 has no row and prints 32768, without a comma; a negative depth, or one too large to
    // shift, prints 0.
    long long colors = bits >= 0 && bits < 63 ? 1LL << bits : 0;
    snprintf(out, size, "%lld", colors);
}

const char* DisplayRecommendedMode(int32_t bits)
{
    const DepthRow* row = RowOf(bits);
    if (row) return row->Mode;
    // Depth 17 falls through to the 16-bit mode.
    if (bits >= 18) return "RGB 24-bit";
    if (bits >= 15) return "RGB 16-bit";
    return "16 Color";
}

static int32_t Scaled(int32_t v, int32_t scale)
{
    static const int32_t Divide[WINDOW_SCALE_COUNT] = {4, 2, 1, 1, 1};
    static const int32_t Multiply[WINDOW_SCALE_COUNT] = {1, 1, 1, 2, 4};
    // An unknown button counts as 1:1.
    if (scale < 0 || scale >= WINDOW_SCALE_COUNT) scale = 2;
    // The division truncates, so 101 at scale 1 gives 50; 64 bits hold the fourfold product until
    // it is clamped.
    int64_t r = (int64_t)(v / Divide[scale]) * Multiply[scale];
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : (int32_t)r;
}

void WindowScaledSize(int32_t width, int32_t height, int32_t scale, int32_t* outWidth, int32_t* outHeight)
{
    *outWidth = Scaled(width, scale);
    *outHeight = Scaled(height, scale);
}

int32_t FilmScaledHeight(int32_t filmHeight, int32_t scale)
{
    return Scaled(filmHeight, scale);
}
