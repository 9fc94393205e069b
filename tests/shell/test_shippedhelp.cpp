// The tips file and help pages the installer ships, read as the program reads them: every
// tip found whole by the tips reader, its link allowed and present; every help key's page
// in the help folder, every link of every page leading to a page that is there.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/help.h"
#include "shell/shellsettings.h"
#include "shell/tips.h"
#include "tests/testutil.h"

namespace {

std::string MediumFolder(void)
{
    return SourceDir() + "/installer/medium";
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string rather than an error, so callers must
    // check the content. Binary mode keeps the CR LF pairs that the line checks look for.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int FileExists(const std::string& path)
{
    // Opening for reading is the test, so a file that is there but cannot be read counts as
    // absent.
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

struct RawTip {
    std::string Text, Link;
};

class ShippedHelpTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        TipsReset();
    }
    void TearDown() override
    {
        TipsReset();
        QvTest::TearDown();
    }
};

}  // namespace

TEST_F(ShippedHelpTest, TipsFileReadsWholeWithLinksThatResolve)
{
    const std::string folder = MediumFolder(), help = folder + "/html_docs";
    const std::string bytes = ReadAll(folder + "/qv.tod");
    ASSERT_FALSE(bytes.empty());
    // The header is 22 bytes with its CR LF, which is why the line loop starts at offset 22.
    ASSERT_EQ(bytes.compare(0, 22, "LumivexorTODFile 1 0\r\n"), 0);
    ASSERT_EQ(bytes.back(), '\n');

    // The file as lines: each ends with CR LF and has no other control character.
    std::vector<RawTip> tips;
    std::string link;
    size_t start = 22;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
        // The cast matters where char is signed: a byte above 127 would be negative there and fail
        // the comparison with 32.
        for (char c : line) ASSERT_TRUE((unsigned char)c >= 32 && c != 127) << line;
        size_t blank = line.find(' ');
        // A line of CR LF alone passes the checks above and fails here, so the shipped file may
        // hold no blank lines although the reader accepts them.
        ASSERT_NE(blank, std::string::npos) << line;
        // Only one blank is split off. The reader skips several, so a second one would stay in
        // this text and show up as a mismatch with TipText below.
        std::string keyword = line.substr(0, blank), text = line.substr(blank + 1);
        EXPECT_LE(keyword.size(), (size_t)TIP_KEYWORD_MAX);
        EXPECT_LE(text.size(), (size_t)TIP_LINE_MAX);
        // Keywords are compared in capitals only, while the reader also takes "url" or "Tod". A
        // tip written that way is missed here and makes the count comparison with TipCount fail.
        if (keyword == "URL") {
            EXPECT_LT(text.size(), (size_t)TIP_LINK_SIZE);
            link = text;
        } else if (keyword == "TOD") {
            // Only the escapes the reader knows: a line break, a paragraph, a backslash.
            for (size_t i = 0; i < text.size(); i++)
                if (text[i] == '\\') {
                    ASSERT_LT(i + 1, text.size()) << text;
                    EXPECT_NE(strchr("np\\", text[i + 1]), nullptr) << text;
                    // Stepping over the escaped character keeps pairs together: in backslash,
                    // backslash, n the first two form one escape and the n is plain text.
                    i++;
                }
            tips.push_back({text, link});
            // A link belongs to the next tip only; without clearing it, every later tip without a
            // URL line would be expected to carry it too.
            link.clear();
        }
    }
    ASSERT_GE(tips.size(), 25u);

    // The closing slash is given here because the tips code otherwise appends a backslash, which
    // does not separate folders on the system this test runs on.
    snprintf(TipFolder, sizeof TipFolder, "%s/", folder.c_str());
    TipCountOnce();
    EXPECT_EQ(TipCount, (int32_t)tips.size());
    EXPECT_EQ(TipLastIndex, (int32_t)tips.size() - 1);

    static char expected[TIP_TEXT_SIZE];
    for (size_t i = 0; i < tips.size(); i++) {
        TipIndex = (int32_t)i;
        ASSERT_EQ(LoadTip(), 1) << i;
        // The expected text goes through the reader's own unescaping, so this comparison proves
        // that the right tip was found whole, not that escapes expand correctly.
        TipUnescape(expected, tips[i].Text.c_str());
        // A text of TIP_TEXT_SIZE - 1 characters fills the buffer and might have been cut, so at
        // least one more place must stay free.
        EXPECT_LT(strlen(expected), (size_t)TIP_TEXT_SIZE - 1) << i;
        EXPECT_STREQ(TipText, expected) << i;
        EXPECT_EQ(TipLink, tips[i].Link) << i;
        if (tips[i].Link.empty()) continue;
        char target[QV_MAX_PATH + 64];
        ASSERT_EQ(TipLinkTarget(target, sizeof target, TipLink, "html_docs"), 0) << TipLink;
        // Ten is the length of the folder prefix: "html_docs\tips.html" leaves "tips.html" to look
        // up. Web and mail addresses lack the prefix and are not looked up.
        if (strncmp(target, "html_docs\\", 10) == 0)
            EXPECT_TRUE(FileExists(help + "/" + (target + 10))) << TipLink;
    }
    // Past the last tip the dialog wraps to the first.
    TipIndex = (int32_t)tips.size() - 1;
    EXPECT_EQ(TipShowNext(), 1);
    EXPECT_EQ(TipIndex, 0);
}

TEST_F(ShippedHelpTest, EveryHelpKeyHasAPageAndEveryLinkResolves)
{
    const std::string help = MediumFolder() + "/html_docs";
    for (const HelpPair* pair = HelpTable; pair->Key; pair++)
        EXPECT_TRUE(FileExists(help + "/" + pair->Topic + ".html")) << pair->Key << " -> " << pair->Topic;

    std::set<std::string> pages;
    DIR* dir = opendir(help.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) pages.insert(name);
    }
    closedir(dir);
    ASSERT_TRUE(pages.count("f_toc.html"));

    std::set<std::string> listed;
    for (const std::string& name : pages) {
        const std::string text = ReadAll(help + "/" + name);
        EXPECT_EQ(text.compare(0, 15, "<!DOCTYPE html>"), 0) << name;
        EXPECT_NE(text.find("<title>"), std::string::npos) << name;
        EXPECT_NE(text.find("</html>"), std::string::npos) << name;
        std::set<std::string> links;
        // The value starts six characters after the match. With href="f_toc.html" found at 100, it
        // starts at 106, its closing quote is at 116, and the length is 116 - 100 - 6 = 10.
        for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
            size_t end = text.find('"', at + 6);
            ASSERT_NE(end, std::string::npos) << name;
            links.insert(text.substr(at + 6, end - at - 6));
        }
        // Links are compared with bare file names, case included, so a web address, a style sheet
        // or a link with a "#" part would fail.
        for (const std::string& link : links) EXPECT_TRUE(pages.count(link)) << name << " links to " << link;
        if (name == "f_toc.html")
            listed = links;
        else
            EXPECT_TRUE(links.count("f_toc.html")) << name << " does not lead back to the contents";
    }
    // This waits for a second pass because pages come in name order, and those sorted before
    // f_toc.html are visited before the contents list is filled.
    for (const std::string& name : pages)
        if (name != "f_toc.html") EXPECT_TRUE(listed.count(name)) << name << " is not in the contents";
}
