// Values of the script language: variables as typed arrays (a plain variable is the
// one-element case), typed access to their elements, strings of at most 255 characters, and
// the statements that declare and manage variables. Everything a run allocates for values
// counts against the run's storage cap.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/labelalloc.h"
#include "scripting/exprcache.h"
#include "scripting/script.h"
#include "scripting/statements.h"

static ScriptValue VariablesStart;      // "<START>"; new variables follow it
// Walks of the list stop here or at null, because the start record's Next is null until
// InitVariableList or FreeAllVariables links the two.
static ScriptValue VariablesEnd;        // "<END>"
ScriptValue* ScriptVariableList = &VariablesStart;

enum { STRING_TEXT_BYTES = SCRIPT_TEXT_SIZE };

// ---- Strings ----

// Owned texts always hold 256 bytes, so that assigning into a string never reallocates.
static char* NewStringText(void)
{
    // A non-zero answer means that the cap refuses the bytes, so nothing has to be given back on
    // this path. After a grant, a failed malloc must return them.
    if (ScriptStorageTake(STRING_TEXT_BYTES)) return nullptr;
    char* text = (char*)malloc(STRING_TEXT_BYTES);
    if (!text) {
        ScriptStorageGive(STRING_TEXT_BYTES);
        return nullptr;
    }
    text[0] = 0;
    return text;
}

void ReleaseScriptString(ScriptString* string)
{
    // A borrowed text belongs to someone else and is only forgotten; an owned one returns exactly
    // the bytes that NewStringText took. The string is left empty but usable, as
    // SetScriptStringBytes gets a new buffer for a null Text.
    if (string->Text && !string->Borrowed) {
        free(string->Text);
        ScriptStorageGive(STRING_TEXT_BYTES);
    }
    string->Text = nullptr;
    string->Length = 0;
    string->Borrowed = 0;
}

int SetScriptStringBytes(ScriptString* destination, const char* bytes, int32_t length)
{
    if (length < 0) length = 0;
    if (length > SCRIPT_STRING_MAX) length = SCRIPT_STRING_MAX;
    // A borrowed text must never be written into, so the string first gets a buffer of its own. If
    // that fails, the destination stays as it was.
    if (!destination->Text || destination->Borrowed) {
        char* text = NewStringText();
        if (!text) {
            ScriptErrorNo(SERR_MEMORY);
            return 0;
        }
        if (length) memcpy(text, bytes, (size_t)length);   // the source may be the old borrowed text
        destination->Text = text;
        destination->Borrowed = 0;
    } else if (length) {
        // memmove, since the source may lie inside this very buffer, as when a string is assigned
        // a part of itself.
        memmove(destination->Text, bytes, (size_t)length);
    }
    // At the greatest length, 255, this writes the last byte of the 256-byte buffer.
    destination->Text[length] = 0;
    destination->Length = (uint8_t)length;
    return -1;
}

int SetScriptString(ScriptString* destination, const char* text)
{
    // Takes the text up to its first zero byte. Data with zero bytes inside must go through
    // SetScriptStringBytes with its length.
    return SetScriptStringBytes(destination, text, (int32_t)strnlen(text, SCRIPT_STRING_MAX));
}

void ScriptStringToText(char* out, const ScriptString* string)
{
    // A string without a buffer reads as empty. out needs room for 255 characters and the closing
    // zero.
    int32_t length = string->Text ? string->Length : 0;
    if (length) memcpy(out, string->Text, (size_t)length);
    out[length] = 0;
}

int CompareScriptStrings(const ScriptString* a, const ScriptString* b)
{
    int32_t la = a->Text ? a->Length : 0, lb = b->Text ? b->Length : 0;
    int c = memcmp(a->Text ? a->Text : "", b->Text ? b->Text : "", (size_t)(la < lb ? la : lb));
    // When the common part is equal, the shorter string comes first: "AB" against "ABC" gives 2 -
    // 3 and so -1. Bytes compare as unsigned, and a null Text equals an empty string.
    if (c == 0) c = la - lb;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- Numbers ----

int32_t ScriptTruncToIntFar(double value)
{
    // Infinities and NaN have no remainder to fold and become 0.
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    if (t >= -2147483648.0 && t < 2147483648.0) return (int32_t)t;
    // Out-of-range values wrap modulo 2^32, because casting them directly would be undefined:
    // 4294967297 gives 1, and 3000000000 gives -1294967296. fmod keeps the sign, so a negative
    // remainder is first lifted into 0 to 2^32.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return (int32_t)(uint32_t)m;
}

// The remainder of |v| divided by 10^-k, taken through the scaled value so that 1.5 has one
// decimal although 0.1 has no exact binary form.
int32_t DecimalPlacesOf(double value, int32_t isDouble)
{
    int32_t n = isDouble ? 12 : 6;
    double v = std::fabs(value), scale = 1.0;
    if (!std::isfinite(v)) return n;
    for (int32_t k = 0; k < n; k++, scale *= 10.0) {
        double scaled = v * scale;
        // For 1.5, k = 0 leaves 0.5 and k = 1 leaves 15 - 15 = 0, so the answer is 1. A remainder
        // below 1e-07 counts as nothing, which absorbs the error of a single: 0.1 held as
        // 0.10000000149 still has one decimal.
        if ((scaled - std::floor(scaled)) / scale < 1e-07) return k;
    }
    return n;
}

int32_t DecimalPlaces(ScriptValue* variable)
{
    return DecimalPlacesOf(VariableAsDouble(variable), variable->Type == STYPE_DOUBLE);
}

// ---- Storage of one value ----

static int32_t ElementSize(int32_t type)
{
    switch (type) {
    case STYPE_DOUBLE: return 8;
    case STYPE_STRING: return (int32_t)sizeof(ScriptString);
    // Integers and singles both take 4 bytes. These sizes serve both for taking storage and for
    // giving it back, so the two always have to agree for a type.
    default: return 4;
    }
}

static int IsInlineStorage(const ScriptValue* value)
{
    // A plain value points into its own record, so a byte copy of the record still points at the
    // original; SwapStatement has to repair this after its exchange.
    return value->Data == (void*)&value->Inline;
}

void ReleaseValueStorage(ScriptValue* value)
{
    // The texts go first, while the array that holds their pointers still exists. Type and
    // ElementCount must still describe the old contents, so a caller changes the type only after
    // this call.
    if (value->Type == STYPE_STRING && value->Data) {
        ScriptString* strings = (ScriptString*)value->Data;
        for (uint32_t i = 0; i < value->ElementCount; i++) ReleaseScriptString(&strings[i]);
    }
    if (value->Data && !IsInlineStorage(value)) {
        ScriptStorageGive((int64_t)value->ElementCount * ElementSize(value->Type));
        LabelFree(value->Data);
    }
    if (value->Sizes && value->Sizes != &value->InlineSize) {
        // Sizes and Subscripts share one block of two 4-byte numbers per dimension, hence the 8
        // and the single LabelFree.
        ScriptStorageGive((int64_t)value->DimensionCount * 8);
        LabelFree(value->Sizes);
    }
    // With pointers and counts cleared, a second call finds nothing left to release.
    value->Data = nullptr;
    value->Sizes = value->Subscripts = nullptr;
    value->ElementCount = 0;
    value->DimensionCount = 0;
}

static void MakePlain(ScriptValue* value, int32_t type)
{
    // Must come before the memset: clearing Inline first would lose the pointer to an inline
    // string's owned text.
    ReleaseValueStorage(value);
    memset(&value->Inline, 0, sizeof value->Inline);
    // A code that is none of the four types makes a single. FindOrCreateVariable relies on this
    // when it passes the last character of a name without a type sign.
    value->Type = type == STYPE_DOUBLE || type == STYPE_STRING || type == STYPE_INTEGER ? type : STYPE_SINGLE;
    value->Data = &value->Inline;
    value->ElementCount = 1;
    value->InlineSize = 1;
    // The subscript rests on the option base, which is what ElementAddress expects for its short
    // path to a plain value.
    value->InlineSubscript = ScriptRun.OptionBase;
    value->Sizes = &value->InlineSize;
    value->Subscripts = &value->InlineSubscript;
    value->DimensionCount = 1;
}

int InitVariableStorage(ScriptValue* variable, int32_t type)
{
    MakePlain(variable, type);
    // Setting up a variable again also takes away its COMMON mark, so FreeNonCommonVariables will
    // release it.
    variable->Common = 0;
    return -1;
}

ScriptValue* ScriptResultValue(ScriptValue* result, int32_t type)
{
    // A result value of the right type is used again as it is. A string keeps its owned buffer, so
    // repeated calls of a function do not allocate, and its old text stays until it is
    // overwritten. A fresh static value has a null Data and goes through MakePlain.
    if (result->Type == type && IsInlineStorage(result)) {
        if (type != STYPE_STRING) memset(&result->Inline, 0, sizeof result->Inline);
        return result;
    }
    MakePlain(result, type);
    return result;
}

ScriptValue* ScriptResultDouble(ScriptValue* result, double value)
{
    ScriptResultValue(result, STYPE_DOUBLE)->Inline.Double = value;
    return result;
}

ScriptValue* ScriptResultSingle(ScriptValue* result, double value)
{
    ScriptResultValue(result, STYPE_SINGLE)->Inline.Single = (float)value;
    return result;
}

ScriptValue* ScriptResultInt(ScriptValue* result, int32_t value)
{
    ScriptResultValue(result, STYPE_INTEGER)->Inline.Integer = value;
    return result;
}

ScriptValue* ScriptResultText(ScriptValue* result, const char* text, int32_t length)
{
    ScriptResultValue(result, STYPE_STRING);
    // If no buffer can be had, SetScriptStringBytes reports the error and the caller still gets
    // the result, holding an empty string.
    SetScriptStringBytes(&result->Inline.String, text, length);
    return result;
}

// ---- The variable list ----

static void FreeVariable(ScriptValue* variable)
{
    // The variable must already be off the list. The new generation number tells holders of
    // remembered variables that their pointers may be stale, and loops are made to forget the
    // record before its memory goes.
    ScriptVariableGeneration++;
    if (IsUserFunctionName(variable->Name)) ScriptFunctionGeneration++;
    ForgetLoopsOnVariable(variable);
    ReleaseValueStorage(variable);
    ScriptStorageGive(sizeof(ScriptValue));
    LabelFree(variable);
}

void InitVariableList(void)
{
    ScriptVariableGeneration++;
    // Only the two end records are set up and nothing is released, so variables still on the list
    // must be freed before this call.
    memset(&VariablesStart, 0, sizeof VariablesStart);
    memset(&VariablesEnd, 0, sizeof VariablesEnd);
    strcpy(VariablesStart.Name, "<START>");
    strcpy(VariablesEnd.Name, "<END>");
    VariablesStart.Next = &VariablesEnd;
}

ScriptValue* FindVariable(const char* name)
{
    // A linear search, newest first, that distinguishes upper and lower case. Names stay unique
    // because FindOrCreateVariable adds one only after this search fails.
    for (ScriptValue* v = VariablesStart.Next; v && v != &VariablesEnd; v = v->Next)
        if (strcmp(v->Name, name) == 0) return v;
    return nullptr;
}

int VariableExists(const char* name)
{
    return FindVariable(name) ? -1 : 0;
}

ScriptValue* FindOrCreateVariable(const char* name)
{
    size_t length = strlen(name);
    // The limit also protects the copy into the record's Name below.
    if (length == 0 || length > SCRIPT_NAME_MAX) {
        ScriptErrorNo(SERR_SYNTAX);
        return nullptr;
    }
    ScriptValue* v = FindVariable(name);
    if (v) return v;
    // The list links itself when the first variable is made, so no separate start call is needed
    // before it.
    if (!VariablesStart.Next) InitVariableList();
    // The record has to arrive zeroed: InitVariableStorage first releases whatever Data and Sizes
    // seem to hold.
    v = (ScriptValue*)LabelAlloc(1, sizeof(ScriptValue), "script variable");
    // The storage is taken only if the allocation worked, so neither failure leaves bytes counted.
    if (!v || ScriptStorageTake(sizeof(ScriptValue))) {
        if (v) LabelFree(v);
        ScriptErrorNo(SERR_MEMORY);
        return nullptr;
    }
    memcpy(v->Name, name, length + 1);
    // "UFA(" reads as a missing function only while no variable has the name: kept scans
    // of it must look again whenever one is made or released
    if (IsUserFunctionName(name)) ScriptFunctionGeneration++;
    // The last character of the name is its type code.
    InitVariableStorage(v, (unsigned char)name[length - 1]);
    v->Next = VariablesStart.Next;
    VariablesStart.Next = v;
    return v;
}

static void FreeVariablesWhere(int keepCommon)
{
    ScriptValue* previous = &VariablesStart;
    ScriptValue* v = VariablesStart.Next;
    while (v && v != &VariablesEnd) {
        // Read before FreeVariable destroys the record.
        ScriptValue* next = v->Next;
        if (keepCommon && v->Common == -1) {
            // previous moves only past kept variables, so it is always the record whose Next must
            // skip a freed one.
            previous = v;
        } else {
            previous->Next = next;
            FreeVariable(v);
        }
        v = next;
    }
}

void FreeNonCommonVariables(void)
{
    FreeVariablesWhere(1);
}

void FreeAllVariables(void)
{
    FreeVariablesWhere(0);
    // Also links the end record when the list was never set up and Next was null.
    VariablesStart.Next = &VariablesEnd;
}

static void RemoveVariable(ScriptValue* variable)
{
    for (ScriptValue* p = &VariablesStart; p->Next && p->Next != &VariablesEnd; p = p->Next) {
        if (p->Next == variable) {
            // Unlinked before it is freed, so the list never leads to released memory. A variable
            // that is not on the list is left alone.
            p->Next = variable->Next;
            FreeVariable(variable);
            return;
        }
    }
}

// ---- Elements ----

int CheckSubscripts(ScriptValue* variable, const int32_t* subscripts)
{
    int ok = variable->DimensionCount >= 1 && variable->Data;
    for (int32_t d = 0; ok && d < variable->DimensionCount; d++) {
        // subscripts must hold one number per dimension. With option base 0 a size of 11 admits 0
        // to 10, with base 1 it admits 1 to 11; the 64-bit arithmetic keeps the sum from
        // overflowing.
        int64_t s = subscripts[d];
        ok = s >= ScriptRun.OptionBase && s < (int64_t)ScriptRun.OptionBase + variable->Sizes[d];
    }
    if (!ok) ScriptErrorNo(SERR_RANGE);
    return ok ? -1 : 0;
}

uint32_t ElementOffset(ScriptValue* variable, const int32_t* subscripts)
{
    int64_t offset = 0, stride = 1;
    for (int32_t d = 0; d < variable->DimensionCount; d++) {
        // The first subscript varies fastest: in a 3 by 4 array with base 0, element (2,1) has
        // offset 2 + 1 * 3 = 5.
        offset += ((int64_t)subscripts[d] - ScriptRun.OptionBase) * stride;
        stride *= variable->Sizes[d];
        // Holding the stride down keeps the 64-bit products from overflowing. Shapes made by
        // ShapeArray never reach this limit, as their element count is at most
        // SCRIPT_MAX_ELEMENTS.
        if (stride > SCRIPT_MAX_ELEMENTS * 2 || stride < -SCRIPT_MAX_ELEMENTS * 2) stride = SCRIPT_MAX_ELEMENTS * 2;
    }
    if (offset < 0 || offset >= (int64_t)variable->ElementCount) {
        ScriptErrorNo(SERR_RANGE);
        return 0;
    }
    return (uint32_t)offset;
}

void* ElementAddress(ScriptValue* variable, const int32_t* subscripts)
{
    // Short path for a plain value, the most frequent shape in a script with no arrays: it needs
    // neither the range check nor the offset. Other subscripts go through CheckSubscripts, which
    // reports the error behind a null result.
    if (variable->Data == (void*)&variable->Inline && subscripts[0] == ScriptRun.OptionBase &&
        variable->DimensionCount == 1)
        return variable->Data;
    if (!CheckSubscripts(variable, subscripts)) return nullptr;
    return (char*)variable->Data + (size_t)ElementOffset(variable, subscripts) * ElementSize(variable->Type);
}

static void* TypedAddress(ScriptValue* variable, const int32_t* subscripts, int32_t type)
{
    if (variable->Type != type) {
        ScriptErrorNo(SERR_TYPE);
        return nullptr;
    }
    return ElementAddress(variable, subscripts);
}

ScriptString* StringElementAddress(ScriptValue* variable, const int32_t* subscripts)
{
    return (ScriptString*)TypedAddress(variable, subscripts, STYPE_STRING);
}

int StoreIntInVariable(ScriptValue* variable, int32_t value)
{
    if (variable->Type == STYPE_STRING) {
        ScriptErrorNo(SERR_TYPE);
        return 0;
    }
    // The element is the one named by the variable's own Subscripts, so they must be set before
    // this call. The readers below work the same way.
    void* address = ElementAddress(variable, variable->Subscripts);
    if (!address) return 0;
    if (variable->Type == STYPE_INTEGER) *(int32_t*)address = value;
    else if (variable->Type == STYPE_DOUBLE) *(double*)address = value;
    else *(float*)address = (float)value;
    return -1;
}

double VariableAsDouble(ScriptValue* variable)
{
    if (variable->Type == STYPE_STRING) {
        ScriptErrorNo(SERR_TYPE);
        // 0 is returned for a refused type or subscript as well as for a true zero; only the
        // reported error tells them apart.
        return 0;
    }
    void* address = ElementAddress(variable, variable->Subscripts);
    if (!address) return 0;
    if (variable->Type == STYPE_INTEGER) return *(int32_t*)address;
    if (variable->Type == STYPE_DOUBLE) return *(double*)address;
    return *(float*)address;
}

int32_t VariableAsInt(ScriptValue* variable)
{
    // An integer is read directly, without the detour through a double and its truncation.
    if (variable->Type == STYPE_INTEGER) {
        int32_t* address = (int32_t*)ElementAddress(variable, variable->Subscripts);
        return address ? *address : 0;
    }
    return ScriptTruncToInt(VariableAsDouble(variable));
}

ScriptString* VariableAsString(ScriptValue* variable)
{
    static char text[64];
    // One shared record serves all numbers, so the next number printed overwrites it and a caller
    // must copy the text first. It is marked as borrowed, so releasing it never frees the static
    // buffer.
    static ScriptString printed = {0, text, -1};
    if (variable->Type == STYPE_STRING) return (ScriptString*)ElementAddress(variable, variable->Subscripts);
    if (variable->Type == STYPE_INTEGER)
        snprintf(text, sizeof text, "%d ", VariableAsInt(variable));
    else
        snprintf(text, sizeof text, "%*f ", (int)DecimalPlaces(variable), VariableAsDouble(variable));
    // Set again each time because ReleaseScriptString may have cleared the pointer since the last
    // call.
    printed.Text = text;
    printed.Length = (uint8_t)strlen(text);
    return &printed;
}

// ---- Scanning ----

void ReadVariableWord(const char* text, char* out, int32_t* position)
{
    SkipBlanks(text, position);
    int32_t n = 0;
    for (;;) {
        char c = text[*position];
        // The test for zero comes first because strchr also finds the closing zero of its list.
        // The position stays on the character that ended the word, where callers look for "(" or
        // ",".
        if (c == 0 || strchr(" \t\n\r(+,:;", c)) break;
        // Surplus characters are dropped but still stepped over, so the scan continues behind the
        // whole word. out needs SCRIPT_LINE_CHARS + 1 bytes.
        if (n < SCRIPT_LINE_CHARS) out[n++] = c;
        (*position)++;
    }
    out[n] = 0;
}

void ReadQuotedName(const char* text, char* out, int32_t* position)
{
    int32_t n = 0;
    // Steps over the opening quote without testing it; the caller must stand on it.
    if (text[*position]) (*position)++;
    for (;;) {
        char c = text[*position];
        if (c == 0 || c == '\n' || c == '\r') break;
        (*position)++;
        // The closing quote has been consumed by now, whereas a line end that cuts the name short
        // is left for the caller.
        if (c == '"') break;
        if (n < SCRIPT_LINE_CHARS) out[n++] = c;
    }
    out[n] = 0;
}

int ParseSubscripts(const char* text, int32_t* position, int32_t* count, int32_t** values)
{
    // The caller gets a pointer to this array, and the next call overwrites it; DimStatement
    // therefore makes its own copy.
    static int32_t shared[SCRIPT_MAX_DIMS];
    // Values gather here and reach shared only when all are evaluated, so evaluating one subscript
    // cannot disturb those already found, even if it runs this function.
    int32_t found[SCRIPT_MAX_DIMS];
    int32_t n = 0;
    *values = shared;
    *count = 0;
    char c = text[*position];
    if (c == ' ' || c == '\t') {
        (*position)++;
        // A name followed by a blank stands for a plain variable with one subscript at the option
        // base. In DIM that bound gives size base - base + 1 = 1.
        shared[0] = ScriptRun.OptionBase;
        *count = 1;
        return -1;
    }
    if (c != '(') ScriptFail(SERR_SYNTAX);
    (*position)++;
    for (;;) {
        char collected[SCRIPT_TEXT_SIZE];
        int32_t length = 0;
        while ((c = text[*position]) != ',' && c != ')') {
            if (c == 0) ScriptFail(SERR_SYNTAX);
            if (c != ' ' && c != '\t' && length < SCRIPT_LINE_CHARS) collected[length++] = c;
            (*position)++;
        }
        if (n >= SCRIPT_MAX_DIMS) ScriptFail(SERR_SYNTAX);
        // A slot with nothing but blanks, as the first one in A(,2), yields 11.
        int32_t value = 11;
        if (length) {
            ScriptExprElement* result = EvaluateSlice(collected, length, 0);
            // EvaluateSlice gave no value, so the statement is abandoned by unwinding rather than
            // by a return code.
            if (!result) throw ScriptGiveUpSignal();
            value = ElementAsInt(result);
        }
        found[n++] = value;
        (*position)++;
        if (c == ')') break;
    }
    memcpy(shared, found, sizeof(int32_t) * (size_t)n);
    *count = n;
    return -1;
}

// ---- Statements ----

static ScriptValue* VariableOrGiveUp(const char* name)
{
    ScriptValue* v = FindOrCreateVariable(name);
    if (!v) throw ScriptGiveUpSignal();
    return v;
}

// Shapes a new array; the bounds are upper subscripts.
static void ShapeArray(ScriptValue* v, int32_t n, const int32_t* bounds)
{
    int64_t elements = 1;
    for (int32_t d = 0; d < n; d++) {
        // With option base 0 the bounds 2 and 3 give sizes 3 and 4 and so 12 elements. The product
        // is tested after each factor, which keeps it far from overflowing 64 bits.
        int64_t size = (int64_t)bounds[d] - ScriptRun.OptionBase + 1;
        if (size < 1) ScriptFail(SERR_RANGE);
        elements *= size;
        if (elements > SCRIPT_MAX_ELEMENTS) ScriptFail(SERR_RANGE);
    }
    int32_t type = v->Type;
    // The first n numbers are the sizes, the next n the current subscripts. All storage is
    // obtained before the old is released, so a failure leaves the variable as it was; this relies
    // on ScriptFail not returning.
    int32_t* shape = (int32_t*)LabelAlloc(2 * n, 4, "script array shape");
    if (!shape || ScriptStorageTake((int64_t)n * 8)) {
        if (shape) LabelFree(shape);
        ScriptFail(SERR_MEMORY);
    }
    void* data = LabelAlloc((int32_t)elements, ElementSize(type), "script array");
    if (!data || ScriptStorageTake(elements * ElementSize(type))) {
        if (data) LabelFree(data);
        // Only the shape's share is returned, since the array's own bytes were not granted.
        ScriptStorageGive((int64_t)n * 8);
        LabelFree(shape);
        ScriptFail(SERR_MEMORY);
    }
    ReleaseValueStorage(v);
    v->Type = type;
    v->Sizes = shape;
    v->Subscripts = shape + n;
    for (int32_t d = 0; d < n; d++) {
        v->Sizes[d] = bounds[d] - ScriptRun.OptionBase + 1;
        v->Subscripts[d] = ScriptRun.OptionBase;
    }
    v->DimensionCount = n;
    v->Data = data;
    v->ElementCount = (uint32_t)elements;
}

// DIM name(bounds) [, name(bounds) ...]
ScriptLine* DimStatement(ScriptLine* line)
{
    const char* text = line->Text;
    for (;;) {
        char name[SCRIPT_TEXT_SIZE];
        ReadVariableWord(text, name, &line->Position);
        // Has to be asked before the next line, which creates a missing variable.
        int existed = VariableExists(name);
        ScriptValue* v = VariableOrGiveUp(name);
        // From now on OptionStatement refuses to change the base, because sizes and offsets are
        // worked out from it.
        ScriptRun.DimRun = 1;
        int32_t n = 0, *bounds = nullptr;
        ParseSubscripts(text, &line->Position, &n, &bounds);
        int32_t copy[SCRIPT_MAX_DIMS];
        memcpy(copy, bounds, sizeof(int32_t) * (size_t)n);
        // Repeating a DIM with the same bounds is accepted and keeps the values; other bounds are
        // an error, not a new shape.
        if (existed) {
            int same = n == v->DimensionCount;
            for (int32_t d = 0; same && d < n; d++) same = (int64_t)copy[d] - ScriptRun.OptionBase + 1 == v->Sizes[d];
            if (!same) ScriptFail(SERR_REDIM);
        } else {
            ShapeArray(v, n, copy);
        }
        if (text[line->Position] == ')') line->Position++;
        SkipBlanks(text, &line->Position);
        if (text[line->Position] == ',') {
            line->Position++;
            continue;
        }
        if (IsStatementEnd(text[line->Position])) return line;
        ScriptFail(SERR_SYNTAX);
    }
}

// OPTION BASE n
ScriptLine* OptionStatement(ScriptLine* line)
{
    if (ScriptRun.DimRun) ScriptFail(SERR_BASE);
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, word);
    UpperCaseInPlace(word);
    // Only the first four letters are compared.
    if (strncmp(word, "BASE", 4) != 0) ScriptFail(SERR_SYNTAX);
    ScriptExprElement* e = EvaluateExpression(line->Text, 0, &line->Position);
    if (!e) throw ScriptGiveUpSignal();
    int32_t base = ElementAsInt(e);
    if (base != 0 && base != 1) ScriptFail(SERR_RANGE);
    ScriptRun.OptionBase = base;
    for (ScriptValue* v = VariablesStart.Next; v && v != &VariablesEnd; v = v->Next)
        if (v->Subscripts) v->Subscripts[0] = base;
    return line;
}

// DEFxxx letter[-letter] [, ...]
static ScriptLine* DefTypeStatement(ScriptLine* line, int32_t type)
{
    const char* text = line->Text;
    // A reference, so that the line's own position advances with the scan.
    int32_t& p = line->Position;
    for (;;) {
        SkipBlanks(text, &p);
        char first = text[p];
        if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) ScriptFail(SERR_ARGUMENT);
        // A single letter is treated as a range of one; a dash without a letter after it leaves it
        // so.
        char last = first;
        p++;
        SkipBlanks(text, &p);
        if (text[p] == '-') {
            p++;
            SkipBlanks(text, &p);
            char c = text[p];
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                last = c;
                p++;
            }
        }
        for (int code = (unsigned char)first; code <= (unsigned char)last; code++) {
            char name[2] = {(char)code, 0};
            // Works on the variables named by exactly one letter: A-C sets up A, B and C, creating
            // them if needed. Their old values are discarded. A reversed range such as C-A does
            // nothing.
            InitVariableStorage(VariableOrGiveUp(name), type);
        }
        SkipBlanks(text, &p);
        if (text[p] != ',') return line;
        p++;
    }
}

ScriptLine* DefdblStatement(ScriptLine* line) { return DefTypeStatement(line, STYPE_DOUBLE); }
ScriptLine* DefintStatement(ScriptLine* line) { return DefTypeStatement(line, STYPE_INTEGER); }
ScriptLine* DefsngStatement(ScriptLine* line) { return DefTypeStatement(line, STYPE_SINGLE); }
ScriptLine* DefstrStatement(ScriptLine* line) { return DefTypeStatement(line, STYPE_STRING); }

// CLEAR
ScriptLine* ClearStatement(ScriptLine* line)
{
    for (ScriptValue* v = VariablesStart.Next; v && v != &VariablesEnd; v = v->Next) {
        if (v->Type == STYPE_STRING) {
            ScriptString* strings = (ScriptString*)v->Data;
            // Variables, types and array shapes survive; only contents go. A released string has a
            // null Text, which reads as empty, and its buffer goes back to the storage cap.
            for (uint32_t i = 0; i < v->ElementCount; i++) ReleaseScriptString(&strings[i]);
        } else if (v->Data) {
            memset(v->Data, 0, (size_t)v->ElementCount * ElementSize(v->Type));
        }
    }
    return line;
}

// Reads a comma-separated list of names and hands each variable to the action.
template <typename Action>
static ScriptLine* ForEachName(ScriptLine* line, Action action)
{
    const char* text = line->Text;
    for (;;) {
        char name[SCRIPT_TEXT_SIZE];
        ReadVariableWord(text, name, &line->Position);
        // A name not yet in use is created here, so COMMON can mark a variable before its first
        // assignment.
        ScriptValue* v = FindOrCreateVariable(name);
        if (!v) ScriptFail(SERR_SYNTAX);
        // The action may free the variable, as EraseStatement's does, so v must not be used after
        // it.
        action(v);
        SkipBlanks(text, &line->Position);
        if (text[line->Position] != ',') return line;
        line->Position++;
    }
}

// COMMON name [, name ...]
ScriptLine* CommonStatement(ScriptLine* line)
{
    // -1 is the exact value that FreeVariablesWhere tests for when it keeps variables.
    return ForEachName(line, [](ScriptValue* v) { v->Common = -1; });
}

// ERASE name [, name ...]
ScriptLine* EraseStatement(ScriptLine* line)
{
    return ForEachName(line, [](ScriptValue* v) {
        if (v->DimensionCount < 1 || v->Sizes[0] < 1) ScriptFail(SERR_NOT_ARRAY);
        // The whole record goes, not just its elements, so the name can be given a new shape by a
        // later DIM.
        RemoveVariable(v);
    });
}

// Keeps a plain value's inline storage with its own record after an exchange.
static void RepointInline(ScriptValue* v, ScriptValue* other)
{
    if (v->Data == (void*)&other->Inline) v->Data = &v->Inline;
    if (v->Sizes == &other->InlineSize) v->Sizes = &v->InlineSize;
    if (v->Subscripts == &other->InlineSubscript) v->Subscripts = &v->InlineSubscript;
}

// SWAP a, b
ScriptLine* SwapStatement(ScriptLine* line)
{
    const char* text = line->Text;
    char first[SCRIPT_TEXT_SIZE], second[SCRIPT_TEXT_SIZE];
    ReadVariableWord(text, first, &line->Position);
    SkipBlanks(text, &line->Position);
    if (text[line->Position] != ',') ScriptFail(SERR_SYNTAX);
    line->Position++;
    ReadVariableWord(text, second, &line->Position);
    ScriptValue* a = FindOrCreateVariable(first);
    ScriptValue* b = a ? FindOrCreateVariable(second) : nullptr;
    if (!a || !b) ScriptFail(SERR_SYNTAX);
    if (a->Type != b->Type) ScriptFail(SERR_TYPE);
    // Exchanging a variable with itself has nothing to do.
    if (a == b) return line;
    // a "UF" name reads as its variable or as the function by the variable's shape
    if (IsUserFunctionName(a->Name) || IsUserFunctionName(b->Name)) ScriptFunctionGeneration++;
    // A shallow copy: the owned blocks it points to pass to b, so t must not be released.
    ScriptValue t = *a;
    // Only storage and shape change places. Name, Common and Next stay, so both records keep their
    // identity and their place in the list, and string texts move by pointer without being copied.
    a->Data = b->Data;
    a->ElementCount = b->ElementCount;
    a->Sizes = b->Sizes;
    a->Subscripts = b->Subscripts;
    a->DimensionCount = b->DimensionCount;
    a->InlineSize = b->InlineSize;
    a->InlineSubscript = b->InlineSubscript;
    a->Inline = b->Inline;
    b->Data = t.Data;
    b->ElementCount = t.ElementCount;
    b->Sizes = t.Sizes;
    b->Subscripts = t.Subscripts;
    b->DimensionCount = t.DimensionCount;
    b->InlineSize = t.InlineSize;
    b->InlineSubscript = t.InlineSubscript;
    b->Inline = t.Inline;
    // If b was plain, a->Data now points at b's Inline, which already holds a's old value. With a
    // = 1 and b = 2, a would read 1 again without this step.
    RepointInline(a, b);
    // b's pointers that referred to a's own record now name the copy t: point them at b.
    if (b->Data == (void*)&a->Inline || b->Data == (void*)&t.Inline) b->Data = &b->Inline;
    if (b->Sizes == &a->InlineSize || b->Sizes == &t.InlineSize) b->Sizes = &b->InlineSize;
    if (b->Subscripts == &a->InlineSubscript || b->Subscripts == &t.InlineSubscript)
        b->Subscripts = &b->InlineSubscript;
    return line;
}
