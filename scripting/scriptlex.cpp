// Scanning routines that every statement shares, the statement table and the statement
// header found at a position of a line. A keyword matches every word that begins with it and
// the first matching row wins, so longer keywords stand before the shorter ones they begin with.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "scripting/script.h"
#include "scripting/opkeywords.h"
#include "scripting/scriptbindings.h"
#include "scripting/statements.h"

// ORDER: the row index is stored in ScriptLine.StatementIndex.
const ScriptStatementRow ScriptStatementTable[SCRIPT_STATEMENT_COUNT] = {
    // keyword      handler
    {"REM",          RemStatement}, // 0
    {"LET",          LetStatement}, // 1
    {"LIST",         ListStatement}, // 2
    {"PLOAD",        PloadStatement}, // 3
    {"MERGEP",       MergepStatement}, // 4
    {"CHAINP",       ChainpStatement}, // 5
    {"COMMON",       CommonStatement}, // 6
    {"RUN",          RunStatement}, // 7
    {"PRINT",        PrintStatement}, // 8
    {"PSAVE",        PsaveStatement}, // 9
    {"INPUT",        InputStatement}, // 10
    {"GOTO",         GotoStatement}, // 11
    {"GOSUB",        GosubStatement}, // 12
    {"RETURN",       ReturnStatement}, // 13
    {"WONK",         OpKeywordStatement}, // 14
    {"CIRCE",        OpKeywordStatement}, // 15
    {"POLARREC",     OpKeywordStatement}, // 16
    {"FORCED",       OpKeywordStatement}, // 17
    {"INVALPHA",     OpKeywordStatement}, // 18
    {"TOONIZE",      OpKeywordStatement}, // 19
    {"PSEUDO",       OpKeywordStatement}, // 20
    {"FALSEC",       OpKeywordStatement}, // 21
    {"SOLARIZE",     OpKeywordStatement}, // 22
    {"MULTIPLY",     OpKeywordStatement}, // 23
    {"PUSHMASK",     MaskStatement}, // 24
    {"POPMASK",      MaskStatement}, // 25
    {"DELMASK",      MaskStatement}, // 26
    {"DROPMASK",     MaskStatement}, // 27
    {"EXGMASK",      MaskStatement}, // 28
    {"HFMASK",       MaskStatement}, // 29
    {"NFMASK",       MaskStatement}, // 30
    {"INVERTMASK",   MaskStatement}, // 31
    {"INVERTSEL",    MaskStatement}, // 32
    {"MASKCHANGED",  MaskStatement}, // 33
    {"SMASKCOMBINE", MaskStatement}, // 34
    {"PUSHIMAGE",    ImageStackStatement}, // 35
    {"POPIMAGE",     ImageStackStatement}, // 36
    {"PULLIMAGE",    ImageStackStatement}, // 37
    {"EXGIMAGE",     ImageStackStatement}, // 38
    {"DUPIMAGE",     ImageStackStatement}, // 39
    {"DROPIMAGE",    ImageStackStatement}, // 40
    {"PUSHMAI",      ImageStackStatement}, // 41
    {"PUSHIAM",      ImageStackStatement}, // 42
    {"POPIAM",       ImageStackStatement}, // 43
    {"POPMAI",       ImageStackStatement}, // 44
    {"PULLIAM",      ImageStackStatement}, // 45
    {"PULLMAI",      ImageStackStatement}, // 46
    {"ERROR",        ErrorStatement}, // 47
    {"ON",           OnStatement}, // 48
    {"IF",           IfStatement}, // 49
    {"WHILE",        WhileStatement}, // 50
    {"WEND",         WendStatement}, // 51
    {"WRITE",        WriteStatement}, // 52
    {"WIDTH",        WidthStatement}, // 53
    {"TRON",         TronStatement}, // 54
    {"TROFF",        TroffStatement}, // 55
    {"END",          EndStatement}, // 56
    {"NEW",          NewStatement}, // 57
    {"DELETE",       DeleteStatement}, // 58
    {"FOR",          ForStatement}, // 59
    {"NEXT",         NextStatement}, // 60
    {"RANDOMIZE",    RandomizeStatement}, // 61
    {"STOP",         StopStatement}, // 62
    {"DATA",         DataStatement}, // 63
    {"READ",         ReadStatement}, // 64
    {"RESTORE",      RestoreStatement}, // 65
    {"DIM",          DimStatement}, // 66
    {"OPTION",       OptionStatement}, // 67
    {"OPEN",         OpenStatement}, // 68
    {"CLOSE",        CloseStatement}, // 69
    {"GET",          GetStatement}, // 70
    {"PUT",          PutStatement}, // 71
    {"KILL",         KillStatement}, // 72
    {"NAME",         NameStatement}, // 73
    {"LSET",         LsetStatement}, // 74
    {"RSET",         RsetStatement}, // 75
    {"FIELD",        FieldStatement}, // 76
    {"LINE",         LineInputStatement}, // 77
    {"DEFDBL",       DefdblStatement}, // 78
    {"DEFINT",       DefintStatement}, // 79
    {"DEFSNG",       DefsngStatement}, // 80
    {"DEFSTR",       DefstrStatement}, // 81
    {"DEF",          DefineUserFunction}, // 82
    {"CLEAR",        ClearStatement}, // 83
    {"ERASE",        EraseStatement}, // 84
    {"ENVIRON",      EnvironStatement}, // 85
    {"SWAP",         SwapStatement}, // 86
};
static_assert(sizeof ScriptStatementTable / sizeof ScriptStatementTable[0] == SCRIPT_STATEMENT_COUNT,
              "one row per statement");

// These repeat row numbers of the table above and must be changed with it: inserting a row before
// GOTO, for example, would make 11 point at another statement.
int32_t ScriptRemIndex = 0, ScriptLetIndex = 1, ScriptGotoIndex = 11, ScriptGosubIndex = 12, ScriptReturnIndex = 13,
        ScriptWhileIndex = 50, ScriptWendIndex = 51, ScriptDataIndex = 63;

// The colon counts as an end because it separates statements on one line. Quotes are not
// considered, so a caller must not test characters inside a quoted text.
int IsStatementEnd(char c)
{
    return c == 0 || c == '\n' || c == '\r' || c == ':';
}

// Words are cut at 255 characters; the rest of a longer word is still stepped over.
void ScanWord(const char* text, int32_t* position, char* out)
{
    SkipBlanks(text, position);
    int32_t p = *position, n = 0;
    int quoted = 0;
    for (;;) {
        char c = text[p];
        if (c == 0) break;
        // Separators inside quotes belong to the word, so "a,b" in quotes stays whole. An unclosed
        // quote makes the word run to the end of the text, line ends included.
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':' || c == ';' || c == '='))
            break;
        if (c == '"') quoted = !quoted;
        // Only the copying stops at the limit; the position keeps moving, so the next scan does
        // not start in the middle of a long word.
        if (n < SCRIPT_LINE_CHARS) out[n++] = c;
        p++;
    }
    out[n] = 0;
    *position = p;
}

// Changes only a to z and does not depend on the locale; other bytes stay as they are.
void UpperCaseInPlace(char* text)
{
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

void CutAtLineEnd(char* text)
{
    // strcspn gives the index of the terminator when there is no line end, so the write then
    // changes nothing.
    text[strcspn(text, "\r\n")] = 0;
}

int IsAllDigits(const char* word)
{
    // An empty word is not a number; without this test the loop would accept it.
    if (!*word) return 0;
    for (; *word; word++)
        if (*word < '0' || *word > '9') return 0;
    return -1;
}

// Saturates rather than overflowing: no stored line has a number that large.
int32_t WordToLineNumber(const char* word)
{
    int64_t value = 0;
    for (; *word >= '0' && *word <= '9'; word++) {
        value = value * 10 + (*word - '0');
        // Clamping on each round keeps the next multiplication by ten well inside 64 bits, however
        // many digits follow.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    return (int32_t)value;
}

// Steps over blanks, commas and semicolons. True means that a comma was passed or the statement
// ended; 0 means that more text follows with no comma before it, as in "; X".
int SkipSeparators(const char* text, int32_t* position)
{
    int comma = 0;
    for (;;) {
        char c = text[*position];
        if (c == ',') comma = 1;
        else if (c != ' ' && c != '\t' && c != ';') break;
        (*position)++;
    }
    return comma || IsStatementEnd(text[*position]) ? -1 : 0;
}

// Returns 0 for an empty text or one that starts with a line end, else -1 with the numbers found.
// "10-20" gives 10 and 20, while "10" and "10-" both give 10 and 0, so a last of 0 means that no
// upper number was written.
int ParseLineRange(const char* text, int32_t* first, int32_t* last)
{
    *first = *last = 0;
    int64_t numbers[2] = {0, 0};
    int index = 0, digits = 0;
    int32_t p = 0;
    for (; text[p] && text[p] != '\n' && text[p] != '\r'; p++) {
        char c = text[p];
        if (c >= '0' && c <= '9') {
            numbers[index] = std::min<int64_t>(numbers[index] * 10 + (c - '0'), 0x7FFFFFFF);
            digits = 1;
        } else if (c == '-') {
            // A dash with no digits before it in the current number is ignored: "-50" gives 50 as
            // the first number, and "10--20" reads like "10-20".
            if (!digits) continue;
            // A dash after the second number ends the scan, so "10-20-30" gives 10 and 20.
            if (index == 1) break;
            index = 1;
            digits = 0;
        } else {
            ScriptFail(SERR_SYNTAX);
        }
    }
    // The position is still 0 only when the loop met the end at once.
    if (p == 0) return 0;
    *first = (int32_t)numbers[0];
    *last = index == 1 && digits ? (int32_t)numbers[1] : 0;
    return -1;
}

// The rows of the registered operations' statement keywords that the table does not name
// (operations added since it was fixed), numbered on from the table's rows.
enum { KEYWORD_STATEMENT_ROWS = 32 };
// Rows are only ever appended, so an index once handed out, and perhaps kept in a line's header,
// goes on meaning the same keyword.
static ScriptStatementRow KeywordStatementRows[KEYWORD_STATEMENT_ROWS];
static int32_t KeywordStatementRowCount;

// Indexes from SCRIPT_STATEMENT_COUNT upwards select the added rows, 87 being the first. Null is
// returned for -1 and for any index not yet in use, so code that holds a statement index should
// come here instead of reading the table directly.
const ScriptStatementRow* ScriptStatementAt(int32_t index)
{
    if (index >= 0 && index < SCRIPT_STATEMENT_COUNT) return &ScriptStatementTable[index];
    index -= SCRIPT_STATEMENT_COUNT;
    return index >= 0 && index < KeywordStatementRowCount ? &KeywordStatementRows[index] : nullptr;
}

// The row index of a registered statement keyword that begins the word, or -1.
static int32_t RegisteredStatement(const char* word)
{
    const OpKeywordSpec* spec = FindOpStatementKeyword(word);
    if (!spec) return -1;
    // Looks for an existing row first, so a repeated keyword keeps its index and does not use up
    // another of the 32 rows.
    for (int32_t i = 0; i < KeywordStatementRowCount; i++)
        if (strcmp(KeywordStatementRows[i].Keyword, spec->Keyword) == 0) return SCRIPT_STATEMENT_COUNT + i;
    // With all rows taken, a further keyword is reported as not found.
    if (KeywordStatementRowCount == KEYWORD_STATEMENT_ROWS) return -1;
    // The row keeps the pointer to the keyword and not its characters, so the registered spec's
    // text must stay in place.
    KeywordStatementRows[KeywordStatementRowCount] = {spec->Keyword, OpKeywordStatement};
    return SCRIPT_STATEMENT_COUNT + KeywordStatementRowCount++;
}

// Turns the caller's word to upper case even when nothing matches. The fixed table is tried first,
// so a registered keyword cannot displace one of its rows.
int FindStatement(char* word, int32_t* index)
{
    UpperCaseInPlace(word);
    for (int32_t i = 0; i < SCRIPT_STATEMENT_COUNT; i++) {
        const char* keyword = ScriptStatementTable[i].Keyword;
        // Compares only the keyword's length. "FORCED" is found at row 17 before "FOR" at row 59
        // could claim it.
        if (strncmp(word, keyword, strlen(keyword)) == 0) {
            *index = i;
            return -1;
        }
    }
    *index = RegisteredStatement(word);
    return *index >= 0 ? -1 : 0;
}

// Unlike FindStatement, this needs the exact upper-case keyword and looks only at the fixed table.
int32_t StatementIndex(const char* name)
{
    for (int32_t i = 0; i < SCRIPT_STATEMENT_COUNT; i++)
        if (strcmp(ScriptStatementTable[i].Keyword, name) == 0) return i;
    return -1;
}

// The words that end an expression, sorted once for a binary search.
struct KeywordList {
    // Two places more than the table has rows, for THEN and ELSE, which end an expression but are
    // no statements of their own.
    const char* Words[SCRIPT_STATEMENT_COUNT + 2];
    KeywordList()
    {
        for (int i = 0; i < SCRIPT_STATEMENT_COUNT; i++) Words[i] = ScriptStatementTable[i].Keyword;
        Words[SCRIPT_STATEMENT_COUNT] = "THEN";
        Words[SCRIPT_STATEMENT_COUNT + 1] = "ELSE";
        // The order must be that of the comparison in IsKeywordWord, or the binary search would
        // miss words.
        std::sort(Words, Words + SCRIPT_STATEMENT_COUNT + 2, [](const char* a, const char* b) { return strcmp(a, b) < 0; });
    }
};

// Matches whole words, so "PRINT" is found and "PRINTX" is not. The caller must pass upper case;
// the first-letter test turns other words away before the search.
int IsKeywordWord(const char* upperWord)
{
    static const KeywordList list;
    if (upperWord[0] < 'A' || upperWord[0] > 'Z') return 0;
    return std::binary_search(list.Words, list.Words + SCRIPT_STATEMENT_COUNT + 2, upperWord,
                              [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}

// Decides whether text without a keyword is an assignment. The first equals sign outside quotes
// settles it, and nothing after that sign is examined.
int DetectImplicitLet(const char* text, int32_t* index)
{
    *index = -1;
    for (const char* p = text; *p; p++) {
        if (*p == '"') {
            // Leaves p on the closing quote, and the loop then steps past it, so an equals sign
            // inside a quoted text does not count.
            p = strchr(p + 1, '"');
            if (!p) {
                ScriptError(ScriptErrorTable[SERR_SYNTAX]);
                return 0;
            }
        } else if (*p == '=') {
            *index = ScriptLetIndex;
            return -1;
        }
    }
    return 0;
}

// Copies everything but the cache key, Position, into the line's current header.
static void StoreHeader(ScriptLine* line, const ScriptHeaderCache& h)
{
    line->NumberPosition = h.NumberPosition;
    line->NumberRead = h.NumberRead;
    line->StatementPosition = h.StatementPosition;
    line->StatementIndex = h.StatementIndex;
    line->KeywordEnd = h.KeywordEnd;
}

// Fills only the fields that apply, so the caller must preset the rest. For "10 PRINT X" at
// position 0 the number is 10, StatementPosition is 3, the index is 8 and KeywordEnd is 9, where
// the X stands.
static void FindHeader(const char* text, ScriptHeaderCache& h)
{
    int32_t p = h.Position;
    SkipBlanks(text, &p);
    if (text[p] == 0) {
        // A blank rest of the line counts as a remark, which gives it a valid index rather than
        // -1.
        h.StatementIndex = ScriptRemIndex;
        return;
    }
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, &p, word);
    SkipBlanks(text, &p);
    int32_t index = -1;
    if (IsAllDigits(word)) {
        h.NumberRead = WordToLineNumber(word);
        // KeywordEnd is first set to the statement's start, where it stays for an implicit LET: in
        // "10 A=5" both are 3, so the variable name is still ahead. A found keyword moves it on
        // below.
        h.KeywordEnd = h.StatementPosition = p;
        ScanWord(text, &p, word);
        // The word is a copy, so the upper-casing inside does not alter the line's text.
        if (FindStatement(word, &index)) {
            SkipBlanks(text, &p);
            h.KeywordEnd = p;
        } else {
            DetectImplicitLet(text + h.StatementPosition, &index);
        }
    } else {
        h.NumberPosition = h.NumberRead = -1;
        if (FindStatement(word, &index))
            h.KeywordEnd = p;
        else
            DetectImplicitLet(text + p, &index);
    }
    h.StatementIndex = index;
}

// Works out the header without changing the line's current one; only the cache may grow. Entries
// are matched by position alone, so they hold only as long as the line's Text is unchanged.
ScriptHeaderCache PeekStatementHeader(ScriptLine* line, int32_t position)
{
    for (int32_t i = 0; i < line->CacheCount; i++)
        if (line->Cache[i].Position == position) return line->Cache[i];
    // Presets the fields that FindHeader may leave untouched, with -1 for no number and no
    // statement.
    ScriptHeaderCache h = {position, position, -1, position, -1, position};
    FindHeader(line->Text, h);
    // Only clean results are kept: an unclosed quote must raise its error every time.
    if (h.StatementIndex >= 0 && line->CacheCount < SCRIPT_HEADER_CACHE) line->Cache[line->CacheCount++] = h;
    return h;
}

// Makes the header at this position the line's current one, where PeekStatementHeader only looks.
void ParseStatementHeader(ScriptLine* line, int32_t position)
{
    StoreHeader(line, PeekStatementHeader(line, position));
}
