// The tips file: header checks, tips and links in file order, escapes, comment and blank
// lines, cuts of over-long parts, stepping with wrap-around, CRLF files made by printf and
// unix2dos, and which links may reach the shell.
#include "shell/tips.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/shellsettings.h"
#include "tests/testutil.h"

namespace {

class TipsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        TipsReset();
    }
    void TearDown() override
    {
        if (!Folder.empty()) {
            std::string command = "rm -rf '" + Folder + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
        TipsReset();
        QvTest::TearDown();
    }
    // Tip `index` of the bytes: 1 when found.
    static int Load(const std::string& bytes, int32_t index)
    {
        TipIndex = index;
        TipSource source = {nullptr, (const uint8_t*)bytes.data(), bytes.size(), 0};
        return LoadTipFrom(&source);
    }
    // A qv.tod written by printf (with '\n' line ends) and turned to CR LF by unix2dos.
    void WriteDosFile(const std::string& printfText)
    {
        Folder = TempPath("-tips");
        std::string command = "mkdir -p '" + Folder + "' && cd '" + Folder + "' && printf '" + printfText +
                              "' > qv.tod && unix2dos -q qv.tod";
        ASSERT_EQ(system(command.c_str()), 0);
        snprintf(TipFolder, sizeof TipFolder, "%s/", Folder.c_str());
    }
    std::string Folder;
};

const std::string Header = "LumivexorTODFile 1 0\r\n";

}  // namespace

TEST_F(TipsTest, HeaderMustBeExact)
{
    struct Case {
        const char* Header;
        int Usable;
    } cases[] = {
        {"LumivexorTODFile 1 0\r\n", 1}, {"LumivexorTODFile   1   0\n", 1}, {"LumivexorTODFile 2 0\r\n", 0},
        {"LumivexorTODFile 1 1\r\n", 0}, {"lumivexortodfile 1 0\r\n", 0},   {"LumivexorTODFile 1\r\n", 0},
        {"", 0},                          {"LumivexorTODFile x 0\r\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(std::string(c.Header) + "TOD first\r\n", 0), c.Usable) << c.Header;
        EXPECT_EQ(TipText, std::string(c.Usable ? "first" : "")) << c.Header;
    }
}

TEST_F(TipsTest, TipsAndTheirLinksInFileOrder)
{
    const std::string file = Header +
                             "rem a comment line\r\n"
                             "\r\n"
                             "url http://example.org/one\r\n"
                             "TOD first tip\r\n"
                             "TOD   second tip\r\n"
                             "XX two-letter keyword is a comment\r\n"
                             "URL guide.html\r\n"
                             "Tod third tip\r\n";
    struct Case {
        int32_t Index;
        int Found;
        const char* Text;
        const char* Link;
    } cases[] = {
        {0, 1, "first tip", "http://example.org/one"},
        {1, 1, "second tip", ""},
        {2, 1, "third tip", "guide.html"},
        {3, 0, "", ""},
        {-1, 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(file, c.Index), c.Found) << c.Index;
        EXPECT_STREQ(TipText, c.Text) << c.Index;
        EXPECT_STREQ(TipLink, c.Link) << c.Index;
    }
}

TEST_F(TipsTest, EscapesExpand)
{
    struct Case {
        const char* Source;
        const char* Expanded;
    } cases[] = {
        {"one\\ntwo\\pthree", "one\r\ntwo\r\n\r\nthree"},
        {"a\\\\b", "a\\b"},
        {"\\q\\\"", "q\""},
        {"end\\", "end"},
        {"", ""},
    };
    char out[TIP_TEXT_SIZE];
    for (const Case& c : cases) {
        TipUnescape(out, c.Source);
        EXPECT_STREQ(out, c.Expanded) << c.Source;
    }
    EXPECT_EQ(Load(Header + "TOD one\\ntwo\\pthree\r\n", 0), 1);
    EXPECT_STREQ(TipText, "one\r\ntwo\r\n\r\nthree");
}

TEST_F(TipsTest, OverLongPartsAreCut)
{
    // A tip of 9000 'a' is cut to 8191 characters as a line and as an expanded tip; one whose
    // escapes grow it stops at 8191 too; a link at 1023; a keyword of 200 letters is no keyword.
    std::string longText(9000, 'a');
    EXPECT_EQ(Load(Header + "TOD " + longText + "\r\n", 0), 1);
    EXPECT_EQ(std::string(TipText), std::string(8191, 'a'));

    std::string breaks;
    for (int i = 0; i < 3000; i++) breaks += "\\p";
    EXPECT_EQ(Load(Header + "TOD " + breaks + "\r\n", 0), 1);
    EXPECT_EQ(strlen(TipText), 8191u);

    EXPECT_EQ(Load(Header + "URL http://" + longText + "\r\nTOD t\r\n", 0), 1);
    EXPECT_EQ(strlen(TipLink), 1023u);

    EXPECT_EQ(Load(Header + std::string(200, 'T') + " not a tip\r\nTOD real\r\n", 0), 1);
    EXPECT_STREQ(TipText, "real");
}

TEST_F(TipsTest, LastLineKeepsItsCharactersWithoutLineEnd)
{
    EXPECT_EQ(Load(Header + "TOD no line end", 0), 1);
    EXPECT_STREQ(TipText, "no line end");
    EXPECT_EQ(Load("LumivexorTODFile 1 0\nTOD unix line end\n", 0), 1);
    EXPECT_STREQ(TipText, "unix line end");
    EXPECT_EQ(Load(Header + "TOD\r\nTOD after an empty one\r\n", 1), 1);
    EXPECT_STREQ(TipText, "after an empty one");
}

TEST_F(TipsTest, DosFileStepsWrapAndCounts)
{
    WriteDosFile("LumivexorTODFile 1 0\\n"
                 "URL http://example.org/\\n"
                 "TOD one\\n"
                 "TOD two\\n"
                 "TOD three\\n");
    TipIndex = 3;
    TipCountOnce();
    EXPECT_EQ(TipCount, 3);
    EXPECT_EQ(TipLastIndex, 2);
    EXPECT_EQ(TipIndex, 3);
    // Index 3 at start-up shows the first tip; the next start shows the second.
    EXPECT_EQ(TipShow(), 1);
    EXPECT_EQ(TipIndex, 0);
    EXPECT_STREQ(TipText, "one");
    EXPECT_STREQ(TipLink, "http://example.org/");
    TipIndex++;
    EXPECT_EQ(TipShow(), 1);
    EXPECT_STREQ(TipText, "two");
    EXPECT_STREQ(TipLink, "");
    // Prev on the first tip shows the last, Next on the last the first.
    TipIndex = 0;
    TipShowPrevious();
    EXPECT_EQ(TipIndex, 2);
    EXPECT_STREQ(TipText, "three");
    TipShowNext();
    EXPECT_EQ(TipIndex, 0);
    EXPECT_STREQ(TipText, "one");
    // The folder got its separator only when it had none.
    EXPECT_EQ(TipFolder[strlen(TipFolder) - 1], '/');
}

// Without a usable tips file the first tip is shown, and its text says which file was read.
TEST_F(TipsTest, WithoutTipsTheTipSaysWhereTheyWereLookedFor)
{
    struct Case {
        const char* What;
        const char* Printf;   // the file's text, or null for no file
    } cases[] = {
        {"no file", nullptr},
        {"a wrong header", "LumivexorTODFile 2 0\\nTOD one\\n"},
        {"a header without tips", "LumivexorTODFile 1 0\\nURL http://example.org/\\n"},
    };
    for (const Case& c : cases) {
        TipsReset();
        if (c.Printf) {
            WriteDosFile(c.Printf);
        } else {
            snprintf(TipFolder, sizeof TipFolder, "%s", TempPath("-none").c_str());
        }
        std::string folder = TipFolder;
        if (folder.back() != '/') folder += '\\';
        TipIndex = 4;
        EXPECT_EQ(TipShow(), 0) << c.What;
        EXPECT_EQ(TipIndex, 0) << c.What;
        EXPECT_EQ(std::string(TipText), "No tips could be read from " + folder +
                                            "qv.tod.\r\n\r\nHelp > Tip of The Day Location names the folder "
                                            "that holds the tips file.")
            << c.What;
        EXPECT_STREQ(TipLink, "") << c.What;
        if (!Folder.empty()) EXPECT_EQ(system(("rm -rf '" + Folder + "'").c_str()), 0);
        Folder.clear();
    }
}

TEST_F(TipsTest, OnlyAddressesAndPagesInsideTheHelpFolderReachTheShell)
{
    struct Case {
        const char* Link;
        const char* Target;   // null: refused
    } cases[] = {
        {"http://example.org/a", "http://example.org/a"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"tips.html", "html_docs\\tips.html"},
        {"sub\\Page.HTM", "html_docs\\sub\\Page.HTM"},
        {"http://", nullptr},
        {"mailto:", nullptr},
        {"..\\..\\x.exe", nullptr},
        {"..\\outside.html", nullptr},
        {"sub/../../outside.html", nullptr},
        {"... \\x.html", nullptr},
        {"c:\\windows\\x.html", nullptr},
        {"\\\\server\\share\\x.html", nullptr},
        {"/etc/x.html", nullptr},
        {"x.html:stream", nullptr},
        {"setup.exe", nullptr},
        {"file://c:/x.html", nullptr},
        {"page.html.exe", nullptr},
        {"", nullptr},
    };
    char out[600];
    for (const Case& c : cases) {
        int rc = TipLinkTarget(out, sizeof out, c.Link, "html_docs");
        if (c.Target) {
            EXPECT_EQ(rc, 0) << c.Link;
            EXPECT_STREQ(out, c.Target) << c.Link;
        } else {
            EXPECT_EQ(rc, 1) << c.Link;
        }
    }
}
