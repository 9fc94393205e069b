// Fuzz target of the text and path utilities: the input's first three lines and the rest
// become separate texts for the tokenizers, the wildcard matcher, the path functions and the
// text helpers. Every buffer is allocated at exactly its size so AddressSanitizer sees overruns.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/text.h"

// Runs the text and path functions on pieces of one input and ignores their results, so a run
// fails only by a crash, a hang or a sanitizer report. The entry point cuts the input into
// zero-terminated copies and takes its last byte as a knob that picks positions, spare room and
// characters. Each helper then allocates its own buffers and calls one family of functions, while
// the number and filter-list helpers get the raw bytes, embedded zeros included.
enum { TEXT_COUNT = 4 };

// A heap copy of count bytes of data, zero-terminated, in a buffer of size bytes (>= count + 1).
static std::vector<char> Text(const uint8_t* data, size_t count, size_t size)
{
    std::vector<char> text(size, 0);
    memcpy(text.data(), data, count);
    return text;
}

static void Tokenize(const char* line, int32_t n)
{
    // Both buffers have fixed sizes however long the line is, so the callees must cut long fields
    // themselves.
    std::vector<char> field(QV_MAX_FIELD), argument(QV_ARGUMENT_SIZE);
    GetWord(field.data(), line, n);
    GetValueField(line, field.data(), n);
    GetArgument(argument.data(), line, n);
    TextAfterColon(line, field.data());
}

static void SplitPaths(const char* path, const char* other)
{
    std::vector<char> folder(QV_MAX_PATH), name(QV_MAX_PATH), extension(QV_MAX_PATH), out(QV_MAX_PATH);
    SplitPath(folder.data(), name.data(), extension.data(), path);
    // Rejoins the parts just split; the next call passes whole texts as parts, so their joined
    // length can exceed QV_MAX_PATH.
    MakePath(folder.data(), name.data(), extension.data(), out.data());
    MakePath(path, other, other, out.data());
    SplitDirectoryAndName(folder.data(), name.data(), extension.data(), path);
    DirectoryOfPath(out.data(), path);
    BaseNameOfPath(path, out.data());
    FileNameOffset(path);
    ExtensionOffset(path);
    size_t len = strlen(path);
    // Never smaller than QV_MAX_PATH, but grown for a longer path so that the copy itself fits.
    // The zero fill supplies the terminator.
    std::vector<char> changed(len + 1 > QV_MAX_PATH ? len + 1 : QV_MAX_PATH, 0);
    memcpy(changed.data(), path, len);
    ReplaceExtension(changed.data(), other);
}

static void CompareAndSearch(const char* a, const char* b)
{
    // One more than the text and its terminator, so a comparison that fails to stop at the zero
    // byte reads outside the buffer.
    int32_t n = (int32_t)(strlen(a) + 2);
    CompareNoCaseN(a, b, n);
    CompareTextNoCase(a, b, n);
    EqualNoCase(a, b);
    FindTextNoCase(a, b);
    FindSubstringNoCase(a, b);
    ContainsCharNoCase(a, b[0]);
}

// Functions that change a text in place, each on a copy with exactly the room it needs.
static void EditInPlace(const char* text, const char* other, uint8_t knob)
{
    size_t len = strlen(text);
    // Room for the text, one added character and the terminator. The text is copied in again
    // before each call because the previous one changed it.
    std::vector<char> copy(len + 2);
    memcpy(copy.data(), text, len + 1);
    // The position runs from 0 to len + 1, one past the terminator: a text of 3 characters gets 0
    // to 4.
    InsertChar(copy.data(), (char)knob, knob % (len + 2));
    memcpy(copy.data(), text, len + 1);
    AppendChar(copy.data(), 'x');

    std::vector<char> used(strlen(other) + 2);
    memcpy(used.data(), other, used.size() - 1);
    memcpy(copy.data(), text, len + 1);
    AddMenuMnemonic(copy.data(), used.data());

    // The knob gives 0 to 255 spare bytes, so growth is tried with no room at all as well as with
    // plenty.
    int32_t size = (int32_t)(len + 1 + knob);
    std::vector<char> lines(size);
    memcpy(lines.data(), text, len + 1);
    NormalizeLineEnds(lines.data(), size);

    std::vector<char> replaced(len + 1 > QV_REPLACE_SIZE ? len + 1 : QV_REPLACE_SIZE);
    memcpy(replaced.data(), text, len + 1);
    ReplaceText(replaced.data(), other, text);

    // One byte larger than the size passed below: with len 3 and knob 18 the buffer has 7 bytes
    // and the call is given 6.
    std::vector<char> padded(len + 1 + knob % 16 + 1);
    memcpy(padded.data(), text, len + 1);
    PadWithBlanks(padded.data(), (int32_t)(len + knob % 16 + 1));

    std::vector<char> work(text, text + len + 1);
    TrimTrailingZeros(work.data());
    TrimTrailingBlanks(work.data());
    ReplaceCharCount(work.data(), other[0], (char)knob);
    CutAtChar(work.data(), (char)knob);
    std::vector<char> dest(QV_SECOND_LINE_SIZE), first(QV_MAX_FIELD), last(QV_MAX_FIELD);
    // The calls above edited the copy one after another, so the full text is restored before its
    // lines are split.
    work.assign(text, text + len + 1);
    SplitFirstLastLine(first.data(), last.data(), work.data());
    TakeSecondLine(dest.data(), work.data());
}

static void FormatNumbers(const uint8_t* data, size_t size)
{
    uint64_t value = 0;
    memcpy(&value, data, size < sizeof value ? size : sizeof value);
    std::vector<char> number(QV_NUMBER_SIZE), binary(QV_BINARY_SIZE), copy(9);
    FormatThousands(number.data(), (int64_t)value);
    FormatMegabytes(number.data(), (int64_t)value);
    // The remainder keeps the sign of the upper half, so the last argument ranges from -63 to 63.
    FormatBinary((uint32_t)value, binary.data(), (int32_t)(value >> 32) % 64);
    CopyText(copy.data(), number.data(), (int32_t)copy.size());
}

// The whole input read as a filter list: NUL-separated texts inside a list-sized buffer.
static void ReadFilterList(const uint8_t* data, size_t size)
{
    size_t count = size < QV_FILTER_LIST_SIZE ? size : QV_FILTER_LIST_SIZE;
    // Filled with a nonzero byte, so the list has no terminator except where the input supplies
    // one, and the search must stop at the buffer's end.
    std::vector<char> list(QV_FILTER_LIST_SIZE, 'x');
    memcpy(list.data(), data, count);
    std::vector<char> out(QV_MAX_FIELD);
    for (int32_t n = 0; n < 4; n++) FilterDescriptionAt(list.data(), out.data(), n);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> texts[TEXT_COUNT];
    size_t start = 0;
    for (int i = 0; i < TEXT_COUNT; i++) {
        size_t end = start;
        while (end < size && (i == TEXT_COUNT - 1 || data[end] != '\n')) end++;
        texts[i] = Text(data + start, end - start, end - start + 1);
        // Skips the newline. Once the input runs out, start stays at size and the remaining texts
        // are empty: "a*\nab" gives "a*", "ab" and two empty texts.
        start = end < size ? end + 1 : size;
    }
    std::vector<char> whole = Text(data, size, size + 1);
    const char* a = texts[0].data();
    const char* b = texts[1].data();
    uint8_t knob = size ? data[size - 1] : 0;

    MatchWildcard(a, b);
    MatchWildcard(b, a);
    for (int32_t n = 0; n < 4; n++) Tokenize(whole.data(), n);
    Tokenize(texts[2].data(), knob % 8);
    SplitPaths(a, b);
    SplitPaths(texts[3].data(), texts[2].data());
    CompareAndSearch(a, b);
    CompareAndSearch(b, a);
    EditInPlace(whole.data(), b, knob);
    EditInPlace(a, texts[2].data(), knob);
    FormatNumbers(data, size);
    ReadFilterList(data, size);
    return 0;
}
