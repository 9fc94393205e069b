// The text lines that time-line files and op-settings files share: a line source of any
// length over a file, free texts written quoted with their control characters escaped, and
// the messages that name a line of a file.
#include "opframework/tmllines.h"

#include <cstring>

#include "core/memory.h"
#include "core/messages.h"

// ---- Lines ----

int TmlOpen(TmlSource* source, const char* path)
{
    memset(source, 0, sizeof *source);
    source->Stream = path ? fopen(path, "rb") : nullptr;
    return source->Stream ? 0 : 1;
}

void TmlClose(TmlSource* source)
{
    if (source->Stream) fclose(source->Stream);
    if (source->Buffer) MemFree(source->Buffer);
    memset(source, 0, sizeof *source);
}

static int Grow(TmlSource* s)
{
    uint32_t size = s->Size ? s->Size * 2 : 1024;
    if (size < s->Size || size > 0x40000000u) return 1;
    char* grown = (char*)MemAlloc(size, "tmll");
    if (!grown) return 1;
    if (s->Buffer) {
        memcpy(grown, s->Buffer, s->Size);
        MemFree(s->Buffer);
    }
    s->Buffer = grown;
    s->Size = size;
    return 0;
}

const char* TmlNext(TmlSource* s)
{
    if (s->HandedBack) {
        s->HandedBack = 0;
        return s->Buffer;
    }
    if (s->Failed || !s->Stream || (!s->Buffer && Grow(s))) return nullptr;
    size_t length = 0;
    s->Buffer[0] = 0;
    for (;;) {
        if (s->Size - length < 2 && Grow(s)) {
            s->Failed = 1;
            ShowNumberedMessage2(22, 0, "loading TimeLine");
            return nullptr;
        }
        if (!fgets(s->Buffer + length, (int)(s->Size - length), s->Stream)) break;
        length += strlen(s->Buffer + length);
        if (length > 0 && s->Buffer[length - 1] == '\n') break;
    }
    if (length == 0 && feof(s->Stream)) return nullptr;
    s->Line++;
    // Ended by the file, not by a line break (a break cut after its CR still ended the line).
    int ended = length > 0 && (s->Buffer[length - 1] == '\n' || s->Buffer[length - 1] == '\r');
    while (length > 0 && (s->Buffer[length - 1] == '\n' || s->Buffer[length - 1] == '\r')) s->Buffer[--length] = 0;
    if (!ended && strspn(s->Buffer, " \t") < length) FileLineNoteAdd(&s->Cut, s->Line, s->Buffer);
    return s->Buffer;
}

void TmlHandBack(TmlSource* source)
{
    if (source->Buffer) source->HandedBack = 1;
}

int TmlRewind(TmlSource* source)
{
    source->HandedBack = 0;
    source->Line = 0;
    memset(&source->Cut, 0, sizeof source->Cut);
    return source->Failed || !source->Stream || fseek(source->Stream, 0, SEEK_SET) != 0;
}

int TmlQuoteOpen(const char* line)
{
    int quotes = 0;
    for (const char* p = line; (p = strchr(p, '"')) != nullptr; p++) quotes++;
    return quotes % 2;
}

// The value after the colon of a detail line (blanks after it skipped).
const char* TmlAfterColon(const char* line)
{
    const char* p = strchr(line, ':');
    p = p ? p + 1 : line + strlen(line);
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// The text between the first and the last double quote of the line into out (size bytes);
// without two quotes, the value after the colon. Escapes of free texts are undone on request.
void TmlQuotedText(const char* line, char* out, size_t size, int unescape)
{
    const char* first = strchr(line, '"');
    const char* last = strrchr(line, '"');
    const char* from = first && last > first ? first + 1 : TmlAfterColon(line);
    const char* to = first && last > first ? last : from + strlen(from);
    size_t n = 0;
    for (const char* p = from; p < to && n + 1 < size; p++) {
        char c = *p;
        if (unescape && c == '^' && p + 1 < to) c = *++p == '^' ? '^' : (char)(*p - 64);
        out[n++] = c;
    }
    out[n] = 0;
}

// ---- Lines a reader names ----

void FileLineNoteAdd(FileLineNote* note, int32_t line, const char* text)
{
    if (note->Count++ > 0) return;
    note->Line = line;
    snprintf(note->Text, sizeof note->Text, "%s", text ? text : "");
}

void SayFileLine(int32_t message, const char* path, const FileLineNote* note)
{
    const char* name = path ? path : "";
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/') name = p + 1;
    char text[sizeof note->Text];
    snprintf(text, sizeof text, "%s", note->Text);
    // A damaged file's bytes would draw as nothing, or end the box's text.
    for (char* p = text; *p; p++)
        if ((unsigned char)*p < 32 || *p == 127) *p = '?';
    char detail[160];
    if (note->Count > 1)
        snprintf(detail, sizeof detail, "%.48s, line %ld and %ld more: %s", name, (long)note->Line,
                 (long)note->Count - 1, text);
    else
        snprintf(detail, sizeof detail, "%.48s, line %ld: %s", name, (long)note->Line, text);
    ShowNumberedMessage2(message, 0, detail);
}

// ---- Writing ----

int TmlTextLine(SafeFile* out, const char* prefix, const char* text)
{
    int rc = SafeFileWrite(out, prefix, (uint32_t)strlen(prefix)) | SafeFileWrite(out, "\"", 1);
    char pair[2] = {'^', 0};
    for (const char* p = text ? text : ""; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c < 32 || c == '^') {
            pair[1] = (char)(c == '^' ? '^' : c + 64);
            rc |= SafeFileWrite(out, pair, 2);
        } else {
            rc |= SafeFileWrite(out, p, 1);
        }
    }
    return rc | SafeFileWrite(out, "\"\r\n", 3);
}
