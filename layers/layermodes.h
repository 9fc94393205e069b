// The 73 layer transfer modes: their ids, names and the two orders the layer dialog lists
// them in, the layer flag bits, and one row function per mode that lays a run of layer
// pixels over a run of destination pixels. The compositor picks the row once per layer.
#pragma once
#include <cstdint>

struct ImageRecord;

// LayerTransferMode, the TransferMode field of a layer. ORDER: LayerModeRows
enum LayerTransferMode {
    LAYER_MODE_NORMAL = 0,
    LAYER_MODE_ADD = 1,
    LAYER_MODE_ADD_ON_GRAY = 2,
    LAYER_MODE_MULTIPLY = 3,
    LAYER_MODE_DIFFERENCE = 4,
    LAYER_MODE_ABSOLUTE_DIFFERENCE = 5,
    LAYER_MODE_MASK = 6,
    LAYER_MODE_BRIGHTEN = 7,
    LAYER_MODE_DARKEN = 8,
    LAYER_MODE_COLOR = 9,
    LAYER_MODE_SATURATED_COLOR = 10,
    LAYER_MODE_VALUE = 11,
    LAYER_MODE_RGB_NEGATIVE = 12,
    LAYER_MODE_MONO_NEGATIVE = 13,
    LAYER_MODE_MONOCHROME = 14,
    LAYER_MODE_INVERTED_MASK = 15,
    LAYER_MODE_WARP = 16,
    LAYER_MODE_RED_CHANNEL = 17,
    LAYER_MODE_GREEN_CHANNEL = 18,
    LAYER_MODE_BLUE_CHANNEL = 19,
    LAYER_MODE_CHANNEL_MAXIMUM = 20,
    LAYER_MODE_SCREEN = 21,
    LAYER_MODE_OVERLAY = 22,
    LAYER_MODE_HARD_LIGHT = 23,
    LAYER_MODE_DYE = 24,
    LAYER_MODE_MINIMUM = 25,
    LAYER_MODE_MAXIMUM = 26,
    LAYER_MODE_BRIGHTNESS_ADJUST = 27,
    LAYER_MODE_CONTRAST_ADJUST = 28,
    LAYER_MODE_HUE_ADJUST = 29,
    LAYER_MODE_SATURATION_ADJUST = 30,
    LAYER_MODE_LIGHTEN = 31,
    LAYER_MODE_GREY_MASK = 32,
    LAYER_MODE_INVERTED_GREY_MASK = 33,
    LAYER_MODE_LUMA_KEY_HARD = 34,
    LAYER_MODE_INVERTED_LUMA_KEY_HARD = 35,
    LAYER_MODE_LUMA_KEY_SOFT = 36,
    LAYER_MODE_INVERTED_LUMA_KEY_SOFT = 37,
    LAYER_MODE_RGB_KEY_HARD = 38,
    LAYER_MODE_INVERTED_RGB_KEY_HARD = 39,
    LAYER_MODE_RGB_KEY_SOFT = 40,
    LAYER_MODE_INVERTED_RGB_KEY_SOFT = 41,
    LAYER_MODE_HUE_KEY_HARD = 42,
    LAYER_MODE_INVERTED_HUE_KEY_HARD = 43,
    LAYER_MODE_HUE_KEY_SOFT = 44,
    LAYER_MODE_INVERTED_HUE_KEY_SOFT = 45,
    LAYER_MODE_HUE_SATURATION_KEY_HARD = 46,
    LAYER_MODE_INVERTED_HUE_SATURATION_KEY_HARD = 47,
    LAYER_MODE_HUE_SATURATION_KEY_SOFT = 48,
    LAYER_MODE_INVERTED_HUE_SATURATION_KEY_SOFT = 49,
    LAYER_MODE_CHANNEL_MINIMUM = 50,
    LAYER_MODE_SATURATION = 51,
    LAYER_MODE_SOFT_LIGHT = 52,
    LAYER_MODE_DISSOLVE = 53,
    LAYER_MODE_SOFT_DISSOLVE = 54,
    LAYER_MODE_ADD_AS_CYAN = 55,
    LAYER_MODE_ADD_AS_MAGENTA = 56,
    LAYER_MODE_ADD_AS_YELLOW = 57,
    LAYER_MODE_ADD_AS_BLACK = 58,
    LAYER_MODE_AND = 59,
    LAYER_MODE_OR = 60,
    LAYER_MODE_XOR = 61,
    LAYER_MODE_NAND = 62,
    LAYER_MODE_NOR = 63,
    LAYER_MODE_XNOR = 64,
    LAYER_MODE_LUMA = 65,
    LAYER_MODE_EXCLUDE = 66,
    LAYER_MODE_HUE = 67,
    LAYER_MODE_DODGE = 68,
    LAYER_MODE_DIVIDE = 69,
    LAYER_MODE_BEHIND = 70,
    LAYER_MODE_EXPRESS = 71,
    LAYER_MODE_BURN = 72,
    LAYER_MODE_COUNT
};

// LayerFlags, the Flags field of a layer.
enum LayerFlags : uint32_t {
    LayerVisible = 1,        // takes part in the composite
    LayerLocalStack = 2,     // composited into the working copy of the layer beneath its run
    LayerGlobalMask = 4,     // clears the destination's alpha outside the layer's rectangle
    LayerWarpZoomed = 8,     // a zoom has been integrated into the warp map
    LayerWarpRotated = 16,   // a rotation has been integrated into the warp map
    LayerLockstep = 32,      // moves with the layer directly deeper than it
    LayerWarpWrap = 64,      // a warp samples across the right and bottom edges by wrapping
    LayerHoldsMap = 128      // the pixels are a warp map, not colours
};

// Ranges of a layer's Opacity and Factor (percent). Values outside would index past the
// blend tables, so every record a file, a script or a plug-in fills is brought inside.
enum {
    LAYER_OPACITY_MAX = 100,
    LAYER_FACTOR_MAX = 30000
};

int32_t LayerClampOpacity(int32_t opacity);
int32_t LayerClampFactor(int32_t factor);
// Brings the layer's Opacity and Factor into their ranges; null does nothing.
void LayerClampSettings(ImageRecord* layer);

// One row of a mode list: the display name, the mode id and whether it reads the Factor.
struct LayerModeRow {
    const char* Name;
    int32_t Mode;           // LayerTransferMode
    int32_t UsesFactor;     // 0 or 1
};

// The two orders of the layer dialog, each ended by a row whose Name is null.
extern const LayerModeRow LayerModesGrouped[LAYER_MODE_COUNT + 1];
extern const LayerModeRow LayerModesAlphabetic[LAYER_MODE_COUNT + 1];
// The order the layer dialog lists: grouped at start-up, set by the dialog when it opens.
extern const LayerModeRow* LayerModeTable;

// Index of the row of the selected order whose Mode is mode; 0 when none has it.
int LayerModeRowIndex(int32_t mode);
// The mode's display name, or null for a mode outside 0..72.
const char* LayerModeName(int32_t mode);
// Selects the grouped order again (start-up and tests).
void LayerModeTableReset(void);

// What every pixel of one layer shares: Opacity 0..100 and Factor 0..30000, already clamped.
struct LayerPixelContext {
    int32_t Opacity;
    int32_t Factor;
};

// Lays count layer pixels over count destination pixels, left to right (4 bytes R, G, B, A
// each). Draws from the shared random generator where the mode dissolves.
typedef void (*LayerModeRowFn)(uint8_t* dest, const uint8_t* layer, int32_t count, const LayerPixelContext* c);

// One row per mode; the "Warp" row is null, the compositor resamples warp layers itself.
extern const LayerModeRowFn LayerModeRows[LAYER_MODE_COUNT];

// The mix of a new value n into a destination channel d with a share b below 255: d plus the
// shift approximation of b (n - d) / 255, low 8 bits.
inline int LayerMixPartial(int d, int n, int b)
{
    int t = b * (n - d);
    return (d + ((t + (t >> 8)) >> 8)) & 0xFF;
}

// The mix with any share: a full share (255) lands on n exactly, where the shift approximation
// would stop one short of a raise.
inline int LayerMix(int d, int n, int b)
{
    return b == 255 ? n & 0xFF : LayerMixPartial(d, n, b);
}
