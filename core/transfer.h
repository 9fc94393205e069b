// Pixel transfer modes: every operation, brush stroke and paste writes its computed pixel
// through CombineResultPixel, which combines it with the existing pixel by the current mode
// and then mixes the result in by the level (the selection mask value) and both alphas.
#pragma once
#include <cstdint>

// ORDER: TransferModeRows. The values are stored in settings and scripts.
enum TransferModeValue {
    TRANSFER_MATTE = 0,
    TRANSFER_ADDITIVE = 1,
    TRANSFER_ABS_SUBTRACT = 2,
    TRANSFER_SUBTRACT = 3,
    TRANSFER_MULTIPLY = 4,
    TRANSFER_DODGE = 5,
    TRANSFER_BURN = 6,
    TRANSFER_EXPRESS = 7,
    TRANSFER_EXCLUDE = 8,
    TRANSFER_DIVIDE = 9,
    TRANSFER_HARD_LIGHT = 10,
    TRANSFER_SOFT_LIGHT = 11,
    TRANSFER_OVERLAY = 12,
    TRANSFER_LIGHTEN = 13,
    TRANSFER_DARKEN = 14,
    TRANSFER_HUE = 15,
    TRANSFER_SATURATION = 16,
    TRANSFER_LUMA = 17,
    TRANSFER_COLOR = 18,
    TRANSFER_CLEAR = 19,
    TRANSFER_BEHIND = 20,
    TRANSFER_DYE = 21,
    TRANSFER_DISSOLVE = 22,
    TRANSFER_SOFT_DISSOLVE = 23,
    TRANSFER_AND = 24,
    TRANSFER_OR = 25,
    TRANSFER_XOR = 26,
    TRANSFER_NAND = 27,
    TRANSFER_NOR = 28,
    TRANSFER_XNOR = 29,
    TRANSFER_MIST = 30,
    TRANSFER_SOFT_MIST = 31,
    TRANSFER_ADD_GRAY = 32,
    TRANSFER_SUB_GRAY = 33,
    TRANSFER_MODE_COUNT
};

struct CombineSetup;   // the combine's steering values, read once per call or span

// One row per mode. Apply combines whole pixels (dest, new) -> new: channel modes run
// Channel on R, G and B and keep new's alpha; pixel modes read and may change the
// exchange values below. Pixel and Span are the whole combine specialised for the mode:
// CombineResultPixel of one pixel, and the span with the steering values read.
struct TransferModeRow {
    int32_t MenuId;                              // item of "Pixel Transfer Modes"
    const char* MenuText;
    int (*Channel)(int d, int n);                // null for pixel modes
    uint32_t (*Apply)(uint32_t d, uint32_t n);
    uint32_t (*Pixel)(uint32_t d, uint32_t n, int32_t level);
    void (*Span)(const CombineSetup& s, uint32_t* dest, const uint32_t* n, const uint8_t* levels, int32_t count);
};
extern const TransferModeRow TransferModeRows[TRANSFER_MODE_COUNT];

extern int32_t PixelTransferMode;    // the current mode; 0 (Matte) at start-up
extern int32_t TransferGrayLevel;    // K of Add Gray and Sub Gray, 128
extern int32_t ChannelWriteRed;      // 0 keeps that channel of dest in the combine
extern int32_t ChannelWriteGreen;
extern int32_t ChannelWriteBlue;
extern int32_t ChannelWriteAlpha;
extern int32_t AlphaEditActive;      // the current operation works on the alpha channel
extern int32_t CombineKeepsAlpha;    // the running work changes colour only: dest's alpha stays

// Valid within one combine only: set by the modes that write alpha, the level handed to
// BlendPixels (Dissolve and Mist change it), and the alpha to use for new (Soft Dissolve and
// Soft Mist change it). BlendPixels takes dest's alpha from the dest pixel itself.
extern int32_t TransferUsesAlpha;
extern int32_t TransferLevel;
extern uint8_t TransferExchangeAlpha;

// Pixels are R, G, B, A bytes in memory order, R in the low byte of the word.
// Part of the transfer modes' interface, kept for its callers; the program itself does not call it.
int BlendValues(int dest, int newValue);
// Part of the transfer modes' interface, kept for its callers; the program itself does not call it.
uint32_t BlendPixels(uint32_t dest, uint32_t newPixel);
uint32_t CombineResultPixel(uint32_t dest, uint32_t newPixel, int32_t level);
// dest[i] = CombineResultPixel(dest[i], newPixels[i], levels[i]) for each i, with the
// mode and the steering values read once; null levels mean 255 throughout.
void CombineResultSpan(uint32_t* dest, const uint32_t* newPixels, const uint8_t* levels, int32_t count);

// Whether the combine of a new pixel of alpha 255 at level 255 is a plain copy under the
// current mode and switches (Matte without alpha editing): then it gives
// (new & ~*keep) | (dest & *keep) | *set, and 1; else 0 (as without the alpha tables).
int CombineFullLevelCopy(uint32_t* keep, uint32_t* set);

// Mode, gray level, write enables and exchange values back to their start-up values.
void TransferReset(void);
