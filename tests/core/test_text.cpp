// Tests of the text, path and file-name utilities. Outputs live in buffers of exactly the
// documented capacity, so AddressSanitizer reports any write past it.
#include "core/text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/coreutil.h"

// Checks the text, path and file-name functions, typically by walking a table of cases and giving
// each case fresh heap buffers from Buffer(). Outputs often start as "stale", so a call that
// writes nothing is told apart from one that writes an empty text. Some rows expect "stale" to
// survive, which fixes that the function leaves its output alone on failure. The fixture adds no
// state to CoreTest, so the tests do not depend on each other's order.
class TextTest : public CoreTest {};

// A heap buffer of exactly size bytes holding text (cut to fit).
static std::vector<char> Buffer(size_t size, const char* text = "")
{
    // The '#' fill keeps the bytes behind the text nonzero, so a function that forgets its
    // terminator cannot be saved by a zero that happened to be there. snprintf then cuts the text
    // to size - 1 characters and ends it.
    std::vector<char> buffer(size, '#');
    snprintf(buffer.data(), size, "%s", text);
    return buffer;
}

// ---- Tokenizers ----

TEST_F(TextTest, GetWordSplitsAtNonWordCharactersAndHonoursQuotes)
{
    // Words are numbered from 1; zero, negative numbers and numbers past the last word give an
    // empty text. Quotes only switch splitting off and on and are not copied: in say x"a b"y end,
    // the second word collects x, then a, blank and b inside the quotes, then y, giving "xa by".
    struct Case {
        const char* Line;
        int32_t N;
        const char* Word;
    } cases[] = {
        {"open file.tif now", 2, "file.tif"},
        {"open \"my file.tif\" now", 2, "my file.tif"},
        {"open \"my file.tif\" now", 3, "now"},
        {"open file.tif now", 4, ""},
        {"open file.tif now", 0, ""},
        {"open file.tif now", -1, ""},
        {"say x\"a b\"y end", 2, "xa by"},          // a quote inside a word continues it
        {"\"my file\".tif", 1, "my file.tif"},      // text after the quotes joins the word
        {"a,b;(c)", 3, "c"},
        {"  Path=C:\\pics\\a.tga  x", 1, "Path=C:\\pics\\a.tga"},
        {"<a> -_/", 1, "<a>"},
        {"a -_/ b", 2, "-_/"},
        {"a \"\" b", 3, "b"},                        // empty quotes still make a word
        {"\"never closed, still one", 1, "never closed, still one"},
        {"one\ntwo", 2, "two"},
        {"caf\xE9 bar", 2, "bar"},                 // high bytes separate words
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_MAX_FIELD, "stale");
        int32_t len = GetWord(out.data(), c.Line, c.N);
        EXPECT_STREQ(out.data(), c.Word) << c.Line << " / " << c.N;
        // The result is the length of the word. An empty quoted word and a missing word therefore
        // both give 0, and the caller cannot tell them apart.
        EXPECT_EQ(len, (int32_t)strlen(c.Word)) << c.Line << " / " << c.N;
    }
}

TEST_F(TextTest, GetValueFieldSplitsKeyAndCommaSeparatedValues)
{
    // Field 0 is the text before the first '=' or ':', and fields from 1 up are the
    // comma-separated values behind it. Values are not trimmed, so "Key: value" keeps its blank,
    // and a line feed ends the last value. Empty values keep their number: in "a=x,,y" the y is
    // field 3, not 2.
    struct Case {
        const char* Line;
        int32_t N;
        const char* Field;
    } cases[] = {
        {"Size=640,480", 0, "Size"},
        {"Size=640,480", 1, "640"},
        {"Size=640,480", 2, "480"},
        {"Size=640,480", 3, ""},
        {"Size=640,480", -1, ""},
        {"Key: value", 1, " value"},
        {"ImagePath=C:\\pics,x", 1, "C:\\pics"},   // only the first separator counts
        {"a=b=c", 1, "b=c"},
        {"NoSeparator", 0, "NoSeparator"},
        {"NoSeparator", 1, ""},
        {"a=1,2\n", 2, "2"},
        {"a=,x", 1, ""},
        {"a=,x", 2, "x"},
        {"a=x,,y", 3, "y"},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_MAX_FIELD, "stale");
        // The result is 0 even for a field that does not exist. Field 1 of "a=,x" and field 3 of
        // "Size=640,480" look the same to the caller: an empty text.
        EXPECT_EQ(GetValueField(c.Line, out.data(), c.N), 0);
        EXPECT_STREQ(out.data(), c.Field) << c.Line << " / " << c.N;
    }
}

TEST_F(TextTest, GetArgumentSplitsAtBlanksOutsideQuotes)
{
    // The pair of quotes with nothing between them counts as argument 4, which moves "last" to
    // number 5. Runs of blanks, including those at the start, do not create arguments.
    const char* line = "  /icon \"C:\\My Pictures\\a.tga\"  b.tif \"\" last";
    struct Case {
        int32_t N;
        const char* Argument;
    } cases[] = {
        {1, "/icon"}, {2, "C:\\My Pictures\\a.tga"}, {3, "b.tif"}, {4, ""}, {5, "last"}, {6, ""}, {0, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_ARGUMENT_SIZE, "stale");
        EXPECT_EQ(GetArgument(out.data(), line, c.N), (int32_t)strlen(c.Argument)) << c.N;
        EXPECT_STREQ(out.data(), c.Argument) << c.N;
    }
}

TEST_F(TextTest, GetArgumentOfMoreThan600CharactersIsEmptyWithResult600)
{
    // An argument is stored whole or not at all: 600 characters fit, 601 give an empty text. Both
    // cases return 600, so a caller has to look at the text to tell a full argument from a refused
    // one. The quoted row holds 300 blanks and 400 y, 700 in all. The last row shows that an
    // overlong argument is still counted and stepped over, so argument 2 stays readable.
    struct Case {
        std::string Line;
        int32_t N;
        const char* Expected;  // null: the 600 x of the line
        int32_t Result;
    } cases[] = {
        {std::string(600, 'x') + " b", 1, nullptr, 600},
        {std::string(601, 'x') + " b", 1, "", 600},
        {"\"" + std::string(300, ' ') + std::string(400, 'y') + "\" b", 1, "", 600},
        {std::string(700, 'x') + " b", 2, "b", 1},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_ARGUMENT_SIZE);
        EXPECT_EQ(GetArgument(out.data(), c.Line.c_str(), c.N), c.Result);
        EXPECT_EQ(std::string(out.data()), c.Expected ? c.Expected : std::string(600, 'x'));
    }
}

TEST_F(TextTest, TokenizersCutLongTextsToTheirCapacity)
{
    // These tokenizers cut a long text to its first characters, unlike GetArgument, which drops it
    // whole.
    std::string longWord(1000, 'w');
    std::string quoted = "\"" + std::string(500, ' ') + "\"";
    std::string keyLine = "k=" + longWord + ",v";
    std::vector<char> out = Buffer(QV_MAX_FIELD);

    // The result counts the characters stored, not the 1000 of the word in the line.
    EXPECT_EQ(GetWord(out.data(), longWord.c_str(), 1), QV_MAX_FIELD - 1);
    EXPECT_EQ(std::string(out.data()), longWord.substr(0, QV_MAX_FIELD - 1));
    EXPECT_EQ(GetWord(out.data(), quoted.c_str(), 1), QV_MAX_FIELD - 1);
    EXPECT_EQ(GetValueField(keyLine.c_str(), out.data(), 1), 0);
    EXPECT_EQ(std::string(out.data()), longWord.substr(0, QV_MAX_FIELD - 1));
    // A value too long for the buffer must still be read up to its comma; otherwise the search for
    // field 2 would begin inside field 1.
    GetValueField(keyLine.c_str(), out.data(), 2);
    EXPECT_STREQ(out.data(), "v");
    // Without a separator the whole line is field 0, and the same cut applies to it.
    GetValueField(longWord.c_str(), out.data(), 0);
    EXPECT_EQ(strlen(out.data()), (size_t)QV_MAX_FIELD - 1);
}

// ---- Wildcards ----

TEST_F(TextTest, MatchWildcardMatchesWholeNames)
{
    // '*' stands for a run of characters that may be empty, '?' for exactly one, and '~' at the
    // start of a set negates it. The pattern must use up the whole name, so "abc" does not match
    // "abcd". The two long rows guard the running time: six a's can be placed among dozens of them
    // in millions of ways, so a matcher that retries every star on its own would all but hang on
    // the row that has no match.
    struct Case {
        const char* Pattern;
        const char* Name;
        int32_t Match;
    } cases[] = {
        {"*.tif", "a.tif", 1},
        {"*.tif", "a.TIF", 0},
        {"[a-c]*", "beta", 1},
        {"[~a-c]*", "beta", 0},
        {"[~a-c]*", "delta", 1},
        {"a?c", "ac", 0},
        {"a?c", "abc", 1},
        {"abc*", "abc", 1},
        {"abc", "abcd", 0},
        {"abcd", "abc", 0},
        {"", "", 1},
        {"", "a", 0},
        {"*", "", 1},
        {"**", "anything", 1},
        {"?", "", 0},
        {"*?", "", 0},
        {"*?", "a", 1},
        {"*??", "a", 0},
        {"a**b", "ab", 1},
        {"a*b*c", "aXbYc", 1},
        {"a*b*c", "aXbY", 0},
        {"*x", "abxcx", 1},            // the first x is not the end: try again further on
        {"*.*", "name", 0},
        {"*[0-9].tga", "frame7.tga", 1},
        {"*[0-9].tga", "frame.tga", 0},
        {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0},
        {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.Pattern, c.Name), c.Match) << c.Pattern << " / " << c.Name;
}

TEST_F(TextTest, MatchWildcardSetsFollowTheirMemberRules)
{
    // A '-' makes a range only between two members in rising order; elsewhere it stands for
    // itself. In "[a-c-e]" the range a to c is complete, so the second '-' does not join it to e,
    // and d stays outside. A ']' directly after '[' or "[~" is a member, which leaves "[]" without
    // an end, and a set without an end matches nothing. Characters compare as signed values:
    // "[\x80-a]" runs from -128 to 97, so it holds 0xFF (-1) but not 'z' (122).
    struct Case {
        const char* Pattern;
        const char* Name;
        int32_t Match;
    } cases[] = {
        {"[abx]", "x", 1},
        {"[abx]", "c", 0},
        {"[a-c]", "B", 0},             // case-sensitive
        {"[]]x", "]x", 1},             // ']' first is a member
        {"[~]]x", "]x", 0},
        {"[~]]x", "ax", 1},
        {"[-a]", "-", 1},              // '-' first is literal
        {"[a-]", "-", 1},              // '-' before ']' is literal
        {"[a-]", "b", 0},
        {"[A-]", "-", 1},              // even when the character before '-' is below ']'
        {"[A-]", "B", 0},
        {"[c-a]", "b", 0},             // not rising: c, '-' and a are members
        {"[c-a]", "-", 1},
        {"[c-a]", "a", 1},
        {"[a-c-e]", "d", 0},
        {"[a-c-e]", "e", 1},
        {"[abc", "a", 0},              // never closed
        {"[]", "]", 0},
        {"[~", "a", 0},
        {"*[abc", "xa", 0},
        {"[a-\xE9]", "b", 0},          // signed: 0xE9 is below 'a', so no range
        {"[a-\xE9]", "\xE9", 1},
        {"[\x80-a]", "A", 1},          // -128 .. 'a' holds the capitals
        {"[\x80-a]", "\xFF", 1},
        {"[\x80-a]", "z", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.Pattern, c.Name), c.Match) << c.Pattern << " / " << c.Name;
}

TEST_F(TextTest, MatchWildcardSetMovesThePatternOnlyOnAMatch)
{
    // The function gets the address of the pattern pointer. On a match the pointer ends up behind
    // the ']', ready for the rest of the pattern; on a mismatch it still points at the '['.
    const char* set = "[a-c]rest";
    const char* p = set;
    EXPECT_EQ(MatchWildcardSet(&p, 'b'), 1);
    EXPECT_STREQ(p, "rest");
    p = set;
    EXPECT_EQ(MatchWildcardSet(&p, 'd'), 0);
    EXPECT_EQ(p, set);
    EXPECT_EQ(MatchWildcardStar("*b", "aab"), 1);
    // A star that finds no match here gives -1, not 0. Since -1 is true in a condition, the result
    // has to be compared with 1 and not just tested for nonzero.
    EXPECT_EQ(MatchWildcardStar("*b", "aac"), -1);
}

// ---- Lines and characters ----

TEST_F(TextTest, TakeSecondLineSplitsAtTheFirstLineFeed)
{
    // The source is cut in place at its first line feed, and what follows goes to the destination
    // with its other line feeds left out. "second\nthird" thus arrives joined as "secondthird".
    // Without a line feed the source stays whole and the destination becomes empty.
    struct Case {
        const char* Source;
        const char* First;
        const char* Rest;
    } cases[] = {
        {"first\nsecond\nthird", "first", "secondthird"},
        {"only", "only", ""},
        {"\nafter", "", "after"},
        {"end\n", "end", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> source = Buffer(strlen(c.Source) + 1, c.Source);
        std::vector<char> dest = Buffer(QV_SECOND_LINE_SIZE, "stale");
        EXPECT_EQ(TakeSecondLine(dest.data(), source.data()), 0);
        EXPECT_STREQ(source.data(), c.First);
        EXPECT_STREQ(dest.data(), c.Rest);
    }
    // The rest is 300 characters, more than the destination holds, so it is cut to leave room for
    // the terminator.
    std::string longText = "a\n" + std::string(300, 'b');
    std::vector<char> source = Buffer(longText.size() + 1, longText.c_str());
    std::vector<char> dest = Buffer(QV_SECOND_LINE_SIZE);
    TakeSecondLine(dest.data(), source.data());
    EXPECT_EQ(std::string(dest.data()), std::string(QV_SECOND_LINE_SIZE - 1, 'b'));
}

TEST_F(TextTest, TextAfterColonTakesTheLastColon)
{
    // Line feeds are dropped from the copied part but blanks are kept: "Key: va\nlue" gives "
    // value" with its leading blank. A text without a colon and one that ends in its colon both
    // give an empty result.
    struct Case {
        const char* Source;
        const char* After;
    } cases[] = {{"a:b:c\n", "c"}, {"Key: va\nlue", " value"}, {"none", ""}, {"x:", ""}};
    for (const Case& c : cases) {
        std::vector<char> dest = Buffer(QV_MAX_FIELD, "stale");
        EXPECT_EQ(TextAfterColon(c.Source, dest.data()), 0);
        EXPECT_STREQ(dest.data(), c.After) << c.Source;
    }
    std::string longText = ":" + std::string(400, 'z');
    std::vector<char> dest = Buffer(QV_MAX_FIELD);
    TextAfterColon(longText.c_str(), dest.data());
    EXPECT_EQ(strlen(dest.data()), (size_t)QV_MAX_FIELD - 1);
}

TEST_F(TextTest, NormalizeLineEndsMakesEveryBreakCrLfWithinTheBuffer)
{
    // The text grows inside its own buffer, and Size includes the terminator. "abcd\n" becomes six
    // characters and needs 7 bytes. "ab\ncd" in 6 bytes has room for a, b, the pair, c and the
    // terminator, so d is lost. A carriage return joins only a line feed directly behind it:
    // "\r\r\n" is two breaks, and so is "\n\r".
    struct Case {
        const char* Text;
        int32_t Size;  // buffer bytes, at least the text's
        const char* Result;
    } cases[] = {
        {"a\nb", 20, "a\r\nb"},
        {"a\rb", 20, "a\r\nb"},
        {"a\r\nb", 20, "a\r\nb"},
        {"\n\r", 20, "\r\n\r\n"},
        {"\r\r\n", 20, "\r\n\r\n"},
        {"\n\n", 20, "\r\n\r\n"},
        {"", 20, ""},
        {"abcd\n", 6, "abcd"},         // the new pair does not fit: cut before it
        {"abcd\n", 7, "abcd\r\n"},
        {"ab\ncd", 6, "ab\r\nc"},
        {"a\nb\r\n", 6, "a\r\nb"},     // never split an existing pair
        {"a\nb\r\n", 7, "a\r\nb\r\n"},
        {"x\ny\rz\r\n", 12, "x\r\ny\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<char> text(c.Size, '#');
        // The copy takes the terminator along. The bytes behind it stay '#', so the function has
        // to end the longer text itself.
        memcpy(text.data(), c.Text, strlen(c.Text) + 1);
        EXPECT_EQ(NormalizeLineEnds(text.data(), c.Size), text.data());
        EXPECT_STREQ(text.data(), c.Result) << c.Size;
    }
}

TEST_F(TextTest, CopyTextStopsAtTheTerminatorOrTheLimit)
{
    // The limit counts bytes copied, the terminator among them if it is reached. A copy stopped by
    // the limit is not terminated. One stopped by the terminator leaves the rest of the
    // destination alone, where strncpy would fill it with zeros: after "hi" with limit 8, byte 3
    // is still '#'.
    char dest[8];
    memset(dest, '#', sizeof dest);
    EXPECT_EQ(CopyText(dest, "hello", 3), 0);
    EXPECT_EQ(std::string(dest, 4), "hel#");  // no terminator at the limit
    memset(dest, '#', sizeof dest);
    CopyText(dest, "hi", 8);
    // Both strings are built with an explicit length, so the comparison goes past the embedded
    // zero and sees the untouched '#'.
    EXPECT_EQ(std::string(dest, 4), std::string("hi\0#", 4));
    CopyText(dest, "zz", 0);
    EXPECT_EQ(dest[0], 'h');
}

TEST_F(TextTest, FormatBinaryGroupsBitsByFourFromTheRight)
{
    // A blank goes before each complete group of four, counted from the lowest bit. Eight bits
    // therefore start with a blank, while 0x2A in six bits has an incomplete top group and starts
    // without one: "10 1010". Counts above 32 are treated as 32, giving 32 digits and 8 blanks.
    // Zero or negative counts give an empty text.
    struct Case {
        uint32_t Value;
        int32_t Bits;
        const char* Text;
    } cases[] = {
        {170, 8, " 1010 1010"},
        {5, 3, "101"},
        {0x2A, 6, "10 1010"},
        {0x0F, 4, " 1111"},
        {0xFFFFFFFFu, 32, " 1111 1111 1111 1111 1111 1111 1111 1111"},
        {0x80000000u, 40, " 1000 0000 0000 0000 0000 0000 0000 0000"},
        {1, 0, ""},
        {1, -3, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_BINARY_SIZE);
        EXPECT_EQ(FormatBinary(c.Value, out.data(), c.Bits), 0);
        EXPECT_STREQ(out.data(), c.Text) << c.Value << " / " << c.Bits;
    }
}

TEST_F(TextTest, InsertAndAppendGrowByOneCharacter)
{
    // Positions outside the text are moved to its nearest end: 99 appends and -5 inserts at the
    // front.
    struct Case {
        int32_t Position;
        const char* Result;
    } cases[] = {{0, "Xabc"}, {1, "aXbc"}, {3, "abcX"}, {99, "abcX"}, {-5, "Xabc"}};
    for (const Case& c : cases) {
        // Five bytes hold the three letters, the new one and the terminator. The caller must
        // provide this spare byte, as the function receives no size.
        std::vector<char> text = Buffer(5, "abc");
        EXPECT_EQ(InsertChar(text.data(), 'X', c.Position), 0);
        EXPECT_STREQ(text.data(), c.Result) << c.Position;
    }
    std::vector<char> text = Buffer(3, "a");
    EXPECT_EQ(AppendChar(text.data(), 'b'), 0);
    EXPECT_STREQ(text.data(), "ab");
}

TEST_F(TextTest, CharacterSearchesIgnoreAsciiCaseOnly)
{
    // '[' and '{' differ by 0x20, just as 'A' and 'a' do, and so do 0xC9 and 0xE9. Folding by that
    // bit alone would make them equal, so it has to be limited to the letters A to Z. Searching
    // for character 0 finds nothing, as the terminator is not part of the text.
    struct Case {
        const char* Text;
        char C;
        int32_t Found;
    } cases[] = {
        {"Hello", 'h', 1}, {"Hello", 'L', 1}, {"Hello", 'z', 0}, {"", 'a', 0}, {"abc", 0, 0},
        {"[x]", '{', 0},   {"\xC9", '\xE9', 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ContainsCharNoCase(c.Text, c.C), c.Found) << c.Text << c.C;
}

TEST_F(TextTest, FilterDescriptionAtReadsPairsUntilTheEmptyText)
{
    // The list alternates descriptions and patterns, each with its own terminator, so description
    // N is text 2N: N = 1 skips "Targa (*.tga)" and "*.tga". When there is no such pair the result
    // is 0 and the output is not touched.
    static const char list[] = "Targa (*.tga)\0*.tga\0All (*.*)\0*.*\0";  // literal adds the end
    struct Case {
        int32_t N;
        int32_t Found;
        const char* Out;
    } cases[] = {{0, 1, "Targa (*.tga)"}, {1, 1, "All (*.*)"}, {2, 0, "stale"}, {-1, 0, "stale"}};
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_MAX_FIELD, "stale");
        EXPECT_EQ(FilterDescriptionAt(list, out.data(), c.N), c.Found) << c.N;
        EXPECT_STREQ(out.data(), c.Out) << c.N;
    }
    // A list that never ends is read no further than its largest size.
    std::vector<char> unended(QV_FILTER_LIST_SIZE, 'x');
    // Text 0 is now "xxx", and the pattern after it has no terminator. Looking for description 1
    // has to step over that pattern, which is where the size limit must stop the search.
    unended[3] = 0;
    std::vector<char> out = Buffer(QV_MAX_FIELD, "stale");
    EXPECT_EQ(FilterDescriptionAt(unended.data(), out.data(), 1), 0);
    EXPECT_STREQ(out.data(), "stale");
}

TEST_F(TextTest, ReplaceCharCountsAndMayCutTheText)
{
    // The array has 6 bytes with its terminator, and the comparison below looks at all of them.
    char text[] = "a b c";
    EXPECT_EQ(ReplaceCharCount(text, ' ', '_'), 2);
    EXPECT_STREQ(text, "a_b_c");
    EXPECT_EQ(ReplaceChar(text, '_', 0), text);
    // Writing a zero over the first '_' does not end the pass: the second '_' is replaced too. The
    // walk must therefore test the character it read, not the one it has just stored.
    EXPECT_EQ(std::string(text, sizeof text), std::string("a\0b\0c\0", 6));
    // The text now ends at its first zero. That terminator is not replaced when 0 is searched for;
    // otherwise the text would run on into "b".
    EXPECT_EQ(ReplaceCharCount(text, 0, 'x'), 0);
    EXPECT_STREQ(text, "a");
}

TEST_F(TextTest, FindTextNoCaseFindsTheFirstOccurrence)
{
    // An empty part is not found anywhere, whereas strstr would report the start of the text. In
    // "aab" the attempt at index 0 fails on its second character, and the search has to resume at
    // index 1 to find "ab". Brackets and braces are not folded into each other.
    struct Case {
        const char* Text;
        const char* Part;
        int32_t Index;  // -1: none
    } cases[] = {
        {"Photo.AVI", ".avi", 5}, {"aab", "ab", 1},   {"abc", "abcd", -1}, {"abc", "", -1},
        {"", "a", -1},            {"xFlMy", "FLM", 1}, {"a[b", "A{B", -1},
    };
    for (const Case& c : cases) {
        const char* hit = FindTextNoCase(c.Text, c.Part);
        EXPECT_EQ(hit, c.Index < 0 ? nullptr : c.Text + c.Index) << c.Text << " / " << c.Part;
        EXPECT_EQ(FindSubstringNoCase(c.Text, c.Part), c.Index) << c.Text << " / " << c.Part;
    }
    // Null gives the same answer as no match, so callers may pass a missing text without checking
    // it first.
    EXPECT_EQ(FindTextNoCase(nullptr, "a"), nullptr);
    EXPECT_EQ(FindSubstringNoCase(nullptr, "a"), -1);
    EXPECT_EQ(FindSubstringNoCase("a", nullptr), -1);
}

TEST_F(TextTest, CaseFoldedComparisonsOrderSignedCharacters)
{
    // The sign is the reverse of strcmp: 1 means that A sorts before B, and -1 that it sorts
    // after. Only the first N characters count, so "FORMxyz" equals "form" for N = 4, and N = 0
    // makes any two texts equal. Equal texts shorter than N end the comparison at their
    // terminators. The two functions part ways where one text ends and the other goes on with a
    // high byte: 0xE9 is -23 as a signed character, below the terminator's 0.
    struct Case {
        const char* A;
        const char* B;
        int32_t N;
        int32_t CompareN;     // CompareNoCaseN
        int32_t CompareText;  // CompareTextNoCase
    } cases[] = {
        {"abc", "ABC", 3, 0, 0},
        {"abc", "abd", 3, 1, 1},
        {"abd", "abc", 3, -1, -1},
        {"abcX", "abcY", 3, 0, 0},
        {"FORMxyz", "form", 4, 0, 0},
        {"ab", "abc", 5, 1, 1},
        {"abc", "ab", 5, -1, -1},
        {"ab", "ab\xE9", 5, -1, 1},   // the terminator sorts after a high byte, an ended text first
        {"\xE9", "a", 1, 1, 1},       // bytes of 128 and above sort before ASCII
        {"a", "b", 0, 0, 0},
        {"ab", "AB", 5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNoCaseN(c.A, c.B, c.N), c.CompareN) << c.A << " / " << c.B;
        EXPECT_EQ(CompareTextNoCase(c.A, c.B, c.N), c.CompareText) << c.A << " / " << c.B;
    }
}

TEST_F(TextTest, EqualNoCaseIsZeroOnlyForEqualTexts)
{
    // '@' and '`' are 0x40 and 0x60, one case bit apart but not letters, so they must differ.
    struct Case {
        const char* A;
        const char* B;
        int32_t Result;
    } cases[] = {{"Hello", "hELLO", 0}, {"Hello", "Hell", 1}, {"", "", 0}, {"@", "`", 1}, {"a", "", 1}};
    for (const Case& c : cases) EXPECT_EQ(EqualNoCase(c.A, c.B), c.Result) << c.A << " / " << c.B;
}

TEST_F(TextTest, CutAtCharEndsTheTextAtTheFirstOccurrence)
{
    // The cut is made in the caller's text, so the second call sees only "Help". The result says
    // whether the character was found; when it was not, the text stays as it is.
    char title[] = "Help: Topic: More";
    EXPECT_EQ(CutAtChar(title, ':'), 1);
    EXPECT_STREQ(title, "Help");
    EXPECT_EQ(CutAtChar(title, 'x'), 0);
    EXPECT_STREQ(title, "Help");
}

TEST_F(TextTest, SplitFirstLastLineTakesTheOuterLines)
{
    // The last line is whatever follows the last line feed. It is empty both when there is no line
    // feed at all and when the text ends in one, so "single" and "a\n" both come back without a
    // last line.
    struct Case {
        const char* Text;
        const char* First;
        const char* Last;
    } cases[] = {
        {"one\ntwo\nthree", "one", "three"}, {"single", "single", ""}, {"a\n", "a", ""}, {"\nb", "", "b"},
    };
    for (const Case& c : cases) {
        std::vector<char> first = Buffer(QV_MAX_FIELD, "stale"), last = Buffer(QV_MAX_FIELD, "stale");
        SplitFirstLastLine(first.data(), last.data(), c.Text);
        EXPECT_STREQ(first.data(), c.First) << c.Text;
        EXPECT_STREQ(last.data(), c.Last) << c.Text;
    }
    std::string longText = std::string(300, 'f') + "\n" + std::string(300, 'l');
    std::vector<char> first = Buffer(QV_MAX_FIELD), last = Buffer(QV_MAX_FIELD);
    SplitFirstLastLine(first.data(), last.data(), longText.c_str());
    EXPECT_EQ(std::string(first.data()), std::string(QV_MAX_FIELD - 1, 'f'));
    EXPECT_EQ(std::string(last.data()), std::string(QV_MAX_FIELD - 1, 'l'));
}

TEST_F(TextTest, PaddingAndTrimming)
{
    // Five bytes are just enough for a width of 4 and the terminator.
    std::vector<char> text = Buffer(5, "ab");
    EXPECT_EQ(PadWithBlanks(text.data(), 4), 4);
    EXPECT_STREQ(text.data(), "ab  ");
    // A text already longer than the width is not shortened. The result is the width asked for, so
    // here it is 2 although the text has 4 characters.
    EXPECT_EQ(PadWithBlanks(text.data(), 2), 2);
    EXPECT_STREQ(text.data(), "ab  ");

    // More than blanks is removed from the end: '~' (0x7E) and 0xE9 go as well, while '}' (0x7D)
    // stops the trimming. Blanks inside the text stay, and a text of nothing but blanks becomes
    // empty.
    struct Case {
        const char* Text;
        const char* Trimmed;
    } cases[] = {
        {"abc  \t\r\n", "abc"}, {"a~", "a"}, {"a}", "a}"}, {"a\xE9", "a"}, {"   ", ""}, {"a b ", "a b"}, {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> t = Buffer(strlen(c.Text) + 1, c.Text);
        EXPECT_EQ(TrimTrailingBlanks(t.data()), 0);
        EXPECT_STREQ(t.data(), c.Trimmed) << c.Text;
    }
    EXPECT_EQ(TextLength("abc"), 3);
    EXPECT_EQ(TextLength(nullptr), 0);
}

TEST_F(TextTest, AddMenuMnemonicMarksTheFirstUnusedCharacter)
{
    // Used collects the letters already taken, in capitals, and is meant to be handed from one
    // label to the next. For "Geometry" with "OLSG" the G is taken, so the mark goes before the e
    // and E is added. When every letter is taken, or the label is empty, neither text changes.
    struct Case {
        const char* Label;
        const char* Used;
        const char* NewLabel;
        const char* NewUsed;
    } cases[] = {
        {"Colour", "OLS", "&Colour", "OLSC"},
        {"Geometry", "OLSG", "G&eometry", "OLSGE"},
        {"sol", "S", "s&ol", "SO"},
        {"Oil", "OIL", "Oil", "OIL"},
        {"", "X", "", "X"},
    };
    for (const Case& c : cases) {
        // Each text can grow by one character, so each buffer has one byte beyond the text and its
        // terminator.
        std::vector<char> label = Buffer(strlen(c.Label) + 2, c.Label);
        std::vector<char> used = Buffer(strlen(c.Used) + 2, c.Used);
        EXPECT_EQ(AddMenuMnemonic(label.data(), used.data()), 0);
        EXPECT_STREQ(label.data(), c.NewLabel);
        EXPECT_STREQ(used.data(), c.NewUsed);
    }
}

TEST_F(TextTest, ReplaceTextReplacesTheFirstOccurrence)
{
    // '*' is an ordinary character here, not a wildcard. An empty search text replaces nothing,
    // and the call returns 0 whether or not it found something.
    struct Case {
        const char* Text;
        const char* Find;
        const char* Replacement;
        const char* Result;
    } cases[] = {
        {"*_small", "*", "cat", "cat_small"},
        {"aXbXc", "X", "--", "a--bXc"},
        {"abc", "b", "", "ac"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "Z", "abc"},
        {"abc", "abc", "def", "def"},
    };
    for (const Case& c : cases) {
        std::vector<char> text = Buffer(QV_REPLACE_SIZE, c.Text);
        EXPECT_EQ(ReplaceText(text.data(), c.Find, c.Replacement), 0);
        EXPECT_STREQ(text.data(), c.Result) << c.Text;
    }
}

TEST_F(TextTest, ReplaceTextCutsTheResultToItsBuffer)
{
    // A short text grows up to the 200-byte working size.
    std::string start = std::string(150, 'a') + "*" + std::string(20, 'z');
    // The full result would be 150 + 100 + 20 = 270 characters. Of the 199 that fit, 150 are a,
    // which leaves 49 for the replacement and none for the z.
    std::vector<char> text = Buffer(QV_REPLACE_SIZE, start.c_str());
    std::string replacement(100, 'r');
    ReplaceText(text.data(), "*", replacement.c_str());
    EXPECT_EQ(std::string(text.data()), std::string(150, 'a') + std::string(49, 'r'));

    start = std::string(100, 'a') + "*" + std::string(20, 'z');
    text = Buffer(QV_REPLACE_SIZE, start.c_str());
    // Here the cut falls in the tail: 100 + 90 + 20 = 210, so 9 of the 20 z remain.
    ReplaceText(text.data(), "*", replacement.substr(0, 90).c_str());
    EXPECT_EQ(std::string(text.data()), std::string(100, 'a') + std::string(90, 'r') + std::string(9, 'z'));

    // A text longer than that keeps at most its own length.
    start = "*" + std::string(299, 'b');
    // The text has 300 characters and its buffer exactly 301 bytes. Putting two characters in
    // place of one would make 301, so the last b is dropped to stay within the old length.
    text = Buffer(301, start.c_str());
    ReplaceText(text.data(), "*", "12");
    EXPECT_EQ(std::string(text.data()), "12" + std::string(298, 'b'));
}

TEST_F(TextTest, NumbersAreGroupedByThousands)
{
    // The megabyte digit is cut off, not rounded: 102 KB is 0.996 tenths and shows 0, 103 KB is
    // 1.006 tenths and shows 1, and 1023 KB stays at 9 and does not carry into the whole part. A
    // negative value keeps its sign even when it shows as zero. INT64_MIN has no positive
    // counterpart in 64 bits, so the digits cannot be taken from a plain negation.
    struct Case {
        int64_t Value;
        const char* Thousands;
        const char* Megabytes;
    } cases[] = {
        {0, "0", "( 0.0 Mb)"},
        {999, "999", "( 0.0 Mb)"},
        {1000, "1,000", "( 0.0 Mb)"},
        {1234567, "1,234,567", "( 1.1 Mb)"},
        {1048576, "1,048,576", "( 1.0 Mb)"},
        {1048576 + 102 * 1024, "1,153,024", "( 1.0 Mb)"},
        {1048576 + 103 * 1024, "1,154,048", "( 1.1 Mb)"},
        {1048576 + 1023 * 1024, "2,096,128", "( 1.9 Mb)"},
        {1234LL * 1048576 + 512 * 1024, "1,294,467,072", "( 1,234.4 Mb)"},
        {123456789012LL, "123,456,789,012", "( 117,737.5 Mb)"},
        {-1234, "-1,234", "( -0.0 Mb)"},
        {INT64_MIN, "-9,223,372,036,854,775,808", "( -8,796,093,022,208.0 Mb)"},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_NUMBER_SIZE);
        FormatThousands(out.data(), c.Value);
        EXPECT_STREQ(out.data(), c.Thousands);
        FormatMegabytes(out.data(), c.Value);
        EXPECT_STREQ(out.data(), c.Megabytes);
    }
}

TEST_F(TextTest, TrimTrailingZerosKeepsOneDigitAfterThePoint)
{
    // Zeros go only when there is a point, so "100" keeps its value. The first digit behind the
    // point stays even if it is zero: "3.000" ends as "3.0". "1." has no digit there, and none is
    // added.
    struct Case {
        const char* Text;
        const char* Trimmed;
    } cases[] = {
        {"2.5000", "2.5"}, {"3.000", "3.0"}, {"100", "100"},         {"10.0", "10.0"},
        {"1.", "1."},      {"-7.50", "-7.5"}, {"0.000100", "0.0001"}, {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> t = Buffer(strlen(c.Text) + 1, c.Text);
        TrimTrailingZeros(t.data());
        EXPECT_STREQ(t.data(), c.Trimmed) << c.Text;
    }
}

// ---- Paths ----

// The dots and blanks a file name ends in go, as the system drops them; a folder's, a name of
// nothing else and the names of the folder and its parent stay.
TEST_F(TextTest, AFileNameLosesTheDotsAndBlanksItEndsIn)
{
    // Only the part behind the last separator is shortened, and a drive's colon counts as a
    // separator. Dots and blanks go in any mixture: "s8.png. . " loses all four characters after
    // the g.
    struct Case {
        const char* Path;
        const char* Kept;
    } cases[] = {
        {"s6.png.", "s6.png"},
        {"s7.png ", "s7.png"},
        {"C:\\pics\\s8.png. . ", "C:\\pics\\s8.png"},
        {"C:\\pics.\\cat", "C:\\pics.\\cat"},
        {"C:name .", "C:name"},
        {"/tmp/x.bmp.", "/tmp/x.bmp"},
        {"cat", "cat"},
        {"..", ".."},
        {"C:\\pics\\.", "C:\\pics\\."},
        {". .", ". ."},
        {"", ""},
    };
    for (const Case& c : cases) {
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s", c.Path);
        DropTrailingDots(path);
        EXPECT_STREQ(path, c.Kept) << c.Path;
    }
}

TEST_F(TextTest, SplitPathGivesFolderNameAndExtension)
{
    // SplitPath returns a bare drive as "C:", while DirectoryOfPath adds the backslash, for
    // "C:cat.tga" too. Other folders come without a closing separator in both. The extension is
    // looked for only behind the last separator, so the dot in "pics.d" does not count, and it
    // starts at the last dot: "a.b.c" has the name "a.b". In ".profile" the name is empty and
    // "profile" is the extension.
    struct Case {
        const char* Path;
        const char* Folder;
        const char* Name;
        const char* Extension;
        const char* Directory;  // DirectoryOfPath
        const char* Base;       // BaseNameOfPath
    } cases[] = {
        {"C:\\pics\\cat.tga", "C:\\pics", "cat", "tga", "C:\\pics", "cat"},
        {"C:\\cat.tga", "C:", "cat", "tga", "C:\\", "cat"},
        {"C:cat.tga", "C:", "cat", "tga", "C:\\", "cat"},
        {"cat", "", "cat", "", "", "cat"},
        {"C:\\pics.d\\cat", "C:\\pics.d", "cat", "", "C:\\pics.d", "cat"},
        {"a.b.c", "", "a.b", "c", "", "a.b"},
        {"cat.", "", "cat", "", "", "cat"},
        {"C:\\pics\\", "C:\\pics", "", "", "C:\\pics", ""},
        {"C:\\.profile", "C:", "", "profile", "C:\\", ""},
        {"\\cat.tga", "", "cat", "tga", "", "cat"},
        {"\\\\server\\share\\x.y", "\\\\server\\share", "x", "y", "\\\\server\\share", "x"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> folder = Buffer(QV_MAX_PATH, "stale"), name = Buffer(QV_MAX_PATH, "stale");
        // The extension starts as "stale" too, so a path without one shows that the output is
        // emptied and not skipped.
        std::vector<char> extension = Buffer(QV_MAX_PATH, "stale"), out = Buffer(QV_MAX_PATH, "stale");
        SplitPath(folder.data(), name.data(), extension.data(), c.Path);
        EXPECT_STREQ(folder.data(), c.Folder) << c.Path;
        EXPECT_STREQ(name.data(), c.Name) << c.Path;
        EXPECT_STREQ(extension.data(), c.Extension) << c.Path;
        DirectoryOfPath(out.data(), c.Path);
        EXPECT_STREQ(out.data(), c.Directory) << c.Path;
        EXPECT_EQ(BaseNameOfPath(c.Path, out.data()), 0);
        EXPECT_STREQ(out.data(), c.Base) << c.Path;
    }
}

TEST_F(TextTest, SplitDirectoryAndNameKeepsTheExtensionInTheName)
{
    // The extension output is always part of the call but comes back empty, because the name keeps
    // its extension. A bare drive stays "C:" as in SplitPath.
    std::vector<char> folder = Buffer(QV_MAX_PATH), name = Buffer(QV_MAX_PATH);
    std::vector<char> extension = Buffer(QV_MAX_PATH, "stale");
    SplitDirectoryAndName(folder.data(), name.data(), extension.data(), "C:\\pics\\cat.tga");
    EXPECT_STREQ(folder.data(), "C:\\pics");
    EXPECT_STREQ(name.data(), "cat.tga");
    EXPECT_STREQ(extension.data(), "");
    SplitDirectoryAndName(folder.data(), name.data(), extension.data(), "C:cat.tga");
    EXPECT_STREQ(folder.data(), "C:");
    EXPECT_STREQ(name.data(), "cat.tga");
}

TEST_F(TextTest, PathSplittersCutLongPathsToTheirCapacity)
{
    // Each of the three parts is longer than its buffer, and each is cut on its own. The excess of
    // one part must not run into the next or move the place where the next begins.
    std::string longFolder = "C:\\" + std::string(400, 'f');
    std::string path = longFolder + "\\" + std::string(400, 'n') + "." + std::string(400, 'e');
    std::vector<char> folder = Buffer(QV_MAX_PATH), name = Buffer(QV_MAX_PATH), extension = Buffer(QV_MAX_PATH);
    SplitPath(folder.data(), name.data(), extension.data(), path.c_str());
    EXPECT_EQ(std::string(folder.data()), longFolder.substr(0, QV_MAX_PATH - 1));
    EXPECT_EQ(std::string(name.data()), std::string(QV_MAX_PATH - 1, 'n'));
    EXPECT_EQ(std::string(extension.data()), std::string(QV_MAX_PATH - 1, 'e'));
    SplitDirectoryAndName(folder.data(), name.data(), extension.data(), path.c_str());
    EXPECT_EQ(strlen(name.data()), (size_t)QV_MAX_PATH - 1);
    DirectoryOfPath(folder.data(), path.c_str());
    EXPECT_EQ(std::string(folder.data()), longFolder.substr(0, QV_MAX_PATH - 1));
    BaseNameOfPath(path.c_str(), name.data());
    EXPECT_EQ(std::string(name.data()), std::string(QV_MAX_PATH - 1, 'n'));
    // A drive at the very end of the capacity gets no room for its separator.
    std::string drive = std::string(QV_MAX_PATH - 2, 'd') + ":x";
    // The folder "ddd...:" already fills all QV_MAX_PATH - 1 characters, so the backslash a drive
    // would get is left out and the terminator keeps its byte.
    DirectoryOfPath(folder.data(), drive.c_str());
    EXPECT_EQ(std::string(folder.data()), drive.substr(0, QV_MAX_PATH - 1));
}

TEST_F(TextTest, MakePathJoinsFolderCutNameAndExtension)
{
    // The name is cut at its first '[', ']', blank or dot, so "cat[clone]" gives "cat" and
    // "photo.old" gives "photo"; the folder is not cut this way. A separator is added only if the
    // folder is not empty and does not end in one. The extension may come with or without its dot,
    // and an empty one adds no dot.
    struct Case {
        const char* Folder;
        const char* Name;
        const char* Extension;
        const char* Path;
    } cases[] = {
        {"C:\\My Pictures", "cat[clone]", "tga", "C:\\My Pictures\\cat.tga"},
        {"", "cat[clone]", "tga", "cat.tga"},
        {"C:\\", "cat", ".tga", "C:\\cat.tga"},
        {"C:", "cat", "tga", "C:\\cat.tga"},
        {"C:\\a", "my picture", "", "C:\\a\\my"},
        {"C:\\a.b", "photo.old", "jpg", "C:\\a.b\\photo.jpg"},
        {"C:\\a", "x]y", "", "C:\\a\\x"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out = Buffer(QV_MAX_PATH, "stale");
        EXPECT_EQ(MakePath(c.Folder, c.Name, c.Extension, out.data()), 0);
        EXPECT_STREQ(out.data(), c.Path);
    }
}

TEST_F(TextTest, MakePathLogsItsPartsOnlyWhileLogging)
{
    char out[QV_MAX_PATH];
    MakePath("C:\\x", "quiet", "e", out);  // log closed: nothing, no failure
    CoreLogStart();
    MakePath("C:\\x", "n[1]", "e", out);
    std::string log = CoreLogText();
    // The log shows the name as it was passed, "n[1]", next to the path built from its cut form.
    EXPECT_NE(log.find("path: C:\\x, name: n[1], extn: e, fullname: C:\\x\\n.e\n"), std::string::npos);
    EXPECT_EQ(log.find("quiet"), std::string::npos);
}

TEST_F(TextTest, MakePathCutsToItsCapacityAndMayWriteOverItsInput)
{
    std::string folder(300, 'f');
    std::vector<char> out = Buffer(QV_MAX_PATH);
    MakePath(folder.c_str(), "n", "e", out.data());
    EXPECT_EQ(std::string(out.data()), folder.substr(0, QV_MAX_PATH - 1));
    std::string extension(300, 'e');
    MakePath("C:\\d", "n", extension.c_str(), out.data());
    // "C:\d\n." takes 7 characters, which leaves QV_MAX_PATH - 8 for the extension and one byte
    // for the terminator.
    EXPECT_EQ(std::string(out.data()), "C:\\d\\n." + std::string(QV_MAX_PATH - 8, 'e'));

    // The output may be the same buffer as the folder or, below, the name. MakePath must therefore
    // have read its parts before it overwrites them; writing the folder straight into the output
    // would destroy "cat" in the second call.
    std::vector<char> same = Buffer(QV_MAX_PATH, "C:\\pics");
    MakePath(same.data(), "cat", "tga", same.data());
    EXPECT_STREQ(same.data(), "C:\\pics\\cat.tga");
    same = Buffer(QV_MAX_PATH, "cat");
    MakePath("C:\\pics", same.data(), "tga", same.data());
    EXPECT_STREQ(same.data(), "C:\\pics\\cat.tga");
}

TEST_F(TextTest, OffsetsOfFileNameAndExtension)
{
    // Offsets count from the start of the path: in "C:\pics\cat.tga" the name starts at 8 and the
    // extension, behind its dot, at 12. An extension offset of 0 can only mean that there is none,
    // since a dot has to come before it.
    struct Case {
        const char* Path;
        int32_t Name;
        int32_t Extension;
    } cases[] = {
        {"C:\\pics\\cat.tga", 8, 12}, {"cat", 0, 0},    {"C:cat", 2, 0},
        {"C:\\pics.d\\cat", 10, 0},   {"a.b.c", 0, 4}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOffset(c.Path), c.Name) << c.Path;
        EXPECT_EQ(ExtensionOffset(c.Path), c.Extension) << c.Path;
    }
}

TEST_F(TextTest, ReplaceExtensionChangesOnlyAnExistingExtension)
{
    // The result is 1 and the path unchanged when the name has no dot; a dot in the folder does
    // not help. "cat." does count as having an extension, an empty one, so it can be filled in.
    struct Case {
        const char* Path;
        const char* Extension;
        int32_t Result;
        const char* NewPath;
    } cases[] = {
        {"cat.tga", ".grn", 0, "cat.grn"},
        {"C:\\p\\cat.tga", "blu", 0, "C:\\p\\cat.blu"},
        {"cat.", "x", 0, "cat.x"},
        {"cat", "grn", 1, "cat"},
        {"C:\\pics.d\\cat", "grn", 1, "C:\\pics.d\\cat"},
    };
    for (const Case& c : cases) {
        std::vector<char> path = Buffer(QV_MAX_PATH, c.Path);
        EXPECT_EQ(ReplaceExtension(path.data(), c.Extension), c.Result) << c.Path;
        EXPECT_STREQ(path.data(), c.NewPath);
    }
    // The 255 p and the dot take 256 characters, so only 3 of the 50 e fit in front of the
    // terminator.
    std::string longPath = std::string(255, 'p') + ".t";
    std::vector<char> path = Buffer(QV_MAX_PATH, longPath.c_str());
    std::string extension(50, 'e');
    ReplaceExtension(path.data(), extension.c_str());
    EXPECT_EQ(std::string(path.data()), std::string(255, 'p') + "." + std::string(3, 'e'));
}

TEST_F(TextTest, FileAndFolderExistence)
{
    std::string file = TempPath(".txt");
    EXPECT_EQ(FileExists(file.c_str()), 0);
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The file was closed without a byte written, so an empty file counts as existing.
    EXPECT_EQ(FileExists(file.c_str()), 1);
    EXPECT_EQ(FolderExists(file.c_str()), 0);
    // Cutting the path before its last slash gives the folder the file was just made in, which is
    // known to exist.
    std::string folder = file.substr(0, file.rfind('/'));
    EXPECT_EQ(FolderExists(folder.c_str()), 1);
    remove(file.c_str());
    EXPECT_EQ(FileExists(file.c_str()), 0);
    EXPECT_EQ(FileExists(""), 0);
    EXPECT_EQ(FileExists(nullptr), 0);
    EXPECT_EQ(FolderExists(""), 0);
    EXPECT_EQ(FolderExists(nullptr), 0);
    EXPECT_EQ(FolderExists((folder + "/no-such-folder-here").c_str()), 0);
}
