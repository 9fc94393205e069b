// The tips file: a header line "LumivexorTODFile 1 0", then lines of a keyword and a text.
// "URL" gives the link of the next tip, "TOD" is a tip; other keywords are comments. Every
// part of a line is cut to its buffer, so no file can overrun one; a line's closing CR is
// dropped (a last line without its line end keeps all its characters).
#include "shell/tips.h"

#include <cstring>

#include "core/text.h"
#include "shell/shellsettings.h"

int32_t TipLastIndex = 1;
int16_t TipCountKnown;
int32_t TipCount;
char TipText[TIP_TEXT_SIZE];
char TipLink[TIP_LINK_SIZE];

void TipsReset(void)
{
    TipLastIndex = 1;
    TipCountKnown = 0;
    TipCount = 0;
    TipText[0] = TipLink[0] = 0;
}

// ---- Reading bytes ----

static int NextByte(TipSource* s)
{
    if (s->File) return fgetc(s->File);
    return s->Position < s->Size ? s->Data[s->Position++] : EOF;
}

static void PutBack(TipSource* s, int c)
{
    if (c == EOF) return;
    if (s->File)
        ungetc(c, s->File);
    else
        s->Position--;
}

static int IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Skips white space (line ends included); the first other byte, or EOF.
static int SkipSpace(TipSource* s)
{
    int c;
    do c = NextByte(s);
    while (c != EOF && IsSpace(c));
    return c;
}

// A word of non-blank bytes after white space, at most max kept. 0 at the end of the file.
static int ReadWord(TipSource* s, char* out, int32_t max)
{
    int c = SkipSpace(s);
    if (c == EOF) return 0;
    int32_t n = 0;
    for (; c != EOF && !IsSpace(c); c = NextByte(s))
        if (n < max) out[n++] = (char)c;
    out[n] = 0;
    PutBack(s, c);
    return 1;
}

// A decimal number after white space; 0 when there is none. Values saturate.
static int ReadNumber(TipSource* s, int64_t* value)
{
    int c = SkipSpace(s), negative = 0, digits = 0;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = NextByte(s);
    }
    int64_t v = 0;
    for (; c >= '0' && c <= '9'; c = NextByte(s), digits++)
        if (v < INT64_C(1) << 40) v = v * 10 + (c - '0');
    PutBack(s, c);
    *value = negative ? -v : v;
    return digits > 0;
}

// The rest of the line after the blanks that follow the keyword, without its line feed and
// without a closing CR; at most TIP_LINE_MAX bytes are kept.
static void ReadLineText(TipSource* s, char* out)
{
    int c;
    do c = NextByte(s);
    while (c == ' ' || c == '\t');
    int32_t n = 0;
    for (; c != EOF && c != '\n'; c = NextByte(s))
        if (n < TIP_LINE_MAX) out[n++] = (char)c;
    if (n > 0 && out[n - 1] == '\r') n--;
    out[n] = 0;
}

static int HeaderIsValid(TipSource* s)
{
    char word[TIP_KEYWORD_MAX + 1];
    int64_t major = 0, minor = 0;
    if (!ReadWord(s, word, TIP_KEYWORD_MAX) || !ReadNumber(s, &major) || !ReadNumber(s, &minor)) return 0;
    return strcmp(word, "LumivexorTODFile") == 0 && major == 1 && minor == 0;
}

// ---- Tips ----

void TipUnescape(char* dest, const char* source)
{
    int32_t n = 0;
    auto put = [&](const char* text) {
        for (; *text; text++)
            if (n < TIP_TEXT_SIZE - 1) dest[n++] = *text;
    };
    for (const char* p = source; *p; p++) {
        if (*p != '\\') {
            const char one[2] = {*p, 0};
            put(one);
            continue;
        }
        if (!*++p) break;
        if (*p == 'n') {
            put("\r\n");
        } else if (*p == 'p') {
            put("\r\n\r\n");
        } else {
            const char one[2] = {*p, 0};
            put(one);
        }
    }
    dest[n] = 0;
}

int LoadTipFrom(TipSource* source)
{
    TipText[0] = TipLink[0] = 0;
    if (!HeaderIsValid(source)) return 0;
    static char keyword[TIP_KEYWORD_MAX + 1];
    static char text[TIP_LINE_MAX + 1];
    int32_t t = 0;
    int linkSeen = 0;
    while (ReadWord(source, keyword, TIP_KEYWORD_MAX)) {
        ReadLineText(source, text);
        if (EqualNoCase(keyword, "URL") == 0) {
            size_t n = strnlen(text, sizeof TipLink - 1);   // a link is cut at 1023 characters
            memcpy(TipLink, text, n);
            TipLink[n] = 0;
            linkSeen = 1;
            continue;
        }
        if (EqualNoCase(keyword, "TOD") != 0) continue;
        TipUnescape(TipText, text);
        if (t == TipIndex) {
            if (!linkSeen) TipLink[0] = 0;
            if (t > TipLastIndex) TipLastIndex = t;
            return 1;
        }
        TipText[0] = TipLink[0] = 0;
        t++;
        linkSeen = 0;
        if (!TipCountKnown && t > TipCount) TipCount = t;
    }
    TipText[0] = TipLink[0] = 0;
    return 0;
}

int LoadTip(void)
{
    int32_t length = TextLength(TipFolder);
    char last = length > 0 ? TipFolder[length - 1] : '\\';
    if (last != '\\' && last != '/' && length < QV_MAX_PATH - 1) AppendChar(TipFolder, '\\');
    char path[QV_MAX_PATH + 8];
    snprintf(path, sizeof path, "%sqv.tod", TipFolder);
    TipSource source = {fopen(path, "rb"), nullptr, 0, 0};
    if (!source.File) {
        TipText[0] = TipLink[0] = 0;
        return 0;
    }
    int found = LoadTipFrom(&source);
    fclose(source.File);
    return found;
}

void TipCountOnce(void)
{
    if (TipCountKnown) return;
    int32_t kept = TipIndex;
    TipIndex = TIP_COUNT_ALL;
    LoadTip();
    TipLastIndex = TipCount - 1;
    TipCountKnown = 1;
    TipIndex = kept;
}

// With no tip to show, the tip's place says where the tips were looked for and where that
// folder is set.
static const char NoTipsText[] =
    "No tips could be read from %sqv.tod.\r\n\r\nHelp > Tip of The Day Location names the folder that holds "
    "the tips file.";

int TipShow(void)
{
    if (LoadTip()) return 1;
    TipIndex = 0;
    if (LoadTip()) return 1;
    snprintf(TipText, sizeof TipText, NoTipsText, TipFolder);
    TipLink[0] = 0;
    return 0;
}

int TipShowNext(void)
{
    TipIndex++;
    return TipShow();
}

int TipShowPrevious(void)
{
    TipIndex--;
    if (TipIndex < 0) TipIndex = TipLastIndex;
    return TipShow();
}

// ---- Links ----

static int StartsWithNoCase(const char* text, const char* prefix)
{
    int32_t n = TextLength(prefix);
    return CompareNoCaseN(text, prefix, n) == 0;
}

static int EndsWithNoCase(const char* text, const char* suffix)
{
    int32_t n = TextLength(text), m = TextLength(suffix);
    return n >= m && EqualNoCase(text + n - m, suffix) == 0;
}

// A relative page name whose every folder step stays inside the folder: no drive, root,
// stream or parent step. Names of dots and blanks alone count as parent steps, as the file
// system trims them.
static int PageStaysInside(const char* link)
{
    if (!link[0] || link[0] == '\\' || link[0] == '/' || strchr(link, ':')) return 0;
    const char* part = link;
    while (*part) {
        const char* end = part;
        int onlyDots = 1, dots = 0;
        for (; *end && *end != '\\' && *end != '/'; end++) {
            if (*end == '.')
                dots++;
            else if (*end != ' ')
                onlyDots = 0;
        }
        if (end == part || (onlyDots && dots > 0)) return 0;
        part = *end ? end + 1 : end;
    }
    return 1;
}

int TipLinkTarget(char* out, size_t size, const char* link, const char* helpFolder)
{
    if (!link || !link[0] || size == 0) return 1;
    static const char* const Addresses[] = {"http://", "https://", "mailto:"};
    for (const char* prefix : Addresses) {
        if (!StartsWithNoCase(link, prefix)) continue;
        if (TextLength(link) <= TextLength(prefix)) return 1;
        int n = snprintf(out, size, "%s", link);
        return n < 0 || (size_t)n >= size;
    }
    if (!(EndsWithNoCase(link, ".htm") || EndsWithNoCase(link, ".html")) || !PageStaysInside(link)) return 1;
    int n = snprintf(out, size, "%s\\%s", helpFolder ? helpFolder : "", link);
    return n < 0 || (size_t)n >= size;
}
