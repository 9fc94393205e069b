// Open Any File hands a file that starts as a project to the project reader: read, it goes on
// the recent list and the project counts as unchanged.
#include <string>

#include "display/imagelist.h"
#include "imagefiles/loadcmds.h"
#include "services/recent.h"
#include "services/shellstate.h"
#include "tests/testutil.h"

namespace {

class OpenProjectTest : public TempFileTest {};

TEST_F(OpenProjectTest, AFileThatStartsAsAProjectIsReadAsOne)
{
    RecentReset();
    const std::string path = FileOf(".qvp", "ZAVIVE?");
    ProjectChanged = 1;
    EXPECT_EQ(OpenAnyFile(path.c_str()), 0);
    EXPECT_EQ(ImageCount, 0);   // it names nothing
    EXPECT_STREQ(RecentFiles[0], path.c_str());
    EXPECT_EQ(ProjectChanged, 0);   // a project that was read clears it
}

}   // namespace
