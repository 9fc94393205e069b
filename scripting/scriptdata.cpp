// Values from outside the expressions: DATA lists read by READ and RESTORE, lines from the
// standard input (INPUT, LINE INPUT) and typed values from files open for input (INPUT #).
// Each file slot keeps its own read-ahead character and end mark.
#include <cstdlib>
#include <cstring>

#include "scripting/script.h"
#include "scripting/statements.h"

// Turns text from DATA lines, the console or an open file into values of script variables. READ,
// INPUT and INPUT # work target by target: the variable is found or created, its subscripts are
// set, one field of text is cut, and AssignTextToVariable converts it by the variable's type. LINE
// INPUT stores a whole line in a string instead. The DATA pointer carries the reading place from
// one READ to the next until RESTORE moves it, while a file's place lies in its slot. Errors leave
// by exception, so targets assigned before the failing one keep their new values.
void AssignTextToVariable(const char* text, ScriptValue* variable)
{
    void* address = ElementAddress(variable, variable->Subscripts);
    // ElementAddress has already reported the bad subscripts; getting here means an ON ERROR
    // subroutine handled it, so just the statement is given up.
    if (!address) throw ScriptGiveUpSignal();
    switch (variable->Type) {
    case STYPE_SINGLE: *(float*)address = (float)strtod(text, nullptr); break;
    case STYPE_DOUBLE: *(double*)address = strtod(text, nullptr); break;
    // Reading stops at the first character that is no digit: "3.9" gives 3 and "1e3" gives 1,
    // where a single would get 1000. Text with no leading number gives 0.
    case STYPE_INTEGER: *(int32_t*)address = ScriptTruncToInt((double)strtoll(text, nullptr, 10)); break;
    case STYPE_STRING: SetScriptString((ScriptString*)address, text); break;
    default: ScriptFail(SERR_TYPE);
    }
}

// Cuts one item into out, which needs SCRIPT_TEXT_SIZE bytes; characters past 255 are passed over
// but not stored. A quoted item may hold blanks and commas, and the separators after it are
// skipped too. An unquoted one ends at a blank, comma or line end, where the position stays for
// FindNextDataItem to skip: New York without quotes is two items.
int ReadDataItem(const char* text, char* out, int32_t* position)
{
    int32_t n = 0;
    int32_t& p = *position;
    if (text[p] == '"') {
        for (p++; text[p] && text[p] != '"'; p++)
            if (n < SCRIPT_LINE_CHARS) out[n++] = text[p];
        if (text[p] == '"') p++;
        out[n] = 0;
        SkipSeparators(text, position);
        return -1;
    }
    // The test for the end of text must come first, because strchr also finds the terminator of
    // its own list.
    for (; text[p] && !strchr(" \t,\n\r", text[p]); p++) {
        // A quote is accepted as the first character of an item but not inside an unquoted one:
        // AB"C is a syntax error.
        if (text[p] == '"') {
            out[n] = 0;
            ScriptFail(SERR_SYNTAX);
        }
        if (n < SCRIPT_LINE_CHARS) out[n++] = text[p];
    }
    out[n] = 0;
    return -1;
}

// Reads the name at the position and leaves subscripts, if there are some, to TargetSubscripts.
// Does not return null.
static ScriptValue* TargetVariable(const char* text, int32_t* position)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableWord(text, name, position);
    ScriptValue* v = FindOrCreateVariable(name);
    if (!v) throw ScriptGiveUpSignal();
    return v;
}

// Subscripts after a target name become the variable's current element.
static void TargetSubscripts(const char* text, int32_t* position, ScriptValue* v)
{
    // Without a parenthesis the variable's subscripts stay as they are, and the assignment goes to
    // its current element.
    if (text[*position] != '(') return;
    int32_t count = 0, *values = nullptr;
    ParseSubscripts(text, position, &count, &values);
    // The counts must agree before the copy, since Subscripts has room for just DimensionCount
    // entries.
    if (count != v->DimensionCount) ScriptFail(SERR_RANGE);
    // The values lie in an array that all subscript parsing shares, so they are copied before
    // another expression can overwrite them.
    memcpy(v->Subscripts, values, sizeof(int32_t) * (size_t)count);
}

// DATA items (the whole rest of the line)
ScriptLine* DataStatement(ScriptLine* line)
{
    // Running a DATA line passes over its items; they are read through the DATA pointer alone.
    line->Position = (int32_t)strlen(line->Text);
    return ScriptSuccessor(line);
}

// Moves the DATA pointer on to the next item; "Out of data" when no DATA statement has one.
static void FindNextDataItem(void)
{
    ScriptDataPointerRecord& d = ScriptDataPointer;
    SkipSeparators(d.Line->Text, &d.Column);
    // The search is needed when the current line is used up, or when the pointer stands on a line
    // that is not DATA, as after RESTORE without a number.
    if (d.Line->Text[d.Column] == 0 || PeekStatementHeader(d.Line, 0).StatementIndex != ScriptDataIndex) {
        // At most one pass over the whole program, then around once more. The pointer moves
        // only onto a DATA line with its column: a run that goes on after "Out of data" (under
        // ON ERROR) must not read the old column on another line.
        int32_t lines = 0;
        for (ScriptLine* l = ScriptStartLine.Next; l != &ScriptEndLine; l = l->Next) lines++;
        ScriptLine* line = d.Line;
        for (int32_t walked = 0;; walked++) {
            // Ends the search when the program has no DATA line. With 3 lines the limit is 8,
            // enough steps for two rounds of the 3 lines and the end line.
            if (walked > 2 * lines + 2) ScriptFail(SERR_DATA);
            // Past the end the search goes on at the first line, so the lists repeat: with DATA
            // 1,2 as the sole list, a third READ gets 1 again.
            line = line == &ScriptEndLine ? ScriptStartLine.Next : line->Next;
            if (line == &ScriptEndLine) continue;
            // Looks at the start of the line, so a DATA statement that follows a ':' is not found.
            ScriptHeaderCache h = PeekStatementHeader(line, 0);
            if (h.StatementIndex != ScriptDataIndex) continue;
            d.Line = line;
            d.Column = h.KeywordEnd;
            SkipSeparators(d.Line->Text, &d.Column);
            if (d.Line->Text[d.Column] != 0) break;
            ScriptFail(SERR_DATA);   // a DATA statement with no items left
        }
    }
    SkipBlanks(d.Line->Text, &d.Column);
    if (d.Line->Text[d.Column] == 0) ScriptFail(SERR_DATA);
}

// READ target [, target ...]
ScriptLine* ReadStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    for (;;) {
        while (IsScriptBlank(text[p]) || text[p] == ',') p++;
        if (IsStatementEnd(text[p])) break;
        ScriptValue* v = TargetVariable(text, &p);
        // The item is taken before the subscripts are evaluated, so a subscript error still uses
        // it up. Each target is assigned before the next is parsed: READ I, A(I) with the items 2
        // and 7 stores 7 in A(2).
        FindNextDataItem();
        char item[SCRIPT_TEXT_SIZE];
        ReadDataItem(ScriptDataPointer.Line->Text, item, &ScriptDataPointer.Column);
        TargetSubscripts(text, &p, v);
        AssignTextToVariable(item, v);
        while (IsScriptBlank(text[p]) || text[p] == ';') p++;
    }
    return ScriptSuccessor(line);
}

// RESTORE [n]
ScriptLine* RestoreStatement(ScriptLine* line)
{
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(line->Text, &line->Position, word);
    if (!IsAllDigits(word)) {
        // From the start line the next READ searches forward and finds the first DATA line of the
        // program.
        ScriptDataPointer.Line = &ScriptStartLine;
        ScriptDataPointer.Column = 0;
        return ScriptSuccessor(line);
    }
    int32_t number = WordToLineNumber(word);
    ScriptLine* target = nullptr;
    for (ScriptLine* l = ScriptStartLine.Next; l != &ScriptEndLine; l = l->Next)
        if (l->Number == number) target = l;
    if (!target) ScriptFailLine(SERR_LINE_NOT_FOUND, number);
    ScriptHeaderCache h = PeekStatementHeader(target, 0);
    // The named line must itself be a DATA line; there is no search onward from it.
    if (h.StatementIndex != ScriptDataIndex) ScriptFail(SERR_SYNTAX);
    ScriptDataPointer.Line = target;
    ScriptDataPointer.Column = h.KeywordEnd;
    return ScriptSuccessor(line);
}

// ---- Console input ----

// One line of the standard input; an empty input gives an empty line.
static void ReadStandardLine(char* out)
{
    out[0] = 0;
    if (ScriptSeam.ReadInputLine(out, SCRIPT_LINE_CHARS)) out[0] = 0;
    CutAtLineEnd(out);
    // The Enter that ended the input has moved the console to a new line.
    ScriptConsole.Column = 1;
}

// Shares the typed line out among the targets, split at commas; quotes have no meaning here. For
// three targets, "1,2" leaves the third unchanged, while "1,2," gives it an empty field, which is
// 0 for a number. Fields beyond the last target are ignored.
static void AssignInputLine(ScriptLine* line, const char* input)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    int32_t q = 0;
    for (;;) {
        ScriptValue* v = TargetVariable(text, &p);
        TargetSubscripts(text, &p, v);
        char field[SCRIPT_TEXT_SIZE];
        int32_t n = 0;
        for (; input[q] && input[q] != ','; q++)
            if (n < SCRIPT_LINE_CHARS) field[n++] = input[q];
        field[n] = 0;
        AssignTextToVariable(field, v);
        SkipBlanks(text, &p);
        if (IsStatementEnd(text[p])) return;
        if (text[p] == ',') p++;
        SkipBlanks(input, &q);
        if (input[q] == 0) return;
        if (input[q] == ',') q++;
    }
}

// ---- File input ----

static int InputFileChar(ScriptFileSlot* slot, int raw)
{
    if (slot->PushedBack >= 0) {
        int c = slot->PushedBack;
        slot->PushedBack = -1;
        return c;
    }
    int c = fgetc(slot->File);
    if (c == EOF) {
        if (slot->EndSeen) ScriptFail(SERR_DATA);
        slot->EndSeen = 1;
        return ',';
    }
    if (!raw && (c == '\n' || c == '\r' || c == ' ' || c == ',')) return ',';
    return c;
}

// Takes the commas after a quoted string and pushes back the character that follows, so for
// "a","b" the next read starts at the second opening quote. Raw reading keeps a line end from
// passing as a comma.
static void SkipInputCommas(ScriptFileSlot* slot)
{
    int c;
    while ((c = InputFileChar(slot, 1)) == ',') {
    }
    slot->PushedBack = c;
}

// Only blanks and line ends left: there is no value to read.
static void SkipInputBlanks(ScriptFileSlot* slot)
{
    for (;;) {
        // Reads the file directly, because InputFileChar would turn the end of the file into a ','
        // and hide that no value is left.
        int c = slot->PushedBack >= 0 ? slot->PushedBack : fgetc(slot->File);
        slot->PushedBack = -1;
        if (c == EOF) ScriptFail(SERR_DATA);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            slot->PushedBack = c;
            return;
        }
    }
}

// Reads one value per target. Strings must stand in quotes and are read raw, so commas and line
// ends inside belong to them. Numbers end at a blank, comma or line end: "12 5" and "12,5" both
// give 12 and 5.
static void InputFromFile(ScriptLine* line, ScriptFileSlot* slot)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    for (;;) {
        ScriptValue* v = TargetVariable(text, &p);
        TargetSubscripts(text, &p, v);
        SkipInputBlanks(slot);
        char value[SCRIPT_TEXT_SIZE];
        int32_t n = 0;
        if (v->Type == STYPE_STRING) {
            if (InputFileChar(slot, 1) != '"') ScriptFail(SERR_TYPE);
            // When the closing quote is missing, the loop runs to the end of the file and stops
            // with "Out of data".
            for (int c; (c = InputFileChar(slot, 1)) != '"';)
                if (n < SCRIPT_LINE_CHARS) value[n++] = (char)c;
            value[n] = 0;
            SkipInputCommas(slot);
        } else {
            for (int c; (c = InputFileChar(slot, 0)) != ',';)
                if (n < SCRIPT_LINE_CHARS) value[n++] = (char)c;
            value[n] = 0;
        }
        AssignTextToVariable(value, v);
        SkipBlanks(text, &p);
        if (text[p] != ',') return;
        p++;
    }
}

// Writes a prompt item of INPUT or LINE INPUT; the position stands on a double quote.
static void ReadPrompt(const char* text, int32_t* position, char* prompt)
{
    int32_t p = *position + 1;
    int32_t n = 0;
    for (; text[p] && text[p] != '"'; p++)
        if (n < SCRIPT_LINE_CHARS) prompt[n++] = text[p];
    prompt[n] = 0;
    if (text[p] == '"') p++;
    *position = p;
}

// INPUT [;] [prompt {; | ,}] target [, target ...]   /   INPUT #n, target [, target ...]
ScriptLine* InputStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    if (text[p] == '#') {
        int32_t slot = ReadSlotPrefix(line, SFILE_INPUT, SFILE_INPUT);
        InputFromFile(line, &ScriptFileTable[slot]);
        return ScriptSuccessor(line);
    }
    // The question mark is left out when a comma stands before or after the prompt: INPUT "Age"; A
    // shows "Age? ", INPUT "Age", A shows "Age".
    int question = 1;
    if (text[p] == ';') {
        p++;
        SkipBlanks(text, &p);
    } else if (text[p] == ',') {
        p++;
        question = 0;
        SkipBlanks(text, &p);
    }
    if (text[p] == '"') {
        char prompt[SCRIPT_TEXT_SIZE];
        ReadPrompt(text, &p, prompt);
        SkipBlanks(text, &p);
        // Must be tested before SkipSeparators moves past the comma.
        if (text[p] == ',') question = 0;
        SkipSeparators(text, &p);
        PutString(SCRIPT_STDOUT, prompt);
    }
    if (question) PutString(SCRIPT_STDOUT, "? ");
    char input[SCRIPT_TEXT_SIZE];
    ReadStandardLine(input);
    AssignInputLine(line, input);
    return ScriptSuccessor(line);
}

// LINE INPUT [;] [#n,] [prompt;] target$
ScriptLine* LineInputStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, &p, word);
    UpperCaseInPlace(word);
    if (strcmp(word, "INPUT") != 0) ScriptFail(SERR_SYNTAX);
    SkipBlanks(text, &p);
    if (text[p] == ';') p++;
    SkipBlanks(text, &p);
    ScriptFileSlot* slot = nullptr;
    if (text[p] == '#') {
        p++;
        ScanWord(text, &p, word);
        int32_t n = WordToLineNumber(word);
        // The slot table may not exist yet, so it is tested before the slot is looked at.
        if (n < 0 || n >= SCRIPT_FILE_SLOTS || !ScriptFileTable || !ScriptFileTable[n].File) ScriptFail(SERR_DEV);
        slot = &ScriptFileTable[n];
    }
    SkipBlanks(text, &p);
    if (text[p] == ',') p++;
    SkipBlanks(text, &p);
    if (text[p] == '"') {
        char prompt[SCRIPT_TEXT_SIZE];
        ReadPrompt(text, &p, prompt);
        PutString(SCRIPT_STDOUT, prompt);
        SkipSeparators(text, &p);
    }
    ScanWord(text, &p, word);
    ScriptValue* v = FindOrCreateVariable(word);
    if (!v) throw ScriptGiveUpSignal();
    if (v->Type != STYPE_STRING) ScriptFail(SERR_SYNTAX);
    char input[SCRIPT_TEXT_SIZE];
    if (slot) {
        int32_t n = 0;
        // A character that INPUT # read ahead belongs to the front of this line; a comma was just
        // a separator and is dropped.
        if (slot->PushedBack >= 0 && slot->PushedBack != ',') input[n++] = (char)slot->PushedBack;
        slot->PushedBack = -1;
        // Takes at most 254 characters; the rest of a longer line stays in the file for the next
        // read.
        if (!fgets(input + n, SCRIPT_LINE_CHARS - n, slot->File) && n == 0) ScriptFail(SERR_DATA);
        CutAtLineEnd(input);
    } else {
        ReadStandardLine(input);
    }
    ScriptString* target = (ScriptString*)ElementAddress(v, v->Subscripts);
    if (!target) throw ScriptGiveUpSignal();
    SetScriptString(target, input);
    return ScriptSuccessor(line);
}
