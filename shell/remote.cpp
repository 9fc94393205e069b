// Remote commands: the four-state field splitter, the keyword table in the order the tests
// run, and the byte records of the DDE server's rows and of the warping program's link.
#include "shell/remote.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Appends c to the field unless it is full (the rest of a long field is cut).
static void AppendField(char* field, char c)
{
    size_t n = strlen(field);
    if (n >= REMOTE_FIELD_SIZE - 1) return;
    field[n] = c;
    field[n + 1] = 0;
}

int RemoteCommandParse(const char* text, RemoteCommandFields* fields)
{
    memset(fields, 0, sizeof *fields);
    // AppendField finds the end of a field with strlen, so all four fields must start out empty.
    RemoteLastArgument[0] = 0;
    // The state is the number of the field being filled. "/Sheet: a, 12, x,y" gives the word
    // "Sheet", the arguments "a" and "12", and the last argument "x,y", because state 4 no longer
    // splits at commas.
    int state = 1;
    for (const char* p = text; *p; p++) {
        char c = *p;
        switch (state) {
        case 1:
            if (c == ':' || c == ' ') state = 2;
            else if (c != '/') AppendField(fields->Word, c);
            break;
        case 2:
            // A colon separates only in state 1, so one inside an argument, as after a drive
            // letter, is kept.
            if (c == ',') state = 3;
            else if (c != ' ') AppendField(fields->Argument1, c);
            break;
        case 3:
            if (c == ',') state = 4;
            else if (c != ' ') AppendField(fields->Argument2, c);
            break;
        default:
            if (c != ' ') AppendField(RemoteLastArgument, c);
            break;
        }
    }
    return 0;
}

struct RemoteKeyword {
    const char* Word;
    // Length may be less than the keyword's own: Iconify compares 4 characters, so "Icon" and
    // "Iconic" match it too.
    int Length;       // characters compared; a shorter command word never matches
    int Kind;
};

// No entry's compared prefix begins another's, so a word matches at most one row; a new row that
// breaks this makes the order matter.
static const RemoteKeyword RemoteKeywords[] = {
    {"Sheet",      5, REMOTE_SHEET},
    {"Close",      5, REMOTE_CLOSE},
    {"Iconify",    4, REMOTE_ICONIFY},
    {"Minimize",   5, REMOTE_ICONIFY},
    {"Deiconify",  6, REMOTE_RESTORE},
    {"Restore",    7, REMOTE_RESTORE},
    {"Actor",      5, REMOTE_SOURCE},
    {"Source",     6, REMOTE_SOURCE},
    {"Brush",      5, REMOTE_BRUSH},
    {"Background", 5, REMOTE_TARGET},
    {"Target",     6, REMOTE_TARGET},
    {"Front",      5, REMOTE_FRONT},
};

static int StartsWithNoCase(const char* word, const char* keyword, int n)
{
    for (int i = 0; i < n; i++) {
        // Ends the comparison at the word's NUL, before anything past it is read.
        if (!word[i]) return 0;
        if (tolower((unsigned char)word[i]) != tolower((unsigned char)keyword[i])) return 0;
    }
    return 1;
}

int RemoteCommandKindOf(const char* word)
{
    // Tested ahead of the table, so a keyword starting with 'e' added there would never be
    // reached.
    if (word[0] == 'e' || word[0] == 'E') return REMOTE_SHEET;
    for (const RemoteKeyword& k : RemoteKeywords)
        if (StartsWithNoCase(word, k.Word, k.Length)) return k.Kind;
    return REMOTE_NONE;
}

int32_t RemoteSheetFrame(const char* argument, int32_t frameCount)
{
    long long frame = 0;
    int digits = 0;
    const char* p = argument;
    while (*p == ' ') p++;
    int negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    // Stops taking digits once the value reaches a billion, so a long number cannot overflow:
    // "99999999999" stops at 9999999999, which the clamp then cuts to frameCount.
    for (; isdigit((unsigned char)*p) && frame < 1000000000LL; p++, digits++) frame = frame * 10 + (*p - '0');
    if (!digits) frame = 1;
    if (negative) frame = -frame;
    if (frame > frameCount) frame = frameCount;
    // The lower bound comes last, so the result is 1 even when frameCount is 0; "-5" also gives 1.
    if (frame < 1) frame = 1;
    return (int32_t)frame;
}

// ---- Row records ----

size_t DdeRowRecordSize(int32_t width)
{
    // 22 is the 16-byte head plus 6 trailing zeros; a width of 100 gives 422.
    return (size_t)(width > 0 ? width : 0) * 4 + 22;
}

void DdeFillEmptyRecord(uint8_t* out)
{
    memset(out, 0, DdeRowRecordSize(0));
    DdeRowHead head = {DDE_DATA_RESPONSE | DDE_DATA_RELEASE, DDE_FORMAT_TEXT, "Empty"};
    memcpy(out, &head, sizeof head);
}

// "prefix%ld" into a 12-byte label, zero after the NUL; 1 when it would not fit.
static int FillLabel(char* label, const char* prefix, int32_t row)
{
    char text[32];
    int n = snprintf(text, sizeof text, "%s%ld", prefix, (long)row);
    if (n < 0 || n >= DDE_ROW_LABEL_SIZE) return 1;
    memset(label, 0, DDE_ROW_LABEL_SIZE);
    memcpy(label, text, (size_t)n);
    return 0;
}

int DdeFillRowRecord(uint8_t* out, const uint8_t* rowPixels, int32_t width, int32_t row)
{
    size_t size = DdeRowRecordSize(width);
    memset(out, 0, size);
    DdeRowHead head = {DDE_DATA_RESPONSE | DDE_DATA_RELEASE, DDE_FORMAT_TEXT, {0}};
    // The pixels are copied only after the label fits, so a refused row leaves the "Empty" record
    // with zeros behind it.
    if (FillLabel(head.Label, "Line ", row)) {
        DdeFillEmptyRecord(out);
        return 1;
    }
    memcpy(out, &head, sizeof head);
    memcpy(out + sizeof head, rowPixels, (size_t)width * 4);
    return 0;
}

size_t SiblingRowRecordSize(int32_t width)
{
    // 14 is the 12-byte label plus 2 trailing zeros; this record has no flags or format.
    return (size_t)(width > 0 ? width : 0) * 4 + 14;
}

int SiblingFillRowRecord(uint8_t* out, const uint8_t* rowPixels, int32_t width, int32_t row, char side)
{
    char prefix[8] = {'L', 'i', 'n', 'e', side, ' ', 0};
    char label[DDE_ROW_LABEL_SIZE];
    // The label is built in a local first, so a refusal leaves out untouched. "LineS " takes 6
    // characters, which leaves 5 digits: 99999 is the last row that fits.
    if (row >= SIBLING_ROW_LIMIT || FillLabel(label, prefix, row)) return 1;
    memset(out, 0, SiblingRowRecordSize(width));
    memcpy(out, label, sizeof label);
    memcpy(out + sizeof label, rowPixels, (size_t)width * 4);
    return 0;
}

size_t SiblingImageText(char* out, size_t size, char side, int32_t width, int32_t height, const char* name,
                        int32_t xRes, int32_t yRes)
{
    int n = snprintf(out, size, "Image%c %ld,%ld,%s,%ld,%ld", side, (long)width, (long)height, name, (long)xRes, (long)yRes);
    if (n < 0) return 0;
    // snprintf returns the length the whole text needs, even when it was cut. A 30-character text
    // in a 16-byte buffer therefore counts as 15 characters plus the NUL, 16.
    return ((size_t)n < size ? (size_t)n : size - 1) + 1;
}
