// The byte tables and small blend functions that the layer modes and the pixel transfer
// modes share. The tables are built once at start-up so that per-pixel blending needs no
// division; their entries follow fixed floating-point steps, rounding included.
#pragma once
#include <cstdint>

#include "core/numeric.h"

enum {
    DIV100_TABLE_SIZE = 32768,     // indexed by an alpha times an opacity percentage
    DIV255_TABLE_SIZE = 65536,     // indexed by a product of two bytes
    ALPHA_SUM_TABLE_SIZE = 512,    // indexed by a sum of two alphas
    ALPHA_TABLE_SIZE = 256 * 256   // row * 256 + column
};

extern uint8_t* Div100Table;       // "div100": i / 100 up to 25500, then 255
extern uint8_t* Div255Table;       // "div255": low byte of i / 255
extern uint8_t* AlphaSumTable;     // "alphasum": i below 256, then 255
extern uint8_t* AlphaUnionTable;   // "yabeta": [d * 256 + a] alpha of a pixel of alpha a over alpha d
extern uint8_t* AlphaShareTable;   // "yabeta": [u * 256 + a] weight of the upper colour in a union of alpha u

// Allocates and fills the five tables in the order union, share, sum, div255, div100.
// 0, or 1 when any of them could not be allocated (that one stays null, the rest are built).
int BlendTablesBuild(void);
// Frees the tables that exist and nulls every pointer; safe to call twice.
void BlendTablesFree(void);
// Forgets the tables without freeing them (tests, after the labelled allocator was reset).
void BlendTablesReset(void);

// The next draw of the shared generator scaled to 0..255 (255 only for a draw of 32767).
inline int RandomByte(void)
{
    return RandomNext() * 255 / 32767;
}
// (d - c) * t + c truncated, where t = (v - a) / (b - a) rounded to single precision.
int MapRangeLinear(int v, int a, int b, int c, int d);
int BlendExclude(int x, int y);
int BlendExpress(int x, int y);
int BlendBurn(int x, int y);
int BlendDodge(int x, int y);
int BlendDivide(int x, int y);
// (30 R + 59 G + 11 B) / 100 of a pixel word whose bytes 0, 1, 2 are R, G, B.
int PixelLuma(uint32_t pixel);
