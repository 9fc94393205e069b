// Blend tables and blend functions. Blended pixels must come out the same on every build,
// so the entries follow the single- and double-precision steps of the recipe exactly,
// including the places where they land one below the exact integer result.
#include "core/blend.h"

#include "core/labelalloc.h"
#include "core/numeric.h"

uint8_t* Div100Table;
uint8_t* Div255Table;
uint8_t* AlphaSumTable;
uint8_t* AlphaUnionTable;
uint8_t* AlphaShareTable;

// ((x + d') - x' d') * 255 with x = a / 255 in double, x' and d' rounded to single precision.
static uint8_t AlphaUnionEntry(int d, int a)
{
    double x = a / 255.0;
    float xSingle = (float)x;
    float dSingle = (float)(d / 255.0);
    double v = ((x + (double)dSingle) - (double)xSingle * (double)dSingle) * 255.0;
    return (uint8_t)(int32_t)v;
}

// Low byte of (x / u') * 255 with u' rounded to single precision; row 0 holds 0.
static uint8_t AlphaShareEntry(int u, int a)
{
    float uSingle = (float)(u / 255.0);
    if (uSingle == 0.0f) return 0;
    double v = (a / 255.0) / (double)uSingle * 255.0;
    return (uint8_t)((int32_t)v & 0xFF);
}

static uint8_t* BuildAlphaUnion(void)
{
    uint8_t* t = (uint8_t*)LabelAlloc(ALPHA_TABLE_SIZE, 1, "yabeta");
    if (!t) return nullptr;
    for (int d = 0; d < 256; d++)
        for (int a = 0; a < 256; a++) t[d * 256 + a] = AlphaUnionEntry(d, a);
    return t;
}

static uint8_t* BuildAlphaShare(void)
{
    uint8_t* t = (uint8_t*)LabelAlloc(ALPHA_TABLE_SIZE, 1, "yabeta");
    if (!t) return nullptr;
    for (int u = 0; u < 256; u++)
        for (int a = 0; a < 256; a++) t[u * 256 + a] = AlphaShareEntry(u, a);
    return t;
}

static uint8_t* BuildAlphaSum(void)
{
    uint8_t* t = (uint8_t*)LabelAlloc(ALPHA_SUM_TABLE_SIZE, 1, "alphasum");
    if (!t) return nullptr;
    for (int i = 0; i < ALPHA_SUM_TABLE_SIZE; i++) t[i] = (uint8_t)(i < 256 ? i : 255);
    return t;
}

static uint8_t* BuildDiv255(void)
{
    uint8_t* t = (uint8_t*)LabelAlloc(DIV255_TABLE_SIZE, 1, "div255");
    if (!t) return nullptr;
    for (int i = 0; i < DIV255_TABLE_SIZE; i++) t[i] = (uint8_t)(i / 255);
    return t;
}

static uint8_t* BuildDiv100(void)
{
    uint8_t* t = (uint8_t*)LabelAlloc(DIV100_TABLE_SIZE, 1, "div100");
    if (!t) return nullptr;
    for (int i = 0; i < DIV100_TABLE_SIZE; i++) t[i] = (uint8_t)(i <= 25500 ? i / 100 : 255);
    return t;
}

int BlendTablesBuild(void)
{
    if (!AlphaUnionTable) AlphaUnionTable = BuildAlphaUnion();
    if (!AlphaShareTable) AlphaShareTable = BuildAlphaShare();
    if (!AlphaSumTable) AlphaSumTable = BuildAlphaSum();
    if (!Div255Table) Div255Table = BuildDiv255();
    if (!Div100Table) Div100Table = BuildDiv100();
    return AlphaUnionTable && AlphaShareTable && AlphaSumTable && Div255Table && Div100Table ? 0 : 1;
}

static void FreeTable(uint8_t** table)
{
    if (*table) LabelFree(*table);
    *table = nullptr;
}

void BlendTablesFree(void)
{
    FreeTable(&AlphaUnionTable);
    FreeTable(&AlphaShareTable);
    FreeTable(&AlphaSumTable);
    FreeTable(&Div255Table);
    FreeTable(&Div100Table);
}

void BlendTablesReset(void)
{
    AlphaUnionTable = AlphaShareTable = AlphaSumTable = Div255Table = Div100Table = nullptr;
}

int MapRangeLinear(int v, int a, int b, int c, int d)
{
    double span = (double)b - a;
    if (span == 0.0) span = 1.0;   // never passed; keeps the quotient finite
    float t = (float)(((double)v - a) / span);
    return (int)(((double)d - c) * (double)t + c);
}

int BlendExclude(int x, int y)
{
    int h, l;
    if (x > 127 || y > 127) {
        h = x > y ? x : y;
        l = x < y ? x : y;
    } else {
        h = 255 - (x < y ? x : y);
        l = 255 - (x > y ? x : y);
    }
    int k = h - 127;
    if (k == 128) k = 127;
    return (uint8_t)((k * (h - l) + (127 - k) * h) / 127);
}

int BlendExpress(int x, int y)
{
    return ClampByte(x + x * y / 255);
}

int BlendBurn(int x, int y)
{
    if (y == 255) return x;
    return ClampByte(x + y - 255);
}

int BlendDodge(int x, int y)
{
    if (y == 0) return x;
    return ClampByte(x + x * y / (x > 1 ? x : 1));
}

// A zero divisor is taken as 0.00001, so any x above 0 saturates and 0 stays 0.
int BlendDivide(int x, int y)
{
    float q = y == 0 ? 0.00001f : (float)(y / 255.0);
    double v = (double)x / (double)q;
    if (v >= 255.0) return 255;
    if (v <= 0.0) return 0;
    return (int)v;
}

int PixelLuma(uint32_t pixel)
{
    int r = (int)(pixel & 0xFF), g = (int)((pixel >> 8) & 0xFF), b = (int)((pixel >> 16) & 0xFF);
    return (uint8_t)((30 * r + 59 * g + 11 * b) / 100);
}
