// A file-backed stand-in for the platform's private-profile calls, so the settings key table
// runs and is tested off Windows: sections and keys match without regard to case, blanks
// around keys and values are dropped, a value in matching quotes loses them, a missing file,
// section or key gives the default text, and the result is cut to the buffer. Writing keeps
// every other line and replaces the file only after the whole new text was written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/safefile.h"
#include "shell/settingsfile.h"

enum { PROFILE_MAX_FILE = 16 * 1024 * 1024 };

// The whole file, zero-terminated, or null when it is missing, unreadable or too big;
// *length is -1 when a file is there but could not be taken whole.
static char* LoadWholeFile(const char* fileName, int32_t* length)
{
    *length = 0;
    FILE* f = fopen(fileName, "rb");
    if (!f) {
        if (errno != ENOENT) *length = -1;
        return nullptr;
    }
    *length = -1;
    char* text = nullptr;
    if (fseek(f, 0, SEEK_END) == 0) {
        long size = ftell(f);
        if (size >= 0 && size <= PROFILE_MAX_FILE && fseek(f, 0, SEEK_SET) == 0) {
            text = (char*)malloc((size_t)size + 1);
            if (text && fread(text, 1, (size_t)size, f) == (size_t)size) {
                text[size] = 0;
                *length = (int32_t)size;
            } else {
                free(text);
                text = nullptr;
            }
        }
    }
    fclose(f);
    return text;
}

static int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One line of the file as positions into its text, blanks trimmed at both ends.
struct ProfileLine {
    int32_t Start, End;      // the whole line, without its line end
    int32_t KeyStart, KeyEnd;
    int32_t ValueStart, ValueEnd;
    int32_t IsSection;       // "[name]": Key* delimit the name
    int32_t HasValue;        // the line has an '='
};

static void TrimRange(const char* text, int32_t* start, int32_t* end)
{
    while (*start < *end && IsBlank(text[*start])) (*start)++;
    while (*end > *start && IsBlank(text[*end - 1])) (*end)--;
}

// Splits the line starting at pos; returns the position of the next line.
static int32_t NextLine(const char* text, int32_t length, int32_t pos, ProfileLine* line)
{
    int32_t end = pos;
    while (end < length && text[end] != '\n' && text[end] != '\r') end++;
    memset(line, 0, sizeof *line);
    line->Start = pos;
    line->End = end;
    int32_t s = pos, e = end;
    TrimRange(text, &s, &e);
    if (s < e && text[s] == '[') {
        int32_t close = s + 1;
        while (close < e && text[close] != ']') close++;
        line->IsSection = 1;
        line->KeyStart = s + 1;
        line->KeyEnd = close;
    } else {
        int32_t eq = s;
        while (eq < e && text[eq] != '=') eq++;
        line->KeyStart = s;
        line->KeyEnd = eq;
        TrimRange(text, &line->KeyStart, &line->KeyEnd);
        if (eq < e) {
            line->HasValue = 1;
            line->ValueStart = eq + 1;
            line->ValueEnd = e;
            TrimRange(text, &line->ValueStart, &line->ValueEnd);
        }
    }
    if (end < length && text[end] == '\r') end++;
    if (end < length && text[end] == '\n') end++;
    return end;
}

static int RangeEqualsNoCase(const char* text, int32_t start, int32_t end, const char* name)
{
    int32_t n = (int32_t)strlen(name);
    if (end - start != n) return 0;
    for (int32_t i = 0; i < n; i++) {
        char a = text[start + i], b = name[i];
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        if (a != b) return 0;
    }
    return 1;
}

// Finds the key in the first section of that name. Returns 1 with the key's line; sets
// *sectionFound and *insertAt (just after the section's last key or its header line).
static int FindKey(const char* text, int32_t length, const char* section, const char* key, ProfileLine* found,
                   int* sectionFound, int32_t* insertAt)
{
    int inSection = 0;
    *sectionFound = 0;
    *insertAt = length;
    ProfileLine line;
    for (int32_t pos = 0; pos < length;) {
        int32_t next = NextLine(text, length, pos, &line);
        if (line.IsSection) {
            if (inSection) return 0;
            inSection = RangeEqualsNoCase(text, line.KeyStart, line.KeyEnd, section);
            if (inSection) {
                *sectionFound = 1;
                *insertAt = next;
            }
        } else if (inSection) {
            if (line.KeyStart < line.KeyEnd) *insertAt = next;
            if (RangeEqualsNoCase(text, line.KeyStart, line.KeyEnd, key)) {
                *found = line;
                return 1;
            }
        }
        pos = next;
    }
    return 0;
}

// Copies the value as the platform does: one pair of matching quotes around it is dropped,
// at most size - 1 characters.
static int32_t CopyValue(char* out, int32_t size, const char* value, int32_t length)
{
    if (size <= 0) return 0;
    if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0]) {
        value++;
        length -= 2;
    }
    int32_t n = length < size - 1 ? length : size - 1;
    memcpy(out, value, (size_t)n);
    out[n] = 0;
    return n;
}

int32_t ProfileReadPortable(const char* section, const char* key, const char* defaultText, char* out, int32_t size,
                            const char* fileName)
{
    if (size <= 0) return 0;
    int32_t length = 0;
    char* text = LoadWholeFile(fileName, &length);
    ProfileLine line;
    int sectionFound = 0;
    int32_t insertAt = 0;
    int32_t n;
    if (text && FindKey(text, length, section, key, &line, &sectionFound, &insertAt)) {
        n = line.HasValue ? CopyValue(out, size, text + line.ValueStart, line.ValueEnd - line.ValueStart) : 0;
        out[n] = 0;
    } else {
        // The platform drops trailing blanks of the default.
        const char* def = defaultText ? defaultText : "";
        int32_t len = (int32_t)strlen(def);
        while (len > 0 && def[len - 1] == ' ') len--;
        n = len < size - 1 ? len : size - 1;
        memcpy(out, def, (size_t)n);
        out[n] = 0;
    }
    free(text);
    return n;
}

static int WriteText(SafeFile* file, const char* text, int32_t length)
{
    return length > 0 ? SafeFileWrite(file, text, (uint32_t)length) : 0;
}

// Writes every line of text with CR LF ends, the key line replaced or inserted at insertAt.
static int WriteLines(SafeFile* file, const char* text, int32_t length, int32_t replaceStart, int32_t replaceEnd,
                      const char* newLines)
{
    int rc = 0;
    ProfileLine line;
    for (int32_t pos = 0; pos < length;) {
        if (pos == replaceStart) rc |= WriteText(file, newLines, (int32_t)strlen(newLines));
        int32_t next = NextLine(text, length, pos, &line);
        if (pos != replaceStart || replaceEnd == replaceStart) {
            rc |= WriteText(file, text + line.Start, line.End - line.Start);
            rc |= WriteText(file, "\r\n", 2);
        }
        pos = next;
    }
    if (replaceStart >= length) rc |= WriteText(file, newLines, (int32_t)strlen(newLines));
    return rc;
}

static int ContainsLineBreak(const char* text)
{
    return strchr(text, '\r') || strchr(text, '\n');
}

int32_t ProfileWritePortable(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section || !key || !value || ContainsLineBreak(section) || ContainsLineBreak(key) || ContainsLineBreak(value))
        return 1;
    while (IsBlank(*value)) value++;
    int32_t length = 0;
    char* text = LoadWholeFile(fileName, &length);
    // A file that is there but cannot be read would be replaced by this one key.
    if (!text && length < 0) return 1;
    ProfileLine line;
    int sectionFound = 0;
    int32_t insertAt = 0, replaceEnd = 0;
    size_t need = strlen(section) + strlen(key) + strlen(value) + 16;
    char* lines = (char*)malloc(need);
    int rc = lines ? 0 : 1;
    if (lines && text && FindKey(text, length, section, key, &line, &sectionFound, &insertAt)) {
        // The key keeps the spelling it has in the file.
        snprintf(lines, need, "%.*s=%s\r\n", (int)(line.KeyEnd - line.KeyStart), text + line.KeyStart, value);
        insertAt = line.Start;
        replaceEnd = line.End;
    } else if (lines) {
        if (sectionFound) snprintf(lines, need, "%s=%s\r\n", key, value);
        else snprintf(lines, need, "[%s]\r\n%s=%s\r\n", section, key, value);
        if (!text) length = 0;
        if (!sectionFound) insertAt = length;
        replaceEnd = insertAt;
    }
    SafeFile file;
    if (rc == 0 && SafeFileOpen(&file, fileName) == 0) {
        if (WriteLines(&file, text ? text : "", length, insertAt, replaceEnd, lines) == 0) rc = SafeFileCommit(&file);
        else {
            SafeFileAbort(&file);
            rc = 1;
        }
    } else {
        rc = 1;
    }
    free(lines);
    free(text);
    return rc;
}
