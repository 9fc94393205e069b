// The Quick Edit editor's files: the 64000-byte refusal, reading at most what the editor
// holds, and saves that replace the old file only when the whole text was written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scripting/quickedit.h"
#include "scripting/scriptops.h"
#include "tests/scripting/scripttest.h"
#include "tests/testutil.h"

TEST(QuickEditFiles, ReadingRefusesSixtyFourThousandBytesAndMissingFiles)
{
    std::string path = TempPath(".lvs");
    // Filled with 'x' so that a read which sets no terminator shows up in the comparison below.
    std::vector<char> buffer(QUICK_EDIT_BUFFER, 'x');
    const struct {
        size_t Bytes;
        // 63999 bytes is the largest size accepted; one more is refused.
        int Status;
    } cases[] = {{0, QUICK_EDIT_OK}, {12, QUICK_EDIT_OK}, {63999, QUICK_EDIT_OK}, {64000, QUICK_EDIT_TOO_LARGE},
                 {200000, QUICK_EDIT_TOO_LARGE}};
    for (const auto& c : cases) {
        std::string text(c.Bytes, 'a');
        WriteWholeFile(path, text);
        EXPECT_EQ(QuickEditReadFile(path.c_str(), buffer.data()), c.Status) << c.Bytes;
        // The buffer is shared by the cases, so a refusal must also empty it: at 64000 bytes it
        // still holds the 63999 letters of the case before.
        EXPECT_EQ(std::string(buffer.data()), c.Status == QUICK_EDIT_OK ? text : "") << c.Bytes;
    }
    remove(path.c_str());
    EXPECT_EQ(QuickEditReadFile(path.c_str(), buffer.data()), QUICK_EDIT_CANNOT_OPEN);
    EXPECT_EQ(buffer[0], 0);
}

TEST(QuickEditFiles, ASaveReplacesTheFileWholeAndAFailedOneLeavesItAlone)
{
    std::string path = TempPath(".lvs");
    WriteWholeFile(path, "10 PRINT 1\r\n20 END\r\n");
    EXPECT_EQ(QuickEditWriteFile(path.c_str(), "10 PRINT 2\n"), QUICK_EDIT_OK);
    // The new text has 11 bytes and the old one 20, so a tail left from the old file would show
    // here.
    EXPECT_EQ(ReadWholeFile(path), "10 PRINT 2\n");
    // No folder of this name is made, so the file cannot be opened for writing.
    std::string nowhere = path + ".missing/inner.lvs";
    EXPECT_EQ(QuickEditWriteFile(nowhere.c_str(), "10 PRINT 3\n"), QUICK_EDIT_CANNOT_OPEN);
    EXPECT_EQ(ReadWholeFile(path), "10 PRINT 2\n");
    remove(path.c_str());
}

TEST(QuickEditFiles, TheCurrentPathAddsOneSeparator)
{
    const QuickEditConfig* script = &QuickEditConfigs[QUICK_EDIT_SCRIPT];
    const struct {
        const char *Folder, *Path;
    } cases[] = {{"C:\\s", "C:\\s\\a.lvs"}, {"C:\\s\\", "C:\\s\\a.lvs"}, {"", "a.lvs"}};
    for (const auto& c : cases) {
        // The path is built from these globals, reached through the script configuration.
        snprintf(ScriptFolder, sizeof ScriptFolder, "%s", c.Folder);
        snprintf(ScriptName, sizeof ScriptName, "%s", "a.lvs");
        char path[2 * OP_TEXT_PARAM_SIZE + 2];
        QuickEditPath(path, sizeof path, script);
        EXPECT_STREQ(path, c.Path) << c.Folder;
    }
    // The globals outlive the test, so they are emptied for whatever runs next.
    ScriptFolder[0] = ScriptName[0] = 0;
}
