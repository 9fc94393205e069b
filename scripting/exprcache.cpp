// The records of scanned expressions, found by a hash of their text in a table of slots.
// Records live outside the run's storage cap (a program near the cap runs as it would
// without them) and a record that cannot be allocated is simply not kept.
#include "scripting/exprcache.h"

#include <cstdlib>
#include <cstring>

uint32_t ScriptVariableGeneration;
uint32_t ScriptFunctionGeneration;
int ScriptExprCacheEnabled = 1;

enum { EXPR_CACHE_SLOTS = 1024 };
// Bytes all records may take: past it, new text is simply scanned each time.
static const int64_t EXPR_CACHE_BYTES = (int64_t)8 << 20;
static int64_t ExprCacheBytes;

struct ExprSlot {
    ExprCode* Code;
    uint32_t Seen;              // hash of the last text met without a record, plus one
};
static ExprSlot ExprSlots[EXPR_CACHE_SLOTS];

// Where a text was last found: a statement's own line text comes back at the same address,
// and a compare of the text is cheaper than its hash. The record is only trusted while it is
// still its slot's record, and only for the same text.
enum { TEXT_MEMO_SLOTS = 256 };
struct TextMemo {
    const char* Text;
    ExprCode* Code;
    uint32_t Slot;
};
static TextMemo TextMemos[TEXT_MEMO_SLOTS];

static TextMemo& MemoOf(const char* text)
{
    uintptr_t a = (uintptr_t)text;
    return TextMemos[(a ^ (a >> 9)) & (TEXT_MEMO_SLOTS - 1)];
}

static int Usable(const ExprCode* code)
{
    return !code->Stale && code->FunctionGeneration == ScriptFunctionGeneration;
}

ExprLookup ExprCacheFind(const char* text)
{
    ExprLookup found = {nullptr, 0, 0, 0, 0};
    if (!ScriptExprCacheEnabled) return found;
    TextMemo& memo = MemoOf(text);
    if (memo.Text == text && memo.Code && ExprSlots[memo.Slot].Code == memo.Code && Usable(memo.Code) &&
        strcmp(memo.Code->Text, text) == 0) {
        found.Code = memo.Code;
        return found;
    }
    uint32_t h = 2166136261u;
    const char* end = text;
    for (; *end; end++) h = (h ^ (uint8_t)*end) * 16777619u;
    found.Hash = h;
    found.Length = (int32_t)(end - text);
    found.Slot = (h ^ (h >> 16)) & (EXPR_CACHE_SLOTS - 1);
    ExprSlot& slot = ExprSlots[found.Slot];
    ExprCode* code = slot.Code;
    int same = code && code->Hash == h && code->Length == found.Length && memcmp(code->Text, text, (size_t)found.Length) == 0;
    if (same && Usable(code)) {
        found.Code = code;
        memo = {text, code, found.Slot};
        return found;
    }
    // Text met once is not recorded: a user function's expansion or a slice of changing
    // text would only churn the table.
    if (code && code->Pins) return found;
    found.Record = same || slot.Seen == h + 1;
    slot.Seen = h + 1;
    return found;
}

void ExprCacheCommit(const ExprLookup& where, ExprCode* code)
{
    ExprSlot& slot = ExprSlots[where.Slot];
    if (slot.Code && slot.Code->Pins) {
        ExprCodeFree(code);
        return;
    }
    ExprCodeFree(slot.Code);
    slot.Code = code;
}

ExprCode* ExprCodeMake(const char* text, int32_t length, const ExprToken* tokens, int32_t count,
                       uint32_t functionGeneration)
{
    size_t bytes = sizeof(ExprCode) + sizeof(ExprToken) * (size_t)count + (size_t)length + 1;
    if (ExprCacheBytes + (int64_t)bytes > EXPR_CACHE_BYTES) return nullptr;
    ExprCode* code = (ExprCode*)malloc(bytes);
    if (!code) return nullptr;
    memset(code, 0, sizeof *code);
    code->Bytes = (int64_t)bytes;
    ExprCacheBytes += code->Bytes;
    code->Tokens = (ExprToken*)(code + 1);
    if (count) memcpy(code->Tokens, tokens, sizeof(ExprToken) * (size_t)count);
    code->Text = (char*)(code->Tokens + count);
    memcpy(code->Text, text, (size_t)length);
    code->Text[length] = 0;
    code->Length = length;
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < length; i++) h = (h ^ (uint8_t)text[i]) * 16777619u;
    code->Hash = h;
    code->Count = count;
    code->FunctionGeneration = functionGeneration;
    return code;
}

void ExprCodeFree(ExprCode* code)
{
    if (!code) return;
    for (int32_t i = 0; i < code->Count; i++) {
        ExprToken& t = code->Tokens[i];
        for (int32_t k = 0; k < t.ChildCount; k++) ExprCodeFree(t.Children[k]);
        free(t.Children);
    }
    ExprCacheBytes -= code->Bytes;
    free(code);
}

void ExprCacheClear(void)
{
    for (ExprSlot& slot : ExprSlots) {
        ExprCodeFree(slot.Code);
        slot.Code = nullptr;
        slot.Seen = 0;
    }
    for (TextMemo& memo : TextMemos) memo = {nullptr, nullptr, 0};
}
