// The writers of the program's own small files (areas, shapes, key spaces, time lines and
// sheets, the caddy, operation settings, particle systems, separation settings) onto a full
// disk: each says message 26 naming the file and the system's reason, and leaves neither the
// file nor its temporary file behind. The disk is a small tmpfs filled to the last block.
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

#include "animation/sheet.h"
#include "animation/timelinefile.h"
#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/ishape.h"
#include "areas/keyspace.h"
#include "core/memory.h"
#include "display/separations.h"
#include "execution/settingsfile.h"
#include "opframework/caddy.h"
#include "ops/generators/particles.h"
#include "ops/starttables.h"
#include "tests/coreutil.h"
#include "tests/testutil.h"

namespace {

// A folder that cannot be opened gives an empty set, which still fails the comparison with the
// filler file in the test.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.insert(e->d_name);
    closedir(d);
    return names;
}

class FullDiskWriterTest : public QvTest {
protected:
    std::string Folder;
    bool Mounted = false;

    void SetUp() override
    {
        QvTest::SetUp();
        InstallHostRecorder();
        ASSERT_EQ(InitGlobalTables(), 0);
        // mkdtemp writes the unique name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/qvfullXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        // Only root may mount: elsewhere the test has nothing to stand on and skips.
        std::string said = CommandOutput("mount -t tmpfs -o size=64k qvfull '" + Folder + "' 2>&1 && dd if=/dev/zero of='" +
                                         Folder + "/filler' bs=4096 2>/dev/null; mountpoint -q '" + Folder +
                                         "' && echo mounted");
        // dd runs until the disk is full and ends with an error, which the semicolon after it
        // ignores. A mount complaint lands in the same output, so the comparison fails and the
        // skip message shows the reason.
        Mounted = said == "mounted\n";
        if (!Mounted) GTEST_SKIP() << "no small file system can be mounted here (" << said << ")";
    }
    void TearDown() override
    {
        // Unmounting comes first: rmdir cannot remove a mount point, and the filler file
        // disappears with the file system, leaving the folder empty. This also runs after a skip,
        // when only the folder has to go.
        if (Mounted) CommandOutput("umount '" + Folder + "'");
        rmdir(Folder.c_str());
        FreeKeySpace();
        CaddyReset();
        FreeGlobalTables();
        QvTest::TearDown();
    }
};

TEST_F(FullDiskWriterTest, EachWriterNamesTheFileAndTheReasonAndLeavesNothing)
{
    struct Writer {
        const char* Name;
        const char* File;
        std::function<void(const std::string&)> Write;
    } writers[] = {
        {"area selection", "a.asf",
         [](const std::string& p) {
             // This writer takes no path argument; it writes to the file named by the global
             // AreaPath.
             snprintf(AreaPath, sizeof AreaPath, "%s", p.c_str());
             WriteAreaSelectionFile();
         }},
        {"shape", "s.shp",
         [](const std::string& p) {
             AddShapePoint(0, 0, 1);
             AddShapePoint(1000, 1000, 1);
             WriteIShapeFile(p.c_str(), "diagonal");
         }},
        {"key space", "k.ksp",
         [](const std::string& p) {
             // The buffer is handed over to the global KeySpace and released by FreeKeySpace in
             // TearDown. KeySpaceSize must match its length.
             KeySpace = (uint8_t*)MemAlloc((uint32_t)KEYSPACE_MEDIUM_BYTES, "samspace");
             memset(KeySpace, 0x5a, KEYSPACE_MEDIUM_BYTES);
             KeySpaceSize = KEYSPACE_MEDIUM_BYTES;
             WriteKeySpaceFile(p.c_str());
         }},
        {"time line", "t.tml", [](const std::string& p) { TimeLineWrite(p.c_str()); }},
        {"exposure sheet", "x.xsh", [](const std::string& p) { SheetWrite(p.c_str()); }},
        {"caddy", "c.cdy",
         [](const std::string& p) {
             // A failed assertion here leaves only the lambda; the loop goes on and then reports
             // the missing message as well.
             ASSERT_EQ(CaddyAppendOp(3114), 0);
             SaveCaddy(p.c_str(), 3, 8);
         }},
        {"operation settings", "o.ops", [](const std::string& p) { WriteOpSettingsFile(p.c_str()); }},
        {"particle system", "p.psy",
         [](const std::string& p) {
             // Static storage makes the record start out zero-filled.
             static ParticleSystemRecord system;
             WriteParticleSystem(p.c_str(), &system);
         }},
        {"separation settings", "s.csp", [](const std::string& p) { WriteSeparationFile(p.c_str()); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.Name);
        // Messages pile up in the recorder, so it is emptied before each writer; otherwise the
        // second would be seen with two messages.
        Recorded = HostRecord{};
        const std::string target = Folder + "/" + w.File;
        w.Write(target);
        EXPECT_EQ(MessagesShown(), std::vector<int>{26});
        ASSERT_EQ(Recorded.Details.size(), 1u);
        EXPECT_EQ(Recorded.Details[0], target + " (No space left on device)");
        // The filler must be the only file left. A leftover temporary file would show here, and
        // would also stay in the folder for every later writer's check.
        EXPECT_EQ(FilesIn(Folder), (std::set<std::string>{"filler"})) << "a file was left";
    }
}

}   // namespace
