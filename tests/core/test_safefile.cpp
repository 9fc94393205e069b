// Tests of writing through a temporary file: the target changes only on a clean commit, and
// every failure leaves the old file and no temporary file behind. The temporary file lies
// beside the target under a name no longer than the target's, and never takes another file's.
#include "core/safefile.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/coreutil.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<none>";
    int c;
    while ((c = fgetc(f)) != EOF) text += (char)c;
    fclose(f);
    return text;
}

void WriteAll(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fputs(text, f);
    fclose(f);
}

// The names a folder holds.
std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
    return names;
}

}  // namespace

class SafeFileTest : public CoreTest {
protected:
    void TearDown() override
    {
        remove(Target.c_str());
        remove(SafeTempOf(Target).c_str());
        if (!Folder.empty()) {
            for (const std::string& name : FolderNames(Folder)) remove((Folder + "/" + name).c_str());
            rmdir(Folder.c_str());
        }
        CoreTest::TearDown();
    }
    void WriteOld(void) { WriteAll(Target, "old"); }
    std::string Contents(void) { return ReadAll(Target); }
    bool TempLeft(void) { return FileExists(SafeTempOf(Target).c_str()) != 0; }
    // A folder of the test's own, for names that must not meet other tests' files.
    std::string MakeFolder(void)
    {
        char pattern[] = "/tmp/qvsafe-XXXXXX";
        const char* made = mkdtemp(pattern);
        Folder = made ? made : "";
        return Folder;
    }
    std::string Target = TempPath(".dat");
    std::string Folder;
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
    EXPECT_EQ(SafeFileOpen(&file, "/tmp/"), 1);   // a folder names no file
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

// The temporary name is the target's with its end marked: as long, so a target at the
// longest name or path the system takes can still be saved (".qvtmp" after it could not).
TEST_F(SafeFileTest, TheTemporaryFileIsBesideTheTargetAndNoLonger)
{
    const std::string longest(251, 'n');   // with ".png" the longest name a Linux folder takes
    struct Case {
        std::string Name;
        std::string Left;   // a file already there, "" for none
        std::string Temp;
    } cases[] = {
        {"a", "", "~"},
        {"ab", "", "a~"},
        {"a.dat", "", "a.da~"},
        {"a.dat", "a.da~", "a.d~1"},         // a file left by a crash is passed over
        {"~", "", "1"},                      // the first mark would be the target itself
        {"x~", "", "~1"},
        {longest + ".png", "", longest + ".pn~"},
    };
    ASSERT_FALSE(MakeFolder().empty());
    for (const Case& c : cases) {
        std::string target = Folder + "/" + c.Name;
        WriteAll(target, "old");
        if (!c.Left.empty()) WriteAll(Folder + "/" + c.Left, "left");
        SafeFile file;
        ASSERT_EQ(SafeFileOpen(&file, target.c_str()), 0) << c.Name.size();
        EXPECT_EQ(std::string(file.Temp), Folder + "/" + c.Temp) << c.Name.size();
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(SafeFileWrite(&file, "new", 3), 0);
        EXPECT_EQ(SafeFileCommit(&file), 0) << c.Name.size();
        EXPECT_EQ(ReadAll(target), "new") << c.Name.size();
        std::set<std::string> expected = {c.Name};
        if (!c.Left.empty()) {
            EXPECT_EQ(ReadAll(Folder + "/" + c.Left), "left");   // never taken over
            expected.insert(c.Left);
        }
        EXPECT_EQ(FolderNames(Folder), expected) << c.Name.size();
        for (const std::string& name : FolderNames(Folder)) remove((Folder + "/" + name).c_str());
    }
}

// The names a save may try: each as long as the target's, in the target's folder, and not
// the target's own name.
TEST_F(SafeFileTest, TemporaryNamesKeepTheFolderAndTheLength)
{
    struct Case {
        const char* Target;
        uint32_t K;
        const char* Temp;
    } cases[] = {
        {"c:\\pics\\photo.png", 0, "c:\\pics\\photo.pn~"},
        {"c:\\pics\\photo.png", 35, "c:\\pics\\photo.p~z"},
        {"c:\\pics\\photo.png", 36, "c:\\pics\\photo.~10"},
        {"c:photo", 1, "c:pho~1"},
        {"/tmp/ab", 36, "/tmp/10"},   // a short name keeps the mark's end
    };
    for (const Case& c : cases) {
        char temp[SAFEFILE_PATH_SIZE];
        ASSERT_EQ(SafeFileTempName(temp, sizeof temp, c.Target, c.K), 0) << c.Target;
        EXPECT_STREQ(temp, c.Temp) << c.Target << " " << c.K;
    }
    char small[8];
    EXPECT_EQ(SafeFileTempName(small, sizeof small, "c:\\pics\\photo.png", 0), 1);
    EXPECT_EQ(SafeFileTempName(small, sizeof small, "c:\\", 0), 1);
}

// A read-only target is never replaced: refused before anything is made, and refused at the
// commit when it turned read-only meanwhile (the temporary file then goes). Write permission
// for nobody counts as read-only for every user, root too, as the read-only attribute does.
TEST_F(SafeFileTest, AReadOnlyTargetIsLeftAsItIs)
{
    ASSERT_FALSE(MakeFolder().empty());
    std::string target = Folder + "/keep.png";
    for (bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen ? "read-only at the open" : "read-only at the commit");
        WriteAll(target, "old");
        if (atOpen) ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        EXPECT_EQ(SafeFileTargetReadOnly(target.c_str()), atOpen ? 1 : 0);
        SafeFile file;
        if (atOpen) {
            EXPECT_EQ(SafeFileOpen(&file, target.c_str()), 1);
            EXPECT_EQ(file.Stream, nullptr);
        } else {
            ASSERT_EQ(SafeFileOpen(&file, target.c_str()), 0);
            EXPECT_EQ(SafeFileWrite(&file, "new", 3), 0);
            ASSERT_EQ(chmod(target.c_str(), 0444), 0);
            EXPECT_EQ(SafeFileCommit(&file), 1);
        }
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(FolderNames(Folder), std::set<std::string>{"keep.png"});
        chmod(target.c_str(), 0644);
        remove(target.c_str());
    }
    EXPECT_EQ(SafeFileTargetReadOnly((Folder + "/none").c_str()), 0);
    EXPECT_EQ(SafeFileTargetReadOnly(""), 0);
    EXPECT_EQ(SafeFileTargetReadOnly(nullptr), 0);
}
