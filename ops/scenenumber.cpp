// Scene numbers and "!" expressions. The evaluator is one level per precedence; an error ends
// the evaluation at once, and the value computed so far stays where the caller can read it.
#include "ops/scenenumber.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ops/geometry/planerotation.h"
#include "ops/geometry/transitiontime.h"
#include "ops/animclock.h"
#include "ops/keyedvars.h"

// Turns pieces of scene text into numbers: a decimal literal, the name of a keyed variable, or an
// expression after '!'. SceneParseNumber picks among the three, and expressions go through
// SceneEvalBangExpression to EvaluateSceneExpression, which runs one Evaluator over the text. The
// levels call down from assignment through sum, product, power and sign to the primary; a level
// that succeeds leaves the token after its operand current for its caller to test. The variable
// table and AssignmentFlag are shared by all evaluations, so an assigned variable outlives its
// expression. The messages here stand in the order of the error codes, code 1 first.
const char* const SceneExpressionErrors[9] = {
    "Syntax error",      "Unbalanced parenthesis", "Division by zero",
    "Unknown variable",  "Maximum variables exceeded", "Unrecognised function",
    "Wrong number of arguments to funtion", "Missing an argument", "Empty expression"};

// ExprVariableSet takes the lowest free entry, so free entries may lie between used ones.
ExpressionVariable ExpressionVariableTable[EXPR_VARIABLE_SLOTS];
// Entries at and above this index have never been used.
static int32_t ExpressionVariableTop;

static const double PiExact = 3.141592653589793;   // deg() and rad()

static double ExprDegrees(double x, double) { return x * 180.0 / PiExact; }
static double ExprRadians(double x, double) { return x * PiExact / 180.0; }
static double ExprCurrentFrame(double, double) { return SceneFrameIndex(); }
// With one frame the position is 0 rather than a division by zero.
static double ExprLinearPosition(double, double)
{
    int32_t count = SceneFrameCount();
    return count > 1 ? (double)SceneFrameIndex() / (count - 1) : 0.0;
}
// At frame index 9 of 10 this gives 0.9, where linv gives 1.
static double ExprLoopPosition(double, double) { return (double)SceneFrameIndex() / SceneFrameCount(); }
static double ExprFrameCount(double, double) { return SceneFrameCount(); }
static double ExprTransitionTime(double, double) { return TransitionTime; }

// The table's functions take two doubles. A lambda without captures wraps the one-argument
// function, ignores the second value and converts to a plain function pointer.
#define ONE(name, fn) {name, 1, [](double a, double) { return fn(a); }}
// Twenty-four functions and a null row that ends FindFunction's search. The frame and time
// functions ignore their argument but still count one, so an expression has to write cframe(0);
// cframe() is a missing argument.
const SceneFunction SceneFunctionTable[25] = {
    ONE("sin", sin),     ONE("cos", cos),     ONE("tan", tan),     ONE("asin", asin),
    ONE("acos", acos),   ONE("atan", atan),   ONE("sinh", sinh),   ONE("cosh", cosh),
    ONE("tanh", tanh),   ONE("exp", exp),     ONE("log", log),     ONE("log10", log10),
    ONE("sqrt", sqrt),   ONE("floor", floor), ONE("ceil", ceil),   ONE("abs", fabs),
    {"hyp", 2, [](double a, double b) { return sqrt(a * a + b * b); }},
    {"deg", 1, ExprDegrees},
    {"rad", 1, ExprRadians},
    {"cframe", 1, ExprCurrentFrame},
    {"linv", 1, ExprLinearPosition},
    {"loopv", 1, ExprLoopPosition},
    {"tframes", 1, ExprFrameCount},
    {"ttime", 1, ExprTransitionTime},
    {nullptr, 0, nullptr},
};
#undef ONE

void SceneNumberReset(void)
{
    // ExprVariableSet has filled nothing from the top up, so clearing the entries below it is
    // enough. The size needs the old top, which is why that is zeroed afterwards.
    memset(ExpressionVariableTable, 0, sizeof(ExpressionVariable) * (size_t)ExpressionVariableTop);
    ExpressionVariableTop = 0;
    RotatedX = RotatedY = 0.0;
}

// ---- Evaluator ----

static double DecimalOfRun(const char* start, const char* end);

enum TokenType { TOKEN_NONE, TOKEN_DELIMITER, TOKEN_NAME, TOKEN_NUMBER };

// State of one evaluation: a cursor and a single current token, handed through all the levels.
struct Evaluator {
    // Next unread character, past the current token and the blanks behind it.
    const char* Position;
    // Text of a name or delimiter; empty for a number, whose value is in Number.
    char Token[EXPR_TOKEN_MAX + 1];
    int32_t Type;
    double Number;       // a number token's value
    int32_t Error;
    // Operands still open, one for each ExprUnary call that is inside ExprPrimary.
    int32_t Depth;
};

// Keeps the first code, so a later failure cannot replace the original cause.
static void Fail(Evaluator* e, int32_t code)
{
    if (!e->Error) e->Error = code;
}

static void SkipBlanks(Evaluator* e)
{
    while (*e->Position == ' ' || *e->Position == '\t') e->Position++;
}

// Type stays TOKEN_NONE both at the end of the text and on an unknown character; only the second
// sets Error. A number token takes digits and points alone, so 1e3 is read as the number 1
// followed by the name e3.
static void ExprNextToken(Evaluator* e)
{
    e->Type = TOKEN_NONE;
    e->Token[0] = 0;
    SkipBlanks(e);
    char c = *e->Position;
    // strchr would also match the terminating NUL, so the end of the text has to be caught first.
    if (!c) return;
    if (strchr("+-*/%^(),=", c)) {
        e->Type = TOKEN_DELIMITER;
        e->Token[0] = c;
        e->Token[1] = 0;
        e->Position++;
    } else if (isdigit((unsigned char)c) || c == '.') {
        const char* start = e->Position;
        while (isdigit((unsigned char)*e->Position) || *e->Position == '.') e->Position++;
        e->Type = TOKEN_NUMBER;
        e->Number = DecimalOfRun(start, e->Position);
    } else if (islower((unsigned char)c) || c == '_') {
        int32_t n = 0;
        while (islower((unsigned char)*e->Position) || isdigit((unsigned char)*e->Position) || *e->Position == '_') {
            // The rest of a long name is consumed but dropped, so names that agree in their first
            // 30 characters count as one.
            if (n < EXPR_TOKEN_MAX) e->Token[n++] = *e->Position;
            e->Position++;
        }
        e->Token[n] = 0;
        e->Type = TOKEN_NAME;
    } else {
        Fail(e, EXPR_SYNTAX);
        return;
    }
    // With the blanks gone, ExprPrimary and ExprAssignment can look straight at *Position for a
    // '(' or '='.
    SkipBlanks(e);
}

static int IsDelimiter(const Evaluator* e, char c) { return e->Type == TOKEN_DELIMITER && e->Token[0] == c; }

static void ExprAssignment(Evaluator* e, double* result);

// Frees the entry but leaves the top where it is; a later ExprVariableSet can reuse the gap.
void ExprVariableClear(const char* name)
{
    for (int32_t i = 0; i < ExpressionVariableTop; i++) {
        ExpressionVariable& v = ExpressionVariableTable[i];
        if (v.Name[0] && strcmp(v.Name, name) == 0) {
            v.Name[0] = 0;
            v.Value = 0.0;
            return;
        }
    }
}

int ExprVariableSet(const char* name, double value)
{
    // Clearing first keeps a name unique and, in a full table, frees the slot that an existing
    // name held.
    ExprVariableClear(name);
    int32_t slot = 0;
    while (slot < ExpressionVariableTop && ExpressionVariableTable[slot].Name[0]) slot++;
    // The scan has run past the last entry, so this must return before anything is written.
    if (slot == EXPR_VARIABLE_SLOTS) return 1;
    if (slot == ExpressionVariableTop) ExpressionVariableTop++;
    ExpressionVariable& v = ExpressionVariableTable[slot];
    strncpy(v.Name, name, EXPR_TOKEN_MAX);
    v.Name[EXPR_TOKEN_MAX] = 0;
    v.Value = value;
    return 0;
}

static const SceneFunction* FindFunction(const char* name)
{
    for (const SceneFunction* f = SceneFunctionTable; f->Name; f++)
        if (strcmp(f->Name, name) == 0) return f;
    return nullptr;
}

// name(args): up to four arguments, each a full assignment.
static void ExprCall(Evaluator* e, double* result)
{
    // On entry the token is the function's name and Position is at the '('. The lookup comes first
    // because the next token overwrites the name.
    const SceneFunction* f = FindFunction(e->Token);
    if (!f) return Fail(e, EXPR_UNKNOWN_FUNCTION);
    ExprNextToken(e);   // the '('
    double args[4] = {0, 0, 0, 0};
    int32_t count = 0;
    do {
        ExprNextToken(e);
        if (e->Error) return;
        // Catches sin() and hyp(3,) here; further down they would be reported as a plain syntax
        // error.
        if (IsDelimiter(e, ')') || IsDelimiter(e, ',')) return Fail(e, EXPR_MISSING_ARGUMENT);
        // The loop ends at the fourth argument even when another comma follows, so count stays
        // inside args.
        ExprAssignment(e, &args[count++]);
        if (e->Error) return;
    } while (IsDelimiter(e, ',') && count < 4);
    ExprNextToken(e);   // past the closing token, whatever it is
    if (e->Error) return;
    // Checked after the arguments are parsed, so an error inside one of them is reported first.
    // For a one-argument function args[1] is still 0.
    if (count != f->ArgumentCount) return Fail(e, EXPR_ARGUMENT_COUNT);
    *result = f->Function(args[0], args[1]);
}

static void ExprPrimary(Evaluator* e, double* result)
{
    if (IsDelimiter(e, '(')) {
        ExprNextToken(e);
        if (e->Error) return;
        if (IsDelimiter(e, ')')) return Fail(e, EXPR_MISSING_ARGUMENT);
        ExprAssignment(e, result);
        if (e->Error) return;
        if (!IsDelimiter(e, ')')) return Fail(e, EXPR_UNBALANCED);
        ExprNextToken(e);
        return;
    }
    if (e->Type == TOKEN_NUMBER) {
        *result = e->Number;
        ExprNextToken(e);
        return;
    }
    if (e->Type != TOKEN_NAME) return Fail(e, EXPR_SYNTAX);
    // A name directly before '(' is a call; any other name is looked up as a keyed variable.
    if (*e->Position == '(') return ExprCall(e, result);
    *result = KeyedVariableValue(e->Token);
    ExprNextToken(e);
}

// Takes one sign at most: ExprPrimary then expects an operand, so --5 is a syntax error. The sign
// belongs to the operand alone, which makes -2^2 equal to 4.
static void ExprUnary(Evaluator* e, double* result)
{
    char sign = 0;
    if (IsDelimiter(e, '+') || IsDelimiter(e, '-')) {
        sign = e->Token[0];
        ExprNextToken(e);
        if (e->Error) return;
    }
    // Every nested parenthesis or call comes back through here, so this count bounds the recursion
    // of all the levels. A failing return leaves it raised, which does no harm because the error
    // ends the evaluation.
    if (++e->Depth > EXPR_MAX_DEPTH) return Fail(e, EXPR_SYNTAX);
    ExprPrimary(e, result);
    e->Depth--;
    if (e->Error) return;
    if (sign == '-') *result = -*result;
}

// The exponent may carry its own sign: 2^-1 is 0.5.
static void ExprPower(Evaluator* e, double* result)
{
    ExprUnary(e, result);
    if (e->Error || !IsDelimiter(e, '^')) return;
    ExprNextToken(e);
    if (e->Error) return;
    double exponent = 0.0;
    ExprUnary(e, &exponent);
    if (e->Error) return;
    *result = pow(*result, exponent);
}

// Works from left to right in *result, so 12/4*2 is 6. When the right operand fails, *result still
// holds the part to its left.
static void ExprProduct(Evaluator* e, double* result)
{
    ExprPower(e, result);
    while (!e->Error && (IsDelimiter(e, '*') || IsDelimiter(e, '/') || IsDelimiter(e, '%'))) {
        char op = e->Token[0];
        ExprNextToken(e);
        if (e->Error) return;
        double right = 0.0;
        ExprPower(e, &right);
        if (e->Error) return;
        // A zero right side is an error for '/' and '%' but not here. fmod keeps the sign of the
        // left side: -7%4 is -3.
        if (op == '*') *result *= right;
        else if (right == 0.0) return Fail(e, EXPR_DIVISION_BY_ZERO);
        else if (op == '/') *result /= right;
        else *result = fmod(*result, right);
    }
}

// Each operand is a finished product, so 2+3*4 is 14, and 10-4-3 is 3.
static void ExprSum(Evaluator* e, double* result)
{
    ExprProduct(e, result);
    while (!e->Error && (IsDelimiter(e, '+') || IsDelimiter(e, '-'))) {
        char op = e->Token[0];
        ExprNextToken(e);
        if (e->Error) return;
        double right = 0.0;
        ExprProduct(e, &right);
        if (e->Error) return;
        *result = op == '+' ? *result + right : *result - right;
    }
}

// Set by ExprAssignment at any depth, even inside a function argument. EvaluateSceneExpression
// clears it before the run and copies it out afterwards.
static int32_t AssignmentFlag;

static void ExprAssignment(Evaluator* e, double* result)
{
    if (e->Type == TOKEN_NAME && *e->Position == '=') {
        char name[EXPR_TOKEN_MAX + 1];
        // The next token overwrites e->Token, so the name is copied; both arrays have the same
        // size.
        strcpy(name, e->Token);
        ExprNextToken(e);   // the '='
        ExprNextToken(e);
        if (e->Error) return;
        AssignmentFlag = 1;
        // "name=" with nothing behind it removes the variable and leaves *result untouched.
        if (e->Type == TOKEN_NONE) {
            ExprVariableClear(name);
            return;
        }
        ExprSum(e, result);
        if (e->Error) return;
        if (ExprVariableSet(name, *result)) Fail(e, EXPR_TOO_MANY_VARIABLES);
        return;
    }
    ExprSum(e, result);
}

int32_t EvaluateSceneExpression(char* text, double* value, int32_t* assigned)
{
    // The tokeniser accepts names in lower case only, so the text is folded first and the caller's
    // buffer stays folded.
    for (char* p = text; *p; p++)
        if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
    Evaluator e = {text, "", TOKEN_NONE, 0.0, 0, 0};
    *value = 0.0;
    *assigned = 0;
    ExprNextToken(&e);
    if (e.Error) return e.Error;
    if (e.Type == TOKEN_NONE) return EXPR_EMPTY;
    AssignmentFlag = 0;
    ExprAssignment(&e, value);
    *assigned = AssignmentFlag;
    return e.Error;
}

// ---- Numbers in text ----

int ReadDecimalLiteral(const char* text, double* value, const char** end)
{
    // Builds the value while it scans: 12.5e-1 gives mantissa 125 and scale -2, thus 1.25. That
    // product is used from 64 characters up; shorter literals are converted by strtod.
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1.0 : 1.0;
    double mantissa = 0.0;
    int digits = 0;
    int32_t scale = 0;
    for (; isdigit((unsigned char)*p); p++, digits++) mantissa = mantissa * 10.0 + (*p - '0');
    if (*p == '.') {
        for (p++; isdigit((unsigned char)*p); p++, digits++) {
            mantissa = mantissa * 10.0 + (*p - '0');
            // This bound and the one on the exponent keep the integers from overflowing on very
            // long digit runs.
            if (scale > -100000) scale--;
        }
    }
    if (!digits) {
        *value = 0.0;
        *end = text;
        return 0;
    }
    if (*p == 'e' || *p == 'E') {
        // The exponent counts only when a digit follows: 5e+ is read as 5 and *end points at the
        // e.
        const char* q = p + 1;
        int32_t expSign = 1, exponent = 0;
        if (*q == '+' || *q == '-') expSign = *q++ == '-' ? -1 : 1;
        if (isdigit((unsigned char)*q)) {
            for (; isdigit((unsigned char)*q); q++)
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            scale += expSign * exponent;
            p = q;
        }
    }
    *end = p;
    // The usual length goes through the C library for a correctly rounded value; only the
    // checked span is handed to it, so nothing it reads beyond decimal notation counts.
    char span[64];
    if (p - text < (ptrdiff_t)sizeof span) {
        memcpy(span, text, (size_t)(p - text));
        span[p - text] = 0;
        *value = strtod(span, nullptr);
    } else {
        *value = sign * mantissa * pow(10.0, scale);
    }
    return 1;
}

// A run of digits and points read as a decimal number: as far as it fits ("1.2.3" is 1.2).
static double DecimalOfRun(const char* start, const char* end)
{
    char run[64];
    size_t n = (size_t)(end - start) < sizeof run - 1 ? (size_t)(end - start) : sizeof run - 1;
    memcpy(run, start, n);
    run[n] = 0;
    double value = 0.0;
    const char* stop;
    ReadDecimalLiteral(run, &value, &stop);
    if ((size_t)(end - start) >= sizeof run - 1) {
        // Only the very long runs: the digits past the copy still count for the magnitude.
        int32_t intDigits = 0;
        for (const char* p = start; p < end && *p != '.'; p++) intDigits++;
        int32_t copied = 0;
        for (const char* p = run; *p && *p != '.'; p++) copied++;
        // Of 70 integer digits 63 are copied, so the value is scaled by 10^7. When only fraction
        // digits were cut the two counts agree and nothing is scaled.
        if (intDigits > copied) value *= pow(10.0, intDigits - copied);
    }
    return value;
}

static int EndsNumberToken(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == ',' || c == '>';
}

// A comma does not end an expression as it ends a number, because it separates arguments.
static int EndsExpression(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '>'; }

char* SceneEvalBangExpression(char* text, float* out)
{
    char* end = text;
    while (!EndsExpression(*end)) end++;
    char saved = *end;
    *end = 0;
    double value;
    int32_t assigned;
    // The error code is not passed on: *out takes what was computed up to then, for example 5 from
    // 5/0.
    EvaluateSceneExpression(text, &value, &assigned);
    *end = saved;
    *out = (float)value;
    return end;
}

// Leading blanks and commas are skipped, so feeding the returned pointer back in reads "1,2 3"
// number by number. A quote, '>' or NUL is not skipped, and a further call there does not advance.
char* SceneParseNumber(char* text, float* out)
{
    if (!text) {
        *out = 0.0f;
        return nullptr;
    }
    while (*text == '\t' || *text == '\n' || *text == '\r' || *text == ' ' || *text == ',') text++;
    char* end = text;
    while (!EndsNumberToken(*end)) end++;
    // This search stops at a comma, but the expression is measured again from the '!', so
    // !hyp(3,4) is evaluated whole and gives 5.
    for (char* p = text; p < end; p++)
        if (*p == '!') return SceneEvalBangExpression(p + 1, out);
    char saved = *end;
    *end = 0;
    double value = 0.0;
    const char* literalEnd;
    // The literal's own end is not used: for "12abc" the value is 12 and the returned pointer is
    // the delimiter behind abc.
    if (*text == '-' || *text == '.' || isdigit((unsigned char)*text)) ReadDecimalLiteral(text, &value, &literalEnd);
    else value = KeyedVariableValue(text);
    *end = saved;
    *out = (float)value;
    return end;
}
