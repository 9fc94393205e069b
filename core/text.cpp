// Text, path and file-name utilities shared by the whole program. Each function that writes
// into a caller's buffer stops at the capacity documented in text.h, so a long line, path or
// command-line argument is cut instead of running over the buffer.
#include "core/text.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/hooks.h"
#include "core/numeric.h"

// Provides text helpers that work on the caller's zero-terminated buffers and keep no state
// between calls. Small static helpers carry the shared rules: null read as empty text, copies cut
// to a capacity, ASCII case folding. The tokenizers walk a line once and count pieces up to the
// wanted one, while the wildcard matcher recurses between MatchFrom and MatchWildcardStar. Path
// splitting first finds the last separator and then looks for a point behind it. Several functions
// edit in place, so the caller must provide the room that text.h states.
static const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Bytes outside 'a' to 'z' pass unchanged, so the result does not depend on the locale.
static char FoldUpper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

static int32_t Length(const char* text)
{
    return (int32_t)strlen(text);
}

// Copies count characters into out (size bytes), cut to size - 1; from may overlap out.
static void CopyCut(char* out, int32_t size, const char* from, int32_t count)
{
    if (count > size - 1) count = size - 1;
    // A negative count would become a huge length in the cast to size_t below.
    if (count < 0) count = 0;
    memmove(out, from, (size_t)count);
    out[count] = 0;
}

// Appends count characters at out + len within size bytes; returns the new length.
static int32_t AppendCut(char* out, int32_t len, int32_t size, const char* from, int32_t count)
{
    // Callers keep len at size - 1 or less, so the room left is not negative. With len 259 of 260
    // it is 0 and just the terminator is rewritten. Unlike in CopyCut, from must not overlap out.
    if (count > size - 1 - len) count = size - 1 - len;
    memcpy(out + len, from, (size_t)count);
    out[len + count] = 0;
    return len + count;
}

// ---- Tokenizers ----

static bool IsWordChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminator of its list, so a zero character has to be excluded first.
    return c != 0 && strchr(".-_:/\\<>=", c) != nullptr;
}

// Quotes are dropped but keep everything between them in one word: for the line open "my file" x
// and n = 2 the result is my file, length 7. A quote also starts a word, so an empty pair of
// quotes counts as one.
int32_t GetWord(char* out, const char* line, int32_t n)
{
    int32_t count = 0, len = 0;
    bool inWord = false, quoted = false;
    for (const char* p = OrEmpty(line); *p; p++) {
        if (*p != '"' && !quoted && !IsWordChar(*p)) {
            // The wanted word is complete, and going on would only count further words.
            if (inWord && count == n) break;
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            count++;
        }
        if (*p == '"')
            quoted = !quoted;
        else if (count == n && len < QV_MAX_FIELD - 1)
            out[len++] = *p;
    }
    out[len] = 0;
    return len;
}

int32_t GetValueField(const char* line, char* out, int32_t n)
{
    int32_t field = 0, len = 0;
    for (const char* p = OrEmpty(line); *p && field <= n; p++) {
        // The first '=' or ':' ends the key, and after that just commas separate. "Path=C:\a,5"
        // therefore has field 1 "C:\a" and field 2 "5".
        if ((field == 0 && (*p == '=' || *p == ':')) || (field > 0 && *p == ',')) {
            field++;
            continue;
        }
        if (*p != '\n' && field == n && len < QV_MAX_FIELD - 1) out[len++] = *p;
    }
    out[len] = 0;
    return 0;
}

int32_t GetArgument(char* out, const char* commandLine, int32_t n)
{
    int32_t count = 0, len = 0;
    bool inArg = false, quoted = false, tooLong = false;
    for (const char* p = OrEmpty(commandLine); *p; p++) {
        // Blanks separate arguments, but tabs do not. Inside quotes a blank belongs to the
        // argument.
        if (*p == ' ' && !quoted) {
            if (inArg && count == n) break;
            inArg = false;
            continue;
        }
        if (!inArg) {
            inArg = true;
            count++;
        }
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (count != n) continue;
        // This is reached with the 601st character. An argument of exactly 600 also returns 600,
        // so a caller must look at whether out is empty to tell the two apart.
        if (len == QV_ARGUMENT_SIZE - 1) {
            tooLong = true;
            break;
        }
        out[len++] = *p;
    }
    out[tooLong ? 0 : len] = 0;
    return len;
}

// ---- Wildcards ----

// 1 match, 0 no match, -1 the name ran out: no later start of an enclosing '*' can match.
static int32_t MatchFrom(const char* p, const char* name)
{
    for (; *name; name++) {
        switch (*p) {
        case 0:
            return 0;
        case '*':
            // The star matcher handles the whole rest of the name, so its three-way result is
            // passed on unchanged.
            return MatchWildcardStar(p, name);
        case '?':
            p++;
            break;
        case '[':
            // On success the call itself moves p past the ']', so p is not advanced here.
            if (!MatchWildcardSet(&p, *name)) return 0;
            break;
        default:
            if (*p != *name) return 0;
            p++;
            break;
        }
    }
    while (*p == '*') p++;
    // Stars left over match the empty rest. Other pattern left over still needs characters, which
    // makes this -1 rather than 0.
    return *p == 0 ? 1 : -1;
}

int32_t MatchWildcard(const char* pattern, const char* name)
{
    if (!pattern || !name) return 0;
    // The difference between 0 and -1 matters just inside the recursion; here both mean no match.
    return MatchFrom(pattern, name) == 1;
}

// Ranges compare as signed characters, like every comparison of texts here.
int32_t MatchWildcardSet(const char** pattern, char c)
{
    const char* p = *pattern + 1;
    bool negate = *p == '~';
    if (negate) p++;
    const char* first = p;
    bool found = false;
    for (;;) {
        signed char lo = (signed char)p[0];
        // A set without ']' fails and leaves *pattern where it was.
        if (lo == 0) return 0;
        // A ']' directly after '[' or '[~' is a member of the set: "[]a]" holds ']' and 'a'.
        if (lo == ']' && p != first) break;
        // A range needs a low end below its high end. "[z-a]" is read as the three characters 'z',
        // '-' and 'a', and in "[a-]" the '-' stands for itself.
        if (p[1] == '-' && p[2] != ']' && p[2] != 0 && lo < (signed char)p[2]) {
            if ((signed char)c >= lo && (signed char)c <= (signed char)p[2]) found = true;
            p += 3;
        } else {
            if (c == (char)lo) found = true;
            p++;
        }
    }
    // For "[~a]" and 'b', found is 0 and negate is 1, so they differ and the character matches.
    if (found == negate) return 0;
    *pattern = p + 1;
    return 1;
}

int32_t MatchWildcardStar(const char* pattern, const char* name)
{
    const char* p = pattern;
    // A run such as "*?*" collapses into one star that first uses up one name character for each
    // '?'.
    for (; *p == '*' || *p == '?'; p++) {
        if (*p == '?') {
            if (!*name) return -1;
            name++;
        }
    }
    // Nothing follows the star, so it takes whatever is left of the name.
    if (!*p) return 1;
    for (; *name; name++) {
        // The pattern here starts with a plain character or a set. A plain one is compared first,
        // which spares a recursion at starts that cannot match.
        if (*p != '[' && *p != *name) continue;
        int32_t result = MatchFrom(p, name);
        // A -1 also ends the search: a later start leaves an even shorter name. This keeps
        // patterns with several stars from retrying hopeless starts over and over.
        if (result != 0) return result;
    }
    return -1;
}

// ---- Lines and characters ----

int32_t TakeSecondLine(char* dest, char* source)
{
    int32_t len = 0;
    bool after = false;
    // Each line feed in source becomes a terminator, and later lines run together: "one", "two",
    // "three" on three lines leave "one" in source and "twothree" in dest.
    for (char* p = source; *p; p++) {
        if (*p == '\n') {
            *p = 0;
            after = true;
        } else if (after && len < QV_SECOND_LINE_SIZE - 1) {
            dest[len++] = *p;
        }
    }
    dest[len] = 0;
    return 0;
}

int32_t TextAfterColon(const char* source, char* dest)
{
    // Without a colon dest becomes empty. A blank after the colon is kept: "a: b: c" gives " c".
    const char* colon = strrchr(OrEmpty(source), ':');
    int32_t len = 0;
    for (const char* p = colon ? colon + 1 : ""; *p; p++)
        if (*p != '\n' && len < QV_MAX_FIELD - 1) dest[len++] = *p;
    dest[len] = 0;
    return 0;
}

// Characters that c becomes: 2 for a lone LF or a lone CR.
static int32_t LineEndWidth(char previous, char c, char next)
{
    if (c == '\n' && previous != '\r') return 2;
    if (c == '\r' && next != '\n') return 2;
    return 1;
}

// Measures how much of the text fits, then fills from the end so that nothing unread is
// overwritten.
char* NormalizeLineEnds(char* text, int32_t size)
{
    if (!text || size <= 0) return text;
    int32_t in = 0, out = 0;
    for (; text[in]; in++) {
        int32_t w = LineEndWidth(in > 0 ? text[in - 1] : 0, text[in], text[in + 1]);
        // One byte stays reserved for the terminator, and a two-character line end is taken whole
        // or not at all.
        if (out + w > size - 1) break;
        out += w;
    }
    if (text[in] == '\n' && in > 0 && text[in - 1] == '\r') {
        in--;  // the cut would split a CR LF pair
        out--;
    }
    // out runs down during the fill, so the final length is saved for the terminator.
    int32_t end = out;
    // The first character that was cut off still decides whether a CR at the end is lone, as it
    // did while measuring.
    char next = text[in];
    // Each character becomes one or two, so a write lands at or behind the character being read.
    // For "a", LF, "b" out starts at 4: 'b' goes to 3, LF to 2, CR to 1 and 'a' to 0.
    for (int32_t k = in - 1; k >= 0; k--) {
        char c = text[k];
        if (LineEndWidth(k > 0 ? text[k - 1] : 0, c, next) == 2) {
            text[--out] = '\n';
            text[--out] = '\r';
        } else {
            text[--out] = c;
        }
        // The original character is remembered because text[k + 1] may already be overwritten.
        next = c;
    }
    text[end] = 0;
    return text;
}

int32_t CopyText(char* dest, const char* source, int32_t max)
{
    // When source has max or more characters no terminator is written: "abcd" with max 3 stores
    // just 'a', 'b', 'c'.
    for (int32_t i = 0; i < max; i++) {
        dest[i] = source[i];
        if (!source[i]) break;
    }
    return 0;
}

int32_t FormatBinary(uint32_t value, char* out, int32_t nbits)
{
    // The clamp keeps the shift below 32 and the output within 32 digits, 8 blanks and the
    // terminator.
    nbits = ClampInt(nbits, 0, 32);
    int32_t len = 0;
    for (int32_t i = nbits - 1; i >= 0; i--) {
        // Groups are counted from the lowest bit: the value 10 gives " 0000 1010" for 8 bits and
        // "00 1010" for 6.
        if ((i + 1) % 4 == 0) out[len++] = ' ';
        out[len++] = (value >> i) & 1 ? '1' : '0';
    }
    out[len] = 0;
    return 0;
}

int32_t AppendChar(char* text, char c)
{
    int32_t len = Length(text);
    text[len] = c;
    text[len + 1] = 0;
    return 0;
}

int32_t ContainsCharNoCase(const char* text, char c)
{
    if (!c) return 0;
    for (const char* p = OrEmpty(text); *p; p++)
        if (FoldUpper(*p) == FoldUpper(c)) return 1;
    return 0;
}

int32_t InsertChar(char* text, char c, int32_t position)
{
    int32_t len = Length(text);
    position = ClampInt(position, 0, len);
    // The extra 1 moves the terminator along with the tail.
    memmove(text + position + 1, text + position, (size_t)(len - position + 1));
    text[position] = c;
    return 0;
}

int32_t FilterListLength(const char* list)
{
    if (!list[0]) return 0;
    int32_t n = 0;
    while (list[n] || list[n + 1]) n++;
    // The last entry's own terminator is counted: "A" and "*.a" fill bytes 0 to 5, byte 6 closes
    // the list, and the result is 6.
    return n + 1;
}

int32_t FilterDescriptionAt(const char* list, char* out, int32_t n)
{
    if (!list || n < 0) return 0;
    int64_t index = 0;
    int32_t i = 0;
    while (i < QV_FILTER_LIST_SIZE && list[i]) {
        int32_t start = i;
        while (i < QV_FILTER_LIST_SIZE && list[i]) i++;
        // An entry that reaches the limit without its terminator is refused rather than returned
        // cut.
        if (i == QV_FILTER_LIST_SIZE) return 0;
        // Descriptions and patterns alternate, so description n, counted from 0, is entry 2n. The
        // 64-bit product cannot overflow for a large n.
        if (index == 2 * (int64_t)n) {
            CopyCut(out, QV_MAX_FIELD, list + start, i - start);
            return 1;
        }
        index++;
        i++;
    }
    return 0;
}

// Scans the text's original length, so a 'to' of zero splits it without stopping the scan.
int32_t ReplaceCharCount(char* text, char from, char to)
{
    if (!from) return 0;
    int32_t len = Length(text), count = 0;
    for (int32_t i = 0; i < len; i++) {
        if (text[i] == from) {
            text[i] = to;
            count++;
        }
    }
    return count;
}

char* ReplaceChar(char* text, char from, char to)
{
    ReplaceCharCount(text, from, to);
    return text;
}

const char* FindTextNoCase(const char* text, const char* part)
{
    if (!text || !part || !*part) return nullptr;
    for (const char* t = text; *t; t++) {
        int32_t k = 0;
        while (part[k] && t[k] && FoldUpper(t[k]) == FoldUpper(part[k])) k++;
        if (!part[k]) return t;
        if (!t[k]) return nullptr;  // what is left is shorter than part
    }
    return nullptr;
}

int32_t FindSubstringNoCase(const char* text, const char* pattern)
{
    if (!text || !*text) return -1;
    const char* hit = FindTextNoCase(text, pattern);
    return hit ? (int32_t)(hit - text) : -1;
}

// Signed so that bytes of 128 and above sort before ASCII.
static int32_t CompareFolded(char a, char b)
{
    signed char x = (signed char)FoldUpper(a), y = (signed char)FoldUpper(b);
    // The sign is the reverse of strcmp, so a result must not be handed on where strcmp's order is
    // expected.
    return x < y ? 1 : x > y ? -1 : 0;
}

int32_t CompareNoCaseN(const char* a, const char* b, int32_t n)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (int32_t i = 0; i < n; i++) {
        // The terminator takes part as character 0, which lies above the negative bytes. "a"
        // therefore sorts after "a" followed by byte 0xE9, but before "ab".
        int32_t order = CompareFolded(a[i], b[i]);
        if (order != 0) return order;
        if (!a[i]) return 0;
    }
    return 0;
}

int32_t CompareTextNoCase(const char* a, const char* b, int32_t n)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (int32_t i = 0; i < n; i++) {
        // Testing the ends before comparing keeps the terminator out of the signed order, unlike
        // in CompareNoCaseN.
        if (!a[i] || !b[i]) return !a[i] && !b[i] ? 0 : !a[i] ? 1 : -1;
        int32_t order = CompareFolded(a[i], b[i]);
        if (order != 0) return order;
    }
    return 0;
}

int32_t EqualNoCase(const char* a, const char* b)
{
    return CompareNoCaseN(a, b, INT32_MAX) != 0;
}

int32_t CutAtChar(char* text, char c)
{
    // strchr would find the terminator for a zero c and report a cut that changed nothing.
    char* at = c ? strchr(text, c) : nullptr;
    if (!at) return 0;
    *at = 0;
    return 1;
}

void SplitFirstLastLine(char* first, char* last, const char* text)
{
    text = OrEmpty(text);
    const char* lastBreak = strrchr(text, '\n');
    const char* firstBreak = strchr(text, '\n');
    int32_t firstLen = firstBreak ? (int32_t)(firstBreak - text) : Length(text);
    if (lastBreak)
        CopyCut(last, QV_MAX_FIELD, lastBreak + 1, Length(lastBreak + 1));
    else
        last[0] = 0;
    // first is written after last has been read from text, so first may share text's buffer.
    CopyCut(first, QV_MAX_FIELD, text, firstLen);
}

int32_t PadWithBlanks(char* text, int32_t n)
{
    int32_t len = Length(text);
    // A text that is already long enough is left uncut, and the result is still n.
    if (len >= n) return n;
    memset(text + len, ' ', (size_t)(n - len));
    text[n] = 0;
    return n;
}

int32_t TrimTrailingBlanks(char* text)
{
    int32_t end = 0;
    for (int32_t i = 0; text[i]; i++) {
        uint8_t u = (uint8_t)text[i];
        // Characters outside the range survive if one inside it follows: "a b~" becomes "a b".
        if (u >= 33 && u <= 125) end = i + 1;
    }
    text[end] = 0;
    return 0;
}

int32_t TextLength(const char* text)
{
    return Length(OrEmpty(text));
}

int32_t AddMenuMnemonic(char* label, char* used)
{
    for (int32_t i = 0; label[i]; i++) {
        char upper = FoldUpper(label[i]);
        // With label "Save" and used "S", 'S' is taken and 'A' is free, giving "S&ave" and "SA".
        // When no character is free, both texts stay unchanged.
        if (ContainsCharNoCase(used, upper)) continue;
        InsertChar(label, '&', i);
        AppendChar(used, upper);
        return 0;
    }
    return 0;
}

int32_t ReplaceText(char* text, const char* find, const char* replacement)
{
    if (!find || !*find) return 0;
    const char* hit = strstr(text, find);
    if (!hit) return 0;
    replacement = OrEmpty(replacement);
    int32_t len = Length(text), pos = (int32_t)(hit - text);
    // The result may fill the standard buffer, or the text's present length if that is greater, so
    // pos lies within cap.
    int32_t cap = MaxInt(len, QV_REPLACE_SIZE - 1);
    int32_t tail = len - pos - Length(find);
    int32_t insert = MinInt(Length(replacement), cap - pos);
    // The replacement gets the room first, and the tail is cut to what remains.
    tail = MinInt(tail, cap - pos - insert);
    // The tail must move before the replacement is written, which would otherwise overwrite it:
    // "a-b" with "-" replaced by "123" moves 'b' from 2 to 4.
    memmove(text + pos + insert, hit + Length(find), (size_t)tail);
    memmove(text + pos, replacement, (size_t)insert);
    text[pos + insert + tail] = 0;
    return 0;
}

void FormatThousands(char* out, int64_t value)
{
    // Negating as unsigned also works for the lowest 64-bit value, which has no positive
    // counterpart.
    uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
    char digits[24];
    int32_t count = 0;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int32_t len = 0;
    if (value < 0) out[len++] = '-';
    for (int32_t i = count - 1; i >= 0; i--) {
        out[len++] = digits[i];
        // digits holds the lowest digit first, so i counts the digits still to come: 1234567 gets
        // commas after i = 6 and i = 3.
        if (i > 0 && i % 3 == 0) out[len++] = ',';
    }
    out[len] = 0;
}

// The tenth digit comes from the kilobytes, so 1023 KB past a megabyte shows .9, never 10.
void FormatMegabytes(char* out, int64_t bytes)
{
    uint64_t magnitude = bytes < 0 ? 0 - (uint64_t)bytes : (uint64_t)bytes;
    char grouped[QV_NUMBER_SIZE];
    FormatThousands(grouped, (int64_t)(magnitude / 1048576));
    // 1,300,000 bytes are 1269 KB, that is 1 megabyte and 245 KB; 245 / 103 gives the digit 2.
    int tenth = (int)((magnitude / 1024) % 1024 / 103);
    char text[64];
    // The sign is taken from bytes because a whole part of 0 cannot carry it.
    snprintf(text, sizeof text, "( %s%s.%d Mb)", bytes < 0 ? "-" : "", grouped, tenth);
    size_t length = strlen(text);
    if (length > QV_NUMBER_SIZE - 1) length = QV_NUMBER_SIZE - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

void TrimTrailingZeros(char* text)
{
    const char* point = strchr(text, '.');
    if (!point) return;
    // The point and one digit are kept: "2.500" becomes "2.5" and "3.000" becomes "3.0".
    int32_t keep = (int32_t)(point - text) + 2;
    int32_t len = Length(text);
    if (len < keep) return;
    while (len > keep && text[len - 1] == '0') len--;
    text[len] = 0;
}

// ---- Paths ----

// Index of the last '\' or ':', -1 when none.
static int32_t LastSeparator(const char* path)
{
    int32_t last = -1;
    for (int32_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == ':') last = i;
    return last;
}

// Index of the last '.' at or after start, -1 when none: a point in a folder name is no
// extension.
static int32_t LastPointFrom(const char* path, int32_t start)
{
    const char* point = strrchr(path + start, '.');
    return point ? (int32_t)(point - path) : -1;
}

// Characters of the folder part: a ':' stays, a '\' is dropped.
static int32_t FolderLength(const char* path, int32_t sep)
{
    if (sep < 0) return 0;
    // "C:\docs\a.txt" gives the length of "C:\docs", "C:a.txt" that of "C:".
    return path[sep] == ':' ? sep + 1 : sep;
}

void DirectoryOfPath(char* out, const char* path)
{
    path = OrEmpty(path);
    int32_t sep = LastSeparator(path);
    CopyCut(out, QV_MAX_PATH, path, FolderLength(path, sep));
    int32_t len = Length(out);
    // The dropped '\' returns for a drive: "C:\a.txt" was cut to "C:" and becomes "C:\".
    if (len > 0 && out[len - 1] == ':') AppendCut(out, len, QV_MAX_PATH, "\\", 1);
}

// Pieces go through local buffers so that an output may share the path's buffer.
void DropTrailingDots(char* path)
{
    size_t start = 0, end = strlen(path);
    // Here '/' also ends a folder, unlike in LastSeparator. Dots in folder names before start are
    // left alone.
    for (size_t i = 0; i < end; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
    size_t kept = end;
    while (kept > start && (path[kept - 1] == '.' || path[kept - 1] == ' ')) kept--;
    if (kept > start) path[kept] = 0;
}

// "C:\docs\a.b.txt" splits into "C:\docs", "a.b" and "txt". A file in a drive's root yields the
// folder "C:", without the '\' that DirectoryOfPath adds.
void SplitPath(char* folder, char* name, char* extension, const char* path)
{
    path = OrEmpty(path);
    int32_t sep = LastSeparator(path);
    int32_t start = sep + 1;
    int32_t point = LastPointFrom(path, start);
    int32_t end = point >= 0 ? point : Length(path);
    char f[QV_MAX_PATH], n[QV_MAX_PATH], e[QV_MAX_PATH];
    CopyCut(f, QV_MAX_PATH, path, FolderLength(path, sep));
    CopyCut(n, QV_MAX_PATH, path + start, end - start);
    CopyCut(e, QV_MAX_PATH, point >= 0 ? path + point + 1 : "", point >= 0 ? Length(path + point + 1) : 0);
    memcpy(folder, f, strlen(f) + 1);
    memcpy(name, n, strlen(n) + 1);
    memcpy(extension, e, strlen(e) + 1);
}

void SplitDirectoryAndName(char* folder, char* name, char* extension, const char* path)
{
    path = OrEmpty(path);
    int32_t sep = LastSeparator(path);
    char f[QV_MAX_PATH], n[QV_MAX_PATH];
    CopyCut(f, QV_MAX_PATH, path, FolderLength(path, sep));
    CopyCut(n, QV_MAX_PATH, path + sep + 1, Length(path + sep + 1));
    memcpy(folder, f, strlen(f) + 1);
    memcpy(name, n, strlen(n) + 1);
    extension[0] = 0;
}

int32_t MakePath(const char* folder, const char* name, const char* extension, char* output)
{
    folder = OrEmpty(folder);
    name = OrEmpty(name);
    extension = OrEmpty(extension);
    char work[QV_MAX_PATH];
    int32_t folderLen = Length(folder);
    int32_t len = AppendCut(work, 0, QV_MAX_PATH, folder, folderLen);
    if (folderLen > 0 && folder[folderLen - 1] != '\\') len = AppendCut(work, len, QV_MAX_PATH, "\\", 1);
    // The name ends at its first point, blank or bracket, so "report.old" with extension "txt"
    // becomes "report.txt".
    len = AppendCut(work, len, QV_MAX_PATH, name, (int32_t)strcspn(name, ". []"));
    if (extension[0]) {
        if (extension[0] != '.') len = AppendCut(work, len, QV_MAX_PATH, ".", 1);
        len = AppendCut(work, len, QV_MAX_PATH, extension, Length(extension));
    }
    CoreLog("path: %s, name: %s, extn: %s, fullname: %s\n", folder, name, extension, work);
    // The copy comes after the log call, which still reads the inputs that output may overwrite.
    memcpy(output, work, (size_t)len + 1);
    return 0;
}

int32_t BaseNameOfPath(const char* path, char* out)
{
    path = OrEmpty(path);
    int32_t start = LastSeparator(path) + 1;
    // A name that starts with its last point, such as ".cfg", has an empty base name.
    int32_t point = LastPointFrom(path, start);
    int32_t end = point >= 0 ? point : Length(path);
    CopyCut(out, QV_MAX_PATH, path + start, end - start);
    return 0;
}

int32_t FileNameOffset(const char* path)
{
    return LastSeparator(OrEmpty(path)) + 1;
}

int32_t ExtensionOffset(const char* path)
{
    path = OrEmpty(path);
    int32_t point = LastPointFrom(path, FileNameOffset(path));
    // No point gives -1 + 1 = 0, which no real extension can have. "a." gives 2, the index of the
    // terminator.
    return point + 1;
}

int32_t ReplaceExtension(char* path, const char* extension)
{
    int32_t at = ExtensionOffset(path);
    if (at == 0) return 1;
    extension = OrEmpty(extension);
    // The path keeps its own point, so "bak" and ".bak" both turn "a.txt" into "a.bak".
    if (extension[0] == '.') extension++;
    int32_t cap = MaxInt(Length(path), QV_MAX_PATH - 1);
    int32_t count = MinInt(Length(extension), cap - at);
    memmove(path + at, extension, (size_t)count);
    path[at + count] = 0;
    return 0;
}

int32_t FileExists(const char* fileName)
{
    if (!fileName || !*fileName) return 0;
    // The test is an open for reading, so a file that cannot be opened counts as absent.
    FILE* f = fopen(fileName, "rb");
    if (!f) return 0;
    fclose(f);
    return 1;
}

int32_t FolderExists(const char* path)
{
    if (!path || !*path) return 0;
    struct stat info;
    // info is filled when stat succeeds, so the mode must be tested second.
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
