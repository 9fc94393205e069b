// The palette services beside the library binding: comparing records, the default palette as
// a logical-palette block, the swatch layout of a dialog control, and the RIFF file the
// library saves, read back by Python's struct module and by file(1).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "core/memory.h"
#include "core/text.h"
#include "display/palettelib.h"
#include "tests/testutil.h"

namespace {

// Tests palette helpers with records from one ramp generator, whose entries follow a simple
// formula so that expected bytes can be worked out by hand. Comparison, default palette and swatch
// layout are checked directly in memory. The RIFF writer is checked through real files: once by
// unpacking its output in Python, and once under a file size limit that makes the write fail. That
// last test changes limits and signal handling for the whole process, so it must restore both
// before any assertion can leave it.
PaletteRecord Ramp(uint32_t count)
{
    PaletteRecord pal;
    memset(&pal, 0, sizeof pal);
    // The whole table is filled whatever the count, so Ramp(16) and Ramp(17) differ in Count
    // alone. Green wraps: entry 100 gets 300 - 256 = 44.
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        pal.Red[i] = (uint8_t)i;
        pal.Green[i] = (uint8_t)(3 * i);
        pal.Blue[i] = (uint8_t)(255 - i);
    }
    pal.Count = count;
    return pal;
}

std::string RunText(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    // The exit status is ignored; a failed command shows up as text that doesn't match.
    pclose(p);
    return out;
}

}  // namespace

class PaletteLibTest : public QvTest {};

TEST_F(PaletteLibTest, RecordsDifferOnlyInCountOrEntriesBelowIt)
{
    PaletteRecord a = Ramp(16), b = Ramp(16);
    b.Red[100] = 7;   // beyond the count
    snprintf(b.Name, sizeof b.Name, "other");
    PaletteRecord c = Ramp(17), d = Ramp(16), zero = Ramp(0), full = Ramp(256);
    // Entry 15 is the last one a count of 16 includes, so this catches a comparison that stops one
    // short.
    d.Blue[15] ^= 1;
    // A null on either side is expected to count as no difference.
    struct Case {
        const PaletteRecord *A, *B;
        int Expected;
    } cases[] = {
        {&a, &a, 0}, {&a, &b, 0}, {&a, &c, 1}, {&a, &d, 1}, {&zero, &full, 1}, {&a, nullptr, 0}, {nullptr, &a, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(PaletteRecordsDiffer(cases[i].A, cases[i].B), cases[i].Expected) << i;
}

TEST_F(PaletteLibTest, DefaultLogicalPaletteHoldsTheDefaultColours)
{
    uint8_t* block = (uint8_t*)CreateDefaultLogicalPalette();
    ASSERT_NE(block, nullptr);
    // Both header words are read low byte first: the version, then the number of entries.
    EXPECT_EQ(block[0] | block[1] << 8, 0x300);
    EXPECT_EQ(block[2] | block[3] << 8, 256);
    struct Case {
        int Entry, R, G, B;
    } cases[] = {{0, 0, 0, 0}, {31, 0, 255, 255}, {223, 255, 255, 255}, {224, 0, 0, 0},
                 {225, 12, 12, 12}, {244, 242, 242, 242}, {245, 255, 255, 255}, {255, 255, 255, 255},
                 {32 + 4 + 1, 42, 36, 85}};
    for (const Case& c : cases) {
        // Entries of four bytes follow the 4-byte header, so entry 31 starts at byte 128. The
        // fourth byte holds flags.
        const uint8_t* e = block + 4 + 4 * c.Entry;
        EXPECT_EQ(e[0], c.R) << c.Entry;
        EXPECT_EQ(e[1], c.G) << c.Entry;
        EXPECT_EQ(e[2], c.B) << c.Entry;
        EXPECT_EQ(e[3], 0) << c.Entry;
    }
    EXPECT_EQ(MemFree(block), 0);
    // Zero makes the allocation fail, which must give null; -1 is put back afterwards so that
    // later allocations work.
    MemFailAfter = 0;
    EXPECT_EQ(CreateDefaultLogicalPalette(), nullptr);
    MemFailAfter = -1;
}

TEST_F(PaletteLibTest, SwatchesAreSquaresDownTheControl)
{
    // The count rounds up: (100 + 19) / 20 is 5, while (101 + 19) / 20 is 6. With width 0 the sum
    // is 10 + 0 - 1 = 9.
    EXPECT_EQ(PaletteSwatchCount(20, 100), 5);
    EXPECT_EQ(PaletteSwatchCount(20, 101), 6);
    EXPECT_EQ(PaletteSwatchCount(0, 10), 9);   // a zero width divides as 1
    int32_t r[4];
    // The control is 20 wide, so swatch 0 covers 40 to 60 downwards. The expected rectangle starts
    // one pixel in at the left and top and ends one short at the bottom.
    PaletteSwatchRect(10, 40, 30, 140, 0, r);
    EXPECT_EQ(std::vector<int32_t>(r, r + 4), (std::vector<int32_t>{11, 41, 30, 59}));
    PaletteSwatchRect(10, 40, 30, 140, 4, r);
    EXPECT_EQ(std::vector<int32_t>(r, r + 4), (std::vector<int32_t>{11, 121, 30, 139}));
    // Swatch 4 would end at 139, below the control's bottom edge of 130.
    PaletteSwatchRect(10, 40, 30, 130, 4, r);   // the last one cut to the control
    EXPECT_EQ(r[3], 130);
}

TEST_F(PaletteLibTest, RiffPaletteReadsBackWithIndependentTools)
{
    PaletteRecord pal = Ramp(16);
    std::string path = TempPath(".pal");
    ASSERT_EQ(WriteRiffPalette(path.c_str(), &pal), 0);
    if (system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no /usr/bin/python3";
    std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "riff,size,form,chunk,csize,ver,n=struct.unpack('<4sI4s4sIHH',d[:24])\n"
        "print(len(d),riff.decode(),size,form.decode(),chunk.decode(),csize,hex(ver),n)\n"
        "print(*[tuple(d[24+4*i:28+4*i]) for i in (0,15)])\n";
    std::string scriptPath = TempPath(".py");
    FILE* f = fopen(scriptPath.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(script.c_str(), f);
    fclose(f);
    // 16 entries take 64 bytes after a 24-byte header, 88 in all. The RIFF size leaves out its
    // first 8 bytes, giving 80; the data size is 64 plus 4 for version and count. The form name
    // ends in a space, hence two spaces after PAL.
    EXPECT_EQ(RunText("/usr/bin/python3 '" + scriptPath + "' '" + path + "'"),
              "88 RIFF 80 PAL  data 68 0x300 16\n(0, 0, 255, 0) (15, 45, 240, 0)\n");
    std::string kind = RunText("file -b '" + path + "'");
    EXPECT_NE(kind.find("RIFF"), std::string::npos) << kind;
    EXPECT_NE(kind.find("palette"), std::string::npos) << kind;
    remove(scriptPath.c_str());
    remove(path.c_str());
}

// A file that cannot grow past a few bytes: the header or the entries cannot be written.
// The failure is reported, and the old file stays as it was.
TEST_F(PaletteLibTest, RiffWriteFailuresAreReportedAndKeepTheOldFile)
{
    // Captures message boxes in Recorded, where the failure notice is looked up below.
    InstallHostRecorder();
    std::string path = TempPath(".pal");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old palette", f);
    fclose(f);
    PaletteRecord pal = Ramp(256);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The full file needs 24 + 4 * 256 = 1048 bytes. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = WriteRiffPalette(path.c_str(), &pal);
    // Restored straight after the call, before any check, because a failed ASSERT returns from the
    // test at once.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_GE(rc, 2);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "Could not write File");
    EXPECT_EQ(Recorded.Captions[0], "Note!");
    FILE* back = fopen(path.c_str(), "rb");
    ASSERT_NE(back, nullptr);
    char text[32] = "";
    EXPECT_NE(fgets(text, sizeof text, back), nullptr);
    fclose(back);
    EXPECT_STREQ(text, "old palette");
    EXPECT_FALSE(FileExists(SafeTempOf(path).c_str())) << "temporary file left";
    remove(path.c_str());
}
