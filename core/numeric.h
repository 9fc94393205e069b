// Small arithmetic used everywhere: clamps, divisor guards, mapping coordinates between two
// scales, and the program's one pseudo-random generator with its smoothed variant. Products
// that could pass 32 bits are computed in 64 bits.
#pragma once
#include <cstdint>

enum { SMOOTHED_HISTORY_SIZE = 10 };

extern uint32_t QvRandState;                               // the generator's state, 1 at start
extern int32_t SmoothedHistory[SMOOTHED_HISTORY_SIZE];      // latest draws, newest first

// An int clamped to 0..255.
int32_t ClampByte(int32_t v);
int32_t ClampNonNegative(int32_t v);
int32_t Clamp0To100(int32_t v);
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
int32_t Clamp0To256(int32_t v);
// lo when v < lo, else the smaller of v and hi (so hi when lo > hi and v >= lo).
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi);
// v inside lo..hi, else lo (also above hi).
int32_t LowIfOutside(int32_t v, int32_t lo, int32_t hi);
// hi below lo, lo above hi, else v.
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
int32_t WrapAround(int32_t v, int32_t lo, int32_t hi);
int32_t MaxInt(int32_t a, int32_t b);
int32_t MinInt(int32_t a, int32_t b);
// INT32_MIN gives INT32_MAX.
int32_t AbsInt(int32_t v);
// -1 for negative v, else 1.
int32_t SignOf(int32_t v);
// Wraps on overflow like 32-bit hardware.
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
int32_t SquareInt(int32_t v);
int32_t NonZeroDivisor(int32_t v);
int32_t AtLeastOne(int32_t v);
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
int32_t WithinTen(int32_t a, int32_t b);
// Rounded square root; 0 for negative v.
int32_t IntSqrt(int32_t v);
int16_t ScalePercent(int16_t value, int16_t percent);
// v on a scale of size a carried to size b.
int32_t ScaleCoordinate(int32_t v, int32_t a, int32_t b);
// v on a scale of size b carried back to size a.
int32_t UnscaleCoordinate(int32_t v, int32_t a, int32_t b);
// a x b / c truncated toward zero, the product taken in 128 bits so any differences of 32-bit
// coordinates fit; c is not 0.
int64_t MulDivWide(int64_t a, int64_t b, int64_t c);

// Anything not >= 0, NaN included, is negated.
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
double AbsDouble(double d);
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
double SquareDouble(double d);
double NonZeroDouble(double d);
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
double NonZeroDoubleHalf(double d);
// Part of the numeric helpers' interface, kept for its callers; the program itself does not call it.
double AtLeastTinyDouble(double d);
double Atan2Safe(double y, double x);

// The shared generator: state = state * 214013 + 2531011, each draw bits 16..30 (0..32767).
// Inline: the random transfer modes draw once per pixel.
inline int32_t RandomNext(void)
{
    QvRandState = QvRandState * 214013u + 2531011u;
    return (int32_t)((QvRandState >> 16) & 0x7FFF);
}
void RandomSeed(uint32_t seed);
// A draw / 32767.0, 0.0..1.0.
double RandomUnit(void);
// Draws once into the history; the mean of the newest n (1..10, clamped) scaled to scale.
int32_t SmoothedRandom(int32_t scale, int32_t n);
// Generator seeded with 1 and the history zeroed, as at start-up (tests).
void RandomReset(void);
