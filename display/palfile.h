// Helpers shared by the palette-file readers and writers: opening, exact reads, the byte
// order of 16- and 32-bit fields, and the number of entries a writer takes from a record.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/safefile.h"
#include "display/palette.h"

// Opens the file for binary reading; null when it cannot be opened.
FILE* PalFileOpen(const char* fileName);
// 0 when all count bytes arrived, else 1.
int PalReadExact(FILE* f, void* buffer, uint32_t count);
// Reads and drops count bytes; 0 when all arrived, else 1.
int PalSkipExact(FILE* f, uint32_t count);
// Length of an open file in bytes, the position back at the start; -1 when unknown.
int64_t PalFileLength(FILE* f);

uint16_t PalGetU16LE(const uint8_t* p);
uint32_t PalGetU32LE(const uint8_t* p);
uint16_t PalGetU16BE(const uint8_t* p);
void PalPutU16LE(uint8_t* p, uint32_t v);
void PalPutU32LE(uint8_t* p, uint32_t v);
void PalPutU16BE(uint8_t* p, uint32_t v);

// Entries a writer takes from the record: Count, 0 taken as 256, at most 1024.
uint32_t PalEntriesToWrite(const PaletteRecord* pal);
