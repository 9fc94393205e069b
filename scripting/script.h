// The line-numbered script language (".lvs"): the program store, the value model, the
// expression stack, the statement and function tables and the run state that every part of
// the interpreter and its built-in functions share. Text is read as it runs; nothing is
// compiled ahead of time, but what a scan of an expression found is kept by its text
// (exprcache.h) so that loops do not scan the same text again.
#pragma once
#include <cstdint>
#include <cstdio>

enum {
    SCRIPT_LINE_CHARS = 255,        // characters of one stored line
    SCRIPT_TEXT_SIZE = 256,         // buffers of one line or one string, terminator included
    SCRIPT_STRING_MAX = 255,        // characters of a string value
    SCRIPT_NAME_MAX = 43,           // characters of a variable name
    SCRIPT_NAME_SIZE = 44,
    SCRIPT_END_NUMBER = 32767,      // the end line; stored lines are 1..32766
    SCRIPT_EXPR_ELEMENTS = 64,      // elements 1..63 of the expression stack are used
    SCRIPT_MAX_ARGS = 32,
    SCRIPT_MAX_DIMS = 64,
    SCRIPT_MAX_ELEMENTS = 32768,    // elements of one array
    SCRIPT_FOR_SLOTS = 36,          // slots 1..35
    SCRIPT_GOSUB_SLOTS = 36,        // 35 nested subroutines
    SCRIPT_WHILE_SLOTS = 36,
    SCRIPT_FILE_SLOTS = 16,
    SCRIPT_CALL_LEVELS = 64,        // nested function calls, built-in or user
    SCRIPT_CONSOLE_CHARS = 10500,   // one console line
    SCRIPT_HEADER_CACHE = 4,
    SCRIPT_STATEMENT_COUNT = 87,
    SCRIPT_FUNCTION_COUNT = 266,
    SCRIPT_OPERATOR_COUNT = 24,
    SCRIPT_ERROR_COUNT = 23,
    SCRIPT_USER_NAME_MAX = 40,      // user function and parameter names
    SCRIPT_USER_REPLACE_SIZE = 1024 // one argument's replacement text in an expansion
};

// A statement header found at one position of a line; lines keep a few so that loops do not
// scan their keywords again (the line text never changes once stored).
struct ScriptHeaderCache {
    int32_t Position, NumberPosition, NumberRead, StatementPosition, StatementIndex, KeywordEnd;
};

struct ScriptLine {
    ScriptLine* Next;
    int32_t Number;
    char* Text;                 // owned; cut at the first line end
    int32_t Position;           // parse position while the line runs
    int32_t NumberPosition;
    int32_t NumberRead;
    int32_t StatementPosition;
    int32_t StatementIndex;     // row of ScriptStatementTable, -1 none
    int32_t KeywordEnd;
    int32_t CacheCount;
    ScriptHeaderCache Cache[SCRIPT_HEADER_CACHE];
};

// The start line (number 0) and the end line (32767, its own successor) enclose the program.
extern ScriptLine ScriptStartLine;
extern ScriptLine ScriptEndLine;
// Changes whenever a line is added to or taken from the program: lookups of lines by number
// are kept while it stays.
extern uint32_t ScriptProgramGeneration;

enum ScriptType { STYPE_SINGLE = '!', STYPE_DOUBLE = '#', STYPE_STRING = '$', STYPE_INTEGER = '%' };

struct ScriptString {
    uint8_t Length;
    char* Text;         // Length + 1 bytes at least, NUL-terminated; owned texts hold 256 bytes
    int32_t Borrowed;   // -1: the text lies in a record buffer or a caller's buffer
};

union ScriptElementData {
    float Single;
    double Double;
    int32_t Integer;
    ScriptString String;
};

// A variable, a function argument or a function result: an array of one type, of which a
// plain value is the one-element case. A plain value keeps its element and shape in the
// record itself (Inline...), so that most values need no allocation.
struct ScriptValue {
    char Name[SCRIPT_NAME_SIZE];
    int32_t Type;               // ScriptType
    void* Data;
    uint32_t ElementCount;
    int32_t* Sizes;             // DimensionCount entries
    int32_t* Subscripts;        // the current element's subscripts
    int32_t DimensionCount;
    ScriptValue* Next;
    int32_t Common;             // -1 when COMMON marked it
    int32_t InlineSize;
    int32_t InlineSubscript;
    ScriptElementData Inline;
};

enum ScriptElementKind {
    SKIND_EMPTY = 0, SKIND_NUMBER = 1, SKIND_STRING = 2, SKIND_CONSTANT = 3, SKIND_FUNCTION = 4,
    SKIND_VARIABLE = 5, SKIND_PAREN = 6,
    SOP_ADD = 7, SOP_SUB = 8, SOP_MUL = 9, SOP_DIV = 10, SOP_MOD = 11, SOP_POW = 12, SOP_IDIV = 13,
    SKIND_SEMICOLON = 15, SKIND_COMMA = 16, SOP_EQ = 17, SOP_ASSIGN = 18, SOP_NE = 20, SOP_LT = 21,
    SOP_GT = 22, SOP_LE = 23, SOP_GE = 24, SOP_NOT = 25, SOP_AND = 26, SOP_OR = 27, SOP_XOR = 28,
    SOP_IMP = 29, SOP_EQV = 30, SKIND_END = 31
};

struct ScriptFunctionEntry;

struct ScriptExprElement {
    int32_t Kind;
    char Type;
    ScriptString String;        // Text points into TextBuffer or into a variable's element
    int32_t Integer;
    float Single;
    double Double;
    char TextBuffer[SCRIPT_TEXT_SIZE];
    ScriptFunctionEntry* Function;
    ScriptValue* Variable;
    void* Address;              // the variable's element that the subscripts name
    int32_t SubscriptCount;
    int32_t Subscripts[SCRIPT_MAX_DIMS];
    int32_t Consumed;
    int32_t InnerPosition;
};

typedef ScriptLine* (*ScriptStatementHandler)(ScriptLine* line);
typedef ScriptValue* (*BuiltinFunctionHandler)(int32_t count, ScriptValue* arguments);

struct ScriptStatementRow {
    const char* Keyword;
    ScriptStatementHandler Handler;
};
extern const ScriptStatementRow ScriptStatementTable[SCRIPT_STATEMENT_COUNT];
// The row of a statement index: the table's, or past it a registered operation's statement
// keyword that the table does not name; null for -1 and any other index.
const ScriptStatementRow* ScriptStatementAt(int32_t index);

struct UserFunctionBody {
    char ParamName[SCRIPT_MAX_ARGS][SCRIPT_USER_NAME_MAX + 1];
    char Body[SCRIPT_TEXT_SIZE];
};

struct ScriptFunctionEntry {
    char Name[SCRIPT_NAME_SIZE];
    int32_t DeclaredType;
    int32_t ArgCount;
    UserFunctionBody* UserBody;
    BuiltinFunctionHandler Handler;
    ScriptFunctionEntry* Next;
};

struct ScriptOperatorRow {
    char Text[8];
    int32_t Opcode;
    int32_t Precedence;
};
extern const ScriptOperatorRow ScriptOperatorTable[SCRIPT_OPERATOR_COUNT];

enum ScriptErrorNumber {
    SERR_OPEN = 0, SERR_MEMORY, SERR_NO_LINENUMBER, SERR_NO_FILENAME, SERR_LINE_NOT_FOUND, SERR_INCOMPLETE,
    SERR_RANGE, SERR_SYNTAX, SERR_DEV_NUMBER, SERR_DEV, SERR_OS, SERR_NOT_STRING, SERR_ARGUMENT,
    SERR_TYPE, SERR_NOT_ARRAY, SERR_DATA, SERR_OVERFLOW, SERR_NEXT, SERR_FUNCTION, SERR_DIVIDE,
    SERR_REDIM, SERR_BASE, SERR_PARSE
};
extern const char* const ScriptErrorTable[SCRIPT_ERROR_COUNT];

enum ScriptFileMode { SFILE_FREE = -1, SFILE_CLOSED = 0, SFILE_OUTPUT = 1, SFILE_INPUT = 2, SFILE_APPEND = 3,
                      SFILE_RANDOM = 4 };

struct ScriptFileSlot {
    int32_t Mode;
    int32_t Width;
    int32_t Column;
    int32_t RecordLength;
    int32_t NextRecord;
    int32_t Transferred;
    char FileName[260];         // the whole name, so that LOF finds the file that was opened
    FILE* File;
    uint8_t* RecordBuffer;
    int32_t BufferSize;         // bytes of RecordBuffer
    int32_t PushedBack;         // INPUT #: a character read ahead, -1 none
    int32_t EndSeen;            // INPUT #: the end of the file has given its final ','
};
extern ScriptFileSlot* ScriptFileTable;

// Streams of the output routines: a file slot number, or the console's two streams.
enum { SCRIPT_STDOUT = -1, SCRIPT_STDERR = -2 };

struct ScriptForEntry {
    ScriptLine* ForLine;
    ScriptValue* Variable;
    int32_t Limit;
    int32_t Step;
    int32_t ResumePosition;
};

struct ScriptDataPointerRecord {
    ScriptLine* Line;
    int32_t Column;
};

struct ScriptRunContextRecord {
    ScriptLine* CurrentLine;
    int32_t CurrentNumber;      // the number that errors, the trace and the break report name
    int32_t Trace;              // kept from run to run
    int32_t OnErrorLine;
    int32_t InErrorTrap;        // the ON ERROR subroutine is running
    int32_t GosubDepth;
    int32_t WhileDepth;
    ScriptLine* WhileLines[SCRIPT_WHILE_SLOTS];
    int32_t ForDepth;
    ScriptForEntry* ForStack;   // SCRIPT_FOR_SLOTS entries
    int32_t CallDepth;          // nested function calls
    int32_t UserCallDepth;      // of which user functions
    int32_t ExprTop;            // top of the expression stack, 0 when empty
    int32_t Aborted;
    int32_t Running;
    int32_t LastNumberRead;     // kept from run to run
    int32_t DimRun;             // a DIM has run in this run
    int32_t OptionBase;         // kept from run to run
    uint32_t StatementCount;    // statements run since the start
};
extern ScriptRunContextRecord ScriptRun;
extern ScriptDataPointerRecord ScriptDataPointer;
extern ScriptExprElement* ScriptExprStack;

// Statements between two progress steps (and two looks at the break flag).
enum { SCRIPT_STEP_INTERVAL = 4096 };
// Tests and the fuzz target: the run ends with "Program break" after this many statements
// (0: no limit).
extern uint32_t ScriptStatementBudget;
// Bytes that stored lines, variables and strings of one run may take ("Memory Shortage" past it).
extern int64_t ScriptStorageCap;
extern int64_t ScriptStorageUsed;
// Set by the break handler; the run loop ends the run at its next statement.
extern volatile int ScriptBreakRequested;

struct tm;
struct ScriptSeamRecord {
    FILE* (*Open)(const char* name, const char* mode);
    int (*Remove)(const char* name);                        // 0 done
    int (*Rename)(const char* from, const char* to);        // 0 done
    int (*FileSize)(const char* name, int64_t* size);       // 0 known
    int (*SetEnv)(const char* name, const char* value);     // 0 set
    // One line of the standard input into out (size bytes, cut), line end removed; 1 when none.
    int (*ReadInputLine)(char* out, int32_t size);
    void (*Now)(struct tm* out);                            // local date and time
    void (*WriteOut)(const char* text);                     // the standard output stream
    void (*WriteErr)(const char* text);                     // the standard error stream
    // Where a mathematical fault is said, given the system's description of its error number:
    // "Error" and the description on the standard error stream. The program, which shows no
    // standard error, puts the line's error report there instead.
    void (*MathError)(const char* description);
    // Writes a whole file, replacing the old one only when every byte was written; 0 saved.
    int (*SaveFile)(const char* name, const char* bytes, int32_t length);
};
extern ScriptSeamRecord ScriptSeam;
// The real files, environment, standard streams and clock.
void ScriptSeamReset(void);

// Thrown by ScriptAbort to the abort point of RunScript.
struct ScriptAbortSignal {};
// Thrown after an error that an ON ERROR subroutine handled, where the statement gives up:
// the line's successor runs next.
struct ScriptGiveUpSignal {};

// 1 when the ON ERROR subroutine handled it; otherwise reports and does not return.
int ScriptError(const char* message);
// ScriptError by table number.
int ScriptErrorNo(int number);
// ScriptError with the number formatted into a "%d" message of the table.
int ScriptErrorLine(int number, int32_t lineNumber);
// ScriptError with the name formatted into "Failed to open %s".
int ScriptErrorOpen(const char* name);
// ScriptError, then the statement gives up when it was handled.
[[noreturn]] void ScriptFail(int number);
[[noreturn]] void ScriptFailLine(int number, int32_t lineNumber);
[[noreturn]] void ScriptFailText(const char* message);
[[noreturn]] void ReportScriptError(const char* message);
// The "Error in line" report of the current line on the console, without ending the run.
void ShowScriptErrorReport(const char* message);
[[noreturn]] void ScriptAbort(void);
// Domain and range faults of the mathematical functions: reported through the seam's
// MathError, then the run ends (no ON ERROR subroutine runs).
[[noreturn]] void ScriptMathError(int errorNumber);
// a to the power b in double precision; a power with no value (a negative base to a
// fractional power) or none that fits (0 to a negative power, an overflow) is such a fault.
double ScriptPower(double a, double b);

void RunScript(int32_t count, const char* const* vector);
int ValidateScriptFile(FILE* file);
int LoadScriptLines(FILE* file);
int InsertScriptLine(const char* text);
void SetLineText(ScriptLine* line, const char* text);
ScriptLine* ExecuteScriptLine(ScriptLine* line);
void ScriptCleanup(void);
void ScriptBreakHandler(int signal);
void FreeProgramLines(void);
// The successor of a line, with its Position set to 0.
ScriptLine* ScriptSuccessor(ScriptLine* line);
// Lines that a running program removes are kept here until the run ends, because loops,
// FOR entries and the DATA pointer may still refer to them.
void RetireProgramLines(ScriptLine* first, ScriptLine* last);
// The run loop from a line to the end line.
void RunProgramFrom(ScriptLine* line);
// Drops the FOR entries that step a variable about to be released.
void ForgetLoopsOnVariable(const ScriptValue* variable);
// Bytes of stored lines, variables and strings: 0 when within the cap, else 1 (nothing counted).
int ScriptStorageTake(int64_t bytes);
void ScriptStorageGive(int64_t bytes);
// Back to start-up state (tests): the trace flag, OPTION BASE, the last number read, the
// console, the break flag.
void ScriptResetForTests(void);

inline int IsScriptBlank(char c)
{
    return c == ' ' || c == '\t';
}
int IsStatementEnd(char c);     // end of text, line end or ':'
void ScanWord(const char* text, int32_t* position, char* out);
inline void SkipBlanks(const char* text, int32_t* position)
{
    while (IsScriptBlank(text[*position])) (*position)++;
}
void UpperCaseInPlace(char* text);
void CutAtLineEnd(char* text);
int IsAllDigits(const char* word);
int SkipSeparators(const char* text, int32_t* position);
int ParseLineRange(const char* text, int32_t* first, int32_t* last);
int FindStatement(char* word, int32_t* index);
int32_t StatementIndex(const char* name);
int DetectImplicitLet(const char* text, int32_t* index);
void ParseStatementHeader(ScriptLine* line, int32_t position);
// The header at a position without changing the line's fields (walks over other lines).
ScriptHeaderCache PeekStatementHeader(ScriptLine* line, int32_t position);
// The leading digits of a word as a decimal integer, 0 when none.
int32_t WordToLineNumber(const char* word);
// 1 when the word, upper-cased, is THEN, ELSE or a statement keyword exactly.
int IsKeywordWord(const char* upperWord);
extern int32_t ScriptRemIndex, ScriptLetIndex, ScriptGotoIndex, ScriptGosubIndex, ScriptReturnIndex,
    ScriptWhileIndex, ScriptWendIndex, ScriptDataIndex;

extern ScriptValue* ScriptVariableList;     // "<START>"
void InitVariableList(void);
ScriptValue* FindOrCreateVariable(const char* name);
int VariableExists(const char* name);
// The variable of exactly that name, or null; nothing is created.
ScriptValue* FindVariable(const char* name);
int InitVariableStorage(ScriptValue* variable, int32_t type);
void FreeNonCommonVariables(void);
void FreeAllVariables(void);
int CheckSubscripts(ScriptValue* variable, const int32_t* subscripts);
uint32_t ElementOffset(ScriptValue* variable, const int32_t* subscripts);
ScriptString* StringElementAddress(ScriptValue* variable, const int32_t* subscripts);
// Address of the element the subscripts name, of whatever type; null after "Value out of range".
void* ElementAddress(ScriptValue* variable, const int32_t* subscripts);
int StoreIntInVariable(ScriptValue* variable, int32_t value);
double VariableAsDouble(ScriptValue* variable);
int32_t VariableAsInt(ScriptValue* variable);
ScriptString* VariableAsString(ScriptValue* variable);
// Makes a function's static result a plain value of the type (its old string released).
ScriptValue* ScriptResultValue(ScriptValue* result, int32_t type);
ScriptValue* ScriptResultDouble(ScriptValue* result, double value);
ScriptValue* ScriptResultSingle(ScriptValue* result, double value);
ScriptValue* ScriptResultInt(ScriptValue* result, int32_t value);
ScriptValue* ScriptResultText(ScriptValue* result, const char* text, int32_t length);
// Releases what a value owns (elements, strings, shape) and leaves it empty.
void ReleaseValueStorage(ScriptValue* value);
int SetScriptString(ScriptString* destination, const char* text);
// Sets a string from length bytes (zero bytes allowed), cut at 255.
int SetScriptStringBytes(ScriptString* destination, const char* bytes, int32_t length);
void ReleaseScriptString(ScriptString* string);
void ScriptStringToText(char* out, const ScriptString* string);
int CompareScriptStrings(const ScriptString* a, const ScriptString* b);
void ReadVariableWord(const char* text, char* out, int32_t* position);
void ReadQuotedName(const char* text, char* out, int32_t* position);
// Fills the shared subscript array; -1, or 0 after "Syntax error".
int ParseSubscripts(const char* text, int32_t* position, int32_t* count, int32_t** values);
// Truncation toward zero keeping the low 32 bits; NaN gives 0.
int32_t ScriptTruncToIntFar(double value);
inline int32_t ScriptTruncToInt(double value)
{
    // NaN fails both tests and takes the far path too
    if (value > -2147483649.0 && value < 2147483648.0) return (int32_t)value;
    return ScriptTruncToIntFar(value);
}
// Number format of PRINT: the decimals of a single (at most 6) or double (at most 12).
int32_t DecimalPlacesOf(double value, int32_t isDouble);
int32_t DecimalPlaces(ScriptValue* variable);

ScriptExprElement* EvaluateExpression(const char* text, int32_t assignment, int32_t* position);
// Evaluates length characters of text as an expression of their own.
ScriptExprElement* EvaluateSlice(const char* text, int32_t length, int32_t assignment);
double ElementAsDouble(ScriptExprElement* element);
int32_t ElementAsInt(ScriptExprElement* element);
ScriptString* ElementAsString(ScriptExprElement* element);
int PushExprElement(void);
int PopExprElement(void);
int CheckArgCount(int32_t count, ScriptValue* arguments, int32_t minimum, int32_t maximum);
int CheckExactArgCount(int32_t count, ScriptValue* arguments, int32_t n);
float ClampFloat(float value, float low, float high);
float MaxFloat(float a, float b);
float MinFloat(float a, float b);
void ReadVariableName(const char* text, char* out, int32_t size);
// 1 for the names that read as user functions before '(' ("UF...", the sentinel rows).
int IsUserFunctionName(const char* name);
// 1 when the element holds a value (a number, string or variable).
int IsValueElement(const ScriptExprElement* element);

extern const ScriptFunctionEntry ScriptFunctionTable[SCRIPT_FUNCTION_COUNT];
void InitFunctionList(void);
ScriptFunctionEntry* FindScriptFunction(const char* name);
// The built-in row whose handler is being called: the handler that several rows share (the
// operation keywords) reads its name here.
extern const ScriptFunctionEntry* ScriptCalledFunction;
ScriptValue* CallUserFunction(int32_t count, ScriptValue* arguments, ScriptFunctionEntry* row);
void FreeUserFunctions(void);
// The argument records of one call level (SCRIPT_MAX_ARGS), taken for one call; null after
// "Overflow" when SCRIPT_CALL_LEVELS calls are in progress.
ScriptValue* TakeCallArguments(void);
void ReleaseCallArguments(void);
void FreeCallLevels(void);

struct ScriptConsoleRecord {
    int32_t Column;
    int32_t Width;
    char LineBuffer[SCRIPT_CONSOLE_CHARS + 1];
    int32_t Fill;
    int32_t TabPending;
};
extern ScriptConsoleRecord ScriptConsole;
void ScriptConsoleReset(void);
void PutChar(int32_t stream, char c);
void PutCharWithTabs(int32_t stream, char c);
void PutString(int32_t stream, const char* text);
void PutBytes(int32_t stream, const char* bytes, int32_t length);
void EndPrintLine(const char* text, int32_t stream);
// The slot of a "#n," prefix at Position, open in one of the two modes; raises otherwise.
int32_t ReadSlotPrefix(ScriptLine* line, int32_t modeA, int32_t modeB);
// Closes every open slot and frees the record buffers (run clean-up).
void CloseAllScriptFiles(void);
