// Palette files against independent tools: BMP colour tables made by ImageMagick and netpbm
// (Windows and OS/2 headers) are read by our reader as Pillow reads them, and the BMPs our
// writer makes are valid pictures whose colour table Pillow reads back unchanged.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/palette.h"
#include "tests/testutil.h"

// Checks the BMP palette reader and writer against other programs, run through the shell from
// fixed paths. In one direction outside tools turn a small text picture into BMPs, which are then
// read by both LoadPaletteFile and Pillow; in the other WriteBmpPalette makes the BMPs. Either way
// the test creates its whole batch of files first, has Python describe them in a single run, and
// pairs answers with files by index. A missing tool skips its part, and the fixture deletes the
// temporary files whatever the outcome.
static bool HaveTool(const char* path)
{
    // Tests only that the file can be opened for reading, not that it can be executed.
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

static bool HavePillow(void)
{
    // The interpreter is looked for first, so the shell command runs only when there is something
    // to start.
    return HaveTool("/usr/bin/python3") && std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
}

// The whole output of a command; empty when it failed.
static std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A nonzero exit status discards what was already read, so half an answer is not taken for a
    // whole one.
    if (pclose(p) != 0) out.clear();
    return out;
}

// What Pillow sees in a BMP: its mode, its palette (count, then R G B per entry) and the
// colour of its first pixel.
struct PillowView {
    std::string Mode;
    // Flat list: entry i lies at 3 * i, 3 * i + 1 and 3 * i + 2. It stays empty for a picture
    // without a colour table.
    std::vector<int> Palette;
    // No colour byte equals -1, so a view that was never filled in fails the comparison.
    int First[3] = {-1, -1, -1};
};

// One Pillow run for all the files (each start of Python costs a good part of a second).
static std::vector<PillowView> AskPillow(const std::vector<std::string>& paths)
{
    std::string script = "from PIL import Image\nfor path in [";
    // Each path becomes a single-quoted Python string, so it must contain no quote or backslash.
    // Python accepts the comma after the last one.
    for (const std::string& path : paths) script += "'" + path + "',";
    script +=
        "]:\n"
        "    im = Image.open(path)\n"
        "    p = im.getpalette() or []\n"
        "    print(im.mode, len(p) // 3, *p, *im.convert('RGB').getpixel((0, 0)))\n";
    std::string scriptPath = TempPath(".py");
    // Sized before anything can fail, so callers may index it by file even when Python gave no
    // answer; those views are simply blank.
    std::vector<PillowView> views(paths.size());
    FILE* f = fopen(scriptPath.c_str(), "w");
    if (!f) return views;
    fputs(script.c_str(), f);
    fclose(f);
    std::string out = RunCommand("/usr/bin/python3 '" + scriptPath + "'");
    remove(scriptPath.c_str());
    const char* text = out.c_str();
    for (PillowView& view : views) {
        char mode[16] = {0};
        int count = 0, used = 0;
        // %n stores how many characters were consumed and is not counted in the result, so a full
        // match returns 2. The newline before the next mode is skipped as white space.
        if (sscanf(text, "%15s %d%n", mode, &count, &used) < 2) break;
        view.Mode = mode;
        text += used;
        // The palette numbers come first, then three for the pixel. With a count of 2, values 0 to
        // 5 go to Palette and 6 to 8 to First.
        for (int i = 0; i < 3 * count + 3; i++) {
            int v = 0;
            if (sscanf(text, "%d%n", &v, &used) < 1) return views;
            if (i < 3 * count)
                view.Palette.push_back(v);
            else
                view.First[i - 3 * count] = v;
            text += used;
        }
    }
    return views;
}

class PaletteInteropTest : public QvTest {
protected:
    void TearDown() override
    {
        // Some of these files may never have been created; the result of remove is ignored.
        for (const std::string& p : Made) remove(p.c_str());
        QvTest::TearDown();
    }
    std::string Name(const char* suffix)
    {
        // Recorded before the file exists, so a test that stops early still gets it deleted. The
        // name is returned as a copy because a later push_back may move the strings in Made.
        Made.push_back(TempPath(suffix));
        return Made.back();
    }
    std::vector<std::string> Made;
};

TEST_F(PaletteInteropTest, BmpTablesMadeByOtherToolsReadAsPillowReadsThem)
{
    if (!HavePillow()) GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    std::string ppm = Name(".ppm");
    FILE* f = fopen(ppm.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A plain-text PPM of 5 by 1 pixels with five different colours, few enough for the 16 entries
    // of a 4-bit BMP.
    fputs("P3\n5 1\n255\n255 0 0  0 255 0  0 0 255  10 20 30  200 100 50\n", f);
    fclose(f);
    struct Case {
        const char* Tool;
        const char* Command;   // %1 input, %2 output
    } cases[] = {
        {"/usr/bin/convert", "/usr/bin/convert '%1' -type Palette BMP3:'%2'"},
        {"/usr/bin/convert", "/usr/bin/convert '%1' -type Palette BMP2:'%2'"},
        {"/usr/bin/ppmtobmp", "/usr/bin/ppmtobmp -windows -bpp 8 '%1' > '%2' 2>/dev/null"},
        {"/usr/bin/ppmtobmp", "/usr/bin/ppmtobmp -os2 -bpp 8 '%1' > '%2' 2>/dev/null"},
        {"/usr/bin/ppmtobmp", "/usr/bin/ppmtobmp -windows -bpp 4 '%1' > '%2' 2>/dev/null"},
    };
    std::vector<std::string> commands, bmps;
    for (const Case& c : cases) {
        // A skipped case adds to neither list, so commands[k] and bmps[k] still belong together.
        if (!HaveTool(c.Tool)) continue;
        std::string bmp = Name(".bmp");
        std::string command = c.Command;
        command.replace(command.find("%1"), 2, ppm);
        command.replace(command.find("%2"), 2, bmp);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        commands.push_back(command);
        bmps.push_back(bmp);
    }
    std::vector<PillowView> views = AskPillow(bmps);
    int ran = 0;
    for (size_t k = 0; k < bmps.size(); k++) {
        const std::string& command = commands[k];
        const PillowView& view = views[k];
        ASSERT_FALSE(view.Palette.empty()) << command;
        PaletteRecord pal;
        // The record starts with junk bytes and an unlikely count, so anything the reader leaves
        // unset shows up as a mismatch.
        memset(&pal, 0xEE, sizeof pal);
        pal.Count = 77;
        ASSERT_EQ(LoadPaletteFile(bmps[k].c_str(), &pal), 0) << command;
        // Equal sizes must be established first, as the loop below indexes Pillow's list by our
        // count.
        ASSERT_EQ(pal.Count * 3, view.Palette.size()) << command;
        for (uint32_t i = 0; i < pal.Count; i++)
            ASSERT_TRUE(pal.Red[i] == view.Palette[3 * i] && pal.Green[i] == view.Palette[3 * i + 1] &&
                        pal.Blue[i] == view.Palette[3 * i + 2])
                << command << " entry " << i;
        // Every colour of the picture is in the table we read.
        const int colors[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {200, 100, 50}};
        for (const auto& rgb : colors) {
            bool found = false;
            for (uint32_t i = 0; i < pal.Count && !found; i++)
                found = pal.Red[i] == rgb[0] && pal.Green[i] == rgb[1] && pal.Blue[i] == rgb[2];
            EXPECT_TRUE(found) << command << " " << rgb[0] << "," << rgb[1] << "," << rgb[2];
        }
        ran++;
    }
    // Reached with nothing compared only if every tool was absent; one available tool is enough
    // for a real result.
    if (ran == 0) GTEST_SKIP() << "neither ImageMagick nor netpbm found";
}

TEST_F(PaletteInteropTest, BmpsWeWriteArePicturesWithOurTable)
{
    if (!HavePillow()) GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    // The first three fit an indexed picture; 1024 is beyond the 256 entries an 8-bit pixel can
    // address.
    const uint32_t counts[] = {2, 16, 256, 1024};
    std::vector<PaletteRecord> pals;
    std::vector<std::string> bmps;
    for (uint32_t count : counts) {
        PaletteRecord pal;
        memset(&pal, 0, sizeof pal);
        // The three channels follow different sequences, so swapped channels or shifted entries
        // are noticed: entry 1 is 10, 254, 13. Values wrap at 256, and entries past Count are
        // filled too.
        for (uint32_t i = 0; i < PALETTE_MAX_ENTRIES; i++) {
            pal.Red[i] = (uint8_t)(i * 7 + 3);
            pal.Green[i] = (uint8_t)(255 - i);
            pal.Blue[i] = (uint8_t)(i * 13);
        }
        pal.Count = count;
        bmps.push_back(Name(".bmp"));
        ASSERT_EQ(WriteBmpPalette(bmps.back().c_str(), &pal), 0);
        pals.push_back(pal);
    }
    std::vector<PillowView> views = AskPillow(bmps);
    for (size_t k = 0; k < bmps.size(); k++) {
        const PaletteRecord& pal = pals[k];
        const PillowView& view = views[k];
        uint32_t count = pal.Count;
        // The one pixel shows entry 0 in both depths.
        EXPECT_TRUE(view.First[0] == pal.Red[0] && view.First[1] == pal.Green[0] && view.First[2] == pal.Blue[0])
            << count;
        // Pillow has no table to give for an RGB picture, so only the pixel and the mode are
        // checked.
        if (count > 256) {
            EXPECT_EQ(view.Mode, "RGB") << count;
            continue;
        }
        EXPECT_EQ(view.Mode, "P") << count;
        // The table must come back at its own length: 2 entries give 6 numbers, not 768.
        ASSERT_EQ(view.Palette.size(), 3 * count) << count;
        for (uint32_t i = 0; i < count; i++)
            ASSERT_TRUE(view.Palette[3 * i] == pal.Red[i] && view.Palette[3 * i + 1] == pal.Green[i] &&
                        view.Palette[3 * i + 2] == pal.Blue[i])
                << count << " entry " << i;
    }
    if (HaveTool("/usr/bin/identify")) {
        std::string command = "/usr/bin/identify -format '%w %h %k;'";
        // Only the three indexed files are passed. Each should print width 1, height 1 and one
        // distinct colour.
        for (size_t k = 0; k < 3; k++) command += " '" + bmps[k] + "'";
        EXPECT_EQ(RunCommand(command + " 2>/dev/null"), "1 1 1;1 1 1;1 1 1;");
    }
}
