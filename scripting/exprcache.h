// What the expression scanner found in a text, kept so that a loop does not scan the same
// expression again: each element's kind, offset and length, the variable and function it
// named, a constant's value, and the same for the texts of arguments and parentheses.
// A record is found by the text itself, never by where it came from, so a changed program
// line, a new slice or a user function's expansion cannot meet a record of other text.
#pragma once
#include <cstdint>

#include "scripting/script.h"

struct ExprCode;

struct ExprToken {
    int32_t Kind;               // what ClassifyElement said
    int32_t At;                 // offset of the element in the record's text
    int32_t Consumed;           // characters the element took
    int32_t NameLength;         // VARIABLE, FUNCTION: characters of the name
    ScriptValue* Variable;      // VARIABLE: valid while ScriptVariableGeneration is Generation
    uint32_t Generation;
    ScriptFunctionEntry* Function;  // FUNCTION
    int32_t HasArguments;       // FUNCTION: a '(' list follows the name
    int32_t ChildCount;         // FUNCTION: the non-blank arguments; PAREN: 1
    ExprCode** Children;        // their own records, in order
    char NumberType;            // CONSTANT: the value NumberElement read
    int32_t Integer;
    float Single;
    double Double;
};

struct ExprCode {
    char* Text;                 // the expression's text from its start to the end, own copy
    int32_t Length;
    uint32_t Hash;
    uint32_t FunctionGeneration;    // the user functions the kinds were found with
    int32_t Assignment;         // the assignment flag the first element was read with
    int32_t Count;
    ExprToken* Tokens;
    int32_t Pins;               // replays in progress: the record must stay
    int32_t Stale;              // a replay left it: record the text again when free
    int64_t Bytes;              // of this record without its children
};

// Bumped whenever a variable record is released or a user function is added or removed (and
// the function one whenever a variable of a "UF" name is made, released or reshaped), so
// that a kept pointer or kind is never used past the change.
extern uint32_t ScriptVariableGeneration;
extern uint32_t ScriptFunctionGeneration;
// Tests turn the records off to compare both ways of running.
extern int ScriptExprCacheEnabled;

// The record of text (from its start to the end), where a finished recording of it belongs,
// and whether to record it now: it was seen before without a record, or its record is stale.
struct ExprLookup {
    ExprCode* Code;             // a usable record, or null
    uint32_t Slot;
    uint32_t Hash;
    int32_t Length;
    int Record;
};
ExprLookup ExprCacheFind(const char* text);
// Keeps a finished record in its slot unless a replay is using the slot's record.
void ExprCacheCommit(const ExprLookup& where, ExprCode* code);
// A record from recorded tokens and their text; null when memory is short.
ExprCode* ExprCodeMake(const char* text, int32_t length, const ExprToken* tokens, int32_t count,
                       uint32_t functionGeneration);
void ExprCodeFree(ExprCode* code);
// Frees every record (the end of a run).
void ExprCacheClear(void);
