// Palette pictures that ImageMagick and Pillow write at 1, 2, 4 and 8 bits (BMP, PNG, GIF and
// PCX, among them a 1-bit BMP of blue and green, an 8-bit BMP of 253 colours, a GIF of 255
// visible colours and a transparent one, and a 10-colour picture whose clear part holds
// varied colours), opened as a user opens them and saved the ways a user saves them: File >
// Save in the file's own format and depth, and Save Image As in every palette format at the
// depth it proposes. Each file saved reads back in Pillow (pcxtoppm for a two-level PCX) as
// the opened file did.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/filmstate.h"
#include "tests/imagefiles/animtest.h"

namespace {

class PaletteResaveTest : public AnimTest {};

// The fixtures, made in folder by the tools as they write such files.
const char* const MagickFixtures[][2] = {
    {"im1.bmp", "-size 16x8 xc:blue -fill lime -draw 'rectangle 0,0 7,7' -type palette BMP3:"},
    {"im4.bmp", "pat.ppm -colors 16 -type palette BMP3:"},
    {"im8.bmp", "pat.ppm -colors 253 -type palette -compress none BMP3:"},
    {"im1.png", "pat.ppm -colors 2 PNG8:"},
    {"im2.png", "pat.ppm -colors 4 -type palette -define png:bit-depth=2 -define png:color-type=3 "},
    {"im4.png", "pat.ppm -colors 16 -type palette -define png:bit-depth=4 -define png:color-type=3 "},
    {"im8.png", "pat.ppm -colors 250 PNG8:"},
    {"im2.gif", "pat.ppm -colors 4 "},
    {"im8.gif", "pat.ppm -colors 200 "},
    {"im1.pcx", "pat.ppm -colors 2 -type palette PCX:"},
    {"im8.pcx", "pat.ppm -colors 200 -type palette PCX:"},
};

const char PillowFixtures[] =
    "import sys\n"
    "from PIL import Image\n"
    "d = sys.argv[1] + '/'\n"
    "src = Image.open(d + 'pat.ppm')\n"
    "for n, bits in ((2, 1), (4, 2), (16, 4), (256, 8)): src.quantize(n).save(d + 'pil%d.png' % bits, bits=bits)\n"
    "src.convert('1').save(d + 'pil1.bmp')\n"
    "src.quantize(16).save(d + 'pil4.bmp')\n"
    "src.convert('1').save(d + 'pil1.pcx')\n"
    "src.quantize(16).save(d + 'pil4.pcx')\n"
    "src.quantize(200).save(d + 'pil8.pcx')\n"
    "src.quantize(16).save(d + 'pil4.gif')\n"
    "def exact(name, colours, **options):\n"
    "    im = Image.new('P', (32, 16))\n"
    "    im.putpalette([c for k in range(256) for c in ((k * 37 + 11) & 255, (k * 101 + 3) & 255, 255 - k)])\n"
    "    im.putdata([(x + y * 32) % colours for y in range(16) for x in range(32)])\n"
    "    im.save(d + name, **options)\n"
    "exact('pil253.bmp', 253)\n"
    "exact('pilall.gif', 256, optimize=False)\n"
    "exact('pil255t.gif', 256, transparency=0, optimize=False)\n"
    "bg = Image.new('P', (16, 8))\n"
    "bg.putpalette([0, 0, 255, 0, 255, 0])\n"
    "bg.putdata([1 if x < 8 else 0 for y in range(8) for x in range(16)])\n"
    "bg.save(d + 'pilbg.png', bits=1)\n"
    "bg.save(d + 'pilbg.bmp')\n"
    "clear = Image.new('RGBA', (61, 37))\n"
    "clear.putdata([((x % 10) * 25, 40, 200, 255) if x < 30 else (x * 4, y * 6, (x * y) & 255, 0)\n"
    "               for y in range(37) for x in range(61)])\n"
    "clear.save(d + 'pil10clear.png')\n"
    "print('made')\n";

const char* const PillowFixtureNames[] = {
    "pil1.png", "pil2.png",   "pil4.png",    "pil8.png",     "pil1.bmp",  "pil4.bmp",        "pil1.pcx",
    "pil4.pcx", "pil8.pcx",   "pil4.gif",    "pil253.bmp",   "pilall.gif", "pil255t.gif",   "pilbg.png",
    "pilbg.bmp", "pil10clear.png",
};

// Pillow's RGBA of each file, in one run: a row per file, empty where Pillow failed.
std::vector<Bytes> PillowRgbaOf(const std::vector<std::string>& paths)
{
    std::string command = "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nfor p in sys.argv[1:]:\n"
                          "    try: open(p + '.rgba', 'wb').write(Image.open(p).convert('RGBA').tobytes())\n"
                          "    except Exception: pass\n\"";
    for (const std::string& p : paths) command += " '" + p + "'";
    RunTool(command);
    std::vector<Bytes> out;
    for (const std::string& p : paths) {
        out.push_back(ReadBytes(p + ".rgba"));
        remove((p + ".rgba").c_str());
    }
    return out;
}

// pcxtoppm's RGBA (alpha 255) of a PCX.
Bytes PcxtoppmRgba(const std::string& path)
{
    std::string png = path + ".judged.png";
    Bytes rgba;
    int32_t w, h;
    if (RunTool("/usr/bin/pcxtoppm '" + path + "' | /usr/bin/pnmtopng > '" + png + "'") == 0)
        PillowRgba(png, &w, &h, &rgba);
    remove(png.c_str());
    return rgba;
}

// Pixels that differ from how the opened file reads: the colour of each pixel that was
// visible, and the alpha where the saved file keeps it.
size_t Differences(const Bytes& theirs, const Bytes& saved, bool keepsAlpha)
{
    if (theirs.size() != saved.size() || theirs.empty()) return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < theirs.size(); i += 4) {
        bool visible = theirs[i + 3] != 0;
        bad += (visible && memcmp(&theirs[i], &saved[i], 3) != 0) ||
               (keepsAlpha && (theirs[i + 3] != 0) != (saved[i + 3] != 0));
    }
    return bad;
}

struct Saved {
    std::string What, Path;
    int32_t Type, Depth;
    size_t Fixture;
};

const char* TypeName(int32_t type)
{
    switch (type) {
    case FILETYPE_BMP: return "BMP";
    case FILETYPE_PCX: return "PCX";
    case FILETYPE_PNG: return "PNG";
    case FILETYPE_GIF: return "GIF";
    case FILETYPE_FLC: return "FLC";
    default: return "?";
    }
}

}  // namespace

TEST_F(PaletteResaveTest, OpenedPalettePicturesSaveAsTheyWere)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/pcxtoppm"))
        GTEST_SKIP() << "ImageMagick, Pillow and netpbm make and judge the files";
    std::string folder = Temp(".d");
    ASSERT_EQ(RunTool("mkdir -p '" + folder + "'"), 0);
    WritePatternPpm(folder + "/pat.ppm", 61, 37);
    std::vector<std::string> fixtures;
    for (const auto& f : MagickFixtures) {
        std::string command = std::string("cd '") + folder + "' && /usr/bin/convert " + f[1] + f[0];
        ASSERT_EQ(RunTool(command), 0) << command;
        fixtures.push_back(folder + "/" + f[0]);
    }
    ASSERT_EQ(CommandOutput("/usr/bin/python3 -c \"" + std::string(PillowFixtures) + "\" '" + folder + "'"), "made\n");
    for (const char* name : PillowFixtureNames) fixtures.push_back(folder + "/" + name);
    std::vector<Bytes> theirs = PillowRgbaOf(fixtures);

    const int32_t paletteTypes[] = {FILETYPE_BMP, FILETYPE_PCX, FILETYPE_PNG, FILETYPE_GIF, FILETYPE_FLC};
    TimeLineModel.FrameCount = 1;
    TimeLineModel.CurrentFrame = 0;
    std::vector<Saved> saved;
    for (size_t i = 0; i < fixtures.size(); i++) {
        SCOPED_TRACE(fixtures[i]);
        ASSERT_FALSE(theirs[i].empty()) << "Pillow could not read the fixture";
        // File > Save on a copy of the file just opened: its own format and depth.
        std::string copy = folder + "/resaved-" + fixtures[i].substr(folder.size() + 1);
        ASSERT_EQ(RunTool("cp '" + fixtures[i] + "' '" + copy + "'"), 0);
        ImageRecord* image = LoadPath(copy);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(Differences(theirs[i], ImageRgba(image), true), 0u) << "our reader reads it otherwise";
        int32_t ownType = image->FileType, ownDepth = SaveDepthCodeFromBits(image->BitsPerPixel, image->HasAlpha);
        ASSERT_EQ(ResaveImageInOwnFormat(image), 0);
        saved.push_back({"File > Save", copy, ownType, ownDepth, i});
        // Save Image As in each palette format, at the depth the dialog proposes for it.
        for (int32_t type : paletteTypes) {
            const SaveSettingsRecord kept = CurrentSaveSettings;
            ProposeSaveFormat(image->FileType, image->BitsPerPixel, image->HasAlpha);
            SaveType = type;
            SetDepthAllowed(type);
            SaveDepth = ChooseOfferedDepth(SaveDepth);
            char path[QV_MAX_PATH];
            snprintf(path, sizeof path, "%s/as-%zu-%s", folder.c_str(), i, TypeName(type));
            std::string what = std::string("Save Image As ") + TypeName(type) + " at depth code " +
                               std::to_string(SaveDepth);
            int32_t depth = SaveDepth;
            ASSERT_EQ(SaveImageFile(image, path), 0) << what;
            saved.push_back({what, path, type, depth, i});
            CurrentSaveSettings = kept;
        }
        ImageDestroy(image);
    }
    std::vector<std::string> paths;
    for (const Saved& s : saved) paths.push_back(s.Path);
    std::vector<Bytes> back = PillowRgbaOf(paths);
    for (size_t k = 0; k < saved.size(); k++) {
        const Saved& s = saved[k];
        // Pillow reads a two-level PCX as black and white whatever its palette: pcxtoppm judges it.
        bool twoLevelPcx = s.Type == FILETYPE_PCX && s.Depth == SAVEDEPTH_1;
        Bytes seen = twoLevelPcx ? PcxtoppmRgba(s.Path) : back[k];
        bool keepsAlpha = s.Type == FILETYPE_GIF || (s.Type == FILETYPE_PNG && s.Depth == SAVEDEPTH_ALPHA);
        EXPECT_EQ(Differences(theirs[s.Fixture], seen, keepsAlpha), 0u) << fixtures[s.Fixture] << ": " << s.What;
    }
    RunTool("rm -r '" + folder + "'");
}
