// Keyed scene variables: names whose value follows (frame, value) keys, linearly or as a
// cardinal cubic spline through the keys (tension 0.5), or that hold a constant. Every name a
// scene number reads is looked up here.
#pragma once
#include <cstdint>

enum {
    KEYED_VARIABLE_SLOTS = 10000,
    KEYED_NAME_MAX = 31,     // a longer name is not registered
    KEYED_TOKEN_MAX = 39     // characters of one number token that are read
};

struct KeyedVariable {
    int32_t PointCount;      // 0 for a constant, else keys + 2
    int32_t Splined;
    double Constant;
    int32_t LastKeyFrame;
    double* Values;          // "d": the first and last key repeated at the ends
    int32_t* Frames;         // "l": the matching frame numbers
};

struct KeyedVariableEntry {
    char Name[KEYED_NAME_MAX + 1];
    KeyedVariable* Record;
};
extern KeyedVariableEntry KeyedVariableTable[KEYED_VARIABLE_SLOTS];
extern int32_t KeyedVariableCount;

// Defines one variable from the numbers of a keys tag; *consumed: characters read.
void ParseKeys(const char* name, const char* text, int32_t splined, int32_t* consumed);
// Reads one token; null at the end of the tag ('>' or NUL before any token character).
const char* SceneReadNumberToken(const char* text, double* out, int32_t* consumed);
// 0 registered; 1 the name is too long or the table full (the record is not kept).
int KeyedVariableRegister(KeyedVariable* record, const char* name);
double KeyedVariableValue(const char* name);
double KeySplineEvaluate(double t, int32_t pointCount, const double* values, int32_t splined);
void KeyedVariableFree(KeyedVariable* record);
void KeyedVariablesFree(void);

double ClampRange(double x, double lo, double hi);
double SmoothStep(double a, double b, double x);

// A double as a 32-bit integer, truncated toward zero and held inside the 32-bit range
// (NaN gives 0).
int32_t SceneToInt32(double v);
