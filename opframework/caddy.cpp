// The op caddy's list, its grid arithmetic and its file. The reader takes the whole file
// into memory (it is small: a refused size is no caddy file) and checks the magic, every
// number, the count against the registry and the grid against 1..8 before it hands back
// anything.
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
    ShowNumberedMessage2(26, 0, path);
    return 1;
}

// The next blank-separated decimal integer: 1 and the value, 0 at the end or at anything else.
static int ScanInt(const char** p, const char* end, int32_t* value)
{
    const char* s = *p;
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')) s++;
    int negative = s < end && *s == '-';
    if (negative) s++;
    int64_t v = 0;
    const char* digits = s;
    for (; s < end && *s >= '0' && *s <= '9'; s++)
        if ((v = v * 10 + (*s - '0')) > INT32_MAX) return 0;
    if (s == digits) return 0;
    *value = (int32_t)(negative ? -v : v);
    *p = s;
    return 1;
}

static int ParseCaddy(const char* text, size_t size, CaddyFileContents* out)
{
    if (size < 9 || memcmp(text, CADDY_MAGIC, 9) != 0) return 1;
    const char *p = text + 9, *end = text + size;
    int32_t head[4];
    for (int32_t& h : head)
        if (!ScanInt(&p, end, &h)) return 1;
    if (head[0] < 1 || head[0] > CaddyFileLimit() || head[3] != CADDY_VERSION) return 1;
    if (head[1] < CADDY_DIM_MIN || head[1] > CADDY_DIM_MAX || head[2] < CADDY_DIM_MIN || head[2] > CADDY_DIM_MAX) return 1;
    out->Columns = head[1];
    out->Rows = head[2];
    out->Count = 0;
    for (int32_t k = 0; k < head[0]; k++) {
        int32_t entry[3];
        if (!ScanInt(&p, end, &entry[0]) || entry[0] != 1) break;
        if (!ScanInt(&p, end, &entry[1]) || !ScanInt(&p, end, &entry[2])) break;
        out->OpIds[out->Count++] = entry[1];
    }
    return 0;
}

int ReadCaddyFile(const char* path, CaddyFileContents* out)
{
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        ShowNumberedMessage2(71, 0, path ? path : "");
        return 1;
    }
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    int rc = size < 0 || size > CADDY_FILE_MAX_BYTES || fseek(f, 0, SEEK_SET) != 0;
    char* text = rc ? nullptr : (char*)MemAlloc((uint32_t)size + 1, "cdyf");
    if (!rc && !text) {
        fclose(f);
        ShowNumberedMessage(22, 0);
        return 1;
    }
    if (!rc) rc = fread(text, 1, (size_t)size, f) != (size_t)size || ParseCaddy(text, (size_t)size, out);
    fclose(f);
    if (text) MemFree(text);
    if (rc) ShowNumberedMessage2(42, 0, path);
    return rc;
}

int ForceCaddyExtension(char* name, size_t size, const char* extension)
{
    size_t n = strlen(name), e = strlen(extension);
    if (n >= e && CompareNoCaseN(name + n - e, extension, (int32_t)e) == 0) return 0;
    if (n + e + 1 > size) return 1;
    memcpy(name + n, extension, e + 1);
    return 0;
}
