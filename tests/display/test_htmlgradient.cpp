// The HTML text gradient: the classifier and the builder on the cases of tags, entities,
// white space and small palettes, and a sweep read back by Python's html.parser with the
// colours worked out by numpy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/htmlgradient.h"
#include "tests/testutil.h"

namespace {

// Runs the gradient builder and its character classifier on short texts and compares the results
// with markup written out by hand. SetUp resets the module's global state and fills a 256-entry
// palette; a test then changes the palette count or the global options and calls Build, which
// sizes the buffer, runs the builder and turns a refusal into "(none)". Unit spells the markup
// expected round one coloured piece. The last test hands text, output and palette through
// temporary files to a Python script and reads its verdict.
class HtmlGradientTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        HtmlGradientReset();
        memset(&Pal, 0, sizeof Pal);
        Pal.Count = 256;
        // Red rises while green falls, so a colour tells its place in the palette: entry 0 is
        // 00ff40 and entry 255 is ff0040.
        for (int i = 0; i < 256; i++) Pal.Red[i] = (uint8_t)i, Pal.Green[i] = (uint8_t)(255 - i), Pal.Blue[i] = 0x40;
    }
    void TearDown() override
    {
        HtmlGradientReset();
        QvTest::TearDown();
    }
    // The builder's output, or "(none)" when it made nothing.
    std::string Build(const char* text)
    {
        // The 'X' fill leaves no zero byte in the buffer, so the end of the returned string has to
        // come from the builder.
        std::vector<char> out(HtmlGradientOutputSize(text), 'X');
        if (HtmlGradientBuild(text, &Pal, out.data(), out.size())) return "(none)";
        return out.data();
    }
    PaletteRecord Pal;
};

std::string Unit(const char* colour, const char* text, char separator = '\n')
{
    return std::string("<font") + separator + "color=\"#" + colour + "\">" + text + "</font>";
}

TEST_F(HtmlGradientTest, TagsEntitiesAndWhiteSpaceMakeTheirUnits)
{
    // Colours are spread from the first entry to the last over the units. With three units the
    // middle one falls at 127.5, between two entries, and both red and green are cut to 127, hence
    // 7f7f40.
    struct Case {
        const char* Text;
        int16_t IgnoreWhitespace;
        std::string Want;
    } cases[] = {
        {"AB", 0, Unit("00ff40", "A") + Unit("ff0040", "B")},
        {"<b>Hi</b>", 0, "<b>" + Unit("00ff40", "H") + Unit("ff0040", "i") + "</b>"},
        {"a&amp;b", 0, Unit("00ff40", "a") + Unit("7f7f40", "&amp;") + Unit("ff0040", "b")},
        {"x<y", 0, Unit("00ff40", "x") + "<y"},
        {"a b", 1, Unit("00ff40", "a") + " " + Unit("ff0040", "b")},
        {"a b", 0, Unit("00ff40", "a") + Unit("7f7f40", " ") + Unit("ff0040", "b")},
        // The end inside an entity keeps its characters, uncoloured.
        {"AT&T", 0, Unit("00ff40", "A") + Unit("ff0040", "T") + "&T"},
        {"Q&", 0, Unit("00ff40", "Q") + "&"},
        // A tag that opens inside an entity stays part of it.
        {"&a<i>b;", 0, Unit("00ff40", "&a<i>b;")},
        {"<b>", 0, "(none)"},
        {"", 0, "(none)"},
        {"  ", 1, "(none)"},
    };
    for (const Case& c : cases) {
        HtmlIgnoreWhitespace = c.IgnoreWhitespace;
        EXPECT_EQ(Build(c.Text), c.Want) << c.Text;
    }
}

TEST_F(HtmlGradientTest, AnEntityEndsByItselfAtItsFifteenthCharacter)
{
    std::string text = "&" + std::string(20, 'q');
    // With this option off a blank instead of a line feed follows "<font", which the search for
    // "<font " and the last check rely on.
    HtmlHumanReadable = 0;
    std::string out = Build(text.c_str());
    // One unit of 16 characters, then the five letters left one by one.
    EXPECT_EQ(out.find("\">&qqqqqqqqqqqqqqq</font>"), out.find("\">"));
    size_t units = 0;
    // Each search starts one past the last hit, so every opening tag is counted once: one for the
    // entity and five for single letters.
    for (size_t at = out.find("<font "); at != std::string::npos; at = out.find("<font ", at + 1)) units++;
    EXPECT_EQ(units, 6u);
    EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST_F(HtmlGradientTest, SmallPalettesAndTheClassifierState)
{
    Pal.Count = 1;
    EXPECT_EQ(Build("AB"), "(none)");
    Pal.Count = 0;
    EXPECT_EQ(Build("AB"), "(none)");
    Pal.Count = 2;
    EXPECT_EQ(Build("A"), Unit("00ff40", "A"));
    // The classifier alone: '<' inside an entity opens a tag without ending the entity.
    HtmlGradientResetState();
    // The characters go in one at a time because the state carries over; the closing ';' alone
    // reports a finished unit.
    const char* text = "&x<p>;";
    int want[] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; text[i]; i++) EXPECT_EQ(HtmlGradientCharColored(text[i]), want[i]) << i;
    EXPECT_EQ(HtmlGradient.EntityState, 2);
    EXPECT_EQ(HtmlGradientCountUnits("a&b;c<d>e"), 4);
}

TEST_F(HtmlGradientTest, OutputRoomTooSmallBuildsNothing)
{
    char out[20];
    EXPECT_EQ(HtmlGradientBuild("AB", &Pal, out, sizeof out), 1);
    // Room is 40 bytes a character plus the terminator: 2 * 40 + 1 = 81. The 3000-character text
    // is reckoned as 2039.
    EXPECT_EQ(HtmlGradientOutputSize("AB"), 81u);
    std::string long_text(3000, 'z');
    EXPECT_EQ(HtmlGradientOutputSize(long_text.c_str()), 40u * 2039 + 1);
}

TEST_F(HtmlGradientTest, HtmlParserGivesTheTextBackAndNumpyTheColours)
{
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no numpy";
    std::string script = SourceDir() + "/tests/display/htmlgradient_check.py";
    struct Case {
        const char* Text;
        uint32_t Count;
        int16_t Ignore;
    } cases[] = {
        {"Hello, <b>bold</b> &amp; <i>plain</i> world &lt;3", 256, 0},
        {"Seven words in a row with blanks between", 7, 1},
        {"x", 3, 0},
        {"<p class=\"a\">Ein &Uuml;ber-Text &#169; 2026</p>\nzweite Zeile", 1024, 0},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 5, 0},
    };
    for (const Case& c : cases) {
        Pal.Count = c.Count;
        for (uint32_t i = 0; i < PALETTE_MAX_ENTRIES; i++)
            Pal.Red[i] = (uint8_t)(i * 37), Pal.Green[i] = (uint8_t)(i * 11 + 5), Pal.Blue[i] = (uint8_t)(255 - i * 3);
        HtmlIgnoreWhitespace = c.Ignore;
        std::string out = Build(c.Text);
        ASSERT_NE(out, "(none)") << c.Text;
        std::string in = TempPath(".txt"), html = TempPath(".html"), pal = TempPath(".pal");
        FILE* f = fopen(in.c_str(), "wb");
        fputs(c.Text, f);
        fclose(f);
        f = fopen(html.c_str(), "wb");
        fputs(out.c_str(), f);
        fclose(f);
        f = fopen(pal.c_str(), "w");
        // Just the first Count entries are written, so the script works from the same palette
        // length as the builder.
        for (uint32_t i = 0; i < c.Count; i++) fprintf(f, "%d %d %d\n", Pal.Red[i], Pal.Green[i], Pal.Blue[i]);
        fclose(f);
        std::string answer = CommandOutput("/usr/bin/python3 '" + script + "' '" + in + "' '" + html + "' '" + pal + "'");
        // A mismatch does not leave the test here, so the three files below are still removed.
        EXPECT_EQ(answer.substr(0, 3), "OK ") << c.Text << ": " << answer;
        remove(in.c_str());
        remove(html.c_str());
        remove(pal.c_str());
    }
}

}  // namespace
