// Statements on the stored program and the run as a whole: RUN, LIST, PSAVE, PLOAD, MERGEP,
// CHAINP, NEW, DELETE, TRON, TROFF, RANDOMIZE and ENVIRON. A statement that replaces or
// removes the running program ends the run once its work is done.
#include <cstring>
#include <string>

#include "core/numeric.h"
#include "scripting/script.h"
#include "scripting/statements.h"

enum { RUN_NESTING = 16 };      // RUN inside a running program nests a run loop
static int32_t RunNesting;

struct RunNestingGuard {
    RunNestingGuard()
    {
        if (RunNesting >= RUN_NESTING) ScriptFail(SERR_OVERFLOW);
        RunNesting++;
    }
    ~RunNestingGuard() { RunNesting--; }
};

static ScriptLine* LastStoredLine(void)
{
    ScriptLine* last = &ScriptStartLine;
    while (last->Next != &ScriptEndLine) last = last->Next;
    return last;
}

// Removes every stored line; the lines are kept until the run ends.
static void ClearProgramLines(void)
{
    if (ScriptStartLine.Next == &ScriptEndLine) return;
    RetireProgramLines(ScriptStartLine.Next, LastStoredLine());
    ScriptStartLine.Next = &ScriptEndLine;
    ScriptProgramGeneration++;
    ScriptDataPointer.Line = &ScriptStartLine;
    ScriptDataPointer.Column = 0;
}

static int32_t LeadingNumber(ScriptLine* line)
{
    char word[SCRIPT_TEXT_SIZE];
    int32_t p = 0;
    ScanWord(line->Text, &p, word);
    return IsAllDigits(word) ? WordToLineNumber(word) : -1;
}

// Reads a file name in double quotes at Position; "No filename" when the statement ends.
static void ReadFileName(ScriptLine* line, char* name)
{
    SkipBlanks(line->Text, &line->Position);
    if (IsStatementEnd(line->Text[line->Position])) ScriptFail(SERR_NO_FILENAME);
    ReadQuotedName(line->Text, name, &line->Position);
}

// Opened before anything is cleared, so that a missing file leaves the program as it was.
static FILE* OpenNamedFile(const char* name)
{
    FILE* file = ScriptSeam.Open(name, "r");
    if (!file) {
        ScriptErrorOpen(name);
        throw ScriptGiveUpSignal();
    }
    return file;
}

ScriptLine* LoadProgramFile(ScriptLine* line)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadFileName(line, name);
    LoadScriptLines(OpenNamedFile(name));
    return ScriptSuccessor(line);
}

// The program runs from its first line; when it ends, so does the run that asked for it.
// Loops and subroutines of the program it replaces stay behind: they name its lines and
// variables, so the new program starts with none open.
[[noreturn]] static void RunReplacedProgram(void)
{
    ScriptRun.ForDepth = 0;
    ScriptRun.WhileDepth = 0;
    ScriptRun.GosubDepth = 0;
    {
        RunNestingGuard guard;
        RunProgramFrom(ScriptStartLine.Next);
    }
    ScriptAbort();
}

// RUN | RUN line | RUN "file"
ScriptLine* RunStatement(ScriptLine* line)
{
    SkipBlanks(line->Text, &line->Position);
    if (IsStatementEnd(line->Text[line->Position])) {
        RunNestingGuard guard;
        RunProgramFrom(ScriptStartLine.Next);
        return &ScriptEndLine;
    }
    ScriptExprElement* e = EvaluateExpression(line->Text, 0, &line->Position);
    if (!e) throw ScriptGiveUpSignal();
    if (e->Kind == SKIND_STRING || (e->Kind == SKIND_VARIABLE && e->Type == STYPE_STRING)) {
        char name[SCRIPT_TEXT_SIZE];
        ScriptStringToText(name, ElementAsString(e));
        FILE* file = OpenNamedFile(name);
        ClearProgramLines();
        ClearStatement(line);
        LoadScriptLines(file);
        RunReplacedProgram();
    }
    int32_t number = ElementAsInt(e);
    ScriptLine* start = nullptr;
    for (ScriptLine* l = ScriptStartLine.Next; l != &ScriptEndLine; l = l->Next)
        if (l->Number == number) start = l;
    if (!start) {
        ScriptErrorLine(SERR_LINE_NOT_FOUND, number);
        return &ScriptEndLine;
    }
    RunNestingGuard guard;
    RunProgramFrom(start);
    return &ScriptEndLine;
}

// Lists a range of lines ("20-40", "20", "20-", "-40", nothing: all) into text.
static void ListProgramLines(ScriptLine* line, const char* rangeText, std::string& out)
{
    if (ScriptStartLine.Next == &ScriptEndLine) return;
    int32_t first = 0, last = 0;
    int ranged = ParseLineRange(rangeText, &first, &last);
    if (!ranged || first == 0) first = ScriptStartLine.Next->Number;
    if (last == 0) last = first;
    if (!ranged) last = LastStoredLine()->Number;
    ScriptLine* start = nullptr;
    ScriptLine* end = nullptr;
    for (ScriptLine* l = ScriptStartLine.Next; l != &ScriptEndLine; l = l->Next) {
        if (l == line) continue;
        l->Position = 0;
        int32_t number = LeadingNumber(l);
        if (number == first) start = l;
        if (number == last) end = l;
    }
    if (!start) ScriptFailLine(SERR_LINE_NOT_FOUND, first);
    if (last <= first) end = start;
    for (ScriptLine* l = start; l != &ScriptEndLine; l = l->Next) {
        out += l->Text;
        out += '\n';
        if (l == end) break;
    }
}

// LIST [range]
ScriptLine* ListStatement(ScriptLine* line)
{
    std::string text;
    ListProgramLines(line, line->Text + line->Position, text);
    line->Position = (int32_t)strlen(line->Text);
    ScriptSeam.WriteOut(text.c_str());
    return ScriptSuccessor(line);
}

// PSAVE "file" [range]
ScriptLine* PsaveStatement(ScriptLine* line)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadFileName(line, name);
    SkipBlanks(line->Text, &line->Position);
    std::string text;
    ListProgramLines(line, line->Text + line->Position, text);
    line->Position = (int32_t)strlen(line->Text);
    if (ScriptSeam.SaveFile(name, text.data(), (int32_t)text.size())) {
        ScriptErrorOpen(name);
        throw ScriptGiveUpSignal();
    }
    return ScriptSuccessor(line);
}

// NEW
ScriptLine* NewStatement(ScriptLine* line)
{
    ClearProgramLines();
    ClearStatement(line);
    ScriptAbort();
}

// PLOAD "file"
ScriptLine* PloadStatement(ScriptLine* line)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadFileName(line, name);
    FILE* file = OpenNamedFile(name);
    ClearProgramLines();
    ClearStatement(line);
    LoadScriptLines(file);
    ScriptAbort();
}

// MERGEP "file"
ScriptLine* MergepStatement(ScriptLine* line)
{
    LoadProgramFile(line);
    return line;
}

// CHAINP "file"
ScriptLine* ChainpStatement(ScriptLine* line)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadFileName(line, name);
    FILE* file = OpenNamedFile(name);
    FreeNonCommonVariables();
    ClearProgramLines();
    LoadScriptLines(file);
    RunReplacedProgram();
}

// DELETE range
ScriptLine* DeleteStatement(ScriptLine* line)
{
    int32_t first = 0, last = 0;
    ParseLineRange(line->Text + line->Position, &first, &last);
    line->Position = (int32_t)strlen(line->Text);
    ScriptLine* before = nullptr;
    ScriptLine* start = nullptr;
    ScriptLine* end = nullptr;
    for (ScriptLine* previous = &ScriptStartLine, *l = previous->Next; l != &ScriptEndLine; previous = l, l = l->Next) {
        if (l == line) continue;
        int32_t number = LeadingNumber(l);
        if (number == first) {
            start = l;
            before = previous;
        }
        if (number == last) end = l;
    }
    if (!start) ScriptFailLine(SERR_LINE_NOT_FOUND, first);
    if (first < last) {
        // the range must end after its start: a matching line before the start does not count
        int after = 0;
        for (ScriptLine* l = start; l != &ScriptEndLine; l = l->Next)
            if (l == end) after = 1;
        if (!end || !after) end = LastStoredLine();
    } else {
        end = start;
    }
    ScriptLine* following = end->Next;
    int running = 0;
    for (ScriptLine* l = start;; l = l->Next) {
        if (l == line || l->Number == line->Number) running = 1;
        if (l == end) break;
    }
    RetireProgramLines(start, end);
    before->Next = following;
    ScriptProgramGeneration++;
    if (running) ScriptAbort();     // the line being run is gone
    return ScriptSuccessor(line);
}

// TRON
ScriptLine* TronStatement(ScriptLine* line)
{
    ScriptRun.Trace = 1;
    ScriptSeam.WriteOut("Trace is ON\n");
    return ScriptSuccessor(line);
}

// TROFF
ScriptLine* TroffStatement(ScriptLine* line)
{
    ScriptRun.Trace = 0;
    ScriptSeam.WriteOut("Trace is OFF\n");
    return ScriptSuccessor(line);
}

// RANDOMIZE [n]
ScriptLine* RandomizeStatement(ScriptLine* line)
{
    SkipBlanks(line->Text, &line->Position);
    uint32_t seed = 1;
    if (!IsStatementEnd(line->Text[line->Position])) {
        char word[SCRIPT_TEXT_SIZE];
        ScanWord(line->Text, &line->Position, word);
        seed = (uint32_t)WordToLineNumber(word);
    }
    RandomSeed(seed);
    return ScriptSuccessor(line);
}

// ENVIRON name = value
ScriptLine* EnvironStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    const char* equals = strchr(text + p, '=');
    int32_t end = equals ? (int32_t)(equals - text) : (int32_t)strlen(text);
    ScriptExprElement* e = EvaluateSlice(text + p, end - p, 0);
    if (!e) throw ScriptGiveUpSignal();
    ScriptString* s = ElementAsString(e);
    if (!s) throw ScriptGiveUpSignal();
    char name[SCRIPT_TEXT_SIZE], value[SCRIPT_TEXT_SIZE];
    ScriptStringToText(name, s);
    p = end;
    SkipBlanks(text, &p);
    if (text[p] != '=') ScriptFail(SERR_SYNTAX);
    p++;
    e = EvaluateExpression(text, 0, &p);
    if (!e) throw ScriptGiveUpSignal();
    s = ElementAsString(e);
    if (!s) throw ScriptGiveUpSignal();
    ScriptStringToText(value, s);
    if (ScriptSeam.SetEnv(name, value)) ScriptFail(SERR_OS);
    return line;
}
