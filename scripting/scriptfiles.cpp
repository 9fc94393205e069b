// Script files: 16 numbered slots for sequential text files and random-access files of
// fixed-length records, whose bytes FIELD maps onto string variables. Every slot still open
// when the run ends is closed, and no string is left pointing into a freed record buffer.
#include <cstdlib>
#include <cstring>

#include "core/labelalloc.h"
#include "scripting/functions.h"
#include "scripting/script.h"
#include "scripting/statements.h"

// Longest record length OpenSlot accepts for a random file; the buffer for it is allocated one
// byte larger.
enum { RECORD_LENGTH_MAX = 32767 };

// Turns a null result from the evaluator into a throw, so callers can use the element without a
// check. The position moves on past the expression, which lets statements parse from left to
// right.
static ScriptExprElement* EvaluateOrGiveUp(const char* text, int32_t* position)
{
    ScriptExprElement* e = EvaluateExpression(text, 0, position);
    if (!e) throw ScriptGiveUpSignal();
    return e;
}

static int IsStringElement(const ScriptExprElement* e)
{
    return e->Kind == SKIND_STRING || (e->Kind == SKIND_VARIABLE && e->Type == STYPE_STRING);
}

// Tests the type as well as the kind, so a number or variable of another numeric type is refused
// here instead of being converted.
static int IsIntegerElement(const ScriptExprElement* e)
{
    return (e->Kind == SKIND_NUMBER || e->Kind == SKIND_VARIABLE) && e->Type == STYPE_INTEGER;
}

// Strings and an empty expression are turned away before ElementAsInt sees them, so a missing
// number, as in a trailing comma with nothing after it, ends as a syntax error.
static int32_t NumberOrSyntax(ScriptExprElement* e)
{
    if (IsStringElement(e) || e->Kind == SKIND_EMPTY) ScriptFail(SERR_SYNTAX);
    return ElementAsInt(e);
}

// Strings mapped into a buffer that is about to go keep a copy of their characters.
static void DetachFieldStrings(const uint8_t* buffer, int32_t size)
{
    for (ScriptValue* v = ScriptVariableList->Next; v && v->Next; v = v->Next) {
        if (v->Type != STYPE_STRING || !v->Data) continue;
        ScriptString* strings = (ScriptString*)v->Data;
        // An array has one ScriptString per element and each can be mapped on its own, so the
        // whole element range is checked.
        for (uint32_t i = 0; i < v->ElementCount; i++) {
            ScriptString* s = &strings[i];
            if (!s->Borrowed || !s->Text || (uint8_t*)s->Text < buffer || (uint8_t*)s->Text > buffer + size) continue;
            char copy[SCRIPT_TEXT_SIZE];
            int32_t length = s->Length;
            // Clips the copy at the end of the buffer, so a mapping that claims more bytes than
            // remain does not read beyond the allocation.
            if ((uint8_t*)s->Text + length > buffer + size) length = (int32_t)(buffer + size - (uint8_t*)s->Text);
            memcpy(copy, s->Text, (size_t)length);
            // The string is emptied before the copy is stored, so SetScriptStringBytes starts from
            // a string that no longer refers to the record buffer. The characters are already held
            // in the local copy by then.
            s->Text = nullptr;
            s->Borrowed = 0;
            s->Length = 0;
            SetScriptStringBytes(s, copy, length);
        }
    }
}

// Detaching must come before LabelFree, because it still reads the mapped characters out of the
// buffer. BufferSize is the amount charged to script storage when the buffer was made, so the same
// amount is given back. A slot without a buffer is left alone, which makes repeated calls
// harmless.
static void FreeRecordBuffer(ScriptFileSlot* slot)
{
    if (!slot->RecordBuffer) return;
    DetachFieldStrings(slot->RecordBuffer, slot->BufferSize);
    LabelFree(slot->RecordBuffer);
    ScriptStorageGive(slot->BufferSize);
    slot->RecordBuffer = nullptr;
    slot->BufferSize = 0;
}

// Closes the files and also frees record buffers that CLOSE left behind, so slots already closed
// are visited too. It returns at once when the slot table does not exist.
void CloseAllScriptFiles(void)
{
    if (!ScriptFileTable) return;
    for (int i = 0; i < SCRIPT_FILE_SLOTS; i++) {
        ScriptFileSlot* slot = &ScriptFileTable[i];
        if (slot->File) fclose(slot->File);
        slot->File = nullptr;
        if (slot->Mode > 0) slot->Mode = SFILE_CLOSED;
        FreeRecordBuffer(slot);
    }
}

// Fills RecordLength bytes with spaces, leaving out the extra byte at the end of the buffer. Mode,
// RecordLength and RecordBuffer must be set first, which is why OpenSlot calls it last.
static void BlankRecordBuffer(ScriptFileSlot* slot)
{
    if (slot->Mode != SFILE_RANDOM || !slot->RecordBuffer) ScriptFail(SERR_DEV);
    memset(slot->RecordBuffer, ' ', (size_t)slot->RecordLength);
}

// A slot number read as a word ("#1", "1"), evaluated.
static int32_t ReadSlotWord(const char* text, int32_t* position)
{
    SkipBlanks(text, position);
    if (text[*position] == '#') (*position)++;
    char word[SCRIPT_TEXT_SIZE];
    ScanWord(text, position, word);
    // Evaluates the scanned word by itself, so the expression cannot run on into the comma, LEN
    // clause or other text that follows the slot number.
    ScriptExprElement* e = EvaluateSlice(word, (int32_t)strlen(word), 0);
    if (!e) throw ScriptGiveUpSignal();
    return NumberOrSyntax(e);
}

// Checks its arguments, opens the file and obtains the buffer before it changes the slot. A
// failure in any of those steps therefore leaves the slot's earlier state, including an old record
// buffer and the strings mapped into it, as it was.
static void OpenSlot(int32_t n, int32_t mode, const char* name, int32_t recordLength)
{
    if (n < 0 || n >= SCRIPT_FILE_SLOTS) ScriptFail(SERR_DEV_NUMBER);
    ScriptFileSlot* slot = &ScriptFileTable[n];
    if (slot->Mode >= SFILE_OUTPUT && slot->Mode <= SFILE_RANDOM) ScriptFail(SERR_DEV_NUMBER);
    // Guards the strcpy into FileName further down; a name that just fills the array has no room
    // for its terminator and is refused.
    if (strlen(name) >= sizeof slot->FileName) ScriptFail(SERR_DEV);
    // A length of -1 stands for none given and passes, so a random file can be opened without a
    // record buffer; RecordSlot later refuses GET, PUT and FIELD on it. 0, -2 and 32768 are range
    // errors.
    if (mode == SFILE_RANDOM && (recordLength == 0 || recordLength < -1 || recordLength > RECORD_LENGTH_MAX))
        ScriptFail(SERR_RANGE);
    FILE* file = nullptr;
    switch (mode) {
    case SFILE_OUTPUT: file = ScriptSeam.Open(name, "w"); break;
    case SFILE_INPUT: file = ScriptSeam.Open(name, "r"); break;
    case SFILE_APPEND: file = ScriptSeam.Open(name, "a"); break;
    default:
        // Mode "r+" keeps existing records but needs an existing file. When that open fails, the
        // file is created empty with "w", closed, and opened again for reading and writing.
        file = ScriptSeam.Open(name, "r+");
        if (!file) {
            FILE* created = ScriptSeam.Open(name, "w");
            if (created) {
                fclose(created);
                file = ScriptSeam.Open(name, "r+");
            }
        }
        break;
    }
    if (!file) ScriptFail(SERR_DEV);
    uint8_t* buffer = nullptr;
    if (mode == SFILE_RANDOM && recordLength > 0) {
        buffer = (uint8_t*)LabelAlloc(1, recordLength + 1, "record buffer");
        // ScriptStorageTake reports failure with a nonzero result. It is not reached when the
        // allocation failed, so no storage is charged without a buffer to match it.
        if (!buffer || ScriptStorageTake(recordLength + 1)) {
            if (buffer) LabelFree(buffer);
            fclose(file);
            ScriptFail(SERR_MEMORY);
        }
    }
    // A reopened slot gets a buffer of its own record length.
    FreeRecordBuffer(slot);
    slot->Mode = mode;
    slot->File = file;
    // A length given for a sequential file is dropped here.
    slot->RecordLength = mode == SFILE_RANDOM ? recordLength : -1;
    slot->NextRecord = 1;
    slot->Transferred = 0;
    slot->Column = 1;
    slot->PushedBack = -1;
    slot->EndSeen = 0;
    strcpy(slot->FileName, name);
    if (buffer) {
        slot->RecordBuffer = buffer;
        slot->BufferSize = recordLength + 1;
        BlankRecordBuffer(slot);
    }
}

// The position of the next blank-delimited word (upper case given) outside quotes, before the
// end of the statement; -1 when none.
static int32_t FindWord(const char* text, int32_t from, const char* word)
{
    size_t length = strlen(word);
    int quoted = 0;
    for (int32_t i = from; text[i] && !(text[i] == ':' && !quoted); i++) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted || (i > from && !IsScriptBlank(text[i - 1]))) continue;
        size_t k = 0;
        while (k < length && (text[i + k] & ~0x20) == word[k]) k++;
        if (k == length && (IsScriptBlank(text[i + k]) || text[i + k] == 0)) return i;
    }
    return -1;
}

static int32_t FindAsWord(const char* text, int32_t from)
{
    return FindWord(text, from, "AS");
}

// The next word, upper-cased, without moving when keep is set.
static void PeekWord(const char* text, int32_t* position, char* word, int keep)
{
    int32_t p = *position;
    ScanWord(text, &p, word);
    UpperCaseInPlace(word);
    if (!keep) *position = p;
}

// OPEN mode$, [#]n, name$ [, length]   /   OPEN name$ [FOR INPUT|OUTPUT|APPEND] AS [#]n [LEN = length]
ScriptLine* OpenStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    // The long form names its file before FOR or AS; the short form's mode ends at a comma.
    int32_t keyword = FindWord(text, p, "FOR");
    if (keyword < 0) keyword = FindAsWord(text, p);
    const char* comma = strchr(text + p, ',');
    ScriptExprElement* first = nullptr;
    // A comma ahead of the keyword rules out slicing at it, and the expression is then evaluated
    // up to its own end. A name such as "a,b" AS 1 also goes that way, and still ends up as the
    // short form, because the choice between the forms is made afterwards by looking for a comma
    // behind the first expression.
    if (keyword >= 0 && (!comma || comma > text + keyword)) {
        first = EvaluateSlice(text + p, keyword - p, 0);
        if (!first) throw ScriptGiveUpSignal();
        p = keyword;
    } else {
        first = EvaluateOrGiveUp(text, &p);
    }
    char firstText[SCRIPT_TEXT_SIZE];
    ScriptString* s = ElementAsString(first);
    if (!s) throw ScriptGiveUpSignal();
    ScriptStringToText(firstText, s);
    SkipBlanks(text, &p);
    char name[SCRIPT_TEXT_SIZE];
    // A length of -1 means that the statement gave none.
    int32_t mode, n, length = -1;
    if (text[p] == ',') {
        p++;
        // Just the first letter of the mode counts, in either case. An empty mode string gives the
        // terminator here and so a syntax error.
        switch (firstText[0]) {
        case 'I': case 'i': mode = SFILE_INPUT; break;
        case 'O': case 'o': mode = SFILE_OUTPUT; break;
        case 'R': case 'r': mode = SFILE_RANDOM; break;
        default: ScriptFail(SERR_SYNTAX);
        }
        n = ReadSlotWord(text, &p);
        if (text[p]) p++;   // the separating comma
        ScriptExprElement* e = EvaluateOrGiveUp(text, &p);
        s = ElementAsString(e);
        if (!s) throw ScriptGiveUpSignal();
        ScriptStringToText(name, s);
        SkipBlanks(text, &p);
        if (text[p] == ',') {
            p++;
            length = NumberOrSyntax(EvaluateOrGiveUp(text, &p));
        }
    } else {
        strcpy(name, firstText);
        char word[SCRIPT_TEXT_SIZE];
        PeekWord(text, &p, word, 0);
        // Without a FOR clause the file is random; a FOR clause replaces this with one of the
        // sequential modes.
        mode = SFILE_RANDOM;
        if (strcmp(word, "FOR") == 0) {
            PeekWord(text, &p, word, 0);
            if (strcmp(word, "INPUT") == 0) mode = SFILE_INPUT;
            else if (strcmp(word, "OUTPUT") == 0) mode = SFILE_OUTPUT;
            else if (strcmp(word, "APPEND") == 0) mode = SFILE_APPEND;
            else ScriptFail(SERR_SYNTAX);
            PeekWord(text, &p, word, 0);
        }
        if (strcmp(word, "AS") != 0) ScriptFail(SERR_SYNTAX);
        n = ReadSlotWord(text, &p);
        // Looks ahead without moving, because LEN is optional and any other text must stay in
        // place for whatever runs next.
        PeekWord(text, &p, word, 1);
        // Compares three letters, so the test holds whether or not the scanned word also took in
        // the equals sign and the number. Parsing then resumes right after the equals sign, not
        // after the word.
        if (strncmp(word, "LEN", 3) == 0) {
            const char* equals = strchr(text + p, '=');
            if (!equals) ScriptFail(SERR_SYNTAX);
            p = (int32_t)(equals - text) + 1;
            length = NumberOrSyntax(EvaluateOrGiveUp(text, &p));
        }
    }
    OpenSlot(n, mode, name, length);
    return ScriptSuccessor(line);
}

// CLOSE [#]n [, [#]n ...]
ScriptLine* CloseStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    for (;;) {
        SkipBlanks(text, &p);
        if (text[p] == '#') p++;
        int32_t n = NumberOrSyntax(EvaluateOrGiveUp(text, &p));
        if (n < 0 || n >= SCRIPT_FILE_SLOTS || ScriptFileTable[n].Mode <= SFILE_CLOSED) ScriptFail(SERR_DEV_NUMBER);
        ScriptFileSlot* slot = &ScriptFileTable[n];
        // The result is kept and reported after the slot has been cleared, since the stream is
        // gone even when fclose fails and must not be closed a second time.
        int failed = fclose(slot->File) != 0;
        slot->File = nullptr;
        slot->Mode = SFILE_CLOSED;
        if (failed) ScriptFail(SERR_DEV);
        SkipBlanks(text, &p);
        if (text[p] != ',') break;
        p++;
    }
    return ScriptSuccessor(line);
}

// The slot of GET, PUT and FIELD: an integer-typed number naming an open slot.
static ScriptFileSlot* RecordSlot(ScriptLine* line)
{
    const char* text = line->Text;
    SkipBlanks(text, &line->Position);
    if (text[line->Position] == '#') line->Position++;
    ScriptExprElement* e = EvaluateOrGiveUp(text, &line->Position);
    if (!IsIntegerElement(e)) ScriptFail(SERR_SYNTAX);
    int32_t n = ElementAsInt(e);
    if (n < 0 || n >= SCRIPT_FILE_SLOTS || ScriptFileTable[n].Mode <= SFILE_CLOSED || !ScriptFileTable[n].File)
        ScriptFail(SERR_DEV_NUMBER);
    ScriptFileSlot* slot = &ScriptFileTable[n];
    // records need a random file opened with a record length
    if (slot->Mode != SFILE_RANDOM || slot->RecordLength < 1 || !slot->RecordBuffer) ScriptFail(SERR_DEV);
    return slot;
}

// Moves the file to the start of the given record, or of NextRecord when none is given. Records
// count from 1: record 3 of length 128 starts at (3 - 1) * 128 = 256, and record 0 gives -128 and
// fails. NextRecord is left for the caller to advance once its transfer is done.
static int32_t PositionRecord(ScriptLine* line, ScriptFileSlot* slot)
{
    const char* text = line->Text;
    int32_t record = slot->NextRecord;
    SkipBlanks(text, &line->Position);
    if (text[line->Position] == ',') {
        line->Position++;
        record = NumberOrSyntax(EvaluateOrGiveUp(text, &line->Position));
    }
    // Worked out in 64 bits so that a large record number cannot wrap; the limit below keeps the
    // offset within a 32-bit long. The seek is also what the C library requires between reading
    // and writing on one update stream, as when PUT follows GET.
    int64_t offset = ((int64_t)record - 1) * slot->RecordLength;
    if (offset < 0 || offset > 0x7FFFFFFF || fseek(slot->File, (long)offset, SEEK_SET) != 0) ScriptFail(SERR_DEV);
    return record;
}

// GET [#]n [, record]
ScriptLine* GetStatement(ScriptLine* line)
{
    ScriptFileSlot* slot = RecordSlot(line);
    int32_t record = PositionRecord(line, slot);
    for (int32_t i = 0; i < slot->RecordLength; i++) {
        int c = fgetc(slot->File);
        // Bytes past the end of the file are stored as 255, and no error is raised. Strings mapped
        // by FIELD show the new contents at once, because they point into this buffer.
        slot->RecordBuffer[i] = c == EOF ? 255 : (uint8_t)c;
        slot->Transferred++;
    }
    slot->NextRecord = record + 1;
    return ScriptSuccessor(line);
}

// PUT [#]n [, record]
ScriptLine* PutStatement(ScriptLine* line)
{
    ScriptFileSlot* slot = RecordSlot(line);
    int32_t record = PositionRecord(line, slot);
    size_t written = fwrite(slot->RecordBuffer, 1, (size_t)slot->RecordLength, slot->File);
    slot->Transferred += (int32_t)written;
    // Hands the record on from the stream's buffer before the count is checked, so the file has
    // what was written even if the statement then fails.
    fflush(slot->File);
    if (written != (size_t)slot->RecordLength) ScriptFail(SERR_DEV);
    // After a full write the buffer goes back to spaces, and mapped strings with it, so the fields
    // must be filled again before the next PUT. A short write fails above and leaves both the
    // buffer and NextRecord unchanged.
    BlankRecordBuffer(slot);
    slot->NextRecord = record + 1;
    return ScriptSuccessor(line);
}

// FIELD [#]n, width AS v$ [, width AS v$ ...]
ScriptLine* FieldStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    ScriptFileSlot* slot = RecordSlot(line);
    // Each FIELD statement starts again at the first byte. With 20 AS N$, 10 AS A$ the strings
    // cover bytes 0 to 19 and 20 to 29; a second FIELD on the same slot lays other strings over
    // the same bytes, and the earlier mappings stay.
    int32_t offset = 0;
    for (;;) {
        SkipBlanks(text, &p);
        // Takes the comma after the slot number on the first pass and the comma between pairs on
        // later ones.
        if (text[p] == ',') p++;
        int32_t as = FindAsWord(text, p);
        if (as < 0) ScriptFail(SERR_SYNTAX);
        ScriptExprElement* e = EvaluateSlice(text + p, as - p, 0);
        if (!e) throw ScriptGiveUpSignal();
        if (!IsIntegerElement(e)) ScriptFail(SERR_SYNTAX);
        int32_t width = ElementAsInt(e);
        p = as + 2;
        SkipBlanks(text, &p);
        char name[SCRIPT_TEXT_SIZE];
        ReadVariableName(text + p, name, sizeof name);
        p += (int32_t)strlen(name);
        ScriptValue* v = name[0] ? FindOrCreateVariable(name) : nullptr;
        if (!v || v->Type != STYPE_STRING) ScriptFail(SERR_SYNTAX);
        if (width < 0) ScriptFail(SERR_RANGE);
        // The widths together may fill the record exactly but not exceed it. Pairs handled before
        // a failing one stay mapped.
        if ((int64_t)offset + width > slot->RecordLength) ScriptFail(SERR_OVERFLOW);
        ScriptString* s = (ScriptString*)ElementAddress(v, v->Subscripts);
        if (!s) throw ScriptGiveUpSignal();
        ReleaseScriptString(s);    // a text that is itself mapped is only let go
        s->Text = (char*)slot->RecordBuffer + offset;
        s->Length = (uint8_t)(width & 0xFF);
        // Marks the text as belonging to the record buffer. DetachFieldStrings looks for this
        // mark, so without it the string would keep pointing at the buffer after it is freed.
        s->Borrowed = -1;
        offset += width;
        SkipBlanks(text, &p);
        if (text[p] != ',') break;
    }
    return ScriptSuccessor(line);
}

// LSET v$ = text  /  RSET v$ = text
static ScriptLine* SetFieldString(ScriptLine* line, int right)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    SkipBlanks(text, &p);
    char name[SCRIPT_TEXT_SIZE];
    ReadVariableName(text + p, name, sizeof name);
    p += (int32_t)strlen(name);
    ScriptValue* v = name[0] ? FindOrCreateVariable(name) : nullptr;
    if (!v || v->Type != STYPE_STRING) ScriptFail(SERR_SYNTAX);
    if (text[p] == '(') {
        int32_t count = 0, *values = nullptr;
        ParseSubscripts(text, &p, &count, &values);
        // The count is checked before the copy, so exactly as many subscripts are stored as the
        // variable has dimensions.
        if (count != v->DimensionCount) ScriptFail(SERR_RANGE);
        memcpy(v->Subscripts, values, sizeof(int32_t) * (size_t)count);
    }
    SkipBlanks(text, &p);
    if (text[p] != '=') ScriptFail(SERR_SYNTAX);
    p++;
    ScriptExprElement* e = EvaluateOrGiveUp(text, &p);
    ScriptString* source = ElementAsString(e);
    if (!source) throw ScriptGiveUpSignal();
    ScriptString* target = (ScriptString*)ElementAddress(v, v->Subscripts);
    if (!target) throw ScriptGiveUpSignal();
    // A string with no text has no characters to overwrite, so the statement does nothing.
    if (!target->Text) return ScriptSuccessor(line);
    uint8_t length = target->Length, sourceLength = source->Length;
    // For RSET a 3-character source in a 10-character target starts at 7 and fills 7 to 9. A
    // source as long as the target or longer starts at 0 and loses its tail, for RSET as well as
    // LSET. Positions the source does not cover keep their old characters.
    int32_t start = right && sourceLength < length ? length - sourceLength : 0;
    char copy[SCRIPT_TEXT_SIZE];
    // Source and target may share bytes, for instance when two fields overlap in one record
    // buffer, so the source is copied out before anything is written.
    memcpy(copy, source->Text, sourceLength);
    for (int32_t i = 0; i < sourceLength && start + i < length; i++) target->Text[start + i] = copy[i];
    return ScriptSuccessor(line);
}

ScriptLine* LsetStatement(ScriptLine* line) { return SetFieldString(line, 0); }
ScriptLine* RsetStatement(ScriptLine* line) { return SetFieldString(line, 1); }

// Refuses numbers with an error of its own kind before any conversion to text is tried.
static void ReadFileNameArgument(ScriptExprElement* e, char* out)
{
    if (!IsStringElement(e)) ScriptFail(SERR_NOT_STRING);
    ScriptStringToText(out, ElementAsString(e));
}

// KILL name$
ScriptLine* KillStatement(ScriptLine* line)
{
    char name[SCRIPT_TEXT_SIZE];
    ReadFileNameArgument(EvaluateOrGiveUp(line->Text, &line->Position), name);
    if (ScriptSeam.Remove(name)) ScriptFail(SERR_OS);
    return ScriptSuccessor(line);
}

// NAME old$ AS new$
ScriptLine* NameStatement(ScriptLine* line)
{
    const char* text = line->Text;
    int32_t& p = line->Position;
    int32_t as = FindAsWord(text, p);
    if (as < 0) ScriptFail(SERR_SYNTAX);
    char from[SCRIPT_TEXT_SIZE], to[SCRIPT_TEXT_SIZE];
    // The old name is evaluated from the slice before AS, and parsing resumes two characters on,
    // behind the keyword. An AS inside a quoted file name is not taken for the keyword.
    ScriptExprElement* e = EvaluateSlice(text + p, as - p, 0);
    if (!e) throw ScriptGiveUpSignal();
    ReadFileNameArgument(e, from);
    p = as + 2;
    ReadFileNameArgument(EvaluateOrGiveUp(text, &p), to);
    if (ScriptSeam.Rename(from, to)) ScriptFail(SERR_OS);
    return ScriptSuccessor(line);
}

// ---- LOC, LOF, EOF ----

// The slot of a one-argument file function; null after an error.
static ScriptFileSlot* FunctionSlot(int32_t count, ScriptValue* arguments)
{
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    int32_t n = VariableAsInt(&arguments[0]);
    if (n < 0 || n >= SCRIPT_FILE_SLOTS || !ScriptFileTable) {
        ScriptErrorNo(SERR_DEV_NUMBER);
        return nullptr;
    }
    return &ScriptFileTable[n];
}

ScriptValue* LocFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    ScriptFileSlot* slot = FunctionSlot(count, arguments);
    if (!slot) return nullptr;
    // Gives 0 until something has been transferred since OPEN, then the number of the record that
    // would come next: after GET #1, 3 the result is 4.
    return ScriptResultInt(&result, slot->Transferred == 0 ? 0 : slot->NextRecord);
}

ScriptValue* LofFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    ScriptFileSlot* slot = FunctionSlot(count, arguments);
    if (!slot) return nullptr;
    // Output still held by the stream would be missing from the size, which is looked up by file
    // name. CLOSE leaves FileName in place, so a closed slot still passes the name test below,
    // while an empty name is reported as an error.
    if (slot->File) fflush(slot->File);
    int64_t size = 0;
    if (!slot->FileName[0] || ScriptSeam.FileSize(slot->FileName, &size)) {
        ScriptErrorOpen(slot->FileName);
        return nullptr;
    }
    return ScriptResultSingle(&result, (double)size);
}

ScriptValue* EofFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    ScriptFileSlot* slot = FunctionSlot(count, arguments);
    if (!slot) return nullptr;
    if (slot->Mode <= SFILE_CLOSED || !slot->File) {
        ScriptErrorNo(SERR_DEV_NUMBER);
        // Reports the error and still returns a value, -1, the same as at the end of a file,
        // unlike the null returned for a bad slot number.
        return ScriptResultInt(&result, -1);
    }
    // A character read ahead by INPUT # is still to come.
    int atEnd = slot->PushedBack < 0 && (feof(slot->File) || slot->EndSeen);
    // feof turns true after a read has already failed, so with the last byte just consumed it
    // still says no. For input files one character is read to find out and put back if there was
    // one, which leaves the next read unaffected.
    if (!atEnd && slot->PushedBack < 0 && slot->Mode == SFILE_INPUT) {
        int c = fgetc(slot->File);
        if (c == EOF) atEnd = 1;
        else ungetc(c, slot->File);
    }
    return ScriptResultInt(&result, atEnd ? -1 : 0);
}
