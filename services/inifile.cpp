// The own INI reader and writer. The reader holds one file's text (with 256 zero bytes
// behind it) and finds "key=" only at the start of a line, searching forward from the end of
// the previous value and wrapping once; an index of the lines' keys, sorted once per file,
// makes each search a binary search. The cache remembers which file it holds and the
// writer which file it writes, so two files can never be mixed up; the writer fills a
// temporary file that replaces the old one only when IniWriteClose finds every line written.
#include "services/inifile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/filelength.h"
#include "core/memory.h"
#include "core/safefile.h"
#include "services/log.h"

char IniWindowsFolder[QV_MAX_PATH];
char* IniCache;
int32_t IniCacheSize;
int32_t IniCursor;
char IniCacheName[QV_MAX_PATH];
char IniWriteName[QV_MAX_PATH];
void (*IniFolderQuery)(char* out, int32_t size);

static SafeFile IniWriteFile;   // Stream is null while no file is being written

// A line of the cache that starts with a key: the text from the line start to its first '='.
struct IniKeyLine {
    int32_t Start;
    int32_t Length;
};
static IniKeyLine* IniKeyIndex;   // "ini_keys": sorted by key text, then start; null: search linearly
static int32_t IniKeyCount;

static void CopyBounded(char* dest, int32_t size, const char* source)
{
    int32_t i = 0;
    for (; i < size - 1 && source[i]; i++) dest[i] = source[i];
    dest[i] = 0;
}

static int EndsInSeparator(const char* path)
{
    size_t n = strlen(path);
    return n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/');
}

void IniFilePath(void)
{
    IniWindowsFolder[0] = 0;
    if (IniFolderQuery) IniFolderQuery(IniWindowsFolder, QV_MAX_PATH - 1);
    IniWindowsFolder[QV_MAX_PATH - 2] = 0;
    if (IniWindowsFolder[0] && !EndsInSeparator(IniWindowsFolder)) strcat(IniWindowsFolder, "\\");
}

int IniBuildPath(char* out, const char* fileName)
{
    const char* folder = IniWindowsFolder;
    const char* separator = !folder[0] || EndsInSeparator(folder) ? "" : "\\";
    int n = snprintf(out, QV_MAX_PATH, "%s%s%s", folder, separator, fileName);
    if (n >= 0 && n < QV_MAX_PATH) return 0;
    out[0] = 0;
    return 1;
}

void IniReadCacheFree(void)
{
    if (IniKeyIndex) MemFree(IniKeyIndex);
    IniKeyIndex = nullptr;
    IniKeyCount = 0;
    if (IniCache) MemFree(IniCache);
    IniCache = nullptr;
    IniCacheSize = 0;
    IniCursor = 0;
    IniCacheName[0] = 0;
}

static int IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The lines of the cache whose first '=' comes before their end, into lines (when not null).
// Returns their count.
static int32_t IniScanKeyLines(IniKeyLine* lines)
{
    int32_t count = 0;
    for (int32_t p = 0; p < IniCacheSize;) {
        int32_t e = p;
        while (e < IniCacheSize && IniCache[e] != '=' && !IsLineBreak(IniCache[e])) e++;
        if (e < IniCacheSize && IniCache[e] == '=') {
            if (lines) lines[count] = {p, e - p};
            count++;
        }
        while (e < IniCacheSize && !IsLineBreak(IniCache[e])) e++;
        p = e + 1;
    }
    return count;
}

// Key text a (n bytes) against b (m bytes): bytewise, a shorter prefix first.
static int CompareKeyText(const char* a, int32_t n, const char* b, int32_t m)
{
    int c = memcmp(a, b, (size_t)std::min(n, m));
    return c ? c : (n > m) - (n < m);
}

// Without the index (no memory for it) every search runs through the text.
static void IniBuildKeyIndex(void)
{
    int32_t count = IniScanKeyLines(nullptr);
    if (count == 0 || (uint64_t)count * sizeof(IniKeyLine) > 0xFFFFFFF0u) return;
    IniKeyIndex = (IniKeyLine*)MemAlloc((uint32_t)(count * sizeof(IniKeyLine)), "ini_keys");
    if (!IniKeyIndex) return;
    IniKeyCount = IniScanKeyLines(IniKeyIndex);
    std::sort(IniKeyIndex, IniKeyIndex + IniKeyCount, [](const IniKeyLine& a, const IniKeyLine& b) {
        int c = CompareKeyText(IniCache + a.Start, a.Length, IniCache + b.Start, b.Length);
        return c ? c < 0 : a.Start < b.Start;
    });
}

// Loads fileName into the cache; leaves it null when the file is missing, empty, too big or
// reads short.
static void IniLoadCache(const char* fileName)
{
    char path[QV_MAX_PATH];
    if (IniBuildPath(path, fileName)) return;
    FILE* f = fopen(path, "rb");
    if (!f) return;
    int64_t length = FileLength(f);
    if (length > 0 && length <= INI_MAX_FILE_SIZE) {
        char* block = (char*)MemAlloc((uint32_t)length + INI_CACHE_SPARE, "ini_dat_tmp");
        if (block && fread(block, 1, (size_t)length, f) == (size_t)length) {
            IniCache = block;
            IniCacheSize = (int32_t)length;
            IniCursor = 0;
            CopyBounded(IniCacheName, QV_MAX_PATH, fileName);
            IniBuildKeyIndex();
        } else if (block) {
            MemFree(block);
        }
    }
    fclose(f);
}

int IniCompareKey(const char* a, const char* b, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (!a[i] || !b[i] || a[i] != b[i]) return 0;
    return 1;
}

static int IsLineStart(int32_t p)
{
    return p == 0 || IsLineBreak(IniCache[p - 1]);
}

// Position of "key=" at a line start at or after start, or -1. A key holding '=' or a line
// break cannot be told from the index, which ends each key at its line's first '='.
static int32_t IniFind(const char* key, int32_t keyLength, int32_t start)
{
    if (IniKeyIndex && !strpbrk(key, "=\r\n")) {
        const IniKeyLine *first = IniKeyIndex, *end = IniKeyIndex + IniKeyCount;
        const IniKeyLine* line = std::lower_bound(first, end, start, [&](const IniKeyLine& a, int32_t at) {
            int c = CompareKeyText(IniCache + a.Start, a.Length, key, keyLength);
            return c ? c < 0 : a.Start < at;
        });
        bool found = line != end && CompareKeyText(IniCache + line->Start, line->Length, key, keyLength) == 0;
        return found ? line->Start : -1;
    }
    for (int32_t p = start; p < IniCacheSize; p++) {
        if (!IsLineStart(p)) continue;
        if (IniCompareKey(IniCache + p, key, keyLength) && IniCache[p + keyLength] == '=') return p;
    }
    return -1;
}

int IniLookup(const char* section, const char* key, const char* defaultText, char* out, int32_t max,
              const char* fileName, int retry)
{
    if (IniCache && strcmp(IniCacheName, fileName) != 0) IniReadCacheFree();
    if (!IniCache) IniLoadCache(fileName);
    if (!IniCache) return 0;
    if (IniCursor < 0 || IniCursor >= IniCacheSize) IniCursor = 0;
    int32_t start = IniCursor;
    int32_t keyLength = (int32_t)strlen(key);
    int32_t p = keyLength > 0 ? IniFind(key, keyLength, start) : -1;
    if (p >= 0) {
        // The text is followed by zero bytes, so the copy always ends inside the block.
        const char* value = IniCache + p + keyLength + 1;
        int32_t n = 0;
        while (n < max && value[n] && value[n] != '\n' && value[n] != '\r') {
            out[n] = value[n];
            n++;
        }
        out[n] = 0;
        IniCursor = (int32_t)(value + n - IniCache);
        return 1;
    }
    if (start > 0 && !retry) {
        IniCursor = 0;
        if (!IniLookup(section, key, defaultText, out, max, fileName, 1)) {
            IniCursor = 0;
            CopyBounded(out, max + 1, defaultText ? defaultText : "");
        }
    }
    return 0;
}

int IniReadString(const char* section, const char* key, const char* defaultText, char* out, int32_t max,
                  const char* fileName)
{
    if (!key || !out || !fileName || max < 0) return 0;
    return IniLookup(section, key, defaultText, out, max, fileName, 0);
}

static int HasLineBreak(const char* text)
{
    return strchr(text, '\r') != nullptr || strchr(text, '\n') != nullptr;
}

static int IniWriteText(const char* text)
{
    return SafeFileWrite(&IniWriteFile, text, (uint32_t)strlen(text));
}

int IniWriteString(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section || !key || !value || !fileName) return 1;
    // A line break would start a line of its own that a later read takes for a key.
    if (HasLineBreak(key) || HasLineBreak(value) || strchr(key, '=')) {
        LogPrintf("INI key refused (line break): %s\n", key);
        return 1;
    }
    if (IniWriteFile.Stream && strcmp(IniWriteName, fileName) != 0) IniWriteClose();
    if (!IniWriteFile.Stream) {
        char path[QV_MAX_PATH];
        if (IniBuildPath(path, fileName) || SafeFileOpen(&IniWriteFile, path) != 0) return 1;
        CopyBounded(IniWriteName, QV_MAX_PATH, fileName);
        int rc = IniWriteText("[");
        rc |= IniWriteText(section);
        rc |= IniWriteText("]\n");
        if (rc) return 1;
    }
    int rc = IniWriteText(key);
    rc |= IniWriteText("=");
    rc |= IniWriteText(value);
    rc |= IniWriteText("\n");
    return rc;
}

int IniWriteClose(void)
{
    if (!IniWriteFile.Stream) return 0;
    int rc = SafeFileCommit(&IniWriteFile);
    IniWriteName[0] = 0;
    return rc;
}

int32_t IniNextToken(int32_t position, const char* text, char* word, int32_t wordSize)
{
    int32_t p = position;
    while (text[p] == ' ') p++;
    int32_t n = 0;
    for (; text[p] && text[p] != ' '; p++)
        if (n < wordSize - 1) word[n++] = text[p];
    if (wordSize > 0) word[n] = 0;
    return p;
}

// One decimal field: blanks, a sign, at least one digit. 1 when a number was read.
static int ParseLong(const char** text, int32_t* out)
{
    const char* p = *text;
    while (*p == ' ' || *p == '\t') p++;
    int negative = 0;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
    *text = p;
    return 1;
}

int32_t IniParseLongs(const char* text, int32_t* values, int32_t count)
{
    int32_t n = 0;
    while (n < count && ParseLong(&text, &values[n])) n++;
    return n;
}

void IniFileReset(void)
{
    IniReadCacheFree();
    if (IniWriteFile.Stream) SafeFileAbort(&IniWriteFile);
    memset(&IniWriteFile, 0, sizeof IniWriteFile);
    IniWriteName[0] = 0;
    IniWindowsFolder[0] = 0;
    IniFolderQuery = nullptr;
    TreePathCount = 0;
    memset(TreePathNames, 0, sizeof TreePathNames);
    PluginSettingsMax = PLUGIN_SETTINGS_MAX;
}
