// Numeric functions of the script language: mathematics, rounding and conversion, random
// numbers from the program's one generator, limits and steps for effects, and positions along
// the animation being generated. There is no portable hook for mathematical errors, so the
// functions that can fault test their domain and range themselves.
#include <cerrno>
#include <cmath>

#include "core/numeric.h"
#include "scripting/functions.h"
#include "scripting/script.h"
#include "services/filmstate.h"

// These functions are called by the script evaluator with a count and an argument array. Most take
// one path: OneNumber or Numbers checks the count and reads the arguments as doubles, a wrong
// count comes back as a null result, and otherwise the answer is stored in a static ScriptValue,
// which the next call of the same function overwrites. Domain and range faults go to
// ScriptMathError, which ends in ScriptAbort and not in the ON ERROR subroutine. Some functions
// narrow to single precision on the way, and that decides their last digits.
static const double AngleConstant = 3.1415926539792;

// The one number of a one-argument function; false after the count error.
static bool OneNumber(int32_t count, ScriptValue* arguments, double* x)
{
    if (CheckExactArgCount(count, arguments, 1)) return false;
    *x = VariableAsDouble(&arguments[0]);
    return true;
}

// The caller's array must have room for n values. On a count error it is left unset, so callers
// return before reading it.
static bool Numbers(int32_t count, ScriptValue* arguments, int32_t n, double* values)
{
    if (CheckExactArgCount(count, arguments, n)) return false;
    for (int32_t i = 0; i < n; i++) values[i] = VariableAsDouble(&arguments[i]);
    return true;
}

// NaN and both infinities count as domain errors. Callers run it before the library call, so sin
// or floor only sees finite numbers.
static void RequireFinite(double x)
{
    if (!std::isfinite(x)) ScriptMathError(EDOM);
}

// A finite argument whose result overflows is a range error.
static double Checked(double x, double result)
{
    // A NaN argument ends here too, since exp and tan pass it through to the result.
    if (std::isnan(result)) ScriptMathError(EDOM);
    // exp(1000) overflows from a finite argument and is a range error, while exp of plus infinity
    // is properly infinite and is returned.
    if (std::isinf(result) && std::isfinite(x)) ScriptMathError(ERANGE);
    return result;
}

// Unlike Checked, this lets a NaN operand pass through as a NaN result. A NaN made from ordinary
// numbers, such as -8 to the power 0.5, is a domain error; an infinity made from finite ones, such
// as 0 to the power -1, is a range error.
double ScriptPower(double a, double b)
{
    double result = std::pow(a, b);
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) ScriptMathError(EDOM);
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) ScriptMathError(ERANGE);
    return result;
}

ScriptValue* AbsFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    return ScriptResultSingle(&result, std::fabs((float)x));
}

ScriptValue* SgnFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    // A NaN fails both comparisons and so gives 0.
    return ScriptResultInt(&result, x < 0 ? -1 : x > 0 ? 1 : 0);
}

ScriptValue* IntFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    // Rounds toward minus infinity, so -2.5 gives -3. FLOOR rounds the same way but keeps the
    // result as a double.
    return ScriptResultSingle(&result, std::floor(x));
}

// Rounding toward zero of the single value, as HEX$ rounds.
ScriptValue* CintFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    float f = (float)x;
    // The sign is taken off before floor and put back after: 2.7 gives 2 and -2.7 gives -2, where
    // INT would give -3. For -0.5 this makes -0.0, which the addition below turns into plain 0.
    float r = f < 0 ? -std::floor(-f) : std::floor(f);
    return ScriptResultSingle(&result, r + 0.0f);   // no negative zero
}

ScriptValue* CsngFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    return ScriptResultSingle(&result, (float)x);
}

ScriptValue* FloorFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    return ScriptResultDouble(&result, std::floor(x));
}

ScriptValue* CeilFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    // The ceiling of -0.5 is -0.0; adding 0.0 makes it positive.
    return ScriptResultDouble(&result, std::ceil(x) + 0.0);   // no negative zero
}

ScriptValue* ExpFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    return ScriptResultDouble(&result, Checked(x, std::exp(x)));
}

ScriptValue* LogFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    // Zero is kept apart from the negatives: the logarithm is undefined below zero but runs to
    // minus infinity at zero, hence a range error there.
    if (x < 0 || std::isnan(x)) ScriptMathError(EDOM);
    if (x == 0) ScriptMathError(ERANGE);
    return ScriptResultDouble(&result, std::log(x));
}

ScriptValue* SqrFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    if (x < 0 || std::isnan(x)) ScriptMathError(EDOM);
    return ScriptResultDouble(&result, std::sqrt(x));
}

ScriptValue* SinFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    return ScriptResultDouble(&result, std::sin(x));
}

ScriptValue* CosFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    return ScriptResultDouble(&result, std::cos(x));
}

ScriptValue* TanFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    RequireFinite(x);
    return ScriptResultDouble(&result, Checked(x, std::tan(x)));
}

ScriptValue* AtnFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    // Infinities are allowed here, since the arctangent has a finite limit at both ends; only NaN
    // is refused.
    if (std::isnan(x)) ScriptMathError(EDOM);
    return ScriptResultDouble(&result, std::atan(x));
}

ScriptValue* DegFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    return ScriptResultDouble(&result, x * 180.0 / AngleConstant);
}

ScriptValue* RadFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    return ScriptResultDouble(&result, x * AngleConstant / 180.0);
}

// The arguments are ignored and their count is not checked. Each call takes a number from the
// shared generator, so adding or removing a call shifts the numbers that come after it.
ScriptValue* RndFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    float scale = 3.0518509e-05f;
    float value = (float)RandomNext() * scale;
    return ScriptResultSingle(&result, value);
}

ScriptValue* MinFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double v[2];
    if (!Numbers(count, arguments, 2, v)) return nullptr;
    // Both values are narrowed to single first, so two doubles that differ only beyond single
    // precision compare as equal.
    return ScriptResultDouble(&result, MinFloat((float)v[0], (float)v[1]));
}

ScriptValue* MaxFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double v[2];
    if (!Numbers(count, arguments, 2, v)) return nullptr;
    return ScriptResultDouble(&result, MaxFloat((float)v[0], (float)v[1]));
}

// A lower limit is a maximum: limits 3 and 5 give 5. The result lives in MaxFunction's static
// value, so a MAX call overwrites it.
ScriptValue* LowlimFunction(int32_t count, ScriptValue* arguments)
{
    return MaxFunction(count, arguments);
}

// An upper limit is a minimum: 8 and 5 give 5. It shares MinFunction's static value in the same
// way.
ScriptValue* HilimFunction(int32_t count, ScriptValue* arguments)
{
    return MinFunction(count, arguments);
}

ScriptValue* ClampFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double v[3];
    if (!Numbers(count, arguments, 3, v)) return nullptr;
    return ScriptResultDouble(&result, ClampFloat((float)v[0], (float)v[1], (float)v[2]));
}

ScriptValue* StepFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double v[2];
    if (!Numbers(count, arguments, 2, v)) return nullptr;
    // The comparison is strict, so a value equal to the threshold gives 0.
    return ScriptResultDouble(&result, (float)v[0] > (float)v[1] ? 1.0 : 0.0);
}

ScriptValue* SmoothstepFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double v[3];
    if (!Numbers(count, arguments, 3, v)) return nullptr;
    float x = (float)v[0];
    double e0 = v[1], e1 = v[2];
    // Equal edges must be answered before the division below, which would otherwise divide by
    // zero.
    if (e1 == e0) return ScriptResultDouble(&result, 0.5);
    // With the edges reversed, one of these two tests holds for any ordinary number, so the result
    // jumps from 0 to 1 at e0 with no curve.
    if (x < e0) return ScriptResultDouble(&result, 0.0);
    if (x >= e1) return ScriptResultDouble(&result, 1.0);
    double t = (x - e0) / (e1 - e0);
    float tSingle = (float)t;
    // The curve is t * t * (3 - 2t): x = 2.5 between 0 and 10 gives t = 0.25 and a result of
    // 0.15625. One factor is the single-precision copy of t, so using t twice could change the
    // last digits.
    return ScriptResultDouble(&result, t * tSingle * (3.0 - 2.0 * t));
}

ScriptValue* TlposFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    int32_t frames = TimeLineModel.FrameCount;
    // The cast keeps this from being an integer division. Frame 5 of 10 with x = 100 gives 50.
    return ScriptResultDouble(&result, frames > 0 ? (double)TimeLineCurrentFrame / frames * x : 0.0);
}

// With one frame there is no second position to divide by: 0.
ScriptValue* TposFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    double x;
    if (!OneNumber(count, arguments, &x)) return nullptr;
    int32_t frames = TimeLineModel.FrameCount;
    // Dividing by one less than the count lets frame 10 of 11 reach x exactly, where TLPOS would
    // stop at 10/11 of it.
    return ScriptResultDouble(&result, frames > 1 ? (double)TimeLineCurrentFrame / (frames - 1) * x : 0.0);
}
