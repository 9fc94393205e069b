// Statements that decide which line runs next. A subroutine runs in a nested loop of the
// GOSUB handler until it meets RETURN; FOR entries resume inside their line; WHILE loops go
// back to the start of their line. Every nesting is bounded.
#include <cstring>

#include "scripting/script.h"
#include "scripting/statements.h"

// ---- Helpers ----

static ScriptLine* FindLineNumbered(int32_t number)
{
    for (ScriptLine* line = &ScriptStartLine; line != &ScriptEndLine; line = line->Next)
        if (line->Number == number) return line;
    return nullptr;
}

// The first line that begins with the number as its own word (a GOSUB target).
static ScriptLine* FindLineStartingWith(int32_t number)
{
    char word[SCRIPT_TEXT_SIZE];
    for (ScriptLine* l = &ScriptStartLine; l != &ScriptEndLine; l = l->Next) {
        int32_t p = 0;
        ScanWord(l->Text, &p, word);
        if (IsAllDigits(word) && WordToLineNumber(word) == number) return l;
    }
    return nullptr;
}

// Jump targets found once while the program's lines stay the same: a loop of GOTO or GOSUB
// does not walk the program at every jump.
enum { LINE_LOOKUP_SLOTS = 64 };
struct LineLookup {
    int32_t Number;
    uint32_t Generation;
    ScriptLine* Line;
};
static LineLookup GotoLookups[LINE_LOOKUP_SLOTS], GosubLookups[LINE_LOOKUP_SLOTS];

static ScriptLine* LookUpLine(LineLookup* table, int32_t number, ScriptLine* (*find)(int32_t))
{
    LineLookup& slot = table[(uint32_t)number % LINE_LOOKUP_SLOTS];
    if (slot.Line && slot.Number == number && slot.Generation == ScriptProgramGeneration) return slot.Line;
    ScriptLine* line = find(number);
    slot.Number = number;
    slot.Generation = ScriptProgramGeneration;
    slot.Line = line;
    return line;
}

static int32_t ReadLineNumberWord(ScriptLine* line)
{
    SkipBlanks(line->Text, &line->Position);
    if (IsStatementEnd(line->Text[line->Position])) ScriptFail(SERR_NO_LINENUMBER);
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, word);
    return WordToLineNumber(word);
}

static ScriptExprElement* EvaluateOrGiveUp(const char* text, int32_t assignment, int32_t* position)
{
    ScriptExprElement* e = EvaluateExpression(text, assignment, position);
    if (!e) throw ScriptGiveUpSignal();
    return e;
}

// Loop entries that name a line being released no longer have a line to go back to.
static void ForgetLoopsOn(const ScriptLine* line)
{
    for (int32_t i = ScriptRun.ForDepth; i >= 1; i--) {
        if (ScriptRun.ForStack[i].ForLine != line) continue;
        for (int32_t j = i; j < ScriptRun.ForDepth; j++) ScriptRun.ForStack[j] = ScriptRun.ForStack[j + 1];
        ScriptRun.ForDepth--;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < ScriptRun.WhileDepth; i++)
        if (ScriptRun.WhileLines[i] != line) ScriptRun.WhileLines[kept++] = ScriptRun.WhileLines[i];
    ScriptRun.WhileDepth = kept;
}

// A loop whose variable is released has nothing left to step: its NEXT finds no open FOR.
void ForgetLoopsOnVariable(const ScriptValue* variable)
{
    if (!ScriptRun.ForStack) return;
    int32_t kept = 0;
    for (int32_t i = 1; i <= ScriptRun.ForDepth; i++)
        if (ScriptRun.ForStack[i].Variable != variable) ScriptRun.ForStack[++kept] = ScriptRun.ForStack[i];
    ScriptRun.ForDepth = kept;
}

ScriptLine* ExecuteStatementText(ScriptLine* line, const char* text)
{
    ScriptLine temporary;
    memset(&temporary, 0, sizeof temporary);
    char copy[SCRIPT_TEXT_SIZE];
    strncpy(copy, text, SCRIPT_LINE_CHARS);
    copy[SCRIPT_LINE_CHARS] = 0;
    temporary.Text = copy;
    temporary.Next = line->Next;
    temporary.Number = line->Number;
    temporary.StatementIndex = -1;
    struct Restore {
        ScriptLine* Line;
        ScriptLine* Temporary;
        ~Restore()
        {
            ForgetLoopsOn(Temporary);
            if (ScriptRun.CurrentLine == Temporary) ScriptRun.CurrentLine = Line;
        }
    } restore = {line, &temporary};
    // A subroutine sets every other line back to its start, this one included, and its
    // RETURN marks the line after the RETURN, which may be this one: the statements after
    // this one on its line run when it returns. A jump back to this line keeps the position
    // the jump gave it.
    int32_t position = line->Position, index = line->StatementIndex;
    ScriptLine* next = ExecuteScriptLine(&temporary);
    ScriptRun.CurrentLine = line;
    ScriptRun.CurrentNumber = line->Number;
    if (next != line) line->Position = position;
    line->StatementIndex = index;
    if (temporary.StatementIndex == ScriptGotoIndex || temporary.StatementIndex == ScriptReturnIndex) {
        line->StatementIndex = temporary.StatementIndex;     // the jump or the return ends this line as well
        return next;
    }
    if (temporary.StatementIndex == ScriptGosubIndex) return next;
    return ScriptSuccessor(line);
}

// A loop that goes back to another line ends this one as a jump does: what follows the
// loop's last statement on its line runs once the loop is over.
static ScriptLine* GoBackTo(ScriptLine* line, ScriptLine* target, int32_t position)
{
    target->Position = position;
    if (target != line) line->StatementIndex = ScriptGotoIndex;
    return target;
}

// ---- Statements ----

// REM anything
ScriptLine* RemStatement(ScriptLine* line)
{
    line->Position = (int32_t)strlen(line->Text);
    return ScriptSuccessor(line);
}

// LET v = expression (also every implicit assignment)
ScriptLine* LetStatement(ScriptLine* line)
{
    EvaluateOrGiveUp(line->Text, -1, &line->Position);
    return ScriptSuccessor(line);
}

// GOTO n
ScriptLine* GotoStatement(ScriptLine* line)
{
    int32_t number = ReadLineNumberWord(line);
    ScriptLine* target = LookUpLine(GotoLookups, number, FindLineNumbered);
    if (!target) ScriptFailLine(SERR_LINE_NOT_FOUND, number);
    target->Position = 0;
    return target;
}

// GOSUB n
ScriptLine* GosubStatement(ScriptLine* line)
{
    int32_t number = ReadLineNumberWord(line);
    for (ScriptLine* l = &ScriptStartLine; l != &ScriptEndLine; l = l->Next)
        if (l != line) l->Position = 0;
    ScriptLine* target = LookUpLine(GosubLookups, number, FindLineStartingWith);
    if (!target) ScriptFailLine(SERR_LINE_NOT_FOUND, number);
    if (ScriptRun.GosubDepth >= SCRIPT_GOSUB_SLOTS - 1) ScriptFail(SERR_OVERFLOW);
    int32_t position = line->Position, index = line->StatementIndex;
    ScriptRun.GosubDepth++;
    target->StatementIndex = -1;
    target->Position = 0;
    for (ScriptLine* l = target;;) {
        // A subroutine that runs off the end of the program ends the run there.
        if (l == &ScriptEndLine) ScriptAbort();
        ScriptLine* next = ExecuteScriptLine(l);
        if (l->StatementIndex == ScriptReturnIndex) break;
        l = next;
    }
    line->Position = position;
    line->StatementIndex = index;
    ScriptRun.CurrentLine = line;
    ScriptRun.CurrentNumber = line->Number;
    return ScriptSuccessor(line);
}

// RETURN
ScriptLine* ReturnStatement(ScriptLine* line)
{
    if (ScriptRun.GosubDepth < 1) {
        ScriptError("RETURN without GOSUB");
        return ScriptSuccessor(line);
    }
    ScriptRun.GosubDepth--;
    line->StatementIndex = ScriptReturnIndex;
    return ScriptSuccessor(line);
}

// ON selector GOTO|GOSUB n, n, ...  /  ON ERROR GOSUB n
ScriptLine* OnStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    if (IsStatementEnd(text[p])) ScriptFail(SERR_INCOMPLETE);
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, &p, word);
    char upper[SCRIPT_TEXT_SIZE];
    strcpy(upper, word);
    UpperCaseInPlace(upper);
    if (strcmp(upper, "ERROR") == 0) return OnErrorStatement(line);
    ScriptExprElement* e = EvaluateSlice(word, (int32_t)strlen(word), 0);
    if (!e) throw ScriptGiveUpSignal();
    int32_t selector = ElementAsInt(e);
    ScanWord(text, &p, word);
    UpperCaseInPlace(word);
    const char* jump = strncmp(word, "GOTO", 4) == 0 ? "GOTO" : strncmp(word, "GOSUB", 5) == 0 ? "GOSUB" : nullptr;
    if (!jump) ScriptFailText("ON w/o GOTO or GOSUB");
    int32_t numbers[12], count = 0;
    while (count < 12) {
        SkipSeparators(text, &p);
        ScanWord(text, &p, word);
        numbers[count++] = WordToLineNumber(word);
        SkipBlanks(text, &p);
        if (IsStatementEnd(text[p])) break;
    }
    if (selector < 1 || selector > count) ScriptFail(SERR_RANGE);
    char statement[32];
    snprintf(statement, sizeof statement, "%s %d", jump, numbers[selector - 1]);
    return ExecuteStatementText(line, statement);
}

// Finds the last blank-ended words that begin with the two keywords, from a position on;
// the scan stops at the end of the text, or at ':' when stopAtColon is set.
static void FindKeywordPair(const char* text, int32_t from, const char* first, const char* second, int32_t* firstAt,
                            int32_t* secondAt, int stopAtColon)
{
    *firstAt = *secondAt = -1;
    size_t firstLength = strlen(first), secondLength = strlen(second);
    int32_t p = from;
    while (text[p] && !(stopAtColon && text[p] == ':')) {
        if (IsScriptBlank(text[p])) {
            p++;
            continue;
        }
        int32_t start = p;
        char word[SCRIPT_TEXT_SIZE];
        int32_t n = 0;
        while (text[p] && !IsScriptBlank(text[p]) && !(stopAtColon && text[p] == ':')) {
            if (n < SCRIPT_LINE_CHARS) word[n++] = text[p];
            p++;
        }
        word[n] = 0;
        if (!IsScriptBlank(text[p])) continue;     // a word not followed by a blank is not tested
        UpperCaseInPlace(word);
        if (strncmp(word, first, firstLength) == 0) *firstAt = start;
        else if (strncmp(word, second, secondLength) == 0) *secondAt = start;
    }
}

// IF condition THEN part [ELSE part]
ScriptLine* IfStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t p = line->Position;
    ScriptExprElement* condition = EvaluateOrGiveUp(text, 0, &p);
    int32_t value = ElementAsInt(condition);
    int32_t thenAt, elseAt;
    FindKeywordPair(text, p, "THEN", "ELSE", &thenAt, &elseAt, 0);
    int32_t end = (int32_t)strlen(text);
    line->Position = end;
    char part[SCRIPT_TEXT_SIZE * 2];
    if (value != 0) {
        if (thenAt < 0) ScriptFail(SERR_SYNTAX);
        int32_t from = thenAt + 4, to = elseAt > thenAt ? elseAt : end;
        if (from > to) from = to;
        int32_t q = from;
        SkipBlanks(text, &q);
        const char* prefix = text[q] >= '0' && text[q] <= '9' ? "GOSUB " : "";
        snprintf(part, sizeof part, "%s%.*s", prefix, (int)(to - from), text + from);
    } else {
        if (elseAt < 0) return ScriptSuccessor(line);
        snprintf(part, sizeof part, "%s", text + elseAt + 4);
    }
    return ExecuteStatementText(line, part);
}

// The line after the WHILE's matching WEND; null after "Syntax error" when there is none.
static ScriptLine* FindMatchingWend(ScriptLine* whileLine)
{
    int32_t count = 1;
    for (ScriptLine* l = whileLine->Next; l != &ScriptEndLine; l = l->Next) {
        int32_t index = PeekStatementHeader(l, 0).StatementIndex;
        if (index == ScriptWhileIndex) count++;
        else if (index == ScriptWendIndex && --count == 0) return l->Next;
    }
    ScriptErrorNo(SERR_SYNTAX);
    return nullptr;
}

// WHILE condition
ScriptLine* WhileStatement(ScriptLine* line)
{
    ScriptLine* after = FindMatchingWend(line);
    if (!after) return ScriptSuccessor(line);
    ScriptExprElement* condition = EvaluateOrGiveUp(line->Text, 0, &line->Position);
    if (ElementAsInt(condition) == -1) {
        if (ScriptRun.WhileDepth >= SCRIPT_WHILE_SLOTS) ScriptFail(SERR_OVERFLOW);
        ScriptRun.WhileLines[ScriptRun.WhileDepth++] = line;
        return ScriptSuccessor(line);
    }
    line->Position = (int32_t)strlen(line->Text);
    after->Position = 0;
    return after;
}

// WEND
ScriptLine* WendStatement(ScriptLine* line)
{
    if (ScriptRun.WhileDepth < 1) {
        ScriptErrorNo(SERR_SYNTAX);
        return ScriptSuccessor(line);
    }
    return GoBackTo(line, ScriptRun.WhileLines[--ScriptRun.WhileDepth], 0);
}

static int32_t EvaluateIntSlice(const char* text, int32_t from, int32_t to)
{
    ScriptExprElement* e = EvaluateSlice(text + from, to - from, 0);
    if (!e) throw ScriptGiveUpSignal();
    return ElementAsInt(e);
}

static int32_t StatementEndFrom(const char* text, int32_t from)
{
    const char* colon = strchr(text + from, ':');
    return colon ? (int32_t)(colon - text) : (int32_t)strlen(text);
}

// FOR v = start TO limit [STEP step]
ScriptLine* ForStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableName(text + p, name, sizeof name);
    ScriptValue* v = FindOrCreateVariable(name);
    if (!v) throw ScriptGiveUpSignal();
    if (ScriptRun.ForDepth + 1 >= SCRIPT_FOR_SLOTS) ScriptFail(SERR_OVERFLOW);
    p += (int32_t)strlen(name);
    SkipBlanks(text, &p);
    if (text[p] != '=') ScriptFail(SERR_SYNTAX);
    p++;
    int32_t toAt, stepAt;
    FindKeywordPair(text, p, "TO", "STEP", &toAt, &stepAt, 1);
    if (toAt < 0) ScriptFail(SERR_SYNTAX);
    StoreIntInVariable(v, EvaluateIntSlice(text, p, toAt));
    int32_t limitEnd = stepAt > toAt ? stepAt : StatementEndFrom(text, toAt + 2);
    int32_t limit = EvaluateIntSlice(text, toAt + 2, limitEnd);
    int32_t step = 1, resume = limitEnd;
    if (stepAt > toAt) {
        resume = StatementEndFrom(text, stepAt + 4);
        step = EvaluateIntSlice(text, stepAt + 4, resume);
    }
    ScriptForEntry& entry = ScriptRun.ForStack[++ScriptRun.ForDepth];
    entry.ForLine = line;
    entry.Variable = v;
    entry.Limit = limit;
    entry.Step = step;
    entry.ResumePosition = resume;
    p = resume;
    return ScriptSuccessor(line);
}

static void RemoveForEntry(int32_t slot)
{
    for (int32_t i = slot; i < ScriptRun.ForDepth; i++) ScriptRun.ForStack[i] = ScriptRun.ForStack[i + 1];
    ScriptRun.ForDepth--;
}

// NEXT v
ScriptLine* NextStatement(ScriptLine* line)
{
    if (ScriptRun.ForDepth < 1) ScriptFail(SERR_NEXT);
    SkipBlanks(line->Text, &line->Position);
    if (IsStatementEnd(line->Text[line->Position])) ScriptFail(SERR_SYNTAX);
    char name[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, name);
    int32_t slot = 0;
    for (int32_t i = 1; i <= ScriptRun.ForDepth; i++)
        if (strcmp(ScriptRun.ForStack[i].Variable->Name, name) == 0) slot = i;
    if (!slot) ScriptFail(SERR_SYNTAX);
    ScriptForEntry entry = ScriptRun.ForStack[slot];
    int32_t value = (int32_t)((uint32_t)VariableAsInt(entry.Variable) + (uint32_t)entry.Step);
    StoreIntInVariable(entry.Variable, value);
    if (entry.Step <= 0 ? value < entry.Limit : value > entry.Limit) {
        RemoveForEntry(slot);
        return ScriptSuccessor(line);
    }
    return GoBackTo(line, entry.ForLine, entry.ResumePosition);
}

// END
ScriptLine* EndStatement(ScriptLine*)
{
    ScriptAbort();
}

// STOP
ScriptLine* StopStatement(ScriptLine*)
{
    ScriptAbort();
}
