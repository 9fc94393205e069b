// Soft selection edges and the programmatic mask edits: feathering with a radial falloff
// kernel, the stack of up to 100 mask copies that scripts and plug-ins use, and single
// passes that fill, invert, harden, grow or shrink the mask of the action image.
#pragma once
#include <cstdint>

enum {
    MASK_STACK_SLOTS = 100,
    FEATHER_MAX = 200          // the dialog's and the settings' range of Feathering
};

struct MaskStackEntry {
    uint8_t* Bytes;            // a plain heap copy of the mask
    int64_t Size;              // its bytes
};

extern MaskStackEntry MaskStack[MASK_STACK_SLOTS];
extern int32_t MaskStackFree;  // free slots, counting down; the top is MaskStack[MaskStackFree]
extern int32_t FeatherHalf;    // the kernel's half-size H
extern float FeatherSigma;     // and its radius s in pixels
extern uint16_t* FeatherKernel;   // "gauss": (H + 1) x (H + 1) weights, [dy * (H + 1) + dx]

// Sets H and s from a radius in tenths of a pixel and builds the kernel. 0, or 1 when the
// kernel cannot be allocated (message 22).
int SetFeatherRadius(int32_t tenths);
void FreeFeatherKernel(void);
// One output byte: the weighted mean of source around (x, y), written at index.
// Part of the feather's interface, kept for its callers; the program itself does not call it.
void FeatherPixel(const uint8_t* source, int32_t x, int32_t y, int32_t index);
// Feathers source (width x height) into out with the current kernel; pixels whose window is
// all 0 or all 255 keep their value. 0, or 1 when stopped.
int FeatherPlane(const uint8_t* source, uint8_t* out, int32_t width, int32_t height);
void FeatherMask(int32_t tenths);

void MaskPush(void);
void MaskPop(void);
void MaskDrop(void);
// The top entry's bytes, or the mask itself when the stack is empty.
// Part of the feather's interface, kept for its callers; the program itself does not call it.
uint8_t* MaskStackTop(void);
void MaskStackClear(void);
void FreeMaskAndImageStacks(void);
void MaskSwap(void);
void MaskIntersect(void);
void MaskInvert(void);
void MaskInvertInside(void);
void MaskFill(int32_t value);
void MaskFillInside(int32_t value);
void FillMaskRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value);
void MaskHarden(void);
void MaskKeepSolid(void);
void MaskGrow(int32_t n, int32_t softness);
void MaskShrink(int32_t n, int32_t softness);

// The stack and the kernel forgotten, not freed (tests).
void FeatherReset(void);
