// The plain kinds of record field, and the comparison and text of a record's fields by its table.
#include "core/recordfields.h"

#include <cstdio>
#include <cstring>

// A whole number of the field's own width, read where it stands (fields need not be aligned).
template <typename T>
static void WholeText(const void* at, uint32_t, char* out, int32_t size)
{
    T v;
    memcpy(&v, at, sizeof v);
    snprintf(out, (size_t)size, "%lld", (long long)v);
}

static void F32Text(const void* at, uint32_t, char* out, int32_t size)
{
    float v;
    memcpy(&v, at, sizeof v);
    snprintf(out, (size_t)size, "%.9g", (double)v);
}

// A text buffer shows up to its terminator; what lies past it is no part of the value.
static void CharsText(const void* at, uint32_t bytes, char* out, int32_t size)
{
    const char* text = (const char*)at;
    snprintf(out, (size_t)size, "\"%.*s\"", (int)strnlen(text, bytes), text);
}

static int CharsSame(const void* a, const void* b, uint32_t bytes)
{
    return strncmp((const char*)a, (const char*)b, bytes) == 0;
}

const RecordFieldKind RecordI32 = {"int32", 4, WholeText<int32_t>, nullptr};
const RecordFieldKind RecordU32 = {"uint32", 4, WholeText<uint32_t>, nullptr};
const RecordFieldKind RecordU16 = {"uint16", 2, WholeText<uint16_t>, nullptr};
const RecordFieldKind RecordI16 = {"int16", 2, WholeText<int16_t>, nullptr};
const RecordFieldKind RecordU8 = {"uint8", 1, WholeText<uint8_t>, nullptr};
const RecordFieldKind RecordF32 = {"float", 4, F32Text, nullptr};
const RecordFieldKind RecordChars = {"text", 0, CharsText, CharsSame};

int RecordFieldSame(const RecordFieldTable* table, int32_t field, const void* a, const void* b)
{
    const RecordField& f = table->Fields[field];
    const char* pa = (const char*)a + f.Offset;
    const char* pb = (const char*)b + f.Offset;
    if (f.Kind->Same) return f.Kind->Same(pa, pb, f.Bytes);
    return memcmp(pa, pb, f.Bytes) == 0;
}

void RecordFieldText(const RecordFieldTable* table, int32_t field, const void* record, char* out, int32_t size)
{
    const RecordField& f = table->Fields[field];
    const char* at = (const char*)record + f.Offset;
    if (size < 1) return;
    out[0] = 0;
    if (!f.Kind->Element) {
        f.Kind->Text(at, f.Bytes, out, size);
        return;
    }
    int32_t used = 0;
    for (uint32_t k = 0; k + f.Kind->Element <= f.Bytes && used < size - 1; k += f.Kind->Element) {
        char one[64];
        f.Kind->Text(at + k, f.Kind->Element, one, (int32_t)sizeof one);
        int n = snprintf(out + used, (size_t)(size - used), "%s%s", k ? " " : "", one);
        if (n < 0) break;
        used += n;
    }
    if (used >= size) out[size - 1] = 0;
}

int32_t RecordNextDifference(const RecordFieldTable* table, const void* a, const void* b, int32_t from)
{
    for (int32_t i = from < 0 ? 0 : from; i < table->Count; i++)
        if (!RecordFieldSame(table, i, a, b)) return i;
    return -1;
}
