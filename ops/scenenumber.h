// Numbers of scene files, RAW triangle files and transition control files: decimal literals,
// keyed-variable names and "!" expressions with a small recursive-descent evaluator.
#pragma once
#include <cstdint>

enum {
    EXPR_TOKEN_MAX = 30,          // characters kept of a name in an expression
    EXPR_VARIABLE_SLOTS = 10000,
    EXPR_MAX_DEPTH = 200          // nesting of parentheses and signs
};

enum SceneExpressionError {
    EXPR_OK = 0,
    EXPR_SYNTAX = 1,
    EXPR_UNBALANCED = 2,
    EXPR_DIVISION_BY_ZERO = 3,
    EXPR_UNKNOWN_VARIABLE = 4,
    EXPR_TOO_MANY_VARIABLES = 5,
    EXPR_UNKNOWN_FUNCTION = 6,
    EXPR_ARGUMENT_COUNT = 7,
    EXPR_MISSING_ARGUMENT = 8,
    EXPR_EMPTY = 9
};
extern const char* const SceneExpressionErrors[9];

struct ExpressionVariable {
    char Name[EXPR_TOKEN_MAX + 1];   // empty: a free entry
    double Value;
};
extern ExpressionVariable ExpressionVariableTable[EXPR_VARIABLE_SLOTS];

struct SceneFunction {
    const char* Name;
    int32_t ArgumentCount;
    double (*Function)(double a, double b);
};
extern const SceneFunction SceneFunctionTable[25];

// text: writable (a NUL is put in and taken out again). Returns the delimiter that ended the
// value; null text: *out = 0 and null.
char* SceneParseNumber(char* text, float* out);
// text: after the '!'. Returns the character that ended the expression.
char* SceneEvalBangExpression(char* text, float* out);
// text: lower-cased in place. 0 or a SceneExpressionError; *value holds what was computed.
int32_t EvaluateSceneExpression(char* text, double* value, int32_t* assigned);

void ExprVariableClear(const char* name);
// 0 stored, 1 the table is full.
int ExprVariableSet(const char* name, double value);

// Reads an optional sign, digits, a point and an exponent; 0 when no digit was read.
int ReadDecimalLiteral(const char* text, double* value, const char** end);

// Empties the expression variables (tests).
void SceneNumberReset(void);
