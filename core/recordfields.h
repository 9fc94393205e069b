// A record's fields by name, place, size and kind, written once beside the record as a list
// that also declares them, so that whatever copies, compares or shows the record whole (the
// set-asides, their tests, the sweep's snapshot) holds a field added later without a second list.
#pragma once
#include <cstddef>
#include <cstdint>

// How a field's bytes read: its elements' size, how one shows as text, and whether two equal
// (plain kinds: byte for byte; a kind holding pointers compares what they point at).
struct RecordFieldKind {
    const char* Name;
    uint32_t Element;   // bytes of one element; 0: the field is one value of its own size
    // out: size bytes. One element (or the whole field where Element is 0) as text.
    void (*Text)(const void* at, uint32_t bytes, char* out, int32_t size);
    // 1 when the two fields hold the same; null: byte for byte.
    int (*Same)(const void* a, const void* b, uint32_t bytes);
};
extern const RecordFieldKind RecordI32, RecordU32, RecordI16, RecordU16, RecordU8, RecordF32, RecordChars;

struct RecordField {
    const char* Name;
    uint32_t Offset, Bytes;
    const RecordFieldKind* Kind;
};

struct RecordFieldTable {
    const char* Record;
    const RecordField* Fields;
    int32_t Count;
    uint32_t Size;   // sizeof the record
};

// The two macros a field list is expanded with: X(R, kind, type, name, dims, initialiser...)
// declares the field inside its record, and gives the field's row in the record's table.
#define RECORD_MEMBER(R, kind, type, name, dims, ...) type name dims __VA_ARGS__;
#define RECORD_ROW(R, kind, type, name, dims, ...) \
    {#name, (uint32_t)offsetof(R, name), (uint32_t)sizeof(((R*)nullptr)->name), &kind},
#define RECORD_TABLE(R, rows) {#R, rows, (int32_t)(sizeof rows / sizeof rows[0]), (uint32_t)sizeof(R)}

// 1 when the field holds the same in both records.
int RecordFieldSame(const RecordFieldTable* table, int32_t field, const void* a, const void* b);
// out: size bytes. The field's value as text (elements parted by blanks); cut to fit.
void RecordFieldText(const RecordFieldTable* table, int32_t field, const void* record, char* out, int32_t size);
// The index of the first field at or after `from` that differs between the records, or -1.
int32_t RecordNextDifference(const RecordFieldTable* table, const void* a, const void* b, int32_t from);
