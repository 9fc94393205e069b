// Clamps, divisor guards, coordinate scaling and the shared random generator. The generator
// is one process-wide sequence so that a seed reproduces every picture drawn from it.
#include "core/numeric.h"

#include <cmath>

// Most helpers here depend on their arguments alone; the random functions share QvRandState and
// SmoothedHistory. RandomUnit and SmoothedRandom both advance the one state through RandomNext, so
// an extra call to either shifts every later draw. RandomSeed replaces the state but leaves the
// history, so smoothed values still mix in draws from before the seed; RandomReset clears both.
uint32_t QvRandState = 1;
int32_t SmoothedHistory[SMOOTHED_HISTORY_SIZE];

int32_t ClampByte(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

int32_t ClampNonNegative(int32_t v)
{
    return v < 0 ? 0 : v;
}

int32_t Clamp0To100(int32_t v)
{
    return ClampInt(v, 0, 100);
}

int32_t Clamp0To256(int32_t v)
{
    return ClampInt(v, 0, 256);
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo) return lo;
    return v < hi ? v : hi;
}

int32_t LowIfOutside(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi ? v : lo;
}

int32_t WrapAround(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo) return hi;
    if (v > hi) return lo;
    return v;
}

int32_t MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

int32_t MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t AbsInt(int32_t v)
{
    // Negating INT32_MIN would overflow, which is undefined for signed integers.
    if (v == INT32_MIN) return INT32_MAX;
    return v < 0 ? -v : v;
}

int32_t SignOf(int32_t v)
{
    return v < 0 ? -1 : 1;
}

int32_t SquareInt(int32_t v)
{
    return (int32_t)((uint32_t)v * (uint32_t)v);
}

int32_t NonZeroDivisor(int32_t v)
{
    return v == 0 ? 1 : v;
}

int32_t AtLeastOne(int32_t v)
{
    return v < 1 ? 1 : v;
}

int32_t WithinTen(int32_t a, int32_t b)
{
    // Widened before subtracting, since two distant 32-bit values can differ by more than an
    // int32_t holds.
    int64_t d = (int64_t)a - b;
    return d >= -10 && d <= 10;
}

int32_t IntSqrt(int32_t v)
{
    if (v <= 0) return 0;
    // Adding one half before the cut rounds to nearest: 6 gives 2, 7 gives 3.
    return (int32_t)(sqrt((double)v) + 0.5);
}

int64_t MulDivWide(int64_t a, int64_t b, int64_t c)
{
    return (int64_t)((__int128)a * b / c);
}

int16_t ScalePercent(int16_t value, int16_t percent)
{
    if (percent == 100) return value;
    return (int16_t)((int32_t)value * percent / 100);
}

static int64_t NonZero64(int64_t v)
{
    return v == 0 ? 1 : v;
}

int32_t ScaleCoordinate(int32_t v, int32_t a, int32_t b)
{
    // Shrinking maps last index to last index: 99 from 100 to 50 is 99 * 49 / 99 = 49. Enlarging
    // uses the plain sizes: 49 from 50 to 100 gives 98.
    if (a > b) return (int32_t)((int64_t)v * ((int64_t)b - 1) / NonZero64((int64_t)a - 1));
    if (a < b) return (int32_t)((int64_t)v * b / NonZero64(a));
    return v;
}

int32_t UnscaleCoordinate(int32_t v, int32_t a, int32_t b)
{
    if (a > b) return (int32_t)((int64_t)v * ((int64_t)a - 1) / NonZero64((int64_t)b - 1));
    if (a < b) return (int32_t)((int64_t)v * a / NonZero64(b));
    return v;
}

double AbsDouble(double d)
{
    return d >= 0 ? d : -d;
}

double SquareDouble(double d)
{
    return d * d;
}

double NonZeroDouble(double d)
{
    return d == 0.0 ? 0.0001 : d;
}

double NonZeroDoubleHalf(double d)
{
    return d == 0.0 ? 0.5 : d;
}

double AtLeastTinyDouble(double d)
{
    return d < 1e-7 ? 1e-7 : d;
}

double Atan2Safe(double y, double x)
{
    // Also catches negative zeros, for which atan2 can return pi.
    if (y == 0.0 && x == 0.0) return 0.0;
    return atan2(y, x);
}

void RandomSeed(uint32_t seed)
{
    QvRandState = seed;
}

double RandomUnit(void)
{
    return RandomNext() / 32767.0;
}

// The product is taken in 64 bits so that large scales do not overflow.
int32_t SmoothedRandom(int32_t scale, int32_t n)
{
    // Keeps the divisor above zero and the sum inside the history.
    n = ClampInt(n, 1, SMOOTHED_HISTORY_SIZE);
    // Runs from the oldest entry down so that each value is copied before it is overwritten.
    for (int32_t i = SMOOTHED_HISTORY_SIZE - 1; i > 0; i--) SmoothedHistory[i] = SmoothedHistory[i - 1];
    SmoothedHistory[0] = RandomNext();
    int32_t sum = 0;
    for (int32_t i = 0; i < n; i++) sum += SmoothedHistory[i];
    // The mean is cut to a whole number before scaling: draws 3 and 4 average to 3.
    return (int32_t)((int64_t)(sum / n) * scale / 32767);
}

void RandomReset(void)
{
    QvRandState = 1;
    for (int32_t i = 0; i < SMOOTHED_HISTORY_SIZE; i++) SmoothedHistory[i] = 0;
}
