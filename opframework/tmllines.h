// The text lines that time-line files and op-settings files share: a line source of any
// length (CR LF or LF), and free texts quoted between the first and the last double quote of
// their line, a control character c written '^' followed by c + 64 and '^' itself "^^".
// Their readers, and the caddy's, name a file's first line not understood (or skipped) the
// same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/safefile.h"

// ---- Lines a reader names ----
// The first of the lines a reader took note of (not understood, or skipped), and how many.
struct FileLineNote {
    int32_t Line;       // its number, 0 while none was noted
    int32_t Count;
    char Text[64];      // its start
};
void FileLineNoteAdd(FileLineNote* note, int32_t line, const char* text);
// Numbered message n with the file's name, the noted line's number and text as its detail
// (111: the file was refused at that line; 112: the file was read without such lines).
void SayFileLine(int32_t message, const char* path, const FileLineNote* note);

// Lines of a file of any length, CR LF or LF; one line can be handed back.
struct TmlSource {
    FILE* Stream;
    char* Buffer;      // "tmll": the current line, zero-terminated
    uint32_t Size;     // the buffer's size
    int32_t HandedBack;
    int32_t Failed;    // a line did not fit in memory: reading stops
    int32_t Line;      // the number of the line last handed out, 1 the first
    FileLineNote Cut;  // a last line that is not blank and has no line break: the file was cut in it
};
int TmlOpen(TmlSource* source, const char* path);
void TmlClose(TmlSource* source);
// The next line, or null at the end of the file.
const char* TmlNext(TmlSource* source);
void TmlHandBack(TmlSource* source);
// Back to the first line, for a second pass. 0, or 1 when the file cannot be read again.
int TmlRewind(TmlSource* source);
// Whether the line holds an odd number of double quotes: its quoted word runs on to its end.
int TmlQuoteOpen(const char* line);

// The value after the colon of a detail line (blanks after it skipped).
const char* TmlAfterColon(const char* line);
// The text between the first and the last double quote of the line into out (size bytes,
// cut to fit); without two quotes, the text after the first colon, blanks skipped. With
// unescape, "^^" and '^' + (c + 64) give back what TmlTextLine escaped.
void TmlQuotedText(const char* line, char* out, size_t size, int unescape);
// `prefix` then the free text quoted and escaped, then CR LF.
int TmlTextLine(SafeFile* out, const char* prefix, const char* text);
