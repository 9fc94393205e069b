// One run of a script: the work areas, the check of the file's line structure, the program
// store of numbered lines, the statement loop of one line and the abort point. Everything of
// a run is released when it ends, whichever way it ends.
#include "scripting/script.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/labelalloc.h"
#include "scripting/exprcache.h"
#include "services/progress.h"

// Runs one script from opening its file to releasing what it used. RunScript resets the shared
// state; RunScriptFile checks the file, loads its lines into a chain ordered by number and starts
// them through the RUN handler; RunProgramFrom then follows the line each ExecuteScriptLine
// returns until it meets ScriptEndLine. Failures travel as exceptions: a give-up signal costs the
// rest of a line, an abort signal ends the run in RunScript. ScriptCleanup comes last, since lines
// removed during the run are kept until then.
ScriptLine ScriptStartLine;
ScriptLine ScriptEndLine;
ScriptRunContextRecord ScriptRun;
ScriptDataPointerRecord ScriptDataPointer;
ScriptExprElement* ScriptExprStack;
ScriptFileSlot* ScriptFileTable;
uint32_t ScriptStatementBudget;
int64_t ScriptStorageCap = (int64_t)64 << 20;
int64_t ScriptStorageUsed;
volatile int ScriptBreakRequested;

uint32_t ScriptProgramGeneration;

static ScriptLine* RetiredLines;    // removed while the run goes on; freed at its end

static char EmptyText[1];

// Returns 1 and charges nothing when the request is negative or would pass the cap; reaching the
// cap exactly is allowed. What was taken is owed back through ScriptStorageGive.
int ScriptStorageTake(int64_t bytes)
{
    if (bytes < 0 || ScriptStorageUsed + bytes > ScriptStorageCap) return 1;
    ScriptStorageUsed += bytes;
    return 0;
}

void ScriptStorageGive(int64_t bytes)
{
    ScriptStorageUsed -= bytes;
    if (ScriptStorageUsed < 0) ScriptStorageUsed = 0;
}

// The two fixed lines bracket the chain, so inserting and walking need no special case for an
// empty program. The start has number 0 from the memset, and SCRIPT_END_NUMBER is the upper bound
// for InsertScriptLine. Both use the static EmptyText, which must not be given to LabelFree.
static void ResetFixedLines(void)
{
    ScriptProgramGeneration++;
    memset(&ScriptStartLine, 0, sizeof ScriptStartLine);
    memset(&ScriptEndLine, 0, sizeof ScriptEndLine);
    ScriptStartLine.Text = EmptyText;
    ScriptStartLine.Next = &ScriptEndLine;
    ScriptStartLine.StatementIndex = -1;
    ScriptEndLine.Number = SCRIPT_END_NUMBER;
    ScriptEndLine.Text = EmptyText;
    // The end is its own successor, so ScriptSuccessor has a line to return even here.
    ScriptEndLine.Next = &ScriptEndLine;
    ScriptEndLine.StatementIndex = -1;
}

ScriptLine* ScriptSuccessor(ScriptLine* line)
{
    // Position is set back because an earlier visit, for example in a loop, may have left the line
    // in the middle.
    ScriptLine* next = line->Next;
    next->Position = 0;
    return next;
}

// The text is measured before it is freed; the amount given back answers the two charges made in
// InsertScriptLine and SetLineText.
static void FreeLine(ScriptLine* line)
{
    ScriptStorageGive((int64_t)sizeof(ScriptLine) + (int64_t)strlen(line->Text) + 1);
    LabelFree(line->Text);
    LabelFree(line);
}

void FreeProgramLines(void)
{
    ScriptProgramGeneration++;
    ScriptLine* line = ScriptStartLine.Next;
    while (line && line != &ScriptEndLine) {
        ScriptLine* next = line->Next;
        FreeLine(line);
        line = next;
    }
    ScriptStartLine.Next = &ScriptEndLine;
}

// The lines keep their successors, so a loop standing on one of them still walks to the end.
void RetireProgramLines(ScriptLine* first, ScriptLine* last)
{
    ScriptProgramGeneration++;
    ScriptLine* line = first;
    for (;;) {
        // Read first, since FreeLine below may release the line.
        ScriptLine* next = line->Next;
        ScriptLine* holder = (ScriptLine*)LabelAlloc(1, sizeof(ScriptLine), "retired line");
        if (holder) {
            holder->Text = (char*)line;     // a holder's Text is the retired line
            holder->Next = RetiredLines;
            RetiredLines = holder;
        } else {
            FreeLine(line);                 // nothing can keep it: release at once
        }
        if (line == last) break;
        line = next;
    }
}

// Retired lines go through FreeLine because their storage is still charged; the holders were never
// charged and are only freed.
static void FreeRetiredLines(void)
{
    while (RetiredLines) {
        ScriptLine* holder = RetiredLines;
        RetiredLines = holder->Next;
        FreeLine((ScriptLine*)holder->Text);
        LabelFree(holder);
    }
}

// The old Text is overwritten, not freed; InsertScriptLine passes a line that still has EmptyText.
// On failure the line stays unchanged and nothing remains charged.
void SetLineText(ScriptLine* line, const char* text)
{
    size_t length = strlen(text);
    char* copy = (char*)LabelAlloc(1, (int32_t)length + 1, "script line text");
    if (!copy || ScriptStorageTake((int64_t)length + 1)) {
        if (copy) LabelFree(copy);
        ScriptFail(SERR_MEMORY);
    }
    memcpy(copy, text, length + 1);
    CutAtLineEnd(copy);
    line->Text = copy;
}

int InsertScriptLine(const char* text)
{
    ScriptLine* line = (ScriptLine*)LabelAlloc(1, sizeof(ScriptLine), "script line");
    if (!line || ScriptStorageTake(sizeof(ScriptLine))) {
        if (line) LabelFree(line);
        ScriptErrorNo(SERR_MEMORY);
        return 0;
    }
    line->Text = EmptyText;
    line->StatementIndex = -1;
    try {
        SetLineText(line, text);
    } catch (ScriptGiveUpSignal&) {
        // Only the record was charged at this point. FreeLine cannot be used, as Text is still the
        // static EmptyText.
        ScriptStorageGive(sizeof(ScriptLine));
        LabelFree(line);
        return 0;
    }
    char word[SCRIPT_TEXT_SIZE];
    int32_t position = 0;
    ScanWord(line->Text, &position, word);
    if (IsAllDigits(word)) ScriptRun.LastNumberRead = WordToLineNumber(word);
    line->Number = ScriptRun.LastNumberRead;

    // The line goes behind the last one with its own number, or between a smaller and a larger
    // one. With 10 and 20 stored, 15 goes behind 10 and a second 20 behind the first. A number of
    // SCRIPT_END_NUMBER or more finds no place and is refused below.
    for (ScriptLine* at = &ScriptStartLine; at != &ScriptEndLine; at = at->Next) {
        int32_t following = at->Next->Number;
        if ((at->Number == line->Number && following != line->Number) ||
            (at->Number < line->Number && following > line->Number)) {
            line->Next = at->Next;
            at->Next = line;
            ScriptProgramGeneration++;
            return -1;
        }
    }
    FreeLine(line);
    ScriptError("Failed to locate line number");
    return 0;
}

// Takes over the file: Closer closes it however the function is left. A line that InsertScriptLine
// refuses does not stop the reading.
int LoadScriptLines(FILE* file)
{
    struct Closer {
        FILE* File;
        ~Closer() { fclose(File); }
    } closer = {file};
    char buffer[SCRIPT_TEXT_SIZE];
    for (;;) {
        buffer[0] = 0;
        if (!fgets(buffer, sizeof buffer, file)) break;
        CutAtLineEnd(buffer);
        InsertScriptLine(buffer);
    }
    return -1;
}

// Reports a line-structure fault for the given line number after closing the file.
static int RefuseFile(FILE* file, int32_t lineNumber, const char* message)
{
    fclose(file);
    ScriptRun.CurrentNumber = lineNumber;
    ScriptError(message);
    return 0;
}

// Closes the file on each way out, so a caller must open it again to load it. numberPhase lasts
// from the start of a line to the blank after its number; quotes and last serve the checks at the
// line's end.
int ValidateScriptFile(FILE* file)
{
    int numberPhase = 1, digitsSeen = 0, quotes = 0, last = 0;
    int32_t number = 0, previous = -1;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (numberPhase) {
            // Blanks before the number are passed over, and the first one after it ends it. The
            // number must exceed the previous one: after 10, both 10 and 5 are refused.
            if (c == ' ' || c == '\t') {
                if (digitsSeen) {
                    if (number == 0) return RefuseFile(file, previous, "ZERO line number not allowed");
                    if (number <= previous)
                        return RefuseFile(file, previous, "Duplicate or out-of-sequence line number");
                    previous = number;
                    numberPhase = 0;
                }
            } else if (c == '\n' || c == '\r') {
            } else if (c >= '0' && c <= '9') {
                digitsSeen = 1;
                // Growth stops once the number passes 99999999, so it is at most 999999999 and
                // fits 32 bits.
                number = number > 99999999 ? number : number * 10 + (c - '0');
            } else {
                return RefuseFile(file, previous, "Line number syntax error");
            }
        }
        // Blanks are not recorded in last, so a ':' followed only by blanks is still found at the
        // line's end.
        if (c == ' ' || c == '\t') continue;
        if (c == '\n' || c == '\r') {
            if (quotes & 1) return RefuseFile(file, number, "Unbalanced quotes detected");
            if (last == ':')
                return RefuseFile(file, number, "terminating ':' without following statement detected");
            quotes = 0;
            digitsSeen = 0;
            number = 0;
            numberPhase = 1;
            last = c;
            continue;
        }
        if (c == '"') quotes++;
        last = c;
    }
    // A last line without a line end never reached the checks in the loop, so they are made again
    // here.
    if (quotes & 1) return RefuseFile(file, number, "Unbalanced quotes detected (last line)");
    if (last == ':') return RefuseFile(file, number, "terminating ':' without following statement detected (last line)");
    fclose(file);
    return 1;
}

static void ProgramBreak(void)
{
    ScriptRun.ExprTop = 0;
    char text[64];
    snprintf(text, sizeof text, "\r%s %d\n", "Program break at line", ScriptRun.CurrentNumber);
    PutString(SCRIPT_STDOUT, text);
    ScriptAbort();
}

// Every statement counts: a runaway program is stopped by the user through the progress of
// the operation that runs it, by the break flag, or in tests by the budget.
static void CountStatement(void)
{
    uint32_t count = ++ScriptRun.StatementCount;
    // The mask works only while SCRIPT_STEP_INTERVAL is a power of two; progress is then stepped
    // once per interval, not at each statement.
    if ((count & (SCRIPT_STEP_INTERVAL - 1)) == 0 && StepProgress(ProgressState.Levels[0].Step))
        ScriptBreakRequested = 1;
    // The count rises before the statement runs, so a budget of 3 stops at the third statement
    // with two carried out. A budget of 0 sets no limit.
    if (ScriptBreakRequested || (ScriptStatementBudget && count >= ScriptStatementBudget)) ProgramBreak();
}

// Runs statements from line->Position, which need not be the line's start, and returns the line to
// go on with. A line the handler returns counts only when no ':' follows, or when the statement
// was a return or a goto, which leave at once and skip what follows them.
ScriptLine* ExecuteScriptLine(ScriptLine* line)
{
    if (ScriptRun.Trace && line->Number > 0) {
        char text[24];
        snprintf(text, sizeof text, "[ %d ]", line->Number);
        PutString(SCRIPT_STDOUT, text);
    }
    ScriptRun.CurrentNumber = line->Number;
    ScriptRun.CurrentLine = line;
    const char* text = line->Text;
    int32_t p = line->Position;
    // A line entered in the middle may stand on the ':' between two statements. The second test
    // passes over one more ':' after blanks, an empty statement.
    if (text[p] == ':') p++;
    SkipBlanks(text, &p);
    if (text[p] == ':') {
        p++;
        SkipBlanks(text, &p);
    }
    line->Position = p;
    ScriptLine* next = line;
    for (;;) {
        CountStatement();
        ParseStatementHeader(line, line->Position);
        if (line->KeywordEnd > line->Position) line->Position = line->KeywordEnd;
        try {
            if (line->StatementIndex < 0) {
                if (text[line->Position] != ':') ScriptFail(SERR_PARSE);
            } else {
                next = ScriptStatementAt(line->StatementIndex)->Handler(line);
                if (line->StatementIndex == ScriptReturnIndex) {
                    next->StatementIndex = ScriptReturnIndex;
                    return next;
                }
                if (line->StatementIndex == ScriptGotoIndex) return next;
            }
        } catch (ScriptGiveUpSignal&) {
            // A failed statement gives up the rest of its line, and the program goes on with the
            // next one.
            line->Position = (int32_t)strlen(text);
            return ScriptSuccessor(line);
        }
        SkipBlanks(text, &line->Position);
        if (text[line->Position] != ':') return next;
        line->Position++;
    }
}

void RunProgramFrom(ScriptLine* line)
{
    line->Position = 0;
    while (line != &ScriptEndLine) line = ExecuteScriptLine(line);
}

// The depths are cleared before the throw because the statements that would close the open loops
// and calls are not reached any more.
void ScriptAbort(void)
{
    ScriptRun.ExprTop = 0;
    ScriptRun.GosubDepth = 0;
    ScriptRun.UserCallDepth = 0;
    ScriptRun.CallDepth = 0;
    ScriptRun.WhileDepth = 0;
    ScriptRun.ForDepth = 0;
    throw ScriptAbortSignal();
}

void ScriptBreakHandler(int)
{
    // A signal handler may do very little, so it only sets the flag; CountStatement acts on it
    // before the next statement.
    ScriptBreakRequested = 1;
}

// Script files are closed while their table still exists, and ScriptStorageUsed is zeroed after
// the lines are freed, since freeing them changes it.
void ScriptCleanup(void)
{
    ExprCacheClear();
    FreeProgramLines();
    FreeRetiredLines();
    FreeAllVariables();
    FreeUserFunctions();
    FreeCallLevels();
    CloseAllScriptFiles();
    LabelFree(ScriptFileTable);
    ScriptFileTable = nullptr;
    if (ScriptExprStack) LabelFree(ScriptExprStack);
    ScriptExprStack = nullptr;
    if (ScriptRun.ForStack) LabelFree(ScriptRun.ForStack);
    ScriptRun.ForStack = nullptr;
    ScriptRun.ExprTop = 0;
    ScriptRun.GosubDepth = ScriptRun.WhileDepth = ScriptRun.ForDepth = 0;
    ScriptRun.CallDepth = ScriptRun.UserCallDepth = 0;
    ScriptRun.InErrorTrap = 0;
    ScriptStorageUsed = 0;
}

static int AllocateWorkAreas(void)
{
    ScriptExprStack = (ScriptExprElement*)LabelAlloc(SCRIPT_EXPR_ELEMENTS, sizeof(ScriptExprElement), "expression stack");
    ScriptRun.ForStack = (ScriptForEntry*)LabelAlloc(SCRIPT_FOR_SLOTS, sizeof(ScriptForEntry), "for stack");
    ScriptFileTable = (ScriptFileSlot*)LabelAlloc(SCRIPT_FILE_SLOTS, sizeof(ScriptFileSlot), "script files");
    // Areas already obtained are left in place on failure; RunScript still calls ScriptCleanup,
    // which releases them.
    if (!ScriptExprStack || !ScriptRun.ForStack || !ScriptFileTable) return 1;
    for (int i = 0; i < SCRIPT_FILE_SLOTS; i++) {
        ScriptFileSlot& slot = ScriptFileTable[i];
        slot.Mode = SFILE_FREE;
        slot.Width = 128;
        slot.Column = 1;
        slot.RecordLength = -1;
        slot.PushedBack = -1;
    }
    return 0;
}

// The script by its name as given, else with ".lvs" added; null when neither opens.
static FILE* OpenScriptFile(const char* name)
{
    FILE* file = ScriptSeam.Open(name, "r");
    if (file) return file;
    char withExtension[1024];
    // snprintf reports the full length even when it cuts, so a name of 1020 characters or more is
    // refused rather than opened in a shortened form.
    if (snprintf(withExtension, sizeof withExtension, "%s.lvs", name) >= (int)sizeof withExtension) return nullptr;
    return ScriptSeam.Open(withExtension, "r");
}

static void RunScriptFile(const char* name)
{
    // No script chosen: said as such, not as a file of no name that failed to open.
    if (!name[0]) {
        ScriptErrorNo(SERR_NO_FILENAME);
        return;
    }
    FILE* file = OpenScriptFile(name);
    if (!file) {
        ScriptErrorOpen(name);
        return;
    }
    if (!ValidateScriptFile(file)) return;
    file = OpenScriptFile(name);
    if (!file) {
        ScriptErrorOpen(name);
        return;
    }
    LoadScriptLines(file);
    // The start line's text is empty, so RUN finds no argument and begins at the first stored
    // line.
    ScriptStatementTable[StatementIndex("RUN")].Handler(&ScriptStartLine);
}

void RunScript(int32_t count, const char* const* vector)
{
    if (ScriptRun.Running) return;      // a script cannot start another
    ScriptRun.Running = 1;
    ResetFixedLines();
    ScriptDataPointer.Line = &ScriptStartLine;
    ScriptDataPointer.Column = 0;
    ScriptStorageUsed = 0;
    ScriptRun.StatementCount = 0;
    ScriptRun.Aborted = 0;
    ScriptRun.OnErrorLine = 0;
    ScriptRun.InErrorTrap = 0;
    ScriptRun.DimRun = 0;
    ScriptRun.CurrentNumber = 0;
    ScriptBreakRequested = 0;
    void (*previousHandler)(int) = signal(SIGINT, ScriptBreakHandler);
    try {
        if (AllocateWorkAreas()) {
            ScriptErrorNo(SERR_MEMORY);
        } else {
            InitVariableList();
            InitFunctionList();
            if (count >= 2 && vector && vector[1]) RunScriptFile(vector[1]);
        }
    } catch (ScriptAbortSignal&) {
        ScriptRun.Aborted = 1;
    } catch (ScriptGiveUpSignal&) {
        // an error handled by a trap outside any statement: nothing more to run
    }
    // SIG_ERR reports a failed signal call and is no handler to put back, so the default is set
    // instead.
    signal(SIGINT, previousHandler == SIG_ERR ? SIG_DFL : previousHandler);
    ScriptCleanup();
    ScriptRun.Running = 0;
}

void ScriptResetForTests(void)
{
    if (ScriptRun.Running) return;
    // The memset would lose the only pointer to this allocation, so it is carried across.
    ScriptForEntry* forStack = ScriptRun.ForStack;
    memset(&ScriptRun, 0, sizeof ScriptRun);
    ScriptRun.ForStack = forStack;
    ScriptConsoleReset();
    ScriptBreakRequested = 0;
    ScriptStatementBudget = 0;
    ScriptStorageCap = (int64_t)64 << 20;
    ScriptSeamReset();
    ResetFixedLines();
    ExprCacheClear();
    ScriptExprCacheEnabled = 1;
}
