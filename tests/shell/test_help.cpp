// The help table and the opening of help pages: every pair against the operation-name rule,
// the seven exceptions, matching without regard to case, the three texts of message 23, the
// page path in the help folder (a relative one under the start folder), the box that says why
// a page could not be opened, and the pages of the program's windows.
#include "shell/help.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/messages.h"
#include "opframework/opregistry.h"
#include "opframework/opstrings.h"
#include "ops/starttables.h"
#include "shell/shellsettings.h"
#include "tests/testutil.h"

namespace {

std::vector<std::string> Opened;
std::string FrameTitle;
intptr_t OpenResult = 42;

intptr_t RecordOpen(const char* target)
{
    Opened.push_back(target);
    return OpenResult;
}

void RecordTitle(const char* title)
{
    FrameTitle = title;
}

class HelpTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        InstallHostRecorder();
        Host.SetFrameTitle = RecordTitle;
        HelpStartFolder[0] = 0;
        Opened.clear();
        FrameTitle.clear();
        OpenResult = 42;
    }
};

std::string RuleTopic(const std::string& key)
{
    std::string topic = "f_op_";
    for (char c : key)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) topic += c;
    return topic;
}

}  // namespace

TEST_F(HelpTest, TableHasItsPairsEachKeyOnceAndOperationsFollowTheRule)
{
    int count = 0;
    std::set<std::string> keys;
    while (HelpTable[count].Key) {
        std::string key = HelpTable[count].Key;
        for (char& c : key) c = (char)tolower((unsigned char)c);
        EXPECT_TRUE(keys.insert(key).second) << key;
        count++;
    }
    EXPECT_EQ(count, 259);
    EXPECT_EQ(HelpTable[259].Topic, nullptr);

    // The first 148 pairs are the operations; all but seven follow the f_op_ rule.
    const std::set<std::string> exceptions = {"motion blur", "rip",      "encrypt image", "script",
                                              "channelmap",  "sample a", "gouache"};
    int ruled = 0, excepted = 0;
    for (int i = 0; i < 148; i++) {
        std::string key = HelpTable[i].Key;
        if (exceptions.count(key)) {
            EXPECT_NE(HelpTable[i].Topic, RuleTopic(key)) << key;
            excepted++;
        } else {
            EXPECT_EQ(HelpTable[i].Topic, RuleTopic(key)) << key;
            ruled++;
        }
    }
    EXPECT_EQ(ruled, 141);
    EXPECT_EQ(excepted, 7);
}

TEST_F(HelpTest, KeysFindTheirTopicsWithoutRegardToCase)
{
    struct Case {
        const char* Key;
        const char* Topic;
    } cases[] = {
        {"blur", "f_op_blur"},           {"Blur", "f_op_blur"},           {"BLUR", "f_op_blur"},
        {"radial wave", "f_op_radialwave"}, {"3-d net", "f_op_3dnet"},     {"polar/rec", "f_op_polarrec"},
        {"motion blur", "f_op_motion"},  {"rip", "f_op_remip"},           {"encrypt image", "f_op_encrypt"},
        {"script", "f_op_scripting"},    {"channelmap", "f_op_cmap"},     {"sample a", "f_op_samplealpha"},
        {"gouache", "f_op_goache"},      {"contents", "f_toc"},           {"Screen Capture Control", "f_filemenu"},
        {"Set View Colors", "f_displaymenu"}, {"morph group", "f_op_distortionmorph"},
        {"freehand", "f_astdz_00"},      {"hold to source", "f_astdz_23"}, {"settings", "f_areatools"},
        {"time [MM;SS.]", "f_asdo"},     {"Animation Speed Controls", "f_timelinemenu"},
        {"filmstrip", "f_filmstripmenu"}, {"film strip", "f_filmstrip"},  {"set trends", "f_tlasdt_p2"},
        {"perspective", "f_op_perspective"}, {"aspect ratio", "f_op_aspectratio"},
        {"attrib group", "f_op_aspectratio"},
    };
    for (const Case& c : cases) EXPECT_STREQ(HelpTopicOf(c.Key), c.Topic) << c.Key;
    for (const char* missing : {"Stop Sequence", "Eject Film", "blur ", "", "Keystrokes"})
        EXPECT_EQ(HelpTopicOf(missing), nullptr) << missing;
    EXPECT_EQ(HelpTopicOf(nullptr), nullptr);
}

// Every registered operation has a page: one the table does not name (Enhance, and any added
// since) opens the page its name makes by the table's rule, whatever the case of the name.
TEST_F(HelpTest, AnOperationTheTableDoesNotNameHasThePageOfItsName)
{
    ASSERT_EQ(InitGlobalTables(), 0);
    EXPECT_STREQ(HelpTopicOf("Enhance"), "f_op_enhance");
    EXPECT_STREQ(HelpTopicOf("ENHANCE"), "f_op_enhance");
    for (int32_t i = 0; i < OpCount; i++) {
        const char* name = OpStringText(OpTable[i].OpId);
        ASSERT_NE(name, nullptr) << OpTable[i].OpId;
        const char* topic = HelpTopicOf(name);
        ASSERT_NE(topic, nullptr) << name;
        EXPECT_EQ(std::string(topic).rfind("f_op_", 0), 0u) << name;
    }
    Opened.clear();
    EXPECT_EQ(ShowHelpTopicWith("enhance", RecordOpen), 0);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], "html_docs\\f_op_enhance.html");
    // Only a whole name: no page for a part of one or a name with more to it.
    EXPECT_EQ(HelpTopicOf("Enhanc"), nullptr);
    EXPECT_EQ(HelpTopicOf("Enhance "), nullptr);
    FreeGlobalTables();
    EXPECT_EQ(HelpTopicOf("Enhance"), nullptr);
}

TEST_F(HelpTest, PageOpensFromTheHelpFolder)
{
    for (const char* key : {"Blur", "BLUR", "blur"}) {
        Opened.clear();
        EXPECT_EQ(ShowHelpTopicWith(key, RecordOpen), 0);
        ASSERT_EQ(Opened.size(), 1u);
        EXPECT_EQ(Opened[0], "html_docs\\f_op_blur.html");
    }
    snprintf(HelpLoc, sizeof HelpLoc, "D:\\html_docs");
    Opened.clear();
    ShowHelpTopicWith("contents", RecordOpen);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], "D:\\html_docs\\f_toc.html");
    EXPECT_TRUE(Recorded.Dialogs.empty());
    EXPECT_EQ(FrameTitle, "");
}

TEST_F(HelpTest, TopicsOpenThePageNamedForThem)
{
    const struct {
        const char* Key;
        const char* Path;
    } cases[] = {
        {"perspective", "html_docs\\f_op_perspective.html"},
        {"Aspect Ratio", "html_docs\\f_op_aspectratio.html"},
        {"attrib group", "html_docs\\f_op_aspectratio.html"},
        {"polar/rec", "html_docs\\f_op_polarrec.html"},
    };
    for (const auto& c : cases) {
        Opened.clear();
        EXPECT_EQ(ShowHelpTopicWith(c.Key, RecordOpen), 0);
        ASSERT_EQ(Opened.size(), 1u);
        EXPECT_EQ(Opened[0], c.Path) << c.Key;
    }
}

TEST_F(HelpTest, MissingKeysShowMessage23WithWhy)
{
    struct Case {
        const char* Key;
        const char* Detail;
    } cases[] = {
        {nullptr, "No help index: NULL Pointer"},
        {"", "No help index: Empty String"},
        {"Stop Sequence", "No help index: \"Stop Sequence\""},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        EXPECT_EQ(ShowHelpTopicWith(c.Key, RecordOpen), 1);
        ASSERT_EQ(Recorded.Texts.size(), 1u);
        EXPECT_EQ(Recorded.Texts[0], "Problem opening the window.");
        EXPECT_STREQ(MsgBuf.Detail, c.Detail);
    }
    EXPECT_TRUE(Opened.empty());
}

// A failed open says why in a "Note!" box, naming the page and the shell's answer; the
// frame's title is left as it was, so nothing stale stays in it.
TEST_F(HelpTest, FailedOpenSaysWhyInABoxAndLeavesTheTitle)
{
    struct Case {
        intptr_t Result;
        const char* Box;
    } cases[] = {
        {2, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: it is not there. Help Location in the Help "
            "menu names the folder of the help pages. (error 2)"},
        {3, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: it is not there. Help Location in the Help "
            "menu names the folder of the help pages. (error 3)"},
        {31, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: no program is set to open .html pages. "
             "(error 31)"},
        {5, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: access to it was denied. (error 5)"},
        {0, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: there was not enough memory. (error 0)"},
        {8, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: there was not enough memory. (error 8)"},
        {32, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: a library the opening program needs was "
             "not found. (error 32)"},
        {28, "The page\nD:\\h\\f_filemenu_prefs.html\ncould not be opened: the system could not hand it to a program. "
             "(error 28)"},
    };
    snprintf(HelpLoc, sizeof HelpLoc, "D:\\h");
    for (const Case& c : cases) {
        Recorded = HostRecord();
        OpenResult = c.Result;
        EXPECT_EQ(ShowHelpTopicWith("preferences", RecordOpen), 0);
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Result;
        EXPECT_EQ(Recorded.Boxes[0], c.Box);
        EXPECT_EQ(Recorded.Captions[0], "Note!");
        EXPECT_TRUE(Recorded.Dialogs.empty());
        EXPECT_EQ(FrameTitle, "") << c.Result;
    }
    // Above 32 the page was handed over: nothing is said.
    for (intptr_t worked : {33, 42}) {
        Recorded = HostRecord();
        OpenResult = worked;
        EXPECT_EQ(OpenDocumentOrReport("x", RecordOpen), worked);
        EXPECT_TRUE(Recorded.Boxes.empty());
    }
    EXPECT_EQ(FrameTitle, "");
}

// A relative help folder is taken from the folder the program started in; an absolute one,
// or one without a start folder, as it is.
TEST_F(HelpTest, RelativeHelpFolderIsTakenFromTheStartFolder)
{
    struct Case {
        const char* Folder;
        const char* Start;
        const char* Page;
    } cases[] = {
        {"html_docs", "Z:\\work\\bin", "Z:\\work\\bin\\html_docs\\f_op_blur.html"},
        {"html_docs", "C:\\", "C:\\html_docs\\f_op_blur.html"},
        {"docs\\pages", "C:\\Program Files\\Q v", "C:\\Program Files\\Q v\\docs\\pages\\f_op_blur.html"},
        {"html_docs", "", "html_docs\\f_op_blur.html"},
        {"D:\\help", "Z:\\work\\bin", "D:\\help\\f_op_blur.html"},
        {"\\\\server\\share\\help", "Z:\\work", "\\\\server\\share\\help\\f_op_blur.html"},
        {"\\help", "Z:\\work", "\\help\\f_op_blur.html"},
    };
    for (const Case& c : cases) {
        snprintf(HelpLoc, sizeof HelpLoc, "%s", c.Folder);
        snprintf(HelpStartFolder, sizeof HelpStartFolder, "%s", c.Start);
        Opened.clear();
        EXPECT_EQ(ShowHelpTopicWith("blur", RecordOpen), 0);
        ASSERT_EQ(Opened.size(), 1u);
        EXPECT_EQ(Opened[0], c.Page) << c.Folder << " from " << c.Start;
    }
    HelpStartFolder[0] = 0;
}

// The windows that have a page of their own, by class, and the pages their keys open.
TEST_F(HelpTest, WindowClassesHaveTheirPages)
{
    struct Case {
        const char* ClassName;
        const char* Topic;
    } cases[] = {
        {"viewClass", "f_display"},   {"filmClass", "f_filmstrip"},       {"timeClass", "f_asdo"},
        {"trendClass", "f_tlasdt_p2"}, {"areaClass", "f_areatools"},       {"reduceClass", "f_outcolred"},
        {"statusClass", "f_status"},  {"VIEWCLASS", "f_display"},
    };
    for (const Case& c : cases) EXPECT_STREQ(HelpTopicOf(HelpKeyOfWindowClass(c.ClassName)), c.Topic) << c.ClassName;
    for (const char* none : {"mainClass", "MDIClient", "#32770", "Edit", "", "expClass"})
        EXPECT_EQ(HelpKeyOfWindowClass(none), nullptr) << none;
    EXPECT_EQ(HelpKeyOfWindowClass(nullptr), nullptr);
}
