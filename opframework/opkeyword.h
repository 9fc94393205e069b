// An operation's script keywords, written with its descriptor at the end of its file: the
// keyword, how many arguments it takes and where each one goes (a parameter row of the
// operation, or a variable of its own that has no row), and whether it then runs the operation.
// The script language (scripting/opkeywords.cpp) finds a keyword by its name in the registry.
#pragma once
#include <cstdint>

// How an argument is stored. Every argument is read as a number first, except texts.
enum OpKeywordArgKind {
    KWA_NONE = 0,    // no argument here (the row's arguments ended)
    KWA_INT,         // truncated toward zero
    KWA_FLAG,        // 1 when the truncated number is exactly 1, else 0
    KWA_REAL,        // single precision
    KWA_BYTE,        // the low byte of the truncated number
    KWA_TEXT,        // the argument's text, cut at the field
    KWA_CLAMP,       // truncated, then held to Low..High
    KWA_IN_RANGE,    // truncated; 0 when outside Low..High
    KWA_CLASS,       // truncated, classes 0 and 1 exchanged
    KWA_SPECIAL      // left to the keyword's special (scripting/opkeywords.cpp)
};

// Where an argument lands: a parameter row of the operation (Part is the byte of a colour row),
// or, for the few settings that have no row, their owner's variable.
struct OpKeywordArg {
    int16_t Kind;       // OpKeywordArgKind
    int16_t Row;        // parameter row, -1 when Global names the target
    int16_t Part;       // byte of a colour row
    void* Global;
    int32_t Low, High;
    const char* GlobalName;
};

enum {
    OP_KEYWORD_MAX_ARGS = 24,
    OP_KEYWORD_STATEMENT = -2   // Count of a keyword that is a statement: no arguments, no value
};

struct OpKeywordSpec {
    const char* Keyword;
    int32_t Count;      // arguments required; -1 any; OP_KEYWORD_STATEMENT
    int32_t Runs;       // 0: the keyword only stores
    OpKeywordArg Args[OP_KEYWORD_MAX_ARGS];
};

// Argument makers: into parameter row r, or into a variable without a row.
constexpr OpKeywordArg KwInt(int16_t r) { return {KWA_INT, r, 0, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwFlag(int16_t r) { return {KWA_FLAG, r, 0, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwReal(int16_t r) { return {KWA_REAL, r, 0, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwText(int16_t r) { return {KWA_TEXT, r, 0, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwByte(int16_t r, int16_t part) { return {KWA_BYTE, r, part, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwClamp(int16_t r, int32_t low, int32_t high) { return {KWA_CLAMP, r, 0, nullptr, low, high, nullptr}; }
constexpr OpKeywordArg KwInRange(int16_t r, int32_t low, int32_t high) { return {KWA_IN_RANGE, r, 0, nullptr, low, high, nullptr}; }
constexpr OpKeywordArg KwClass(int16_t r) { return {KWA_CLASS, r, 0, nullptr, 0, 0, nullptr}; }
constexpr OpKeywordArg KwSpecial() { return {KWA_SPECIAL, -1, 0, nullptr, 0, 0, nullptr}; }
#define KW_VAR_INT(v) OpKeywordArg{KWA_INT, -1, 0, &(v), 0, 0, #v}
#define KW_VAR_FLAG(v) OpKeywordArg{KWA_FLAG, -1, 0, &(v), 0, 0, #v}
#define KW_VAR_REAL(v) OpKeywordArg{KWA_REAL, -1, 0, &(v), 0, 0, #v}
#define KW_VAR_BYTE(v) OpKeywordArg{KWA_BYTE, -1, 0, &(v), 0, 0, #v}
