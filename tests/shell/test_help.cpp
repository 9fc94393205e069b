// The help table and the opening of help pages: every pair against the operation-name rule,
// the seven exceptions, matching without regard to case, the three texts of message 23, the
// page path in the help folder and the frame title after a failed open.
#include "shell/help.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/messages.h"
#include "services/settings.h"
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

TEST_F(HelpTest, FailedOpenGoesToTheFrameTitleOnly)
{
    OpenResult = 2;
    EXPECT_EQ(ShowHelpTopicWith("preferences", RecordOpen), 0);
    EXPECT_EQ(FrameTitle, "lasterror=2");
    EXPECT_TRUE(Recorded.Dialogs.empty());
    OpenResult = 33;
    FrameTitle.clear();
    OpenDocumentOrReport("x", RecordOpen);
    EXPECT_EQ(FrameTitle, "");
    OpenResult = 32;
    OpenDocumentOrReport("x", RecordOpen);
    EXPECT_EQ(FrameTitle, "lasterror=32");
}
