// The op caddy's list, its grid arithmetic and its file. The reader takes the whole file
// into memory (it is small: a refused size is no caddy file) and checks the magic, every
// line, the count against the registry and the grid against 1..8 before it hands back
// anything: a caddy is replaced only by a file read whole.
#include "opframework/caddy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "opframework/opregistry.h"
#include "opframework/tmllines.h"

ListHeader* CaddyList;

void CaddyReset(void)
{
    CaddyList = nullptr;
}

int CaddyIsEmpty(void)
{
    return !CaddyList || !CaddyList->First ? 1 : 0;
}

int32_t CaddyCount(void)
{
    return CaddyList ? ListCount(CaddyList) : 0;
}

const CaddyEntry* CaddyEntryAt(int32_t position)
{
    ListNode* node = CaddyList && position >= 0 ? ListNodeAt(CaddyList, position) : nullptr;
    return node ? (const CaddyEntry*)node->Data : nullptr;
}

void FreeCaddyList(void)
{
    if (!CaddyList) return;
    for (ListNode* node = CaddyList->First; node; node = node->ln_succ)
        if (node->Data) MemFree((void*)node->Data);
    ListFree(CaddyList);
    CaddyList = nullptr;
}

int32_t CaddyFindOp(int32_t opId)
{
    int32_t position = 0;
    for (ListNode* node = CaddyList ? CaddyList->First : nullptr; node; node = node->ln_succ, position++)
        if (((const CaddyEntry*)node->Data)->OpId == (uint32_t)opId) return position;
    return -1;
}

int CaddyAppendOp(int32_t opId)
{
    if (!CaddyList && ListCreate(&CaddyList, "caddy_list", nullptr, nullptr, 0)) {
        CaddyList = nullptr;
        return 1;
    }
    if (CaddyFindOp(opId) >= 0) return 2;
    int32_t index = -1;
    for (int32_t i = 0; OpTable && i < OpCount && index < 0; i++)
        if (OpTable[i].OpId == opId) index = i;
    if (index < 0) return 3;
    CaddyEntry* entry = (CaddyEntry*)MemAlloc(sizeof(CaddyEntry), "cady");
    ListNode* node = entry ? ListAppend(CaddyList) : nullptr;
    if (!node) {
        if (entry) MemFree(entry);
        return 1;
    }
    entry->OpId = (uint32_t)opId;
    entry->OpIndex = (uint32_t)index;
    node->Data = (uintptr_t)entry;
    return 0;
}

int CaddyRemoveOp(int32_t opId)
{
    int32_t position = CaddyFindOp(opId);
    if (position < 0) return 1;
    ListNode* node = ListNodeAt(CaddyList, position);
    MemFree((void*)node->Data);
    ListRemoveNode(node);
    return 0;
}

int CaddyMoveEntry(int32_t from, int32_t to)
{
    if (from == to || !CaddyEntryAt(from) || !CaddyEntryAt(to)) return 1;
    ListMoveIndex(from, to, CaddyList);
    return 0;
}

// ---- Grid ----

int32_t CaddyCellAt(int32_t x, int32_t y, int32_t columns)
{
    if (x < CADDY_MARGIN || y < CADDY_MARGIN || columns < 1) return -1;
    int32_t column = (x - CADDY_MARGIN) / CADDY_CELL;
    if (column >= columns) return -1;
    return ((y - CADDY_MARGIN) / CADDY_CELL) * columns + column;
}

void CaddyCellOrigin(int32_t cell, int32_t columns, int32_t* left, int32_t* top)
{
    if (columns < 1) columns = 1;
    *left = CADDY_MARGIN + CADDY_CELL * (cell % columns);
    *top = CADDY_MARGIN + CADDY_CELL * (cell / columns);
}

int32_t CaddyClampDimension(int32_t n)
{
    return n < CADDY_DIM_MIN ? CADDY_DIM_MIN : n > CADDY_DIM_MAX ? CADDY_DIM_MAX : n;
}

// ---- File ----

int32_t CaddyFileLimit(void)
{
    int32_t limit = OpCount > CADDY_FILE_MIN_ENTRIES ? OpCount : CADDY_FILE_MIN_ENTRIES;
    const int32_t room = (int32_t)(sizeof(CaddyFileContents::OpIds) / sizeof(int32_t));
    return limit < room ? limit : room;
}

int SaveCaddy(const char* path, int32_t columns, int32_t rows)
{
    if (CaddyIsEmpty()) return 1;
    SafeFile file;
    if (!path || !path[0] || SafeFileOpen(&file, path)) {
        ShowNumberedMessage2(84, 0, path ? path : "");
        return 1;
    }
    char line[64];
    int n = snprintf(line, sizeof line, "%d %d %d %d\n", (int)CaddyCount(), (int)columns, (int)rows, CADDY_VERSION);
    int rc = SafeFileWrite(&file, CADDY_MAGIC, 9) | SafeFileWrite(&file, line, (uint32_t)n);
    for (ListNode* node = CaddyList->First; node; node = node->ln_succ) {
        const CaddyEntry* e = (const CaddyEntry*)node->Data;
        n = snprintf(line, sizeof line, "1 %d %d\n", (int)e->OpId, (int)e->OpIndex);
        rc |= SafeFileWrite(&file, line, (uint32_t)n);
    }
    rc |= SafeFileWrite(&file, "0 0 0\n", 6);
    if (rc == 0 && SafeFileCommit(&file) == 0) return 0;
    SafeFileAbort(&file);
    ShowWriteFailed(path, &file);
    return 1;
}

enum { LINE_NOT_NUMBERS = 0, LINE_NUMBERS = 1, LINE_NUMBERS_TOO_LARGE = 2 };

// The blank-separated decimal integers of one line, exactly `wanted` of them: LINE_NUMBERS;
// LINE_NUMBERS_TOO_LARGE when one of them does not fit 32 bits (its value is not stored).
static int LineInts(const char* line, const char* end, int32_t* values, int32_t wanted)
{
    const char* s = line;
    int large = 0;
    for (int32_t k = 0;; k++) {
        while (s < end && (*s == ' ' || *s == '\t' || *s == '\r')) s++;
        if (s == end) return k != wanted ? LINE_NOT_NUMBERS : large ? LINE_NUMBERS_TOO_LARGE : LINE_NUMBERS;
        if (k == wanted) return LINE_NOT_NUMBERS;
        int negative = *s == '-';
        if (negative) s++;
        int64_t v = 0;
        const char* digits = s;
        for (; s < end && *s >= '0' && *s <= '9'; s++)
            if (v <= INT32_MAX) v = v * 10 + (*s - '0');
        if (s == digits || (s < end && *s != ' ' && *s != '\t' && *s != '\r')) return LINE_NOT_NUMBERS;
        if (v > INT32_MAX) large = 1;
        else values[k] = (int32_t)(negative ? -v : v);
    }
}

static int IsRegistered(int32_t opId)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        if (OpTable[i].OpId == opId) return 1;
    return 0;
}

enum { CADDY_READ_WHOLE = 0, CADDY_NOT_CADDY = 1, CADDY_LINE_BAD = 2 };

// The whole file or nothing: the header's count of entry lines, then the end line "0 0 0"
// (a file may stop without it); blank lines are nothing. A line out of place, a count that
// lies or a file with no operation of this program is refused at the line (*bad); entries of
// operations not registered here and lines after the end line are skipped and noted.
static int ParseCaddy(const char* text, size_t size, CaddyFileContents* out, FileLineNote* bad)
{
    // A file that ends inside the magic was a caddy cut short.
    if (size > 0 && size < 9 && memcmp(text, CADDY_MAGIC, size) == 0) {
        char shown[sizeof bad->Text];
        snprintf(shown, sizeof shown, "%.*s", (int)size, text);
        FileLineNoteAdd(bad, 1, shown);
        return CADDY_LINE_BAD;
    }
    if (size < 9 || memcmp(text, CADDY_MAGIC, 9) != 0) return CADDY_NOT_CADDY;
    const char *p = text + 9, *end = text + size;
    int32_t number = 1, head[4] = {0, 0, 0, 0}, entries = 0, ended = 0, headed = 0;
    while (p < end) {
        const char* line = p;
        const char* lineEnd = (const char*)memchr(p, '\n', (size_t)(end - p));
        if (!lineEnd) lineEnd = end;
        p = lineEnd < end ? lineEnd + 1 : end;
        number++;
        char shown[sizeof bad->Text];
        snprintf(shown, sizeof shown, "%.*s", (int)(lineEnd - line), line);
        int32_t v[3];
        if (LineInts(line, lineEnd, v, 0) == LINE_NUMBERS) continue;   // blank
        if (!headed) {
            // A header the file ends inside, or one of other than four numbers, is damaged; four
            // numbers out of range are a caddy of another kind.
            int numbers = LineInts(line, lineEnd, head, 4);
            if (lineEnd == end || numbers == LINE_NOT_NUMBERS) {
                FileLineNoteAdd(bad, number, shown);
                return CADDY_LINE_BAD;
            }
            if (numbers == LINE_NUMBERS_TOO_LARGE || head[3] != CADDY_VERSION || head[0] < 1 || head[0] > CaddyFileLimit() || head[1] < CADDY_DIM_MIN ||
                head[1] > CADDY_DIM_MAX || head[2] < CADDY_DIM_MIN || head[2] > CADDY_DIM_MAX)
                return CADDY_NOT_CADDY;
            headed = 1;
            continue;
        }
        if (ended) {
            FileLineNoteAdd(&out->Skipped, number, shown);
            continue;
        }
        int triple = LineInts(line, lineEnd, v, 3) == LINE_NUMBERS;
        int isEntry = triple && v[0] == 1;
        int isEnd = triple && v[0] == 0 && v[1] == 0 && v[2] == 0;
        // An entry past the count, the end line before it, or any other line: not whole.
        if ((isEntry && entries == head[0]) || (isEnd && entries < head[0]) || (!isEntry && !isEnd)) {
            FileLineNoteAdd(bad, number, shown);
            return CADDY_LINE_BAD;
        }
        if (isEnd) {
            ended = 1;
            continue;
        }
        entries++;
        if (IsRegistered(v[1]))
            out->OpIds[out->Count++] = v[1];
        else
            FileLineNoteAdd(&out->Skipped, number, shown);
    }
    if (!headed || entries < head[0]) {
        FileLineNoteAdd(bad, number + 1, "(the end of the file)");
        return CADDY_LINE_BAD;
    }
    if (out->Count == 0) {
        *bad = out->Skipped;
        return CADDY_LINE_BAD;
    }
    out->Columns = head[1];
    out->Rows = head[2];
    return CADDY_READ_WHOLE;
}

int ReadCaddyFile(const char* path, CaddyFileContents* out)
{
    memset(out, 0, sizeof *out);
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowNumberedMessage2(71, 0, path ? path : "");
        return 1;
    }
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    int rc = size < 0 || size > CADDY_FILE_MAX_BYTES || fseek(f, 0, SEEK_SET) != 0 ? CADDY_NOT_CADDY : 0;
    char* text = rc ? nullptr : (char*)MemAlloc((uint32_t)size + 1, "cdyf");
    if (!rc && !text) {
        fclose(f);
        ShowNumberedMessage(22, 0);
        return 1;
    }
    FileLineNote bad = {};
    if (!rc) rc = fread(text, 1, (size_t)size, f) != (size_t)size ? CADDY_NOT_CADDY : ParseCaddy(text, (size_t)size, out, &bad);
    fclose(f);
    if (text) MemFree(text);
    if (rc == CADDY_LINE_BAD) SayFileLine(111, path, &bad);
    if (rc == CADDY_NOT_CADDY) ShowNumberedMessage2(42, 0, path);
    if (rc) memset(out, 0, sizeof *out);
    return rc ? 1 : 0;
}

void CaddySaySkipped(const char* path, const CaddyFileContents* read)
{
    if (read->Skipped.Count) SayFileLine(112, path, &read->Skipped);
}

int ForceCaddyExtension(char* name, size_t size, const char* extension)
{
    size_t n = strlen(name), e = strlen(extension);
    if (n >= e && CompareNoCaseN(name + n - e, extension, (int32_t)e) == 0) return 0;
    if (n + e + 1 > size) return 1;
    memcpy(name + n, extension, e + 1);
    return 0;
}
