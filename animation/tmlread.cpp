// Reading time-line and sheet files: lines of any length, words cut as GetWord cuts them but
// without a length limit, the cell lines, the operation and area detail blocks and the trend
// lines. The time line stores cells by level; the sheet by column. A file is read twice: the
// first pass stores nothing and refuses a file that does not read whole, so what the user had
// is replaced only by a whole file.
#include <cstdlib>
#include <cstring>

#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/tmlfile.h"
#include "animation/tmlnames.h"
#include "animation/trends.h"
#include "areas/selection.h"
#include "areas/areaobject.h"
#include "areas/wand.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "opframework/opregistry.h"
#include "services/log.h"
#include "display/displaysettings.h"
#include "services/filmstate.h"

int TmlReadHeader(TmlSource* source, const char* path)
{
    if (TmlOpen(source, path)) {
        ShowNumberedMessage2(71, 0, path);
        return 1;
    }
    const char* first = TmlNext(source);
    int rc = !first ? 14 : TmlKeyIs(first, "TIMELINE", 8) ? 0 : 17;
    if (rc) {
        TmlClose(source);
        ShowNumberedMessage2(rc, 0, path);
        return 1;
    }
    return 0;
}

// ---- Words ----

int TmlKeyIs(const char* text, const char* name, int32_t letters)
{
    return CompareNoCaseN(text, name, letters) == 0 && (int32_t)strnlen(text, (size_t)letters) == letters;
}

int32_t TmlNumber(const char* text)
{
    while (*text == ' ' || *text == '\t') text++;
    char* end;
    long long v = strtoll(text, &end, 10);
    if (end == text) return 0;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// The words of a line as GetWord cuts them, with no length limit; Quoted tells a word that
// stood in quotes.
struct TmlWords {
    char* Text;            // "tmlt": the words, each zero-terminated
    const char** Word;     // "tmlx"
    uint8_t* Quoted;       // "tmlq"
    int32_t Count;
    uint32_t Room;         // characters the buffers are made for (kept from line to line)
};

static int IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr(".-_:/\\<>=", c);
}

static void FreeWords(TmlWords* w)
{
    if (w->Text) MemFree(w->Text);
    if (w->Word) MemFree((void*)w->Word);
    if (w->Quoted) MemFree(w->Quoted);
    memset(w, 0, sizeof *w);
}

// Buffers for a line of length characters (a line has at most length / 2 + 1 words).
static int WordRoom(TmlWords* w, size_t length)
{
    if (length < w->Room) return 0;
    FreeWords(w);
    uint32_t room = length < 256 ? 256 : (uint32_t)length + 1;
    uint32_t most = room / 2 + 2;
    w->Text = (char*)MemAlloc(room + 1, "tmlt");
    w->Word = (const char**)MemAlloc(most * (uint32_t)sizeof(char*), "tmlx");
    w->Quoted = (uint8_t*)MemAlloc(most, "tmlq");
    if (w->Text && w->Word && w->Quoted) {
        w->Room = room;
        return 0;
    }
    FreeWords(w);
    return 1;
}

// 0, or 1 when memory ran out (no words then).
static int SplitWords(TmlWords* w, const char* line)
{
    w->Count = 0;
    if (WordRoom(w, strlen(line))) return 1;
    char* out = w->Text;
    int inWord = 0, quoted = 0;
    for (const char* p = line; *p; p++) {
        if (*p != '"' && !quoted && !IsWordChar(*p)) {
            if (inWord) *out++ = 0;
            inWord = 0;
            continue;
        }
        if (!inWord) {
            inWord = 1;
            w->Quoted[w->Count] = 0;
            w->Word[w->Count++] = out;
        }
        if (*p == '"') {
            quoted = !quoted;
            w->Quoted[w->Count - 1] = 1;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
    return 0;
}

static const char* Word(const TmlWords* w, int32_t n)
{
    return n >= 1 && n <= w->Count ? w->Word[n - 1] : "";
}

// The text after the first ':' or '=' of a word.
static const char* ValueOf(const char* word)
{
    const char* p = word;
    while (*p && *p != ':' && *p != '=') p++;
    return *p ? p + 1 : p;
}

// Up to `most` comma-separated numbers after the colon; returns how many were there.
static int32_t Numbers(const char* line, int32_t* out, int32_t most)
{
    const char* p = TmlAfterColon(line);
    int32_t n = 0;
    while (n < most && *p) {
        char* end;
        long long v = strtoll(p, &end, 10);
        if (end == p) break;
        out[n++] = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
        p = end;
        while (*p == ',' || *p == ' ' || *p == '\t') p++;
    }
    return n;
}

// The text after the closing quote of a quoted value (or the whole line without quotes).
static const char* AfterQuote(const char* line)
{
    const char* last = strrchr(line, '"');
    return last && strchr(line, '"') < last ? last + 1 : line;
}

// ---- The reader ----

struct TmlReader {
    TmlSource* Source;
    const TmlReadTarget* Target;
    int32_t Checking;            // the first pass: every line is looked at, nothing is stored
    int32_t Frames;              // the first pass: the frame count the file's cells must fit
    int32_t Level, Frame;        // of the last cell line, from 1
    int32_t Runs;                // sheet columns by runs (files without the sheet mark)
    char LastKeyword[8];
    int32_t LastLevel;
    int32_t SheetMarked;         // the file is a sheet's: cells go by their L
    int32_t CellLines;
    FileLineNote Bad;            // the first line not understood (first pass)
    FileLineNote Skipped;        // lines this reader does not know (second pass)
    TmlWords Words;
};

// A line of something this program does not know: skipped, and told once at the end.
static void Skip(TmlReader* r, const char* line)
{
    if (!r->Checking) FileLineNoteAdd(&r->Skipped, r->Source->Line, line);
}

static void Unknown(TmlReader* r, const char* kind, const char* name)
{
    if (r->Checking) return;
    LogPrintf("Time line file: unknown %s \"%s\" skipped\n", kind, name);
    Skip(r, r->Source->Buffer);
}

// The key of a detail line: the text after '-' and blanks.
static const char* DetailKey(const char* line)
{
    while (*line == ' ' || *line == '\t') line++;
    if (*line != '-') return nullptr;
    line++;
    while (*line == ' ' || *line == '\t') line++;
    return line;
}

// A file's number from 1 as an index from 0; numbers far outside the model become -1.
static int32_t IndexOf(int64_t number)
{
    return number >= 1 && number <= INT32_MAX ? (int32_t)(number - 1) : -1;
}

static void StoreCell(TmlReader* r, int32_t code, uintptr_t value)
{
    const TmlReadTarget* t = r->Target;
    if (r->Checking) {
        if (TrackCellIsRecord(value)) TimeLineFreeCellRecord(value);
        return;
    }
    if (!t->Sheet) {
        // A frame below 1 counts as 1.
        TimeLineSetCell(IndexOf(r->Level), r->Frame < 1 ? 0 : IndexOf(r->Frame), code, value);
        return;
    }
    int64_t column = (int64_t)t->OriginColumn + (r->SheetMarked ? (int64_t)r->Level - 1 : r->Runs);
    int64_t frame = (int64_t)t->OriginFrame + r->Frame - 1;
    if (r->Level < 1 || r->Frame < 1 || column < 0 || column >= SHEET_COLUMNS || frame > INT32_MAX) {
        SheetFreeCell(TrackCellIsRecord(value) ? (void*)value : nullptr);
        return;
    }
    SheetPutCell((int32_t)column, (int32_t)frame, code, value);
}

// Whether the model has a place for the cell of the line just read: a level of the time line
// or a column of the sheet, and a frame of the file's own count (a time line takes frame 0 as
// frame 1). A merge's origin is the user's choice, not the file's, and is not looked at.
static int CellFits(const TmlReader* r)
{
    if (r->Frame > r->Frames) return 0;
    if (!r->Target->Sheet) return r->Level >= 1 && r->Level <= TIMELINE_LEVEL_SLOTS;
    int64_t column = r->SheetMarked ? (int64_t)r->Level - 1 : r->Runs;
    return r->Frame >= 1 && column >= 0 && column < SHEET_COLUMNS;
}

// Level and frame of a cell line (words 2 and 3), the sheet's runs, and the marker of word 4
// (0 when it is none). The first pass notes a cell that has no place.
static uintptr_t CellPosition(TmlReader* r, const char* keyword)
{
    const TmlWords* w = &r->Words;
    if (Word(w, 2)[0] == 'L' || Word(w, 2)[0] == 'l') r->Level = TmlNumber(ValueOf(Word(w, 2)));
    if (Word(w, 3)[0] == 'F' || Word(w, 3)[0] == 'f') r->Frame = TmlNumber(ValueOf(Word(w, 3)));
    if (r->CellLines++ > 0 && (EqualNoCase(keyword, r->LastKeyword) != 0 || r->Level != r->LastLevel)) r->Runs++;
    snprintf(r->LastKeyword, sizeof r->LastKeyword, "%s", keyword);
    r->LastLevel = r->Level;
    if (r->Checking && !CellFits(r)) FileLineNoteAdd(&r->Bad, r->Source->Line, r->Source->Buffer);
    const char* mark = Word(w, 4);
    if (w->Count >= 4 && !w->Quoted[3] && strcmp(mark, "==") == 0) return CELL_HOLD_END;
    if (w->Count >= 4 && !w->Quoted[3] && mark[0] == '=') return CELL_HOLD;
    return 0;
}

static void LevelName(ImageCellRecord* cell, const char* digits)
{
    if (*digits == '(') digits++;
    snprintf(cell->FileName, sizeof cell->FileName, "Level(%ld)", (long)TmlNumber(digits));
}

static void ReadImageCell(TmlReader* r, int32_t code, const char* keyword)
{
    uintptr_t mark = CellPosition(r, keyword);
    if (mark) {
        StoreCell(r, code, mark);
        return;
    }
    ImageCellRecord* cell = TimeLineNewImageCell("");
    if (!cell) return;
    const TmlWords* w = &r->Words;
    for (int32_t n = 4; n <= 7 && n <= w->Count; n++) {
        const char* word = Word(w, n);
        int quoted = w->Quoted[n - 1];
        if (quoted ? TmlKeyIs(word, "Level(", 6) : TmlKeyIs(word, "Level", 5)) {
            // Quoted "Level(3)" is one word; bare, the parenthesis splits it into "Level" and "3".
            LevelName(cell, word[5] ? word + 5 : Word(w, ++n));
        } else if (!quoted && TmlKeyIs(word, "V:", 2)) {
            cell->Video = (uint16_t)TmlNumber(word + 2);
        } else if (!quoted && TmlKeyIs(word, "S:", 2)) {
            cell->StartFrame = TmlNumber(word + 2);
        } else if (!quoted && TmlKeyIs(word, "I:", 2)) {
            cell->Increment = TmlNumber(word + 2);
        } else {
            Host.FileNameOfRecord(cell->FileName, sizeof cell->FileName, word);
        }
    }
    // After the name: the image is taken from memory with its unsaved changes.
    if (w->Count >= 8 && !w->Quoted[7] && TmlKeyIs(Word(w, 8), "U:", 2))
        cell->OpenImage = (uint16_t)(TmlNumber(Word(w, 8) + 2) != 0);
    StoreCell(r, code, TrackCellOf(cell));
}

// ---- Trend lines ----

// "Splined:n", "Level:n" and the point pairs after a trend line's quoted caption; the points
// go to CurrentTrend, widening its extents when asked.
static void TrendTail(TmlReader* r, const char* tail, TrendRecord* trend, int widen)
{
    TmlWords* w = &r->Words;
    if (SplitWords(w, tail)) return;
    int32_t pending = 0, frame = 0;
    for (int32_t n = 1; n <= w->Count; n++) {
        const char* word = Word(w, n);
        if (TmlKeyIs(word, "Splined", 7)) {
            if (trend) trend->Splined = (int16_t)(TmlNumber(ValueOf(word)) != 0);
            continue;
        }
        if (TmlKeyIs(word, "Level", 5)) continue;
        int32_t v = TmlNumber(word);
        if (!pending) {
            frame = v;
            pending = 1;
            continue;
        }
        pending = 0;
        if (!trend) continue;
        TrendSetPoint(trend, frame, v);
        if (widen && v < trend->Lower) trend->Lower = v;
        if (widen && v > trend->Upper) trend->Upper = v;
    }
    if (trend) {
        TrendEvaluate(trend);
        if (trend->Window) AnimHost.TrendWindowRepaint(trend);
    }
}

// The level number of a top-level trend line ("Level:n"), or -1.
static int32_t TrendLineLevel(const char* tail)
{
    const char* at = FindTextNoCase(tail, "Level:");
    return at ? TmlNumber(at + 6) : -1;
}

static void ReadLevelTrend(TmlReader* r, const char* line)
{
    if (r->Checking) return;
    char caption[128];
    TmlQuotedText(line, caption, sizeof caption, 0);
    const char* tail = AfterQuote(line);
    int32_t level = TrendLineLevel(tail);
    if (level >= 0 && level < TIMELINE_LEVEL_SLOTS) TimeLineCursor.Level = level;
    else level = -1;
    uint32_t id = TrendParamIdFromCaption(caption);
    CurrentTrend = nullptr;
    if (id) {
        // The first operation with the caption: a shared caption id opens one trend only.
        int32_t opId = 0;
        for (int32_t i = 0; OpTable && i < OpCount && !opId; i++)
            for (int32_t row = 0; row < OP_PARAM_ROWS && !opId; row++)
                if ((uint32_t)OpTable[i].ParamId[row] == id) opId = OpTable[i].OpId;
        TrendOpenOnLevel(opId, id, level);
    } else {
        Unknown(r, "parameter", caption);
    }
    TrendTail(r, tail, CurrentTrend, 0);
}

// ---- Operation cells ----

static int32_t HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

static void ReadPalette(PaletteRecord* p, const char* line)
{
    const char* v = TmlAfterColon(line);
    int32_t count = TmlNumber(v);
    const char* hex = strchr(v, ',');
    uint32_t n = count == 0 ? 256 : (uint32_t)count;
    if (!hex || count < 0 || count > PALETTE_MAX_ENTRIES || strlen(hex + 1) < (size_t)n * 6) return;
    hex++;
    for (uint32_t i = 0; i < n; i++, hex += 6) {
        int32_t b[6];
        for (int k = 0; k < 6; k++)
            if ((b[k] = HexDigit(hex[k])) < 0) return;
        p->Red[i] = (uint8_t)(b[0] * 16 + b[1]);
        p->Green[i] = (uint8_t)(b[2] * 16 + b[3]);
        p->Blue[i] = (uint8_t)(b[4] * 16 + b[5]);
    }
    p->Count = (uint32_t)count;
}

static void ReadProfile(OpSettingsRecord* op, const char* line)
{
    int32_t values[OP_PROFILE_POINTS + 1];
    if (Numbers(line, values, OP_PROFILE_POINTS + 1) != OP_PROFILE_POINTS + 1) return;
    if (values[0] < 0 || values[0] >= OP_RECORD_PROFILES) return;
    for (int32_t k = 0; k < OP_PROFILE_POINTS; k++) op->Profiles[values[0]][k] = (int16_t)values[k + 1];
}

static int KeepsWord(uint32_t kind)
{
    return kind < PARAM_PALETTE1 || kind == PARAM_PLAIN || kind > PARAM_TEXT3;
}

static void ReadVar(TmlReader* r, OpSettingsRecord* op, const char* line, uint8_t* filled)
{
    char caption[128];
    TmlQuotedText(line, caption, sizeof caption, 0);
    const char* tail = AfterQuote(line);
    while (*tail == ',' || *tail == ' ') tail++;
    // A caption that two rows share fills them in line order.
    int32_t row = TimeLineParamRowInOp((int32_t)op->OpId, caption, 0);
    while (row >= 0 && filled[row]) row = TimeLineParamRowInOp((int32_t)op->OpId, caption, row + 1);
    if (row < 0) {
        Unknown(r, "parameter", caption);
        return;
    }
    filled[row] = 1;
    if (op->SlotVar[row] && KeepsWord(op->SlotKind[row])) op->SlotValue[row] = (uint32_t)TmlNumber(tail);
}

static void ReadOpTrend(TmlReader* r, OpSettingsRecord* op, const char* line)
{
    if (r->Checking) return;
    char caption[128];
    TmlQuotedText(line, caption, sizeof caption, 0);
    int32_t row = TimeLineParamRowInOp((int32_t)op->OpId, caption, 0);
    const OperationDescriptor* d = OpDescriptorById((int32_t)op->OpId);
    CurrentTrend = nullptr;
    if (row >= 0 && d->ParamKind[row] == PARAM_INT) {
        int32_t level = r->Target->Sheet ? -1 : IndexOf(r->Level);
        if (level >= 0 && level < TIMELINE_LEVEL_SLOTS) TimeLineCursor.Level = level;
        TrendOpenOnLevel((int32_t)op->OpId, (uint32_t)d->ParamId[row], level);
    } else {
        Unknown(r, "parameter", caption);
    }
    TrendTail(r, AfterQuote(line), CurrentTrend, 1);
}

// 1 when the detail's key is one of an op cell's.
static int ReadOpDetail(TmlReader* r, OpSettingsRecord* op, const char* line, uint8_t* filled)
{
    const char* key = DetailKey(line);
    if (TmlKeyIs(key, "Int", 3)) op->Interpolate = (uint16_t)TmlNumber(TmlAfterColon(line));
    else if (TmlKeyIs(key, "Pfile", 5)) TmlQuotedText(line, op->ParamFile, sizeof op->ParamFile, 0);
    else if (TmlKeyIs(key, "PaletteA", 8)) ReadPalette(&op->PaletteA, line);
    else if (TmlKeyIs(key, "PaletteB", 8)) ReadPalette(&op->PaletteB, line);
    else if (TmlKeyIs(key, "Profile", 7)) ReadProfile(op, line);
    else if (TmlKeyIs(key, "TextA", 5)) TmlQuotedText(line, op->TextA, OP_RECORD_TEXT_MAX + 1, 1);
    else if (TmlKeyIs(key, "TextB", 5)) TmlQuotedText(line, op->TextB, OP_RECORD_TEXT_MAX + 1, 1);
    else if (TmlKeyIs(key, "TextC", 5)) TmlQuotedText(line, op->TextC, OP_RECORD_TEXT_MAX + 1, 1);
    else if (TmlKeyIs(key, "Var", 3)) ReadVar(r, op, line, filled);
    else if (TmlKeyIs(key, "Trend", 5)) ReadOpTrend(r, op, line);
    else return 0;
    return 1;
}

// A detail line whose quoted name or caption runs on to the end of the line: it cannot be
// completed. A free text runs from its first quote to its last, so a quote inside it is its
// own; without two quotes it has no text.
static int DetailQuoteOpen(const char* line)
{
    static const struct {
        const char* Key;
        int32_t Letters;
    } quoted[] = {{"Var", 3}, {"Trend", 5}, {"Pfile", 5}, {"FontName", 7}};
    static const char* const texts[] = {"TextA", "TextB", "TextC"};
    const char* key = DetailKey(line);
    for (const auto& q : quoted)
        if (TmlKeyIs(key, q.Key, q.Letters)) return TmlQuoteOpen(line);
    const char* first = strchr(line, '"');
    for (const char* t : texts)
        if (TmlKeyIs(key, t, 5)) return !first || strrchr(line, '"') == first;
    return 0;
}

// Runs a detail block: every following line that begins with '-' goes to handle, which says
// whether it knew the key; the first other line is handed back. The first pass stops at a
// line that cannot be completed.
template <typename Handle>
static void DetailBlock(TmlReader* r, Handle handle)
{
    const char* line;
    while ((line = TmlNext(r->Source)) != nullptr) {
        if (!DetailKey(line)) {
            TmlHandBack(r->Source);
            return;
        }
        if (r->Checking && DetailQuoteOpen(line)) {
            FileLineNoteAdd(&r->Bad, r->Source->Line, line);
            return;
        }
        if (!handle(line)) Skip(r, line);
    }
}

static void ReadOpCell(TmlReader* r)
{
    uintptr_t mark = CellPosition(r, "OP");
    if (mark) {
        StoreCell(r, LOAD_OP, mark);
        return;
    }
    char name[128];
    if (strchr(r->Source->Buffer, '"'))
        TmlQuotedText(r->Source->Buffer, name, sizeof name, 0);
    else
        snprintf(name, sizeof name, "%s", Word(&r->Words, 4));
    int32_t opId = TimeLineOpIdFromName(name);
    OpSettingsRecord* op = opId ? NewOpSettingsRecord(opId, 0) : nullptr;
    if (!opId) Unknown(r, "operation", name);
    uint8_t filled[OP_PARAM_ROWS] = {0};
    // The details of a cell not read go with it.
    DetailBlock(r, [&](const char* line) { return !op || ReadOpDetail(r, op, line, filled); });
    if (op) StoreCell(r, LOAD_OP, TrackCellOf(op));
}

// ---- Area cells ----

static float FloatOf(const char* line)
{
    return (float)strtod(TmlAfterColon(line), nullptr);
}

static void TakeText(AreaObject* a, const char* line)
{
    size_t size = strlen(line) + 1;
    char* text = (char*)MemAlloc((uint32_t)size, "atxt");
    if (!text) return;
    TmlQuotedText(line, text, size, 1);
    if (a->Text) MemFree(a->Text);
    a->Text = text;
}

// The first point line replaces the snapshot's points; room grows TML_POINT_STEP at a time.
static void AddPoint(AreaObject* a, const char* line, int32_t* points, int32_t* room)
{
    int32_t v[4];
    if (Numbers(line, v, 4) < 4) return;
    if (*points == 0 && a->Points) {
        MemFree(a->Points);
        a->Points = nullptr;
        a->PointCount = 0;
        *room = 0;
    }
    if (*points >= *room) {
        if (*room > 0x7FFFFFFF / (int32_t)sizeof(AreaPoint) - TML_POINT_STEP) return;
        AreaPoint* grown = (AreaPoint*)MemAlloc((uint32_t)(*room + TML_POINT_STEP) * sizeof(AreaPoint), "apts");
        if (!grown) return;
        if (a->Points) {
            memcpy(grown, a->Points, (size_t)*points * sizeof(AreaPoint));
            MemFree(a->Points);
        }
        a->Points = grown;
        *room += TML_POINT_STEP;
    }
    a->Points[*points] = {v[1], v[2], (uint16_t)v[3]};
    a->PointCount = ++*points;
}

static void ReadShortTriple(const char* line, int16_t* a, int16_t* b, int16_t* c)
{
    int32_t v[3] = {*a, *b, *c};
    Numbers(line, v, 3);
    *a = (int16_t)v[0], *b = (int16_t)v[1], *c = (int16_t)v[2];
}

static void ReadFourInts(const char* line, int32_t* a, int32_t* b, int32_t* c, int32_t* d)
{
    int32_t v[4] = {*a, *b, c ? *c : 0, d ? *d : 0};
    Numbers(line, v, c ? 4 : 2);
    *a = v[0], *b = v[1];
    if (c) *c = v[2], *d = v[3];
}

// The colour discriminator keys only the sheet's files ever held.
static int ReadDiscriminator(AreaObject* a, const char* key, const char* line)
{
    struct {
        const char* Key;
        int32_t Letters;
        int16_t* Field;
    } rows[] = {
        {"DoD", 3, (int16_t*)&a->DiscriminatorOn}, {"RDisc1", 6, &a->DiscRedLow},   {"RDisc2", 6, &a->DiscRedHigh},
        {"GDisc1", 6, &a->DiscGreenLow},           {"GDisc2", 6, &a->DiscGreenHigh}, {"BDisc1", 6, &a->DiscBlueLow},
        {"BDisc2", 6, &a->DiscBlueHigh},
    };
    for (auto& row : rows)
        if (TmlKeyIs(key, row.Key, row.Letters)) {
            *row.Field = (int16_t)TmlNumber(TmlAfterColon(line));
            return 1;
        }
    return 0;
}

// 1 when the detail's key is one of an area cell's. The first pass leaves the wand's seed.
static int ReadAreaDetail(const TmlReader* r, AreaObject* a, const char* line, int32_t* points, int32_t* room)
{
    const char* key = DetailKey(line);
    const char* v = TmlAfterColon(line);
    char text[QV_MAX_FIELD];
    if (TmlKeyIs(key, "Mode", 4)) {
        TextAfterColon(line, text);
        const char* name = text;
        while (*name == ' ') name++;
        a->Mode = (uint16_t)AreaToolFromName(name);
    } else if (TmlKeyIs(key, "Image", 4)) {
        ReadFourInts(line, &a->Width, &a->Height, nullptr, nullptr);
    } else if (TmlKeyIs(key, "Center", 4)) {
        ReadFourInts(line, &a->CentreX, &a->CentreY, nullptr, nullptr);
    } else if (TmlKeyIs(key, "PosF", 4)) {   // before "Pos", which it begins with
        if (!r->Checking) ReadFourInts(line, &WandSeed[0], &WandSeed[1], nullptr, nullptr);
    } else if (TmlKeyIs(key, "Pos", 3)) {
        ReadFourInts(line, &a->Left, &a->Top, &a->Right, &a->Bottom);
    } else if (TmlKeyIs(key, "FontW", 5)) {
        a->MagX = FloatOf(line);
    } else if (TmlKeyIs(key, "FontH", 5)) {
        a->MagY = FloatOf(line);
    } else if (TmlKeyIs(key, "FontRot", 7)) {
        a->Rotation = FloatOf(line);
    } else if (TmlKeyIs(key, "FontShear", 7)) {
        a->Shear = FloatOf(line);
    } else if (TmlKeyIs(key, "FontName", 7)) {
        TmlQuotedText(line, a->FontFace, sizeof a->FontFace, 0);
    } else if (TmlKeyIs(key, "FontPoint", 7)) {
        a->FontHeight = TmlNumber(v);
    } else if (TmlKeyIs(key, "FontPos", 7)) {
        ReadFourInts(line, &a->TextX, &a->TextY, nullptr, nullptr);
    } else if (TmlKeyIs(key, "FontText", 8)) {
        TakeText(a, line);
    } else if (TmlKeyIs(key, "ShapeName", 8)) {
        TmlQuotedText(line, a->ShapeName, sizeof a->ShapeName, 0);
    } else if (TmlKeyIs(key, "Roundness", 5)) {
        a->Roundness = TmlNumber(v);
    } else if (TmlKeyIs(key, "TranLevel", 7)) {
        a->TranLevel = TmlNumber(v);
    } else if (TmlKeyIs(key, "TranEdge", 7)) {
        a->TranEdge = TmlNumber(v);
    } else if (TmlKeyIs(key, "TranGrow", 7)) {
        a->TranGrow = TmlNumber(v);
    } else if (TmlKeyIs(key, "Int", 3)) {
        a->Interpolate = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Splined", 5)) {
        a->Splined = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Pro", 3)) {
        a->Prompt = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Mod", 3)) {
        a->Modify = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Ex", 2)) {
        a->Exclude = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Key Space", 9)) {
        a->KeySpace = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Key", 3)) {
        ReadShortTriple(line, &a->KeyRed, &a->KeyGreen, &a->KeyBlue);
    } else if (TmlKeyIs(key, "Ran", 3)) {
        ReadShortTriple(line, &a->RangeRed, &a->RangeGreen, &a->RangeBlue);
    } else if (TmlKeyIs(key, "Use", 3)) {
        a->Use = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Feather", 7)) {
        a->Feather = TmlNumber(v);
    } else if (TmlKeyIs(key, "OnHue", 5)) {
        a->OnHue = (uint16_t)TmlNumber(v);
    } else if (TmlKeyIs(key, "Point", 5)) {
        AddPoint(a, line, points, room);
    } else {
        return ReadDiscriminator(a, key, line);
    }
    return 1;
}

static void ReadAreaCell(TmlReader* r)
{
    uintptr_t mark = CellPosition(r, "AREA");
    if (mark) {
        StoreCell(r, LOAD_AREA, mark);
        return;
    }
    AreaObject* a = CreateAreaObject(AreaToolMode);
    int32_t points = 0, room = 0;
    DetailBlock(r, [&](const char* line) { return !a || ReadAreaDetail(r, a, line, &points, &room); });
    if (a) StoreCell(r, LOAD_AREA, TrackCellOf(a));
}

// ---- The body ----

// A frame count the program cannot take makes the file not whole.
static int ReadFrames(TmlReader* r, const char* line)
{
    const char* v = TmlAfterColon(line);
    if (*v != '-' && (*v < '0' || *v > '9')) return 1;
    int32_t count = TmlNumber(v);
    if (count < 2) count = 2;
    if (r->Checking) {
        r->Frames = count;
        return count <= AnimationMaxFrames;
    }
    if (r->Target->Merge || count == TimeLineModel.FrameCount) return 1;
    OldFrameCount = TimeLineModel.FrameCount;
    TimeLineModel.FrameCount = count;
    FrameCountChanged();
    return 1;
}

static int IsBlank(const char* line)
{
    while (*line == ' ' || *line == '\t') line++;
    return *line == 0;
}

// 1 when the line is one the format has: blank, a remark, the frame count, a trend or a cell
// of a track the target keeps (another track's cell and unknown remarks are skipped).
static int ReadLine(TmlReader* r, const char* line)
{
    if (IsBlank(line)) return 1;
    if (TmlKeyIs(line, SHEET_FILE_MARK, (int32_t)strlen(SHEET_FILE_MARK))) {
        r->SheetMarked = 1;
        return 1;
    }
    if (line[0] == '*') {
        if (!TmlKeyIs(line, "* Empty TimeLine", 16)) Skip(r, line);
        return 1;
    }
    if (TmlKeyIs(line, "Frames", 6)) return ReadFrames(r, line);
    // A quoted name or caption that runs on to the end of the line cannot be completed.
    if (TmlQuoteOpen(line)) return 0;
    if (TmlKeyIs(line, "Trend", 5)) {
        ReadLevelTrend(r, line);
        return 1;
    }
    if (SplitWords(&r->Words, line)) return 1;   // no memory: the line is not read, and not blamed
    int sheet = r->Target->Sheet;
    if (TmlKeyIs(line, "SRC", 3)) ReadImageCell(r, LOAD_SRC, "SRC");
    else if (TmlKeyIs(line, "BRU", 3) && sheet) Skip(r, line);   // the sheet has no brush track
    else if (TmlKeyIs(line, "BRU", 3)) ReadImageCell(r, LOAD_BRU, "BRU");
    else if (TmlKeyIs(line, "ACT", 3)) ReadImageCell(r, LOAD_ACT, "ACT");
    else if (TmlKeyIs(line, "OP", 2)) ReadOpCell(r);
    else if (TmlKeyIs(line, "AREA", 4)) ReadAreaCell(r);
    else return 0;
    return 1;
}

// One pass over the lines after the header; the first pass stops at the first line not
// understood.
static void ReadPass(TmlReader* r)
{
    int16_t windows = TrendWindowsAllowed;
    TrendWindowsAllowed = 0;
    const char* line;
    while (!r->Bad.Count && (line = TmlNext(r->Source)) != nullptr)
        if (!ReadLine(r, line) && r->Checking && !r->Bad.Count) FileLineNoteAdd(&r->Bad, r->Source->Line, line);
    TrendWindowsAllowed = windows;
    FreeWords(&r->Words);
}

static void StartReader(TmlReader* r, TmlSource* source, const TmlReadTarget* target, int32_t checking)
{
    memset(r, 0, sizeof *r);
    r->Source = source;
    r->Target = target;
    r->Checking = checking;
    r->Frames = TimeLineModel.FrameCount;
    r->Level = r->Frame = 1;
}

int TmlReadBody(TmlSource* source, const TmlReadTarget* target, const char* path, void (*empty)(void))
{
    TmlReader r;
    StartReader(&r, source, target, 1);
    ReadPass(&r);
    // A file cut inside its last line: that line is not the one the writer wrote. (Of the
    // header line only its first word is read.)
    if (!r.Bad.Count && source->Cut.Line > 1) r.Bad = source->Cut;
    if (r.Bad.Count) {
        SayFileLine(111, path, &r.Bad);
        return 1;
    }
    // Memory ran out on a long line (the line source has said so), or the file cannot be read
    // again.
    if (source->Failed) return 1;
    if (TmlRewind(source) || !TmlNext(source)) {
        ShowNumberedMessage2(71, 0, path);
        return 1;
    }
    if (empty) empty();
    StartReader(&r, source, target, 0);
    ReadPass(&r);
    if (r.Skipped.Count) SayFileLine(112, path, &r.Skipped);
    return 0;
}
