// Tests of writing through a temporary file: the target changes only on a clean commit, and
// every failure leaves the old file and no temporary file behind.
#include "core/safefile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tests/coreutil.h"

class SafeFileTest : public CoreTest {
protected:
    void TearDown() override
    {
        remove(Target.c_str());
        remove((Target + ".qvtmp").c_str());
        CoreTest::TearDown();
    }
    void WriteOld(void)
    {
        FILE* f = fopen(Target.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("old", f);
        fclose(f);
    }
    std::string Contents(void)
    {
        std::string text;
        FILE* f = fopen(Target.c_str(), "rb");
        if (!f) return "<none>";
        int c;
        while ((c = fgetc(f)) != EOF) text += (char)c;
        fclose(f);
        return text;
    }
    bool TempLeft(void) { return FileExists((Target + ".qvtmp").c_str()) != 0; }
    std::string Target = TempPath(".dat");
};

TEST_F(SafeFileTest, CommitReplacesAndAbortKeeps)
{
    struct Case {
        bool Old;
        bool Commit;
        bool MarkFailed;
        int Result;
        const char* After;
    } cases[] = {
        {false, true, false, 0, "new data"},
        {true, true, false, 0, "new data"},
        {true, false, false, 0, "old"},
        {false, false, false, 0, "<none>"},
        {true, true, true, 1, "old"},       // a failed write is remembered
    };
    for (const Case& c : cases) {
        remove(Target.c_str());
        if (c.Old) WriteOld();
        SafeFile file;
        ASSERT_EQ(SafeFileOpen(&file, Target.c_str()), 0);
        EXPECT_EQ(SafeFileWrite(&file, "new ", 4), 0);
        if (c.MarkFailed) file.Failed = 1;
        EXPECT_EQ(SafeFileWrite(&file, "data", 4), c.MarkFailed ? 1 : 0);
        EXPECT_EQ(Contents(), c.Old ? "old" : "<none>");   // nothing shows before the commit
        if (c.Commit)
            EXPECT_EQ(SafeFileCommit(&file), c.Result);
        else
            SafeFileAbort(&file);
        EXPECT_EQ(Contents(), c.After);
        EXPECT_FALSE(TempLeft());
    }
}

TEST_F(SafeFileTest, FailuresLeaveTheTargetAlone)
{
    SafeFile file;
    EXPECT_EQ(SafeFileOpen(&file, (TempPath("-missing") + "/x.dat").c_str()), 1);
    EXPECT_EQ(SafeFileOpen(&file, ""), 1);
    EXPECT_EQ(SafeFileOpen(&file, nullptr), 1);
    EXPECT_EQ(SafeFileOpen(&file, std::string(SAFEFILE_PATH_SIZE, 'a').c_str()), 1);
    EXPECT_EQ(SafeFileWrite(&file, "x", 1), 1);
    EXPECT_EQ(SafeFileCommit(&file), 1);

    // A folder in the target's place cannot be replaced by a file.
    ASSERT_EQ(mkdir(Target.c_str(), 0700), 0);
    ASSERT_EQ(SafeFileOpen(&file, Target.c_str()), 0);
    EXPECT_EQ(SafeFileWrite(&file, "x", 1), 0);
    EXPECT_EQ(SafeFileCommit(&file), 1);
    EXPECT_TRUE(FolderExists(Target.c_str()));
    EXPECT_FALSE(TempLeft());
    rmdir(Target.c_str());
}
