// Keyed variables: key frames counted from 1 are fitted to the animation's length, the
// current frame's position among them becomes t in 0..1, and the curve is evaluated at t.
#include "ops/keyedvars.h"

#include <cmath>
#include <cstring>

#include "core/labelalloc.h"
#include "core/text.h"
#include "ops/animclock.h"
#include "ops/scenenumber.h"

// Turns the number list of a keys tag into a named curve and evaluates it for the current frame.
// ParseKeys counts the tokens, has BuildKeys make a record and hands it to KeyedVariableRegister,
// after which the table owns it until KeyedVariablesFree. KeyedVariableValue finds a record by
// name, converts the current frame to a position t along the keys and passes it to
// KeySplineEvaluate. Both evaluation paths rely on the padding BuildKeys puts around the real
// keys, which sit at indexes 1 to PointCount - 2.
KeyedVariableEntry KeyedVariableTable[KEYED_VARIABLE_SLOTS];
int32_t KeyedVariableCount;

int32_t SceneToInt32(double v)
{
    // Only NaN differs from itself. It and the out-of-range values are handled first because
    // converting them to an integer is undefined in C++.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

double ClampRange(double x, double lo, double hi)
{
    // Written as a negation so that NaN, which fails every comparison, gives lo.
    if (!(x >= lo)) return lo;
    return x <= hi ? x : hi;
}

// Rises from 0 at a to 1 at b with a flat slope at both ends; a quarter of the way gives 0.15625.
// With a equal to b it is a plain step, and the two tests return before the division by zero.
double SmoothStep(double a, double b, double x)
{
    if (x < a) return 0.0;
    if (x >= b) return 1.0;
    double t = (x - a) / (b - a);
    return t * t * (3.0 - 2.0 * t);
}

static int IsTokenEnd(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '>'; }

// Adds to *consumed instead of setting it, leading white space included, so the caller starts it
// at 0. At the end of the tag neither output is changed.
const char* SceneReadNumberToken(const char* text, double* out, int32_t* consumed)
{
    const char* p = text;
    while (*p == '\t' || *p == '\n' || *p == '\r' || *p == ' ') p++;
    if (*p == '>' || *p == 0) return nullptr;
    char token[KEYED_TOKEN_MAX + 1];
    int32_t n = 0;
    // Characters beyond the limit are dropped but still passed over, so an overlong token stays
    // one token and the pairing of frames and values holds.
    for (; !IsTokenEnd(*p); p++)
        if (n < KEYED_TOKEN_MAX) token[n++] = *p;
    token[n] = 0;
    // Keys pass through single precision, so whole numbers above 16777216 may not be kept exactly.
    float value;
    SceneParseNumber(token, &value);
    *out = value;
    *consumed += (int32_t)(p - text);
    return p;
}

void KeyedVariableFree(KeyedVariable* record)
{
    if (!record) return;
    if (record->Values) LabelFree(record->Values);
    if (record->Frames) LabelFree(record->Frames);
    LabelFree(record);
}

void KeyedVariablesFree(void)
{
    for (int32_t i = 0; i < KeyedVariableCount; i++) {
        KeyedVariableFree(KeyedVariableTable[i].Record);
        KeyedVariableTable[i].Record = nullptr;
        KeyedVariableTable[i].Name[0] = 0;
    }
    KeyedVariableCount = 0;
}

// A duplicate name is accepted, but the lookup stops at the first match, so the earlier definition
// stays in force. On failure the caller still owns the record.
int KeyedVariableRegister(KeyedVariable* record, const char* name)
{
    if (strlen(name) > KEYED_NAME_MAX || KeyedVariableCount >= KEYED_VARIABLE_SLOTS) return 1;
    KeyedVariableEntry* entry = &KeyedVariableTable[KeyedVariableCount++];
    strcpy(entry->Name, name);
    entry->Record = record;
    return 0;
}

// The keys of a tag as a curve record, or null (odd count, no numbers, no memory).
static KeyedVariable* BuildKeys(const char* text, int32_t count, int32_t splined)
{
    if (count != 1 && (count == 0 || count % 2)) return nullptr;
    KeyedVariable* record = (KeyedVariable*)LabelAlloc(1, (int32_t)sizeof(KeyedVariable), "k");
    if (!record) return nullptr;
    int32_t ignored = 0;
    double value;
    if (count == 1) {
        SceneReadNumberToken(text, &value, &ignored);
        // PointCount marks a constant by being 0 and is not set here, so this relies on LabelAlloc
        // returning zeroed memory.
        record->Constant = value;
        return record;
    }
    int32_t keys = count / 2;
    // Keys and padding fill keys + 2 entries, but the spline at t = 1 also reads the entry after
    // them. The larger size keeps that read inside the array.
    record->Values = (double*)LabelAlloc(2 * keys + 2, (int32_t)sizeof(double), "d");
    record->Frames = (int32_t*)LabelAlloc(2 * keys + 2, (int32_t)sizeof(int32_t), "l");
    if (!record->Values || !record->Frames) {
        KeyedVariableFree(record);
        return nullptr;
    }
    const char* p = text;
    for (int32_t j = 0; j < keys; j++) {
        double frame;
        p = SceneReadNumberToken(p, &frame, &ignored);
        p = SceneReadNumberToken(p, &value, &ignored);
        record->Frames[j + 1] = SceneToInt32(frame);
        record->Values[j + 1] = value;
    }
    // The end keys are repeated so that the first and last segments have the outer neighbour the
    // spline needs. The keys (1, 10) and (30, 50) become frames 1 1 30 30 and values 10 10 50 50,
    // with PointCount 4.
    record->Frames[0] = record->Frames[1];
    record->Values[0] = record->Values[1];
    record->Frames[keys + 1] = record->Frames[keys];
    record->Values[keys + 1] = record->Values[keys];
    record->PointCount = keys + 2;
    record->LastKeyFrame = record->Frames[keys];
    record->Splined = splined;
    return record;
}

void ParseKeys(const char* name, const char* text, int32_t splined, int32_t* consumed)
{
    // Token boundaries do not depend on values: count first, then read once.
    int32_t count = 0, length = 0;
    for (const char* p = text; p;) {
        double ignored;
        p = SceneReadNumberToken(p, &ignored, &length);
        if (p) count++;
    }
    *consumed = length;
    KeyedVariable* record = BuildKeys(text, count, splined);
    // A list that gives no record defines nothing, yet *consumed is already set, so the caller can
    // still move past it.
    if (record && KeyedVariableRegister(record, name)) KeyedVariableFree(record);
}

double KeySplineEvaluate(double t, int32_t pointCount, const double* v, int32_t splined)
{
    if (pointCount >= 4 && splined) {
        int32_t n = pointCount - 3;
        // There are pointCount - 3 segments between keys. With four keys, pointCount is 6 and t =
        // 0.5 gives u = 1.5: segment 1, halfway between v[2] and v[3]. At t = 1 the fraction is 0
        // and the result is p1, the last key.
        double u = ClampRange(t, 0.0, 1.0) * n;
        int32_t s = (int32_t)floor(u);
        if (s > n) s = n;
        u -= s;
        double p0 = v[s], p1 = v[s + 1], p2 = v[s + 2], p3 = v[s + 3];
        double a = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
        double b = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
        double c = -0.5 * p0 + 0.5 * p2;
        return ((a * u + b) * u + c) * u + p1;
    }
    if (pointCount == 3) return v[0];
    // The added 1 skips the leading padding: with two keys, t = 0.5 gives u = 1.5, the mean of
    // v[1] and v[2].
    double u = ClampRange(t, 0.0, 1.0) * (pointCount - 3) + 1.0;
    int32_t s = (int32_t)floor(u);
    if (s >= pointCount - 1) return v[pointCount - 1];
    return v[s] + (u - s) * (v[s + 1] - v[s]);
}

// An unknown name gives 0, the same as a variable whose value is 0. Case is ignored, and
// EqualNoCase returns 0 for a match.
double KeyedVariableValue(const char* name)
{
    const KeyedVariable* k = nullptr;
    for (int32_t i = 0; i < KeyedVariableCount && !k; i++)
        if (EqualNoCase(KeyedVariableTable[i].Name, name) == 0) k = KeyedVariableTable[i].Record;
    if (!k) return 0.0;
    if (k->PointCount == 0) return k->Constant;
    int32_t p = k->PointCount;
    if (p == 3) return k->Values[0];
    double f = (double)SceneFrameIndex() + 1.0;
    int32_t n = SceneFrameCount();
    // A last key at frame 0 or below would divide by zero: such keys are taken unscaled.
    double scale = (k->LastKeyFrame == n || k->LastKeyFrame < 1) ? 1.0 : (double)n / k->LastKeyFrame;
    double segment = 1.0 / (p - 3);
    double t = 0.0;
    // Each key interval covers an equal share of t, however many frames it lasts. With keys at 1,
    // 25 and 50 in 100 frames, scale is 2 and the scaled keys are 0, 48 and 98; f = 73 gives 0.5 +
    // 0.5 * 25 / 50 = 0.75. Past the last key t grows beyond 1, and the clamp in KeySplineEvaluate
    // holds the final value.
    for (int32_t i = 1; i <= p - 2; i++) {
        double a = floor((k->Frames[i] - 1.0) * scale), b = floor((k->Frames[i + 1] - 1.0) * scale);
        // A match requires a < b, so keys that fall on the same scaled frame are stepped over and
        // never cause a division by zero.
        if (a <= f && f < b) {
            t += segment * (f - a) / (b - a);
            break;
        }
        t += segment;
    }
    return KeySplineEvaluate(t, p, k->Values, k->Splined);
}
