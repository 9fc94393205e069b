// The expression evaluator: an expression is split into elements on the expression stack
// (constants, variables, calls, parenthesised parts, operators) and the operators are
// applied by precedence, equal ones left to right. Assignment is the operator '=' read with
// the assignment flag set.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scripting/exprcache.h"
#include "scripting/script.h"

// ORDER: the first row whose text begins a word wins (so "ORDER" reads as OR, then DER).
const ScriptOperatorRow ScriptOperatorTable[SCRIPT_OPERATOR_COUNT] = {
    // text  opcode  precedence
    {"NOT", SOP_NOT, 12},
    {"AND", SOP_AND, 13},
    {"OR", SOP_OR, 14},
    {"XOR", SOP_XOR, 15},
    {"IMP", SOP_IMP, 16},
    {"EQV", SOP_EQV, 17},
    {"MOD", SOP_MOD, 4},
    {"<>", SOP_NE, 7},
    {"<=", SOP_LE, 10},
    {"=<", SOP_LE, 10},
    {">=", SOP_GE, 11},
    {"=>", SOP_GE, 11},
    {"<", SOP_LT, 8},
    {">", SOP_GT, 9},
    {"^", SOP_POW, 0},
    {"*", SOP_MUL, 2},
    {"/", SOP_DIV, 2},
    {"\\", SOP_IDIV, 3},
    {"+", SOP_ADD, 5},
    {"-", SOP_SUB, 5},
    {"=", SOP_EQ, 6},
    {"=", SOP_ASSIGN, 6},
    {";", SKIND_SEMICOLON, 18},
    {",", SKIND_COMMA, 19},
};
static_assert(sizeof ScriptOperatorTable / sizeof ScriptOperatorTable[0] == SCRIPT_OPERATOR_COUNT,
              "one row per operator");

static char EmptyStringText[1];

// The stack holds more kinds than operators, so the range test picks them out. The semicolon and
// the comma have rows in the operator table but are excluded here: they stop an expression and are
// not applied to operands.
static int IsOperatorKind(int32_t kind)
{
    return kind >= SOP_ADD && kind <= SOP_EQV && kind != SKIND_SEMICOLON && kind != SKIND_COMMA;
}

// The first row of each opcode, found once: reduction asks for every operator it meets.
struct PrecedenceList {
    // Indexed by opcode, so an opcode in the operator table must not exceed SKIND_END. An entry of
    // -1 means that no row has that opcode.
    int32_t Level[SKIND_END + 1];
    PrecedenceList()
    {
        for (int32_t& level : Level) level = -1;
        // Going backwards lets an earlier row overwrite a later one with the same opcode, as with
        // "<=" and "=<", so the first row decides.
        for (int i = SCRIPT_OPERATOR_COUNT - 1; i >= 0; i--) Level[ScriptOperatorTable[i].Opcode] = ScriptOperatorTable[i].Precedence;
    }
};

// A lower number binds tighter: "^" has 0 and is applied first, EQV has 17. The list is built on
// the first call, and an opcode outside it gives -1.
static int32_t Precedence(int32_t opcode)
{
    static const PrecedenceList list;
    return opcode >= 0 && opcode <= SKIND_END ? list.Level[opcode] : -1;
}

// ---- The stack ----

int PushExprElement(void)
{
    // The index is raised before use, so element 0 stays unused and the last usable one is
    // SCRIPT_EXPR_ELEMENTS - 1. A full stack is reported and the top stays where it was.
    if (ScriptRun.ExprTop >= SCRIPT_EXPR_ELEMENTS - 1) {
        ScriptErrorNo(SERR_OVERFLOW);
        return 0;
    }
    ScriptExprElement* e = &ScriptExprStack[++ScriptRun.ExprTop];
    // Elements are reused without being cleared when popped, so the fields that readers rely on
    // are reset here. An element that nothing fills stays SKIND_EMPTY with integer type, which is
    // how an empty expression is returned.
    e->Kind = SKIND_EMPTY;
    e->Type = STYPE_INTEGER;
    e->String.Length = 0;
    e->String.Text = e->TextBuffer;
    e->String.Borrowed = -1;
    e->TextBuffer[0] = 0;
    e->Integer = 0;
    e->Single = 0;
    e->Double = 0;
    e->Function = nullptr;
    e->Variable = nullptr;
    e->Address = nullptr;
    e->SubscriptCount = 0;
    e->Consumed = 0;
    e->InnerPosition = 0;
    return -1;
}

// Only the index moves. The popped element keeps its contents until the next push, and
// EvaluateText depends on the same property when it hands out its result.
int PopExprElement(void)
{
    if (ScriptRun.ExprTop <= 0) {
        ScriptRun.ExprTop = 0;
        ScriptErrorNo(SERR_OVERFLOW);
        return 0;
    }
    ScriptRun.ExprTop--;
    return -1;
}

// PushExprElement has already reported the overflow, so the signal only unwinds the evaluation.
// StackGuard restores the top on the way out.
static void PushOrGiveUp(void)
{
    if (!PushExprElement()) throw ScriptGiveUpSignal();
}

// A string whose text lies in the element's own buffer must keep pointing at its own copy.
static void MoveElement(ScriptExprElement* to, const ScriptExprElement* from)
{
    // The test must look at the source before anything is copied. A plain copy of the pointer
    // would leave the moved string pointing into the old element, which the next move or push
    // overwrites.
    int own = from->String.Text == from->TextBuffer;
    memcpy(to, from, offsetof(ScriptExprElement, TextBuffer));
    // Only the used part of the buffer and its terminator are copied, and only the subscripts in
    // use below. This keeps the shift after each operator cheap, but a new field behind TextBuffer
    // has to be added to this function by hand.
    if (own) memcpy(to->TextBuffer, from->TextBuffer, (size_t)from->String.Length + 1);
    to->Function = from->Function;
    to->Variable = from->Variable;
    to->Address = from->Address;
    to->SubscriptCount = from->SubscriptCount;
    memcpy(to->Subscripts, from->Subscripts, sizeof(int32_t) * (size_t)from->SubscriptCount);
    to->Consumed = from->Consumed;
    to->InnerPosition = from->InnerPosition;
    if (own) to->String.Text = to->TextBuffer;
}

// Closes the gap by moving the later elements down in ascending order, so no source is overwritten
// before it has been moved. With elements 1 to 5, removing 2 at index 2 moves 4 to 2 and 5 to 3,
// and the top becomes 3.
static void RemoveElements(int32_t at, int32_t count)
{
    for (int32_t i = at; i + count <= ScriptRun.ExprTop; i++) MoveElement(&ScriptExprStack[i], &ScriptExprStack[i + count]);
    ScriptRun.ExprTop -= count;
}

// ---- Element values ----

int IsValueElement(const ScriptExprElement* e)
{
    return e->Kind == SKIND_NUMBER || e->Kind == SKIND_STRING || e->Kind == SKIND_VARIABLE;
}

// Fills all three number fields from the value as its type holds it, so a single is first rounded
// to float and the double and integer are taken from that. Readers can then use the field they
// need without looking at how the element was made.
static void SetNumber(ScriptExprElement* e, char type, double value)
{
    e->Kind = SKIND_NUMBER;
    e->Type = type;
    if (type == STYPE_INTEGER) {
        e->Integer = ScriptTruncToInt(value);
        e->Single = (float)e->Integer;
        e->Double = e->Integer;
    } else if (type == STYPE_SINGLE) {
        e->Single = (float)value;
        e->Double = e->Single;
        e->Integer = ScriptTruncToInt(e->Single);
    } else {
        e->Double = value;
        e->Single = (float)value;
        e->Integer = ScriptTruncToInt(value);
    }
}

// Takes the 32-bit value as it is, without the detour through double and ScriptTruncToInt that
// SetNumber makes.
static void SetInteger(ScriptExprElement* e, int32_t value)
{
    e->Kind = SKIND_NUMBER;
    e->Type = STYPE_INTEGER;
    e->Integer = value;
    e->Single = (float)value;
    e->Double = value;
}

static void SetText(ScriptExprElement* e, const char* bytes, int32_t length)
{
    if (length > SCRIPT_STRING_MAX) length = SCRIPT_STRING_MAX;
    if (length < 0) length = 0;
    // The bytes may lie in this element's own buffer, so the copy has to allow overlap. Text
    // beyond SCRIPT_STRING_MAX is cut without an error, which is what limits a joined string.
    memmove(e->TextBuffer, bytes, (size_t)length);
    e->TextBuffer[length] = 0;
    e->Kind = SKIND_STRING;
    e->Type = STYPE_STRING;
    e->String.Text = e->TextBuffer;
    e->String.Length = (uint8_t)length;
    e->String.Borrowed = -1;
}

// The address must point to a field of the given type. Whatever is neither integer nor double is
// read as a float.
static double NumberField(char type, const void* address)
{
    if (type == STYPE_INTEGER) return *(const int32_t*)address;
    if (type == STYPE_DOUBLE) return *(const double*)address;
    return *(const float*)address;
}

// A variable is read through its address at the time of the call, not when its name was scanned,
// so it yields its current value. A string is reported as a type error, an operator or empty
// element as a syntax error, and both give 0 if the run goes on.
double ElementAsDouble(ScriptExprElement* e)
{
    if (e->Kind == SKIND_NUMBER) return e->Type == STYPE_INTEGER ? e->Integer : e->Type == STYPE_DOUBLE ? e->Double : e->Single;
    if (e->Kind == SKIND_VARIABLE && e->Type != STYPE_STRING && e->Address) return NumberField(e->Type, e->Address);
    ScriptErrorNo(e->Kind == SKIND_STRING || e->Kind == SKIND_VARIABLE ? SERR_TYPE : SERR_SYNTAX);
    return 0;
}

int32_t ElementAsInt(ScriptExprElement* e)
{
    // Integers are returned directly, and the other types go through double and ScriptTruncToInt.
    // Errors are therefore the ones ElementAsDouble reports.
    if (e->Kind == SKIND_NUMBER && e->Type == STYPE_INTEGER) return e->Integer;
    if (e->Kind == SKIND_VARIABLE && e->Type == STYPE_INTEGER && e->Address) return *(int32_t*)e->Address;
    return ScriptTruncToInt(ElementAsDouble(e));
}

// A string is returned in place, not copied. A number is printed into one static buffer, so its
// text lasts only until the next number is converted; a caller that needs two such texts must copy
// the first.
ScriptString* ElementAsString(ScriptExprElement* e)
{
    static char text[400];
    static ScriptString printed = {0, text, -1};
    static ScriptString empty = {0, EmptyStringText, -1};
    if (e->Kind == SKIND_STRING) return &e->String;
    if (e->Kind == SKIND_VARIABLE && e->Type == STYPE_STRING) {
        ScriptString* s = (ScriptString*)e->Address;
        return s && s->Text ? s : &empty;
    }
    if (e->Kind == SKIND_NUMBER || (e->Kind == SKIND_VARIABLE && e->Address)) {
        // The printed form ends in a blank: the integer 5 becomes "5 " and the single 1.5 becomes
        // "1.500000 ".
        if (e->Type == STYPE_INTEGER)
            snprintf(text, sizeof text, "%d ", ElementAsInt(e));
        else
            snprintf(text, sizeof text, "%f ", ElementAsDouble(e));
        // The printed text of a large double can run past 300 characters. The length is capped so
        // that it fits the 8-bit Length field, and the rest is ignored by readers that go by the
        // length.
        printed.Length = (uint8_t)strnlen(text, SCRIPT_STRING_MAX);
        return &printed;
    }
    ScriptErrorNo(SERR_SYNTAX);
    return nullptr;
}

// ---- Reading elements ----

void ReadVariableName(const char* text, char* out, int32_t size)
{
    int32_t n = 0;
    for (;; text++) {
        char c = *text;
        int letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        int digit = c >= '0' && c <= '9';
        // A type suffix belongs to the name and ends it, so "A1$+B" gives "A1$".
        if (c == '!' || c == '#' || c == '$' || c == '%') {
            if (n < size - 1) out[n++] = c;
            break;
        }
        if (!(letter || c == '.' || c == '_' || (digit && n > 0))) break;
        // Characters that do not fit are dropped, but scanning goes on to the end of the name. A
        // digit cannot start a name, so "1A" gives an empty result, which ClassifyElement takes as
        // no variable.
        if (n < size - 1) out[n++] = c;
    }
    out[n] = 0;
}

// Compares without regard to case and returns the first row that is a prefix of the text, so the
// two-character operators must stand before "<", ">" and "=". The result 0 means no operator, and
// therefore no row may use 0 as its opcode. "=" yields SOP_EQ; EvaluateText turns it into an
// assignment.
static int OperatorCode(const char* text)
{
    for (const ScriptOperatorRow& row : ScriptOperatorTable) {
        size_t i = 0;
        for (; row.Text[i]; i++) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
            if (c != row.Text[i]) break;
        }
        if (!row.Text[i]) return row.Opcode;
    }
    return 0;
}

// Goes by the spelling alone: a name starting with UF in either case, or one of the two sentinel
// names. It does not tell whether such a function is defined.
int IsUserFunctionName(const char* name)
{
    char upper[SCRIPT_TEXT_SIZE];
    snprintf(upper, sizeof upper, "%s", name);
    UpperCaseInPlace(upper);
    return strncmp(upper, "UF", 2) == 0 || strcmp(upper, "FNC_START") == 0 || strcmp(upper, "FNC_END") == 0;
}

static int32_t ArgumentsEnd(const char* text);

// Whether a variable of the name can be read where its name stands: an array before '(',
// a plain variable anywhere else (as VariableElement reads them).
static int VariableReadsHere(const char* name, const char* after)
{
    const ScriptValue* v = FindVariable(name);
    if (!v) return 0;
    while (IsScriptBlank(*after)) after++;
    // A plain variable is stored as an array of one dimension and one element. An array
    // dimensioned to a single element looks the same and is read without subscripts.
    int plain = v->DimensionCount == 1 && v->Sizes[0] == 1;
    // For a plain variable X this accepts "X+1" and rejects "X(1)"; for an array it is the other
    // way round.
    return plain != (*after == '(');
}

// Whether the text after a name, past its subscripts, is the '=' that assigns to it.
static int IsAssignedHere(const char* after)
{
    while (IsScriptBlank(*after)) after++;
    // Subscripts are skipped without being evaluated, so looking ahead has no side effects. In
    // "UFA(2) = 3" the test below sees the "=".
    if (*after == '(') {
        int32_t end = ArgumentsEnd(after);
        if (!end) return 0;
        after += end;
        while (IsScriptBlank(*after)) after++;
    }
    // "=<" and "=>" are spellings of comparisons, so an "=" followed by one of these signs does
    // not assign.
    return after[0] == '=' && after[1] != '<' && after[1] != '>';
}

// A user function's name before '(' with no array of that name: a call of a function that
// this run has not defined, or of a sentinel row.
static int IsCallOfMissingFunction(const char* name, const char* after)
{
    while (IsScriptBlank(*after)) after++;
    if (*after != '(') return 0;
    return IsUserFunctionName(name) && !VariableReadsHere(name, after);
}

// target: the element is the first of an assignment, the place of what it assigns to.
static int32_t ClassifyElement(const char* text, int32_t p, int32_t base, int target)
{
    char c = text[p];
    if (c == '"') return SKIND_STRING;
    if (c == '&' || c == '.' || (c >= '0' && c <= '9')) return SKIND_CONSTANT;
    if (c == '(') return SKIND_PAREN;
    // SKIND_END stops the expression here and leaves the position on the character or keyword, for
    // the caller to go on from.
    if (c == ':') return SKIND_END;
    // ':' parts statements, so it ends a name as a blank does (RND: is the function RND).
    char word[SCRIPT_TEXT_SIZE];
    int32_t n = 0;
    // The word runs up to a blank, a parenthesis or a separator, so it may hold operators too:
    // "A+B" is one word here. ReadVariableName later takes the leading name out of it.
    for (int32_t q = p; text[q] && !strchr(" \t\n\r(),;:", text[q]); q++)
        if (n < SCRIPT_LINE_CHARS) word[n++] = text[q];
    word[n] = 0;
    char upper[SCRIPT_TEXT_SIZE];
    memcpy(upper, word, (size_t)n + 1);
    UpperCaseInPlace(upper);
    if (IsKeywordWord(upper)) return SKIND_END;
    // The element being classified is already pushed, so the one before it is at ExprTop - 1.
    // After a value the sign is an operator, as in "A-1"; at the start or after an operator it
    // belongs to the number, as in "A*-1". For the same reason "-2^2" raises -2, not 2.
    if ((c == '+' || c == '-') && !(ScriptRun.ExprTop - 1 > base && IsValueElement(&ScriptExprStack[ScriptRun.ExprTop - 1])))
        return SKIND_CONSTANT;
    int op = OperatorCode(text + p);
    if (op) return op;
    ScriptFunctionEntry* row = n ? FindScriptFunction(word) : nullptr;
    // A built-in function wins over a variable of the same name. Only functions with a user body
    // go on to the variable tests below.
    if (row && !row->UserBody) return SKIND_FUNCTION;
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableName(word, name, sizeof name);
    const char* after = text + p + n;
    // A user function does not hide a variable of its name: the variable is read wherever
    // it can be, and assigned to always.
    if (row)
        return (target && IsAssignedHere(after)) || VariableReadsHere(name, after) ? SKIND_VARIABLE : SKIND_FUNCTION;
    // A call of a user function that this run has not defined, or of a sentinel row, is
    // reported as such rather than read as a variable.
    if (IsCallOfMissingFunction(name, after)) return SKIND_FUNCTION;
    if (name[0]) return SKIND_VARIABLE;
    return SKIND_EMPTY;
}

// A missing closing quote is accepted, and the string then runs to the end of the text. For "AB"
// in quotes the length is 2 and 4 characters are consumed; without the closing quote it is 3.
static void StringElement(ScriptExprElement* e, const char* text)
{
    const char* close = strchr(text + 1, '"');
    int32_t length = close ? (int32_t)(close - text - 1) : (int32_t)strlen(text + 1);
    if (length > 253) ScriptFail(SERR_OVERFLOW);
    SetText(e, text + 1, length);
    e->Consumed = length + (close ? 2 : 1);
}

static int IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

static void NumberElement(ScriptExprElement* e, const char* text)
{
    int32_t i = 0;
    if (text[0] == '&') {
        // Digits are gathered unsigned, so more than 32 bits drop off at the top and &HFFFFFFFF
        // becomes -1. Without H the digits are octal, with or without an O: &O17 and &17 both give
        // 15.
        uint32_t value = 0;
        i = 1;
        if (text[i] == 'H' || text[i] == 'h') {
            for (i++; IsHexDigit(text[i]); i++) {
                char c = text[i];
                // Clearing bit 0x20 turns a lower-case letter into upper case, so both cases need
                // one formula: 'f' becomes 'F', and 'F' - 'A' + 10 is 15.
                value = value * 16 + (uint32_t)(c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10);
            }
        } else {
            if (text[i] == 'O' || text[i] == 'o') i++;
            for (; text[i] >= '0' && text[i] <= '7'; i++) value = value * 8 + (uint32_t)(text[i] - '0');
        }
        SetInteger(e, (int32_t)value);
        e->Consumed = i;
        return;
    }
    char type = STYPE_INTEGER;
    char mantissa[SCRIPT_TEXT_SIZE];
    int32_t m = 0;
    if (text[i] == '+' || text[i] == '-') mantissa[m++] = text[i++];
    int point = 0;
    for (;; i++) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (m < SCRIPT_LINE_CHARS) mantissa[m++] = c;
        } else if (c == '.' && !point) {
            point = 1;
            // A decimal point makes the number single unless a suffix or exponent below says
            // otherwise. A second point ends the number.
            if (type == STYPE_INTEGER) type = STYPE_SINGLE;
            if (m < SCRIPT_LINE_CHARS) mantissa[m++] = c;
        } else {
            break;
        }
    }
    mantissa[m] = 0;
    int32_t exponent = 0;
    char c = text[i];
    if (c == '!' || c == '#' || c == '%') {
        // The suffix characters are themselves the type codes, so the character can be stored as
        // the type.
        type = c;
        i++;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        type = c == 'D' || c == 'd' ? STYPE_DOUBLE : STYPE_SINGLE;
        i++;
        int negative = 0;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        // The exponent stops growing once it reaches 10000, so a long run of digits cannot
        // overflow it, while all digits are still consumed. Such values are far outside the range
        // of a double in any case.
        for (; text[i] >= '0' && text[i] <= '9'; i++)
            if (exponent < 10000) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    double value = strtod(mantissa, nullptr);
    // An integer that does not fit, such as 3000000000, or one with a fraction, such as 1.5%, is
    // kept as a double instead of losing its value. An exponent has already set the type to single
    // or double, so testing before the scaling is enough.
    if (type == STYPE_INTEGER && value != (double)ScriptTruncToInt(value)) type = STYPE_DOUBLE;
    if (exponent) value *= std::pow(10.0, exponent);
    SetNumber(e, type, value);
    e->Consumed = i;
}

// ---- Records of scanned text ----

// How one evaluation uses the records: it follows Replay while its elements lie where the
// text puts them, writes Record, or neither. Root is the top record of a replay, marked
// stale when the replay has to leave it (a variable changed its shape).
struct ExprBuild {
    // Filled in the order of scanning and owned by the build until Make passes them on, together
    // with the child records they point to.
    ExprToken Tokens[SCRIPT_EXPR_ELEMENTS];
    int32_t Count;
    int Broken;                 // something was not recorded: nothing is kept
    // The function generation when recording began. If it has changed by the end, the recorded
    // function pointers and kinds may no longer hold, and Make keeps nothing.
    uint32_t FunctionGeneration;
};

struct ExprPass {
    // At most one of Replay and Record is set. With both null the text is scanned and nothing is
    // remembered.
    ExprCode* Replay;
    ExprBuild* Record;
    ExprCode* Root;
};

// Needed early because evaluation is recursive: parentheses and arguments evaluate their own text
// through EvaluateChild, on the same stack above the element they belong to.
static ScriptExprElement* EvaluateText(const char* text, int32_t assignment, int32_t* position, ExprPass& pass);

// Pointers and counts are cleared after freeing, so running it again over the same tokens frees
// nothing twice.
static void FreeTokenChildren(ExprToken* tokens, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        for (int32_t k = 0; k < tokens[i].ChildCount; k++) ExprCodeFree(tokens[i].Children[k]);
        free(tokens[i].Children);
        tokens[i].Children = nullptr;
        tokens[i].ChildCount = 0;
    }
}

// A recording in progress; whatever it made is released unless Make handed it on.
struct BuildHolder {
    ExprBuild* Build;
    // If the memory cannot be had, Build stays null and the expression is simply evaluated without
    // being recorded.
    BuildHolder() : Build((ExprBuild*)calloc(1, sizeof(ExprBuild)))
    {
        if (Build) Build->FunctionGeneration = ScriptFunctionGeneration;
    }
    ~BuildHolder()
    {
        if (!Build) return;
        FreeTokenChildren(Build->Tokens, Build->Count);
        free(Build);
    }
    BuildHolder(const BuildHolder&) = delete;
    BuildHolder& operator=(const BuildHolder&) = delete;
    // The record of the text the build scanned; null when nothing can be kept.
    ExprCode* Make(const char* text)
    {
        if (!Build || Build->Broken || Build->FunctionGeneration != ScriptFunctionGeneration) return nullptr;
        ExprCode* code = ExprCodeMake(text, (int32_t)strlen(text), Build->Tokens, Build->Count, Build->FunctionGeneration);
        if (code) Build->Count = 0;     // the children went with the tokens
        return code;
    }
};

// Keeps the pin count up for as long as the record is followed, also when the evaluation ends by a
// throw. It is a count and not a flag because the same record can be in use at several depths, for
// example in a recursive user function.
struct PinGuard {
    ExprCode* Code;
    explicit PinGuard(ExprCode* code) : Code(code) { Code->Pins++; }
    ~PinGuard() { Code->Pins--; }
    PinGuard(const PinGuard&) = delete;
    PinGuard& operator=(const PinGuard&) = delete;
};

// Returns null when nothing is being recorded, so callers test the token before writing to it.
// Running out of tokens only spoils the record; the evaluation itself goes on.
static ExprToken* RecordToken(ExprPass& pass, int32_t kind, int32_t at)
{
    ExprBuild* b = pass.Record;
    if (!b || b->Broken) return nullptr;
    if (b->Count >= SCRIPT_EXPR_ELEMENTS) {
        b->Broken = 1;
        return nullptr;
    }
    ExprToken* t = &b->Tokens[b->Count++];
    memset(t, 0, sizeof *t);
    t->Kind = kind;
    t->At = at;
    return t;
}

// Hands a child record to its element; 0 when it cannot be kept (the element's record is
// then incomplete).
static int AdoptChild(ExprToken* t, int32_t index, ExprCode* child)
{
    if (child && !t->Children) t->Children = (ExprCode**)calloc(SCRIPT_MAX_ARGS, sizeof(ExprCode*));
    if (!child || !t->Children || t->ChildCount != index || index >= SCRIPT_MAX_ARGS) {
        ExprCodeFree(child);
        return 0;
    }
    t->Children[t->ChildCount++] = child;
    return 1;
}

// Evaluates the own text of an argument or a parenthesis (at index of the element's
// children) the way the enclosing evaluation goes: by the child record it follows, into a
// child record of the one it writes, or plainly.
static ScriptExprElement* EvaluateChild(const char* text, int32_t* p, ExprPass& outer, ExprToken* replay, ExprToken* record,
                                        int32_t index)
{
    if (replay) {
        // The root is passed down unchanged, so a mismatch deep inside an argument marks the top
        // record stale. A replay uses the text stored with the child, which is why
        // EvaluateArguments may pass null for text.
        ExprPass pass = {replay->Children[index], nullptr, outer.Root};
        return EvaluateText(pass.Replay->Text, 0, p, pass);
    }
    if (!record) {
        ExprPass pass = {nullptr, nullptr, nullptr};
        return EvaluateText(text, 0, p, pass);
    }
    BuildHolder build;
    ExprPass pass = {nullptr, build.Build, nullptr};
    ScriptExprElement* value = EvaluateText(text, 0, p, pass);
    // A token with a missing child could not be replayed, so the enclosing record is given up too.
    // The same test at the next level carries this outwards.
    if (!AdoptChild(record, index, build.Make(text)) && outer.Record) outer.Record->Broken = 1;
    return value;
}

// ---- Reading elements that evaluate ----

static void VariableElement(ScriptExprElement* e, const char* text, ExprToken* replay, ExprToken* record)
{
    ScriptValue* v = nullptr;
    int32_t p = 0;
    // The stored pointer holds only while the variable generation is unchanged. Otherwise the
    // variable is looked up by name and the token refreshed, so the next replay is quick again.
    if (replay && replay->Generation == ScriptVariableGeneration) {
        v = replay->Variable;
        p = replay->NameLength;
    } else {
        char name[SCRIPT_TEXT_SIZE];
        ReadVariableName(text, name, sizeof name);
        v = FindOrCreateVariable(name);
        if (!v) throw ScriptGiveUpSignal();
        p = (int32_t)strlen(name);
        // the record follows the variable list once it changed
        ExprToken* keep = replay ? replay : record;
        if (keep) {
            keep->Variable = v;
            // Read after the lookup, since that lookup may have created the variable and so
            // changed the list.
            keep->Generation = ScriptVariableGeneration;
            keep->NameLength = p;
        }
    }
    e->Variable = v;
    e->Kind = SKIND_VARIABLE;
    // A plain variable consumes its name only. If it has become an array since recording, its
    // subscripts are consumed as well, the next element no longer starts where its token says, and
    // ReplayedToken leaves the replay.
    if (v->DimensionCount == 1 && v->Sizes[0] == 1) {
        e->SubscriptCount = 1;
        e->Subscripts[0] = ScriptRun.OptionBase;
    } else {
        int32_t count = 0, *values = nullptr;
        // Subscripts are not part of the record: they are parsed from the text on each evaluation,
        // including a replay.
        ParseSubscripts(text, &p, &count, &values);
        if (count != v->DimensionCount) ScriptFail(SERR_RANGE);
        memcpy(e->Subscripts, values, sizeof(int32_t) * (size_t)count);
        e->SubscriptCount = count;
    }
    memcpy(v->Subscripts, e->Subscripts, sizeof(int32_t) * (size_t)e->SubscriptCount);
    e->Address = ElementAddress(v, e->Subscripts);
    if (!e->Address) throw ScriptGiveUpSignal();
    e->Type = (char)v->Type;
    e->Consumed = p;
}

// Copies the text between a '(' at text[0] and its matching ')' into out; the number of
// characters consumed with both parentheses, or 0 when the ')' is missing.
static int32_t CollectParenthesised(const char* text, char* out)
{
    int32_t depth = 0, n = 0, i = 0;
    for (;; i++) {
        char c = text[i];
        if (c == 0) return 0;
        if (c == '"') {
            const char* close = strchr(text + i + 1, '"');
            // Quoted text is copied whole, so a parenthesis inside a string does not change the
            // depth. Without a closing quote the copy runs to the end, and the next round finds
            // the terminator and returns 0.
            int32_t end = close ? (int32_t)(close - text) : (int32_t)strlen(text) - 1;
            for (; i <= end; i++)
                if (n < SCRIPT_LINE_CHARS) out[n++] = text[i];
            i--;
            continue;
        }
        if (c == '(' && depth++ == 0) continue;
        if (c == ')' && --depth == 0) break;
        if (n < SCRIPT_LINE_CHARS) out[n++] = c;
    }
    out[n] = 0;
    return i + 1;
}

// Copies a function result or an inner expression's result into the element.
static void TakeResult(ScriptExprElement* e, ScriptExprElement* result)
{
    // A variable is turned into its value here, so a parenthesised variable is no longer one and
    // Assign refuses it on the left of "=". An empty result, as from "()", is a syntax error.
    if (result->Kind == SKIND_STRING || (result->Kind == SKIND_VARIABLE && result->Type == STYPE_STRING)) {
        ScriptString* s = ElementAsString(result);
        SetText(e, s->Text, s->Length);
    } else if (result->Kind == SKIND_NUMBER || result->Kind == SKIND_VARIABLE) {
        char type = result->Type;
        SetNumber(e, type, type == STYPE_INTEGER ? ElementAsInt(result) : ElementAsDouble(result));
    } else {
        ScriptFail(SERR_SYNTAX);
    }
}

static void ParenElement(ScriptExprElement* e, const char* text, ExprPass& outer, ExprToken* replay, ExprToken* record)
{
    int32_t consumed = 0;
    char inner[SCRIPT_TEXT_SIZE];
    if (replay) {
        consumed = replay->Consumed;
        strcpy(e->TextBuffer, replay->Children[0]->Text);
    } else {
        consumed = CollectParenthesised(text, e->TextBuffer);
        if (!consumed) ScriptFail(SERR_SYNTAX);
    }
    // A copy is kept because the end check below needs the text after the evaluation. In a replay
    // it equals the child's text, so the position returned fits both.
    strcpy(inner, e->TextBuffer);
    int32_t p = 0;
    ScriptExprElement* result = EvaluateChild(inner, &p, outer, replay, record, 0);
    if (!result) throw ScriptGiveUpSignal();
    // The inner evaluation may stop early at a separator: for "(1,2)" it stops at the comma, which
    // is an error here although it would be fine in an argument list.
    if (inner[p] != 0) ScriptFail(SERR_SYNTAX);
    TakeResult(e, result);
    e->Consumed = consumed;
}

// Stores an evaluated argument into an argument record; strings lie in the level's own text.
static void StoreArgument(ScriptValue* arg, char* textStore, ScriptExprElement* value)
{
    if (value->Kind == SKIND_STRING || (value->Kind == SKIND_VARIABLE && value->Type == STYPE_STRING)) {
        // The value lies just above the stack top or in a variable, and the next argument
        // overwrites the element. The text is therefore copied into this argument's slot of the
        // call level.
        ScriptString* s = ElementAsString(value);
        InitVariableStorage(arg, STYPE_STRING);
        memcpy(textStore, s->Text, s->Length);
        textStore[s->Length] = 0;
        arg->Inline.String.Text = textStore;
        arg->Inline.String.Length = s->Length;
        arg->Inline.String.Borrowed = -1;
        return;
    }
    InitVariableStorage(arg, value->Type == STYPE_STRING ? (int32_t)STYPE_SINGLE : (int32_t)value->Type);
    if (value->Kind == SKIND_EMPTY) return;
    if (arg->Type == STYPE_INTEGER) arg->Inline.Integer = ElementAsInt(value);
    else if (arg->Type == STYPE_DOUBLE) arg->Inline.Double = ElementAsDouble(value);
    else arg->Inline.Single = (float)ElementAsDouble(value);
}

// The block from TakeCallArguments must hold SCRIPT_MAX_ARGS values followed directly by as many
// texts of SCRIPT_TEXT_SIZE; this computes the start of one such text.
static char* ArgumentText(ScriptValue* arguments, int32_t index)
{
    return (char*)(arguments + SCRIPT_MAX_ARGS) + (size_t)index * SCRIPT_TEXT_SIZE;
}

// The level is taken before the arguments are evaluated, so in a nested call the inner level is
// taken later and given back first. It is also given back when an argument or the function throws.
struct CallLevelGuard {
    ScriptValue* Arguments;
    CallLevelGuard() : Arguments(TakeCallArguments()) {}
    ~CallLevelGuard()
    {
        if (Arguments) ReleaseCallArguments();
    }
};

// The arguments text after '(' is split at commas of depth one; blank-only arguments do not count.
static int32_t EvaluateArguments(const char* text, ScriptValue* arguments, ExprPass& outer, ExprToken* replay,
                                 ExprToken* record)
{
    if (replay) {
        for (int32_t k = 0; k < replay->ChildCount; k++) {
            int32_t p = 0;
            ScriptExprElement* value = EvaluateChild(nullptr, &p, outer, replay, nullptr, k);
            if (!value) throw ScriptGiveUpSignal();
            StoreArgument(&arguments[k], ArgumentText(arguments, k), value);
        }
        return replay->ChildCount;
    }
    // The depth starts at 1 because the opening parenthesis is already behind the text. Commas in
    // nested parentheses stay in the piece: "1,(2,3))" gives the pieces "1" and "(2,3)".
    int32_t count = 0, depth = 1, i = 0;
    char piece[SCRIPT_TEXT_SIZE];
    int32_t n = 0;
    for (;; i++) {
        char c = text[i];
        if (c == 0) ScriptFail(SERR_SYNTAX);
        if (c == '"') {
            const char* close = strchr(text + i + 1, '"');
            int32_t end = close ? (int32_t)(close - text) : (int32_t)strlen(text) - 1;
            for (; i <= end; i++)
                if (n < SCRIPT_LINE_CHARS) piece[n++] = text[i];
            i--;
            continue;
        }
        if (c == '(') depth++;
        if (c == ')') depth--;
        if ((c == ',' && depth == 1) || depth == 0) {
            piece[n] = 0;
            // An empty piece has n of 0 and is skipped as well, so "F()" passes no arguments and
            // "F(1,,2)" passes two, with 2 as the second.
            if (strspn(piece, " \t") != (size_t)n) {
                if (count >= SCRIPT_MAX_ARGS) ScriptFail(SERR_SYNTAX);
                int32_t p = 0;
                ScriptExprElement* value = EvaluateChild(piece, &p, outer, nullptr, record, count);
                if (!value) throw ScriptGiveUpSignal();
                StoreArgument(&arguments[count], ArgumentText(arguments, count), value);
                count++;
            }
            n = 0;
            if (depth == 0) return count;
            continue;
        }
        if (n < SCRIPT_LINE_CHARS) piece[n++] = c;
    }
}

// The text must begin at the opening parenthesis. The result includes both parentheses, 7 for
// "(1,(2))+3", and is 0 when a parenthesis or a quote is left open.
static int32_t ArgumentsEnd(const char* text)
{
    int32_t depth = 0, i = 0;
    for (;; i++) {
        char c = text[i];
        if (c == 0) return 0;
        if (c == '"') {
            const char* close = strchr(text + i + 1, '"');
            if (!close) return 0;
            i = (int32_t)(close - text);
            continue;
        }
        if (c == '(') depth++;
        if (c == ')' && --depth == 0) return i + 1;
    }
}

static void FunctionCallElement(ScriptExprElement* e, const char* text, ExprPass& outer, ExprToken* replay,
                                ExprToken* record)
{
    ScriptFunctionEntry* row = nullptr;
    int32_t p = 0;
    if (replay) {
        row = replay->Function;
        p = replay->NameLength;
    } else {
        char name[SCRIPT_TEXT_SIZE];
        ReadVariableName(text, name, sizeof name);
        row = FindScriptFunction(name);
        // Reached for the calls that ClassifyElement passes on through IsCallOfMissingFunction, so
        // they get the function error and not a variable's.
        if (!row) ScriptFail(SERR_FUNCTION);
        p = (int32_t)strlen(name);
        if (record) record->Function = row, record->NameLength = p;
    }
    SkipBlanks(text, &p);
    CallLevelGuard level;
    if (!level.Arguments) throw ScriptGiveUpSignal();
    int32_t count = 0;
    if (replay ? replay->HasArguments : text[p] == '(') {
        // The recorded length covers name, blanks and arguments, so the rest after p is the
        // argument part. For "ABS (5)" p is 4 and Consumed is 7, which leaves 3.
        int32_t end = replay ? replay->Consumed - p : ArgumentsEnd(text + p);
        if (!end) ScriptFail(SERR_SYNTAX);
        if (record) record->HasArguments = 1;
        count = EvaluateArguments(text + p + 1, level.Arguments, outer, replay, record);
        p += end;
    }
    // Set only after the arguments are evaluated, since a built-in call among them sets the same
    // global.
    if (row->Handler) ScriptCalledFunction = row;
    ScriptValue* result = row->Handler ? row->Handler(count, level.Arguments) : CallUserFunction(count, level.Arguments, row);
    if (!result) throw ScriptGiveUpSignal();
    // The result is copied into the element while the call level is still held, so it may lie in
    // the storage of that level.
    if (result->Type == STYPE_STRING) {
        ScriptString* s = (ScriptString*)result->Data;
        SetText(e, s->Text ? s->Text : "", s->Text ? s->Length : 0);
    } else {
        void* address = result->Data;
        if (result->Type == STYPE_INTEGER) SetInteger(e, *(int32_t*)address);
        else if (result->Type == STYPE_DOUBLE) SetNumber(e, STYPE_DOUBLE, *(double*)address);
        else SetNumber(e, STYPE_SINGLE, *(float*)address);
    }
    e->Function = row;
    e->Consumed = p;
}

// ---- Operators ----

static char ResultTypeOf(const ScriptExprElement* a, const ScriptExprElement* b)
{
    if (a->Type == STYPE_STRING || b->Type == STYPE_STRING) return STYPE_STRING;
    if (a->Type == STYPE_DOUBLE || b->Type == STYPE_DOUBLE) return STYPE_DOUBLE;
    if (a->Type == STYPE_SINGLE || b->Type == STYPE_SINGLE) return STYPE_SINGLE;
    return STYPE_INTEGER;
}

// Reports the error and supplies -1 as the quotient or remainder, which the expression goes on
// with if the run does not stop.
static int32_t DivideByZero(void)
{
    ScriptErrorNo(SERR_DIVIDE);
    return -1;
}

// Takes a three-way order, negative, zero or positive, so numbers and strings share it. The
// default case is ">=", so callers must have ruled out operators that do not compare.
static int Compare(int32_t op, int c)
{
    switch (op) {
    case SOP_EQ: return c == 0;
    case SOP_NE: return c != 0;
    case SOP_LT: return c < 0;
    case SOP_GT: return c > 0;
    case SOP_LE: return c <= 0;
    default: return c >= 0;
    }
}

template <typename T>
static int Order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

static void Assign(ScriptExprElement* left, ScriptExprElement* right, char type)
{
    if (left->Kind != SKIND_VARIABLE) ScriptFail(SERR_SYNTAX);
    ScriptValue* v = left->Variable;
    if (type == STYPE_STRING) {
        // A number on the right of a string variable is stored in its printed form, so the integer
        // 5 becomes "5 ".
        ScriptString* source = ElementAsString(right);
        if (!source) throw ScriptGiveUpSignal();
        ScriptString* target = StringElementAddress(v, left->Subscripts);
        if (!target) throw ScriptGiveUpSignal();
        SetScriptStringBytes(target, source->Text, source->Length);
    } else {
        // The address is computed again from the subscripts, because the one in the element was
        // taken before the right side was evaluated, and a function called there may have changed
        // the variable.
        void* address = ElementAddress(v, left->Subscripts);
        if (!address) throw ScriptGiveUpSignal();
        if (v->Type == STYPE_INTEGER) *(int32_t*)address = ElementAsInt(right);
        else if (v->Type == STYPE_DOUBLE) *(double*)address = ElementAsDouble(right);
        else *(float*)address = (float)ElementAsDouble(right);
    }
    // The left element stays on the stack as a variable and is the value of the assignment, so it
    // gets the current address.
    left->Address = ElementAddress(v, left->Subscripts);
}

static void StringOperator(ScriptExprElement* left, ScriptExprElement* right, int32_t op)
{
    int both = (left->Type == STYPE_STRING) && (right->Type == STYPE_STRING);
    if (op == SOP_MOD) ScriptFail(SERR_SYNTAX);
    // SOP_ASSIGN lies inside the range of comparison opcodes and has to be excluded. Both operands
    // must be strings, so a string is not joined with or compared to a number.
    if (!both || !(op == SOP_ADD || (op >= SOP_EQ && op <= SOP_GE && op != SOP_ASSIGN))) ScriptFail(SERR_TYPE);
    ScriptString* a = ElementAsString(left);
    ScriptString* b = ElementAsString(right);
    if (op == SOP_ADD) {
        // Joined in a local buffer because the left text may lie in the very element that takes
        // the result. SetText then cuts it to the string limit.
        char joined[2 * SCRIPT_TEXT_SIZE];
        memcpy(joined, a->Text, a->Length);
        memcpy(joined + a->Length, b->Text, b->Length);
        SetText(left, joined, a->Length + b->Length);
        return;
    }
    // True is -1, all bits set, so that the bitwise NOT, AND, OR and XOR also work as logical
    // operators: ~(-1) is 0.
    SetInteger(left, Compare(op, CompareScriptStrings(a, b)) ? -1 : 0);
}

static void IntegerOperator(ScriptExprElement* left, ScriptExprElement* right, int32_t op)
{
    int32_t a = ElementAsInt(left), b = ElementAsInt(right);
    int32_t r = 0;
    switch (op) {
    // Unsigned arithmetic makes an overflow wrap instead of being undefined: 2147483647 + 1 gives
    // -2147483648.
    case SOP_ADD: r = (int32_t)((uint32_t)a + (uint32_t)b); break;
    case SOP_SUB: r = (int32_t)((uint32_t)a - (uint32_t)b); break;
    case SOP_MUL: r = (int32_t)((uint32_t)a * (uint32_t)b); break;
    case SOP_DIV:
    // Both divisions cut towards zero between integers, so 7/2 is 3 and -7/2 is -3. The 64-bit
    // quotient covers -2147483648 / -1, which does not fit in 32 bits. Operands of "\" can also be
    // singles or doubles and are converted above.
    case SOP_IDIV: r = b == 0 ? DivideByZero() : (int32_t)(int64_t)((int64_t)a / b); break;
    // A divisor of -1 is handled apart, since the lowest integer % -1 is undefined in C++; the
    // remainder is 0 for any value.
    case SOP_MOD: r = b == 0 ? DivideByZero() : b == -1 ? 0 : a % b; break;
    case SOP_POW: r = ScriptTruncToInt(ScriptPower(a, b)); break;
    default: r = Compare(op, Order(a, b)) ? -1 : 0; break;
    }
    SetInteger(left, r);
}

static void SingleOperator(ScriptExprElement* left, ScriptExprElement* right, int32_t op)
{
    float a = (float)ElementAsDouble(left), b = (float)ElementAsDouble(right);
    float r = 0;
    switch (op) {
    case SOP_ADD: r = a + b; break;
    case SOP_SUB: r = a - b; break;
    case SOP_MUL: r = a * b; break;
    case SOP_DIV: r = b == 0 ? (float)DivideByZero() : a / b; break;
    // The remainder has the sign of the left operand: 7.5 MOD 2 is 7.5 - 3 * 2 = 1.5, and -7.5 MOD
    // 2 is -1.5.
    case SOP_MOD: r = b == 0 ? (float)DivideByZero() : a - std::trunc(a / b) * b; break;
    case SOP_POW: r = (float)ScriptPower(a, b); break;
    // A comparison yields an integer, not a single, so its result can be fed to AND, OR and NOT
    // without conversion.
    default: SetInteger(left, Compare(op, Order(a, b)) ? -1 : 0); return;
    }
    SetNumber(left, STYPE_SINGLE, r);
}

static void DoubleOperator(ScriptExprElement* left, ScriptExprElement* right, int32_t op)
{
    double a = ElementAsDouble(left), b = ElementAsDouble(right);
    double r = 0;
    switch (op) {
    case SOP_ADD: r = a + b; break;
    case SOP_SUB: r = a - b; break;
    case SOP_MUL: r = a * b; break;
    case SOP_DIV: r = b == 0 ? DivideByZero() : a / b; break;
    case SOP_MOD: r = b == 0 ? DivideByZero() : a - std::trunc(a / b) * b; break;
    case SOP_POW: r = ScriptPower(a, b); break;
    default: SetInteger(left, Compare(op, Order(a, b)) ? -1 : 0); return;
    }
    SetNumber(left, STYPE_DOUBLE, r);
}

static void CheckOperand(const ScriptExprElement* e)
{
    if (!IsValueElement(e)) ScriptFail(SERR_SYNTAX);
}

// Applies the operator at index i; the result replaces its operands.
static void ApplyOperator(int32_t i, int32_t base)
{
    ScriptExprElement* op = &ScriptExprStack[i];
    int32_t code = op->Kind;
    if (i + 1 > ScriptRun.ExprTop) ScriptFail(SERR_SYNTAX);
    ScriptExprElement* right = &ScriptExprStack[i + 1];
    CheckOperand(right);
    // NOT has no left operand: its own element takes the result and only the operand is removed.
    // The binary operators below put the result in the left operand instead.
    if (code == SOP_NOT) {
        if (right->Type == STYPE_STRING) ScriptFail(SERR_TYPE);
        SetInteger(op, ~ElementAsInt(right));
        RemoveElements(i + 1, 1);
        return;
    }
    // Elements up to base belong to an enclosing evaluation. An operator with nothing of its own
    // expression before it is an error and must not reach into them.
    if (i - 1 <= base) ScriptFail(SERR_SYNTAX);
    ScriptExprElement* left = &ScriptExprStack[i - 1];
    CheckOperand(left);
    if (code == SOP_IMP || code == SOP_EQV) ScriptFail(SERR_SYNTAX);
    char type = ResultTypeOf(left, right);
    if (code == SOP_ASSIGN) {
        Assign(left, right, type);
    } else if (type == STYPE_STRING) {
        StringOperator(left, right, code);
    } else if (code == SOP_AND || code == SOP_OR || code == SOP_XOR) {
        // Operands of any number type are converted to integers and combined bit by bit.
        int32_t a = ElementAsInt(left), b = ElementAsInt(right);
        SetInteger(left, code == SOP_AND ? a & b : code == SOP_OR ? a | b : a ^ b);
    } else if (code == SOP_IDIV) {
        IntegerOperator(left, right, code);
    } else if (type == STYPE_INTEGER) {
        IntegerOperator(left, right, code);
    } else if (type == STYPE_SINGLE) {
        SingleOperator(left, right, code);
    } else {
        DoubleOperator(left, right, code);
    }
    // Removes the operator and the right operand, so whatever followed them now stands at index i.
    RemoveElements(i, 2);
}

static void ReduceExpression(int32_t base)
{
    // One bit per precedence level, so levels must stay below 32. For 2+3*4 bits 2 and 5 are set:
    // level 2 leaves 2+12, then level 5 gives 14.
    uint32_t present = 0;
    for (int32_t i = base + 1; i <= ScriptRun.ExprTop; i++)
        if (IsOperatorKind(ScriptExprStack[i].Kind)) present |= 1u << Precedence(ScriptExprStack[i].Kind);
    // Only the levels present, lowest first: most expressions have one operator or none.
    for (; present; present &= present - 1) {
        const int32_t level = __builtin_ctz(present);
        for (int32_t i = base + 1; i <= ScriptRun.ExprTop;) {
            int32_t kind = ScriptExprStack[i].Kind;
            if (!IsOperatorKind(kind) || Precedence(kind) != level) {
                i++;
                continue;
            }
            ApplyOperator(i, base);
            // After a binary operator the next element has moved to i and must be looked at there,
            // which gives the order from left to right. After NOT the result itself is at i and is
            // stepped over.
            if (kind == SOP_NOT) i++;
        }
    }
}

// The stack comes back to its base however the evaluation ends.
struct StackGuard {
    int32_t Base;
    bool Done = false;
    explicit StackGuard(int32_t base) : Base(base) {}
    ~StackGuard()
    {
        // Only ever lowers the top. Done is set once EvaluateText has put the top back itself.
        if (!Done && ScriptRun.ExprTop > Base) ScriptRun.ExprTop = Base;
    }
};

static int IsExpressionTextEnd(char c)
{
    return c == 0 || c == '\n' || c == '\r' || c == ':';
}

// The replay's element at the position, or null when the replay no longer fits the text
// (from there on the elements are scanned, and the record is to be made again).
static ExprToken* ReplayedToken(ExprPass& pass, int32_t index, int32_t p)
{
    ExprCode* code = pass.Replay;
    if (!code) return nullptr;
    // The position must match as well as the index, because an earlier element may have consumed
    // more or less than when it was recorded. The function generation is checked for each element,
    // since a call in this very expression can change the functions.
    if (index < code->Count && code->Tokens[index].At == p && code->FunctionGeneration == ScriptFunctionGeneration)
        return &code->Tokens[index];
    pass.Replay = nullptr;
    if (pass.Root) pass.Root->Stale = 1;
    return nullptr;
}

static void OperatorElement(ScriptExprElement* e, int32_t kind)
{
    if (!IsOperatorKind(kind)) ScriptFail(SERR_SYNTAX);
    e->Kind = kind;
    for (const ScriptOperatorRow& row : ScriptOperatorTable)
        if (row.Opcode == kind) {
            // The first row of the opcode gives the length, so spellings that share an opcode,
            // such as "<=" and "=<", must be equally long.
            e->Consumed = (int32_t)strlen(row.Text);
            break;
        }
}

static ScriptExprElement* EvaluateText(const char* text, int32_t assignment, int32_t* position, ExprPass& pass)
{
    // All elements of this evaluation lie above base. A nested evaluation takes the current top as
    // its base, so it sees neither its caller's operands nor its operators.
    int32_t base = ScriptRun.ExprTop;
    StackGuard guard(base);
    int32_t p = *position;
    if (text[p] == ':') p++;
    SkipBlanks(text, &p);
    if (text[p] == ':') {
        p++;
        SkipBlanks(text, &p);
    }
    // Pushed before the text is looked at, so that empty text also returns an element, of kind
    // SKIND_EMPTY, and not null.
    PushOrGiveUp();
    if (!(text[p] == 0 || text[p] == '\n' || text[p] == '\r')) {
        for (int32_t index = 0;; index++) {
            ScriptExprElement* e = &ScriptExprStack[ScriptRun.ExprTop];
            ExprToken* replay = ReplayedToken(pass, index, p);
            int32_t kind = replay ? replay->Kind : ClassifyElement(text, p, base, assignment == -1 && index == 0);
            // Recorded before the test for a stop, so that a replay meets the stopping element at
            // the same place too.
            ExprToken* record = RecordToken(pass, kind, p);
            if (kind == SKIND_SEMICOLON || kind == SKIND_COMMA || kind == SKIND_END) {
                // The element was pushed before its kind was known. The position stays on the
                // separator or keyword, so the caller can see what ended the expression.
                PopExprElement();
                break;
            }
            switch (kind) {
            // Strings are read from the text in a replay as well; their token carries no copy of
            // the characters.
            case SKIND_STRING: StringElement(e, text + p); break;
            case SKIND_CONSTANT:
                if (replay) {
                    e->Kind = SKIND_NUMBER;
                    e->Type = replay->NumberType;
                    e->Integer = replay->Integer;
                    e->Single = replay->Single;
                    e->Double = replay->Double;
                    e->Consumed = replay->Consumed;
                    break;
                }
                NumberElement(e, text + p);
                if (record) {
                    record->NumberType = e->Type;
                    record->Integer = e->Integer;
                    record->Single = e->Single;
                    record->Double = e->Double;
                }
                break;
            case SKIND_FUNCTION: FunctionCallElement(e, text + p, pass, replay, record); break;
            case SKIND_VARIABLE: VariableElement(e, text + p, replay, record); break;
            case SKIND_PAREN: ParenElement(e, text + p, pass, replay, record); break;
            case SOP_EQ:
                // The flag holds for this level only. Parentheses and arguments are evaluated with
                // 0, so in "A = (B = C)" the inner "=" compares.
                e->Kind = assignment == -1 ? SOP_ASSIGN : SOP_EQ;
                e->Consumed = 1;
                break;
            default:
                if (replay) e->Kind = kind, e->Consumed = replay->Consumed;
                else OperatorElement(e, kind);
                break;
            }
            if (record) record->Consumed = e->Consumed;
            p += e->Consumed;
            SkipBlanks(text, &p);
            if (IsExpressionTextEnd(text[p])) break;
            PushOrGiveUp();
        }
        if (ScriptRun.ExprTop == base) PushOrGiveUp();   // ended before any element: empty
        ReduceExpression(base);
        // Two values without an operator between them, as in "A B", survive the reduction and are
        // caught here.
        if (ScriptRun.ExprTop - base != 1) ScriptFail(SERR_SYNTAX);
    }
    ScriptExprElement* result = &ScriptExprStack[base + 1];
    // The result now lies just above the top, so the next push overwrites it. Callers must use or
    // copy it before they evaluate anything else.
    ScriptRun.ExprTop = base;
    guard.Done = true;
    *position = p;
    return result;
}

// Expressions are found in the records by their text from the position on: a loop scans
// its expressions once.
ScriptExprElement* EvaluateExpression(const char* text, int32_t assignment, int32_t* position)
{
    // The lookup goes by the text from the position on, so the same expression at another place in
    // a line can share a record.
    ExprLookup where = ExprCacheFind(text + *position);
    // the first element of an assignment may read otherwise than the same text compared
    if (where.Code && where.Code->Assignment != assignment) where = ExprLookup{nullptr, 0, 0, 0, 0};
    if (where.Code) {
        // The evaluation can run user functions, which evaluate expressions of their own while
        // this record is still being read.
        PinGuard pin(where.Code);
        ExprPass pass = {where.Code, nullptr, where.Code};
        // The record's text begins at the expression, so positions count from 0 and are added to
        // the caller's afterwards. If the evaluation throws, the caller's position is unchanged.
        int32_t p = 0;
        ScriptExprElement* result = EvaluateText(where.Code->Text, assignment, &p, pass);
        *position += p;
        return result;
    }
    if (!where.Record) {
        ExprPass pass = {nullptr, nullptr, nullptr};
        return EvaluateText(text, assignment, position, pass);
    }
    // Offsets are recorded from the start of the text the record keeps.
    BuildHolder build;
    ExprPass pass = {nullptr, build.Build, nullptr};
    const char* start = text + *position;
    int32_t p = 0;
    ScriptExprElement* result = EvaluateText(start, assignment, &p, pass);
    *position += p;
    ExprCode* code = build.Make(start);
    if (code) code->Assignment = assignment;
    // The evaluation ran between the lookup and this point, so the record is stored only if its
    // text still has the hash and length that were looked up. Otherwise it is freed.
    if (code && code->Hash == where.Hash && code->Length == where.Length) ExprCacheCommit(where, code);
    else ExprCodeFree(code);
    return result;
}

// For text that goes on after the expression: a terminated copy makes the evaluation stop at the
// given length. At most SCRIPT_LINE_CHARS characters are used, and a negative length counts as
// empty. The result is on the expression stack, not in the copy.
ScriptExprElement* EvaluateSlice(const char* text, int32_t length, int32_t assignment)
{
    char copy[SCRIPT_TEXT_SIZE];
    if (length > SCRIPT_LINE_CHARS) length = SCRIPT_LINE_CHARS;
    if (length < 0) length = 0;
    memcpy(copy, text, (size_t)length);
    copy[length] = 0;
    int32_t p = 0;
    return EvaluateExpression(copy, assignment, &p);
}

// ---- Helpers of the built-in functions ----

int CheckArgCount(int32_t count, ScriptValue*, int32_t minimum, int32_t maximum)
{
    if (count >= minimum && count <= maximum) return -1;
    ScriptErrorNo(SERR_SYNTAX);
    return 0;
}

// The sense is opposite to CheckArgCount: 0 means that the count fits and 1 that an error was
// reported.
int CheckExactArgCount(int32_t count, ScriptValue*, int32_t n)
{
    if (count == n) return 0;
    ScriptErrorNo(SERR_SYNTAX);
    return 1;
}

// The low limit is tested first and wins if the limits are crossed. MaxFloat relies on this.
float ClampFloat(float value, float low, float high)
{
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

float MaxFloat(float a, float b)
{
    // With 2 and 5 the value 2 is below the low limit 5 and gives 5; with 5 and 2 neither limit
    // applies and 5 is returned.
    return ClampFloat(a, b, a);
}

float MinFloat(float a, float b)
{
    // Here the value is its own low limit, so only the high limit b can change it: 5 and 2 give 2.
    return ClampFloat(a, a, b);
}
