// Output of scripts and their errors. The program has no console window: the script console
// gathers each output line and shows it in a "Script Output" box when the line ends. Errors
// either run the script's ON ERROR subroutine or end the run with an "Error in line" report.
#include <cerrno>
#include <cstring>

#include "core/host.h"
#include "scripting/functions.h"
#include "scripting/script.h"
#include "scripting/statements.h"

// Script output passes through layers: the statements format items, PutCharWithTabs handles tab
// codes, PutChar keeps the column and wraps at the width, and WriteRaw delivers the character to
// the console buffer, the error stream or an open file slot. Errors meet in ScriptError, which
// either runs the ON ERROR subroutine and returns or reports and aborts. Since it can return, code
// that cannot go on uses the ScriptFail functions, which throw ScriptGiveUpSignal afterwards. The
// report is printed through the same console, so ScriptConsole and ScriptRun are shared by both
// halves.
ScriptConsoleRecord ScriptConsole;

// ORDER: ERROR n reports row n.
const char* const ScriptErrorTable[SCRIPT_ERROR_COUNT] = {
    "Failed to open %s",
    "Memory Shortage",
    "No linenumber",
    "No filename",
    "Line number %d not found",
    "Incomplete",
    "Value out of range",
    "Syntax error",
    "Invalid dev number",
    "Dev error",
    "Error in OS command",
    "Argument must be string",
    "Incorrect argument",
    "Type mismatch",
    "Argument is not an array",
    "Out of data",
    "Overflow",
    "NEXT without FOR",
    "Undefined function",
    "Divide by zero",
    "Cannot redimension",
    "Call OPTION BASE before DIM",
    "Unable to parse",
};
static_assert(sizeof ScriptErrorTable / sizeof ScriptErrorTable[0] == SCRIPT_ERROR_COUNT, "one row per error");

// Columns count from 1. Text still waiting in the buffer is dropped without being shown, and a
// width set by an earlier WIDTH goes back to 80.
void ScriptConsoleReset(void)
{
    ScriptConsole.Column = 1;
    ScriptConsole.Width = 80;
    ScriptConsole.Fill = 0;
    ScriptConsole.LineBuffer[0] = 0;
    ScriptConsole.TabPending = 0;
}

// ---- Streams ----

static int32_t ScratchColumn = 1;

// Null for a number outside the table, for a table that does not exist yet and for a slot with no
// open file, so callers need this one test only.
static ScriptFileSlot* StreamSlot(int32_t stream)
{
    if (stream < 0 || stream >= SCRIPT_FILE_SLOTS || !ScriptFileTable) return nullptr;
    ScriptFileSlot* slot = &ScriptFileTable[stream];
    return slot->File ? slot : nullptr;
}

// Standard output and the error stream share one column. After a bad stream number ScriptErrorNo
// can return, when the script's error subroutine has run; the scratch column then gives the caller
// something valid to read and change.
static int32_t* StreamColumn(int32_t stream)
{
    if (stream == SCRIPT_STDOUT || stream == SCRIPT_STDERR) return &ScriptConsole.Column;
    ScriptFileSlot* slot = StreamSlot(stream);
    if (slot) return &slot->Column;
    ScriptErrorNo(SERR_DEV_NUMBER);
    ScratchColumn = 1;
    return &ScratchColumn;
}

static int32_t StreamWidth(int32_t stream)
{
    if (stream == SCRIPT_STDOUT || stream == SCRIPT_STDERR) return ScriptConsole.Width;
    ScriptFileSlot* slot = StreamSlot(stream);
    if (slot) return slot->Width;
    ScriptErrorNo(SERR_DEV_NUMBER);
    return 1;
}

static void ShowConsoleLine(void)
{
    // An empty line shows no box, so a bare PRINT with nothing buffered is silent.
    if (ScriptConsole.Fill < 1) return;
    // Fill can equal SCRIPT_CONSOLE_CHARS here, so LineBuffer must be at least one byte longer
    // than that.
    ScriptConsole.LineBuffer[ScriptConsole.Fill] = 0;
    ScriptConsole.Fill = 0;
    Host.MessageBox(ScriptConsole.LineBuffer, "Script Output", HOSTICON_INFO);
}

static void WriteRaw(int32_t stream, char c)
{
    if (stream == SCRIPT_STDOUT) {
        // A zero byte would end the box's text early, so it is dropped.
        if (c == 0) return;
        if (c == '\n') {
            ShowConsoleLine();
            return;
        }
        // Once the buffer is full, each further character replaces the last one, and the overlong
        // part of the line is lost except for its final character.
        if (ScriptConsole.Fill < SCRIPT_CONSOLE_CHARS)
            ScriptConsole.LineBuffer[ScriptConsole.Fill++] = c;
        else
            ScriptConsole.LineBuffer[SCRIPT_CONSOLE_CHARS - 1] = c;
    } else if (stream == SCRIPT_STDERR) {
        char text[2] = {c, 0};
        ScriptSeam.WriteErr(text);
    } else if (ScriptFileSlot* slot = StreamSlot(stream)) {
        fputc((unsigned char)c, slot->File);
    }
}

// The column is the place where the next character goes, and the wrap comes before the write. With
// a width of 80, 79 characters fit: after them the column is 80 and the next character starts a
// new line.
void PutChar(int32_t stream, char c)
{
    int32_t* column = StreamColumn(stream);
    if (*column >= StreamWidth(stream)) {
        if (stream == SCRIPT_STDOUT) ScriptSeam.WriteOut("\n");
        else WriteRaw(stream, '\n');
        *column = 1;
    }
    if (c == '\n') *column = 1;
    else (*column)++;
    WriteRaw(stream, c);
}

// Moves to a column with blanks; bounded, since a narrow width wraps the column back.
static void BlanksTo(int32_t stream, int32_t target, int multipleOf)
{
    // With a width of 20 and a target of 30 the column never gets past 20, so without this limit
    // the loop would not end.
    for (int guard = 0; guard < 512; guard++) {
        int32_t column = *StreamColumn(stream);
        // In tab mode the stops are the columns divisible by 14. From column 1 that takes 13
        // blanks; at column 14 nothing is written.
        if (multipleOf ? column % multipleOf == 0 : column >= target) return;
        PutChar(stream, ' ');
    }
}

void PutCharWithTabs(int32_t stream, char c)
{
    // TAB sends two characters, the code 2 and then the column as a byte. This test has to come
    // first, because the column byte can be any value: the one from TAB(9) equals a tab character.
    // The flag is kept in ScriptConsole, so the pair may arrive in separate calls.
    if (ScriptConsole.TabPending) {
        int32_t target = (unsigned char)c;
        // The column cannot move back, so a target already passed is reached on a new line: at
        // column 30, TAB(10) writes a newline and then nine blanks.
        if (target < *StreamColumn(stream)) PutChar(stream, '\n');
        BlanksTo(stream, target, 0);
        ScriptConsole.TabPending = 0;
        return;
    }
    if (c == 2) ScriptConsole.TabPending = 1;
    else if (c == '\t') BlanksTo(stream, 0, 14);
    else PutChar(stream, c);
}

// Stops at the first zero byte. Script strings go through PutBytes instead, since the string from
// TAB(0) holds one.
void PutString(int32_t stream, const char* text)
{
    for (; *text; text++) PutCharWithTabs(stream, *text);
}

void PutBytes(int32_t stream, const char* bytes, int32_t length)
{
    for (int32_t i = 0; i < length; i++) PutCharWithTabs(stream, bytes[i]);
}

// The last nonblank character of the whole text decides: a semicolon leaves the line open, and
// anything else, a comma included, ends it.
void EndPrintLine(const char* text, int32_t stream)
{
    int32_t last = -1;
    for (int32_t i = 0; text[i]; i++)
        if (!IsScriptBlank(text[i])) last = i;
    if (last < 0 || text[last] != ';') PutChar(stream, '\n');
}

// ---- Errors ----

// A table message with its one placeholder replaced by the given text; without one (ERROR n
// names no file or line) the placeholder goes, with the blank before it.
static void FillPlaceholder(char* out, size_t size, const char* message, const char* value)
{
    // The placeholder is taken to be two characters, the percent sign and one letter. The value is
    // inserted as text and never used as a format, so a percent sign in a file name does no harm.
    // With no value, "Line number %d not found" becomes "Line number not found".
    const char* mark = strchr(message, '%');
    if (!mark || !mark[1]) {
        snprintf(out, size, "%s", message);
        return;
    }
    int head = (int)(mark - message);
    if (!value && head > 0 && message[head - 1] == ' ') head--;
    snprintf(out, size, "%.*s%s%s", head, message, value ? value : "", mark + 2);
}

void ShowScriptErrorReport(const char* message)
{
    // Ends an unfinished output line first, so that the script's own text is shown in its own box
    // and not joined to the report.
    if (ScriptConsole.Column != 1) PutChar(SCRIPT_STDOUT, '\n');
    char text[SCRIPT_TEXT_SIZE * 2];
    snprintf(text, sizeof text, "\n%s %d: %s\n", "Error in line", ScriptRun.CurrentNumber, message);
    PutString(SCRIPT_STDOUT, text);
}

// Goes straight to the report and the abort, whatever ON ERROR has set. ErrorStatement has no
// return after this call and counts on control not coming back.
void ReportScriptError(const char* message)
{
    ShowScriptErrorReport(message);
    ScriptAbort();
}

int ScriptError(const char* message)
{
    // A zero OnErrorLine means that no subroutine is set. Without a current line there is nothing
    // to run the GOSUB from.
    if (!ScriptRun.OnErrorLine || !ScriptRun.CurrentLine) ReportScriptError(message);
    // An error inside the error subroutine would call it again without end.
    if (ScriptRun.InErrorTrap) ReportScriptError(message);
    ScriptLine* line = ScriptRun.CurrentLine;
    // The GOSUB is executed on the failing line itself and may move its position and statement
    // index, so both are saved and put back after it.
    int32_t position = line->Position, index = line->StatementIndex, number = ScriptRun.CurrentNumber;
    char call[32];
    snprintf(call, sizeof call, "GOSUB %d", ScriptRun.OnErrorLine);
    ScriptRun.InErrorTrap = 1;
    try {
        ExecuteStatementText(line, call);
    } catch (...) {
        // A signal thrown out of the subroutine must clear the flag as well, or a later error
        // would be taken for one inside the subroutine and end the run.
        ScriptRun.InErrorTrap = 0;
        throw;
    }
    ScriptRun.InErrorTrap = 0;
    ScriptRun.CurrentLine = line;
    ScriptRun.CurrentNumber = number;
    line->Position = position;
    line->StatementIndex = index;
    // Coming back means that the subroutine has run and the line stands where it failed. The
    // caller has to choose between going on with a substitute value and giving up.
    return 1;
}

int ScriptErrorNo(int number)
{
    return ScriptError(ScriptErrorTable[number]);
}

int ScriptErrorLine(int number, int32_t lineNumber)
{
    char value[16], text[SCRIPT_TEXT_SIZE];
    snprintf(value, sizeof value, "%d", lineNumber);
    FillPlaceholder(text, sizeof text, ScriptErrorTable[number], value);
    return ScriptError(text);
}

int ScriptErrorOpen(const char* name)
{
    char text[SCRIPT_TEXT_SIZE * 2];
    FillPlaceholder(text, sizeof text, ScriptErrorTable[SERR_OPEN], name);
    return ScriptError(text);
}

// For callers with no way to go on. Even when the error subroutine has run and returned, the throw
// gives up the work in hand, so nothing after a ScriptFail call is executed.
void ScriptFail(int number)
{
    ScriptErrorNo(number);
    throw ScriptGiveUpSignal();
}

void ScriptFailLine(int number, int32_t lineNumber)
{
    ScriptErrorLine(number, lineNumber);
    throw ScriptGiveUpSignal();
}

void ScriptFailText(const char* message)
{
    ScriptError(message);
    throw ScriptGiveUpSignal();
}

// Does not pass through ScriptError, so a mathematical fault ends the run even when the script has
// an ON ERROR subroutine.
void ScriptMathError(int errorNumber)
{
    ScriptSeam.MathError(strerror(errorNumber));
    ScriptAbort();
}

// The word as a signed number: a minus makes it one no table row has.
static int32_t WordToErrorNumber(const char* word)
{
    // The number is read without its sign. "-3" becomes -3 and is reported as out of range, and
    // not as row 3.
    const int negative = *word == '-';
    const int32_t n = WordToLineNumber(word + (negative || *word == '+'));
    return negative ? -n : n;
}

// ERROR n
ScriptLine* ErrorStatement(ScriptLine* line)
{
    SkipBlanks(line->Text, &line->Position);
    if (IsStatementEnd(line->Text[line->Position])) ScriptFail(SERR_INCOMPLETE);
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, word);
    int32_t n = WordToErrorNumber(word);
    char text[SCRIPT_TEXT_SIZE];
    // ERROR 3 reports "No filename" and ends the run, subroutine or not, because it calls
    // ReportScriptError directly. Only a missing number, tested above, can reach the subroutine.
    if (n >= 0 && n < SCRIPT_ERROR_COUNT) {
        FillPlaceholder(text, sizeof text, ScriptErrorTable[n], nullptr);
        ReportScriptError(text);
    }
    snprintf(text, sizeof text, "Error number %d is out of range", n);
    ReportScriptError(text);
}

// ON ERROR GOSUB n, after ON has read the word ERROR.
ScriptLine* OnErrorStatement(ScriptLine* line)
{
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, word);
    UpperCaseInPlace(word);
    if (strcmp(word, "GOSUB") != 0) ScriptFail(SERR_SYNTAX);
    ScanWord(line->Text, &line->Position, word);
    // Only the number is stored. Whether such a line exists comes out when the first error runs
    // the GOSUB.
    ScriptRun.OnErrorLine = WordToLineNumber(word);
    return line;
}

// ---- PRINT, WRITE, WIDTH ----

// "#n," before a statement's list; the slot must be open in one of the modes. -1 without '#'.
int32_t ReadSlotPrefix(ScriptLine* line, int32_t modeA, int32_t modeB)
{
    const char* text = line->Text;
    SkipBlanks(text, &line->Position);
    if (text[line->Position] != '#') return -1;
    line->Position++;
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, &line->Position, word);
    // The word after the '#' goes through the expression evaluator, so a variable can name the
    // slot as well as a digit.
    ScriptExprElement* e = EvaluateSlice(word, (int32_t)strlen(word), 0);
    if (!e) throw ScriptGiveUpSignal();
    int32_t n = ElementAsInt(e);
    if (text[line->Position] != ',') ScriptFail(SERR_SYNTAX);
    line->Position++;
    // The range and the table are tested before the slot is read; reordering these conditions
    // could index outside the table.
    if (n < 0 || n >= SCRIPT_FILE_SLOTS || !ScriptFileTable ||
        (ScriptFileTable[n].Mode != modeA && ScriptFileTable[n].Mode != modeB) || !ScriptFileTable[n].File)
        ScriptFail(SERR_DEV_NUMBER);
    return n;
}

// One field of a USING format. Kind is '$' for text, '%' for a whole number, '#' for a number with
// decimals or an exponent, and 0 when no field was found. Places counts digits or characters, by
// kind.
struct UsingField {
    char Kind;
    int32_t Exponent, Places, Decimals;
    int32_t Comma, Plus, Dollar, TrailingMinus;
    char FillCharacter;
};

static int32_t CountRun(const char* format, int32_t* position, char c)
{
    int32_t n = 0;
    while (format[*position] == c) {
        n++;
        (*position)++;
    }
    return n;
}

// Reads on from the position to the next field and leaves the position there for the following
// item. Literal characters on the way are printed at once, so a call can write output even when it
// finds no field. The end of the format sets the position to -1.
static UsingField NextUsingField(const char* format, int32_t* position, int32_t stream)
{
    UsingField f = {0, 0, 0, 0, 0, 0, 0, 0, ' '};
    if (*position < 0) return f;
    int32_t& p = *position;
    SkipBlanks(format, &p);
    for (;;) {
        char c = format[p];
        switch (c) {
        case 0:
        case '\n':
        case '\r': p = -1; return f;
        case ' ': return f;
        case '!': f.Kind = '$'; f.Places = 1; return f;
        case '#':
            p++;
            // A whole number until a point is met: "###" gives Kind '%' with three places, and
            // "###.##" gives Kind '#' with three places and two decimals.
            f.Kind = '%';
            f.Places = 1 + CountRun(format, &p, '#');
            if (format[p] == ',') {
                f.Comma = 1;
                p++;
            }
            if (format[p] == '.') {
                p++;
                f.Kind = '#';
                f.Decimals = CountRun(format, &p, '#');
            }
            if (format[p] == '-') {
                f.TrailingMinus = 1;
                p++;
            }
            return f;
        case '$':
            f.Dollar = 1;
            p++;
            if (format[p] == '$') p++;
            break;
        case '*':
            f.FillCharacter = '*';
            p++;
            if (format[p] == '*') p++;
            break;
        case '+': f.Plus = 1; p++; break;
        case '\\':
            p++;
            f.Kind = '$';
            // Only the blanks between the backslashes are counted, so a pair around three blanks
            // prints at most three characters.
            f.Places = CountRun(format, &p, ' ');
            if (format[p] == '\\') p++;
            return f;
        case '^':
            p++;
            f.Kind = '#';
            f.Exponent = 1;
            f.Places = 1 + CountRun(format, &p, '^');
            return f;
        case '_':
            p++;
            // The character after an underscore is printed as it is, so "_#" prints '#'. The test
            // keeps a format that ends in an underscore from stepping past its terminator.
            if (format[p]) PutCharWithTabs(stream, format[p++]);
            break;
        default:
            // any other character of the format is printed as it stands
            PutCharWithTabs(stream, c);
            p++;
            break;
        }
    }
}

static int IsStringElement(const ScriptExprElement* e)
{
    return e->Kind == SKIND_STRING || (e->Kind == SKIND_VARIABLE && e->Type == STYPE_STRING);
}

static void PrintPlain(int32_t stream, ScriptExprElement* e)
{
    // The largest double has 309 digits before its point, which fit here with the blank in front.
    char text[400];
    if (IsStringElement(e)) {
        ScriptString* s = ElementAsString(e);
        // Printed by length, since a string made by TAB or built from one may hold a zero byte.
        PutBytes(stream, s->Text, s->Length);
        return;
    }
    if (e->Type == STYPE_INTEGER) {
        snprintf(text, sizeof text, " %d", ElementAsInt(e));
    } else if (e->Type == STYPE_DOUBLE) {
        double d = ElementAsDouble(e);
        snprintf(text, sizeof text, " %.*f", (int)DecimalPlacesOf(d, 1), d);
    } else {
        float f = (float)ElementAsDouble(e);
        snprintf(text, sizeof text, " %.*f", (int)DecimalPlacesOf(f, 0), (double)f);
    }
    PutString(stream, text);
}

static void PrintUsing(int32_t stream, ScriptExprElement* e, const char* format, int32_t* position)
{
    UsingField f = NextUsingField(format, position, stream);
    char text[400];
    int isString = IsStringElement(e);
    switch (f.Kind) {
    case '#':
        if (isString) ScriptFail(SERR_TYPE);
        // The total width is the places, the point and the decimals: "###.##" makes a width of 6,
        // so 3.14159 is printed as two blanks and "3.14".
        if (f.Exponent) snprintf(text, sizeof text, "%.0e", ElementAsDouble(e));
        else snprintf(text, sizeof text, "%*.*f", (int)(f.Places + 1 + f.Decimals), (int)f.Decimals, ElementAsDouble(e));
        break;
    case '$': {
        if (!isString) ScriptFail(SERR_TYPE);
        ScriptString* s = ElementAsString(e);
        // A longer string is cut to the field, and a shorter one is not padded.
        PutBytes(stream, s->Text, s->Length < f.Places ? s->Length : f.Places);
        return;
    }
    case '%':
        if (isString) ScriptFail(SERR_TYPE);
        // The precision fills with zeros on the left, so 42 in a field of five is printed as
        // 00042. The limit of 100 keeps the digits inside the buffer.
        snprintf(text, sizeof text, "%.*d", (int)(f.Places < 100 ? f.Places : 100), ElementAsInt(e));
        break;
    default: ScriptFail(SERR_TYPE);
    }
    PutString(stream, text);
}

// PRINT [#n,] [USING format;] item {, | ;} item ...
ScriptLine* PrintStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    int32_t slot = ReadSlotPrefix(line, SFILE_OUTPUT, SFILE_APPEND);
    int32_t stream = slot < 0 ? SCRIPT_STDOUT : slot;
    char format[SCRIPT_TEXT_SIZE];
    int32_t formatPosition = -1;
    // Looks ahead with a copy of the position: when the word is not USING it belongs to the first
    // item, and the real position must still stand before it.
    int32_t q = p;
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, &q, word);
    UpperCaseInPlace(word);
    if (strcmp(word, "USING") == 0) {
        p = q;
        ScriptExprElement* e = EvaluateExpression(text, 0, &p);
        if (!e) throw ScriptGiveUpSignal();
        if (!IsStringElement(e)) ScriptFail(SERR_SYNTAX);
        // The format is copied into a local buffer because it has to last while all the items
        // after it are evaluated.
        ScriptStringToText(format, ElementAsString(e));
        formatPosition = 0;
        SkipBlanks(text, &p);
        if (text[p] != ';') ScriptFail(SERR_SYNTAX);
        p++;
    }
    SkipBlanks(text, &p);
    if (IsStatementEnd(text[p])) {
        PutChar(stream, '\n');
        return ScriptSuccessor(line);
    }
    for (;;) {
        int32_t start = p;
        ScriptExprElement* e = EvaluateExpression(text, 0, &p);
        if (!e) throw ScriptGiveUpSignal();
        if (e->Kind != SKIND_EMPTY) {
            if (formatPosition < 0) PrintPlain(stream, e);
            else PrintUsing(stream, e, format, &formatPosition);
        }
        SkipBlanks(text, &p);
        if (IsStatementEnd(text[p])) break;
        if (text[p] == ',') {
            // A comma is sent as a tab character, which fills with blanks up to the next column
            // divisible by 14.
            PutCharWithTabs(stream, '\t');
            p++;
        } else if (text[p] == ';') {
            p++;
        } else if (p == start) {
            // An item that used up no text would be read again without end. One that did may be
            // followed by the next with no separator between them.
            ScriptFail(SERR_SYNTAX);   // a word that ends expressions, such as THEN
        }
        SkipBlanks(text, &p);
        if (IsStatementEnd(text[p])) break;
    }
    // The trailing separator has already been consumed, so the text itself is examined again to
    // decide on the newline.
    EndPrintLine(text, stream);
    return ScriptSuccessor(line);
}

// WRITE [#n,] item, item, ...
ScriptLine* WriteStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    int32_t slot = ReadSlotPrefix(line, SFILE_OUTPUT, SFILE_APPEND);
    int32_t stream = slot < 0 ? SCRIPT_STDOUT : slot;
    for (;;) {
        ScriptExprElement* e = EvaluateExpression(text, 0, &p);
        if (!e) throw ScriptGiveUpSignal();
        if (IsStringElement(e)) {
            ScriptString* s = ElementAsString(e);
            PutCharWithTabs(stream, '"');
            PutBytes(stream, s->Text, s->Length);
            PutCharWithTabs(stream, '"');
        } else if (e->Kind != SKIND_EMPTY) {
            char number[400];
            // Numbers are written in single precision whatever their type, so 16777217 goes out as
            // 16777216.
            float f = (float)ElementAsDouble(e);
            snprintf(number, sizeof number, " %.*f", (int)DecimalPlacesOf(f, 0), (double)f);
            PutString(stream, number);
        }
        SkipBlanks(text, &p);
        // The first thing that is not a comma ends the list. An empty item between two commas
        // writes nothing but keeps its comma.
        if (text[p] != ',') break;
        PutCharWithTabs(stream, ',');
        p++;
    }
    PutChar(stream, '\n');
    return ScriptSuccessor(line);
}

// WIDTH [#n,] w
ScriptLine* WidthStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    int32_t slot = -1;
    if (text[p] == '#') {
        p++;
        char word[SCRIPT_TEXT_SIZE];
        ScanWord(text, &p, word);
        ScriptExprElement* e = EvaluateSlice(word, (int32_t)strlen(word), 0);
        if (!e) throw ScriptGiveUpSignal();
        slot = ElementAsInt(e);
        if (text[p] != ',') ScriptFail(SERR_SYNTAX);
        p++;
        if (slot < 0 || slot >= SCRIPT_FILE_SLOTS) ScriptFail(SERR_DEV_NUMBER);
    }
    ScriptExprElement* e = EvaluateExpression(text, 0, &p);
    if (!e) throw ScriptGiveUpSignal();
    int32_t width = ElementAsInt(e);
    // The lower bound matters to PutChar: the column starts at 1, so at a width of 1 it already
    // breaks the line before each character.
    if (width < 1 || width > 255) ScriptFail(SERR_RANGE);
    if (slot >= 0) ScriptFileTable[slot].Width = width;
    else ScriptConsole.Width = width;
    return line;
}

// ---- TAB, SPC, SPACE$, POS ----

// These three end the run on a wrong count, trap or not.
static void RequireOneArgument(int32_t count)
{
    if (count != 1) ReportScriptError(ScriptErrorTable[SERR_SYNTAX]);
}

ScriptValue* TabFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    RequireOneArgument(count);
    // Builds the pair that PutCharWithTabs reads. Only the low byte of the column is kept, so
    // TAB(300) goes to column 44. The length is given as 2 because a column of 0 would otherwise
    // look like the end of the text.
    char text[2] = {2, (char)(VariableAsInt(&arguments[0]) & 0xFF)};
    return ScriptResultText(&result, text, 2);
}

static ScriptValue* Blanks(ScriptValue* result, ScriptValue* arguments)
{
    int32_t n = VariableAsInt(&arguments[0]);
    // A negative count gives an empty string. Both limits must come before memset, which would
    // otherwise write outside the buffer.
    if (n < 0) n = 0;
    if (n > SCRIPT_STRING_MAX) n = SCRIPT_STRING_MAX;     // strings hold 255 characters
    char text[SCRIPT_TEXT_SIZE];
    memset(text, ' ', (size_t)n);
    return ScriptResultText(result, text, n);
}

// Works as SPACE$ does but has its own static result, so using both in one expression does not
// overwrite either.
ScriptValue* SpcFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    RequireOneArgument(count);
    return Blanks(&result, arguments);
}

ScriptValue* SpaceFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    RequireOneArgument(count);
    return Blanks(&result, arguments);
}

// Gives the console's column, counted from 1; printing to a file slot does not change it.
ScriptValue* PosFunction(int32_t, ScriptValue*)
{
    static ScriptValue result;
    return ScriptResultInt(&result, ScriptConsole.Column);
}
