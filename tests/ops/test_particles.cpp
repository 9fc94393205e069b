// Particle systems: the ".psy" reader's error numbers from hand-written files, its key rules
// and round trips through the writer; the creation's draws, the render's worked cases (ages,
// spot weights, additive placement, clip wrapping, a linear force's path), the guards against
// divisions by zero, wrapped weights and endless lathe searches; the operation through qvop
// and key R with undo.
#include "ops/generators/particles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "services/filmstate.h"
#include "services/globaltables.h"
#include "tests/ops/qvoptest.h"
#include "tests/testutil.h"
#include "tests/tools/headless.h"

using namespace qvoptest;

namespace {

class ParticleTest : public QvTest {
protected:
    std::vector<std::string> Files;
    PaletteRecord Palette = {};
    ParticleSystemRecord System = {};
    void SetUp() override
    {
        QvTest::SetUp();
        // Earlier tests' view table and undo stack went with their memory.
        ViewTablesReset();
        UndoReset();
        InstallHostRecorder();
        Recorded = HostRecord();
        // Entry 0 is the colour every particle of age 0 takes from a one-entry palette.
        Palette.Count = 1;
        Palette.Red[0] = 200, Palette.Green[0] = 100, Palette.Blue[0] = 0;
        ParticlePalette = &Palette;
        TimeLineModel = {10, 1, 10, 0};
        OpRegion = {0, 0, 0, 0};
    }
    void TearDown() override
    {
        FreeParticleSystem(&System);
        ParticlePalette = nullptr;
        ParticleTargetImage = nullptr;
        ParticleTargetMask = nullptr;
        for (const std::string& f : Files) remove(f.c_str());
        QvTest::TearDown();
    }
    std::string Temp(const char* suffix)
    {
        Files.push_back(TempPath(suffix));
        return Files.back();
    }
    std::string File(const std::string& text)
    {
        std::string path = Temp(".psy");
        FILE* f = fopen(path.c_str(), "wb");
        fputs(text.c_str(), f);
        fclose(f);
        return path;
    }
    int Read(const std::string& text, int32_t generate = 0)
    {
        return ReadParticleSystem(File(text).c_str(), &System, generate);
    }
    // A square grey image; the pixel words after the particles of the text were drawn.
    ImageRecord* Grey(int32_t w, int32_t h, uint8_t level = 100)
    {
        ImageRecord* image = ImageCreate(w, h, "parts");
        ImageLock(image);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = p[1] = p[2] = level;
                p[3] = 255;
            }
        return image;
    }
    std::vector<uint32_t> Words(ImageRecord* image)
    {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) {
                const uint8_t* p = ImagePixel(image, x, y);
                out.push_back((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
            }
        return out;
    }
    void Render(const std::string& text, ImageRecord* image)
    {
        ParticleTargetImage = image;
        ASSERT_EQ(Read(text, 1), 0) << text;
        RenderParticles(&System, image);
    }
};

uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a = 255)
{
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24;
}

// One particle at the emitter (no extent), drawn where x and y put it.
std::string OneParticle(const std::string& more)
{
    return "qvpsystem 1\nparticlecount 1\nforcecount 0\nxw 0 yw 0 zw 0\n" + more;
}

TEST_F(ParticleTest, EveryErrorNumberOfTheFileIsShownOnceAndEmptiesTheRecord)
{
    struct Case {
        const char* Text;
        int32_t Error;
    };
    const Case cases[] = {
        {"qvpsystem 1 bogus 1", 3},
        {"bogus 1 qvpsystem 1", 3},   // the first pair's error replaces 8
        {"qvpsystem 1 particlecount 2 particlecount 3", 4},
        {"qvpsystem 1 forcecount 1 force 1 forcecount 1", 6},
        {"particlecount 5 qvpsystem 1", 8},
        {"qvpsystem 1 force 1", 9},
        {"qvpsystem 1 forcecount 2 force 1 force 2 force 3", 24},   // 10, shown as 24
        {"qvpsystem 1 forcecount 2 force 1", 24},
        {"qvpsystem 1 forcecount 2 force 1 bogus 2 force 2", 24},   // the count check replaces 3
        {"qvpsystem 1 forcecount 1 force 1 ftype spiral", 11},
        {"qvpsystem 1 ftype linear", 12},
        {"qvpsystem 1 fxw 1", 13},
        {"qvpsystem 1 fyw 1", 13},
        {"qvpsystem 1 fzw 1", 13},
        {"qvpsystem 1 fxv 1", 13},
        {"qvpsystem 1 fyv 1", 14},
        {"qvpsystem 1 fzv 1", 15},
        {"qvpsystem 1 fdecay 1", 16},
        {"qvpsystem 1 fseed 1", 17},
        {"qvpsystem 1 fbegin 1", 18},
        {"qvpsystem 1 fend 1", 19},
        {"qvpsystem 1 ftx 1", 20},
        {"qvpsystem 1 fty 1", 21},
        {"qvpsystem 1 ftz 1", 22},
        {"qvpsystem 1 ftr 1", 23},
        {"qvpsystem 1 fta 1", 24},
        {"qvpsystem 1 dist oval", 25},
        {"qvpsystem 1 sizestart 1", 26},
        {"qvpsystem 1 sizeend 1", 27},
        {"qvpsystem 1 fadestart 1", 28},
        {"qvpsystem 1 fadeend 1", 29},
        {"qvpsystem 1 turbstart 1", 30},
        {"qvpsystem 1 turbend 1", 31},
        {"qvpsystem 1 pastart 1", 32},
        {"qvpsystem 1 paend 1", 33},
        {"qvpsystem 1 vsstart 1", 34},
        {"qvpsystem 1 vsend 1", 35},
        {"qvpsystem 1 enable 1", 32},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        EXPECT_EQ(Read(c.Text), c.Error) << c.Text;
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Text;
        EXPECT_EQ(Recorded.Boxes[0], "PSL Error #" + std::to_string(c.Error) + " - Particle System Creation Failed");
        EXPECT_EQ(Recorded.Captions[0], "Note!");
        EXPECT_TRUE(!System.forces && !System.particles && System.forcecount == 0 && System.particlecount == 0) << c.Text;
    }
    Recorded = HostRecord();
    EXPECT_EQ(ReadParticleSystem("/nonexistent-folder/none.psy", &System, 0), 2);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "PSL Error #2 - Particle System Creation Failed");
    // A force count that the file is too short to hold ends in error 24 without taking memory
    // for it first (found by fuzzing: a few bytes asked for gigabytes).
    const int32_t before = MemVirtualBytes;
    MemPeakVirtualBytes = before;
    EXPECT_EQ(Read("qvpsystem 1 forcecount 1000000 force 1"), 24);
    EXPECT_LT(MemPeakVirtualBytes - before, 64 * 1024);
    EXPECT_EQ(Read("qvpsystem 1 forcecount 3 force 1 force 2 force 3"), 0);
    // No memory for the particles: the count is far beyond what a block can hold.
    EXPECT_EQ(Read("qvpsystem 1 particlecount 100000000", 1), 5);
    EXPECT_EQ(Read("qvpsystem 1 particlecount 100000000", 0), 0);   // parsing allocates nothing
}

TEST_F(ParticleTest, KeysAreReadByTheirRules)
{
    // Empty name: an empty system, no message.
    EXPECT_EQ(ReadParticleSystem("", &System, 1), 0);
    EXPECT_TRUE(Recorded.Boxes.empty());
    EXPECT_EQ(Read("qvpsystem 1 minsize 5 maxsize 3"), 0);
    EXPECT_EQ(System.minsize, 3.0f);
    EXPECT_EQ(System.maxsize, 3.0f);
    EXPECT_EQ(Read("qvpsystem 1 maxsize 3 minsize 5"), 0);
    EXPECT_EQ(System.minsize, 5.0f);
    EXPECT_EQ(System.maxsize, 5.0f);
    // xw alone keeps the previous system's yw and zw in the same record.
    EXPECT_EQ(Read("qvpsystem 1 xw 2 yw 3 zw 4 dist circular"), 0);
    EXPECT_EQ(Read("QVPSYSTEM 1 XW 7"), 0);
    EXPECT_EQ(System.xw, 7.0f);
    EXPECT_EQ(System.yw, 3.0f);
    EXPECT_EQ(System.zw, 4.0f);
    EXPECT_EQ(System.dist, 1);
    EXPECT_EQ(System.seed, 1);
    EXPECT_EQ(System.clip, 1);
    // A force count of 0 allocates nothing, so a second count is accepted.
    EXPECT_EQ(Read("qvpsystem 1 forcecount 0 forcecount 2 force 1 ftype Vortex ftype radial fend 0.5 force 2"), 0);
    ASSERT_EQ(System.forcecount, 2);
    EXPECT_EQ(System.forces[0].ftype, FORCE_RADIAL);
    EXPECT_EQ(System.forces[0].fend, 0.5f);
    EXPECT_EQ(System.forces[1].ftype, FORCE_LINEAR);
    EXPECT_EQ(System.forces[1].fend, 1.0f);
    EXPECT_EQ(System.forces[1].sizestart, 1.0f);
    EXPECT_EQ(System.forces[1].enable, 1);
    EXPECT_EQ(Read("qvpsystem 1 palette my|old|palette.pal"), 0);
    EXPECT_STREQ(System.palette, "my old palette.pal");
    // Tokens too long for the format are refused, not cut.
    EXPECT_EQ(Read("qvpsystem 1 " + std::string(80, 'k') + " 1"), 3);
    EXPECT_EQ(Read("qvpsystem 1 palette " + std::string(260, 'p')), 3);
    EXPECT_EQ(Read("qvpsystem 1 palette " + std::string(259, 'p')), 0);
}

TEST_F(ParticleTest, WrittenFilesReadBackTheSameSystem)
{
    ASSERT_EQ(Read("qvpsystem 1 particlecount 40 forcecount 2 x 0.25 y -0.5 z 1 xw 0.5 yw 0.75 zw 2 xv 0.125 "
                   "zscale 0.5 minsize 2 maxsize 6 advancerange 0.5 timeadvancerange 0.25 dist circular "
                   "minsrad 0.5 areamode 6 palettewrap 0 stickypalette 1 agewrap 0 seed 77 clip 0 additive 1 "
                   "twodee 1 palette a|b.pal minspacing 3 maxv 4 "
                   "force 1 ftype vortex enable 0 fbegin 0.25 fend 0.75 fxv 1 fyv 2 fzv 3 ftr 0.5 fta 2 fdecay 0.125 "
                   "sizestart 2 sizeend 3 fadestart 0.5 fadeend 0.25 turbstart 4 turbend 5 pastart 6 paend 7 "
                   "vsstart 8 vsend 9 ftx 1 fty 2 ftz 3 fxw 4 fyw 5 fzw 6 fseed 9 force 2 ftype constant"),
              0);
    ParticleSystemRecord first = System;
    first.forces = nullptr;
    ParticleForceRecord forces[2];
    memcpy(forces, System.forces, sizeof forces);
    std::string path = Temp(".psy");
    ASSERT_EQ(WriteParticleSystem(path.c_str(), &System), 0);
    EXPECT_NE(FileText(path).find("palette a|b.pal\n"), std::string::npos);
    EXPECT_EQ(FileText(path).find("\r"), std::string::npos);
    ASSERT_EQ(ReadParticleSystem(path.c_str(), &System, 0), 0);
    ASSERT_EQ(System.forcecount, 2);
    EXPECT_EQ(System.particlecount, 40);
    EXPECT_STREQ(System.palette, "a b.pal");
    // Every field the writer writes; minspacing and fseed are not written, so they do not come back.
    const float got[] = {System.x, System.y, System.z, System.xw, System.yw, System.zw, System.xv, System.zscale,
                         System.minsize, System.maxsize, System.advancerange, System.timeadvancerange, System.minsrad};
    const float want[] = {first.x, first.y, first.z, first.xw, first.yw, first.zw, first.xv, first.zscale,
                          first.minsize, first.maxsize, first.advancerange, first.timeadvancerange, first.minsrad};
    for (size_t i = 0; i < sizeof got / sizeof got[0]; i++) EXPECT_EQ(got[i], want[i]) << i;
    const int32_t ints[] = {System.dist, System.areamode, System.palettewrap, System.stickypalette, System.agewrap,
                            System.seed, System.clip, System.additive, System.twodee};
    const int32_t wantInts[] = {1, 6, 0, 1, 0, 77, 0, 1, 1};
    for (size_t i = 0; i < 9; i++) EXPECT_EQ(ints[i], wantInts[i]) << i;
    EXPECT_EQ(memcmp(&System.forces[1], &forces[1], offsetof(ParticleForceRecord, fseed)), 0);
    forces[0].fseed = 1;   // read back as InitParticleForce leaves it
    EXPECT_EQ(memcmp(&System.forces[0], &forces[0], sizeof forces[0]), 0);
    EXPECT_EQ(System.forces[0].fzv, 3.0f);
}

TEST_F(ParticleTest, AnEmptyPaletteNameIsLeftOutAndAFileThatCannotBeMadeFails)
{
    ASSERT_EQ(Read("qvpsystem 1 forcecount 1 force 1 ftype radial"), 0);
    std::string path = Temp(".psy");
    ASSERT_EQ(WriteParticleSystem(path.c_str(), &System), 0);
    EXPECT_EQ(FileText(path).find("\npalette "), std::string::npos);
    EXPECT_EQ(ReadParticleSystem(path.c_str(), &System, 0), 0);   // the bare key took "force" before
    EXPECT_EQ(System.forces[0].ftype, FORCE_RADIAL);
    Recorded = HostRecord();
    EXPECT_EQ(WriteParticleSystem("/nonexistent-folder/out.psy", &System), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{84});
    EXPECT_NE(access("/nonexistent-folder/out.psy", F_OK), 0);
}

// A system that names no palette reads without a word and keeps the colours; a named palette
// that cannot be opened is named in the loader's box, once for a parse and a generating read,
// and the colours stay; one that opens gives its colours when the system is generated.
TEST_F(ParticleTest, APaletteIsReadOnlyWhenNamedAndOneMissingIsNamedInTheBox)
{
    std::string colours = Temp(" pal.pal");
    FILE* f = fopen(colours.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("COLORSET\nA,RGB,1,2,3\n", f);
    fclose(f);
    std::string missing = Temp("-missing.pal");
    std::string barred = colours;
    for (char& c : barred)
        if (c == ' ') c = '|';
    struct Case {
        std::string Text;
        std::vector<std::string> Boxes;
        int Red;   // entry 0 afterwards
    } cases[] = {
        {"qvpsystem 1 particlecount 1", {}, 200},
        {"qvpsystem 1 particlecount 1 palette " + missing, {"Could not open\n" + missing}, 200},
        {"qvpsystem 1 particlecount 1 palette " + barred, {}, 1},
    };
    for (const Case& c : cases) {
        Palette.Red[0] = 200;
        Recorded = HostRecord();
        EXPECT_EQ(Read(c.Text, 0), 0) << c.Text;
        EXPECT_EQ(Palette.Red[0], 200) << c.Text;
        EXPECT_EQ(Read(c.Text, 1), 0) << c.Text;
        EXPECT_EQ(Recorded.Boxes, c.Boxes) << c.Text;
        EXPECT_EQ(Palette.Red[0], c.Red) << c.Text;
    }
}

TEST_F(ParticleTest, CreationDrawsInItsOrder)
{
    // Sizes 1 draw nothing, so the box's first value is the first draw after the seed.
    ASSERT_EQ(Read(OneParticle("xw 1 yw 1 zw 1 x 0.5 twodee 1 seed 5"), 1), 0);
    RandomSeed(5);
    float s1 = (0.5f - (float)RandomNext() / 32767.0f) * 2.0f, s2 = (0.5f - (float)RandomNext() / 32767.0f) * 2.0f;
    EXPECT_EQ(System.particles[0].Size, 1.0f);
    EXPECT_EQ(System.particles[0].BirthX, s1 + 0.5f);
    EXPECT_EQ(System.particles[0].BirthY, s2);
    ASSERT_EQ(Read(OneParticle("xw 1 yw 1 zw 1 twodee 1 seed 5 minsize 2 maxsize 3"), 1), 0);
    RandomSeed(5);
    float u = (float)RandomNext() / 32767.0f;
    EXPECT_EQ(System.particles[0].Size, 2.0f + u * 1.0f);
    EXPECT_EQ(System.particles[0].BirthX, (0.5f - (float)RandomNext() / 32767.0f) * 2.0f);
    ASSERT_EQ(Read("qvpsystem 1 particlecount 30 minsize 2 maxsize 2 dist circular minsrad 0.5 xw 2 yw 2 zw 2", 1), 0);
    for (int32_t i = 0; i < 30; i++) {
        const ParticleRecord& p = System.particles[i];
        float r = sqrtf(p.UnitX * p.UnitX + p.UnitY * p.UnitY + p.UnitZ * p.UnitZ);
        EXPECT_EQ(p.Size, 2.0f);
        EXPECT_GE(r, 0.5f - 1e-5f);
        EXPECT_LE(r, 1.0f + 1e-5f);
        EXPECT_EQ(p.BirthX, p.UnitX * 2.0f);
    }
}

TEST_F(ParticleTest, AgesAtTheFramesOfTheTimeLine)
{
    ImageRecord* image = Grey(8, 8);
    TimeLineModel.CurrentFrame = 9;
    Render("qvpsystem 1 particlecount 20 agewrap 0 timeadvancerange 0.5 xw 0.5 yw 0.5 zw 0.5", image);
    for (int32_t i = 0; i < 20; i++) EXPECT_EQ(System.particles[i].Age, 1.0f);
    TimeLineModel.CurrentFrame = 5;
    Render("qvpsystem 1 particlecount 20 agewrap 1 timeadvancerange 0.9 xw 0.5 yw 0.5 zw 0.5", image);
    for (int32_t i = 0; i < 20; i++) {
        float age = 0.5f + System.particles[i].TimeAdvance;
        if (age > 1.0f) age -= 1.0f;
        EXPECT_EQ(System.particles[i].Age, age);
    }
    // One frame without wrapping: one frame step, no NaN anywhere.
    TimeLineModel = {1, 1, 1, 1};
    Render(OneParticle("agewrap 0 forcecount 1 force 1 fxv 0.5 fend 1"), image);
    EXPECT_EQ(System.particles[0].Age, 1.0f);
    EXPECT_EQ(System.particles[0].PosX, 0.5f);
    ImageDestroy(image);
}

TEST_F(ParticleTest, ALinearForceMovesByItsSquareInTheWindowAndDriftsAfter)
{
    ImageRecord* image = Grey(8, 8);
    TimeLineModel = {11, 1, 11, 2};   // agewrap 0: ten steps of 0.1
    const std::string force = OneParticle("agewrap 0 forcecount 1 force 1 fxv 0.5 fbegin 0 fend 0.5");
    Render(force, image);
    EXPECT_NEAR(System.particles[0].PosX, 0.5 * 0.4 * 0.4, 1e-6);
    TimeLineModel.CurrentFrame = 8;   // age 0.8: 3 frames after a window of 5
    Render(force, image);
    EXPECT_NEAR(System.particles[0].PosX, 0.5 + 0.5 / 5 * 3, 1e-5);
    // An empty window adds the whole vector and no drift after it.
    Render(OneParticle("agewrap 0 forcecount 1 force 1 fxv 0.5 fbegin 0.2 fend 0.2"), image);
    EXPECT_EQ(System.particles[0].PosX, 0.5f);
    // A radial force moves only particles born on the disc.
    Render("qvpsystem 1 particlecount 5 forcecount 1 xw 0.5 yw 0.5 zw 0.5 force 1 ftype radial fxv 1 fyv 1 fzv 1", image);
    std::vector<float> boxX;
    for (int32_t i = 0; i < 5; i++) boxX.push_back(System.particles[i].PosX - System.particles[i].BirthX);
    for (float d : boxX) EXPECT_EQ(d, 0.0f);
    ImageDestroy(image);
}

TEST_F(ParticleTest, SpotsAdditivePlacementAndClipping)
{
    struct Case {
        const char* More;
        int32_t W, H;
        std::vector<std::pair<int32_t, uint32_t>> Changed;   // pixel index, word; every other pixel stays
    };
    const uint32_t grey = Rgba(100, 100, 100), colour = Rgba(200, 100, 0);
    const Case cases[] = {
        {"", 5, 5, {{12, colour}}},
        {"additive 1", 5, 5, {{12, Rgba(255, 170, 85)}}},
        // 1.5 and 3.0: full weight at the centre only, weight 0 at distance 1
        {"minsize 1.5 maxsize 1.5", 5, 5, {{12, colour}}},
        {"minsize 3 maxsize 3", 5, 5, {{12, colour}}},
        // a fade of 4 would wrap the colour without the clamp
        {"forcecount 1 force 1 fadestart 4 fadeend 4", 5, 5, {{12, colour}}},
        // clip 0: just beyond the right edge comes in at the left, beyond the left stays out
        {"clip 0 x 1.1", 20, 4, {{2 * 20 + 1, colour}}},
        {"clip 0 x -1.1", 20, 4, {}},
        {"clip 1 x 1.1", 20, 4, {}},
    };
    for (const Case& c : cases) {
        ImageRecord* image = Grey(c.W, c.H);
        Render(OneParticle(c.More), image);
        std::vector<uint32_t> want((size_t)c.W * c.H, grey);
        for (const auto& p : c.Changed) want[(size_t)p.first] = p.second;
        EXPECT_EQ(Words(image), want) << c.More;
        ImageDestroy(image);
    }
    // A spot of 4: d 4, r 2, weights falling from the centre; alpha rises where weights are.
    ImageRecord* image = Grey(7, 7);
    image->HasAlpha = 1;
    for (int32_t i = 0; i < 49; i++) image->Pixels[4 * i + 3] = 0;
    Render(OneParticle("minsize 4 maxsize 4"), image);
    const uint8_t* centre = ImagePixel(image, 3, 3);
    EXPECT_EQ(Rgba(centre[0], centre[1], centre[2], centre[3]), colour);
    const uint8_t* one = ImagePixel(image, 4, 3);   // distance 1: w = 127
    EXPECT_EQ(one[0], (100 * 128 + 200 * 127) / 255);
    EXPECT_EQ(one[3], 127);
    EXPECT_EQ(ImagePixel(image, 5, 3)[3], 0);   // distance 2: weight 0
    ImageDestroy(image);
}

TEST_F(ParticleTest, RendersRepeatAndLatheModesEndTheirSearch)
{
    const std::string busy = "qvpsystem 1 particlecount 300 forcecount 2 xw 0.6 yw 0.6 zw 0.6 dist circular "
                             "minsize 1 maxsize 4 zscale 0.5 timeadvancerange 1 advancerange 1 seed 9 "
                             "force 1 ftype vortex fzv 0.5 fxv 0.25 force 2 ftr 0.3 fta 0.5";
    Palette.Count = 0;   // 256 entries
    FillDefaultPalettePlanes(Palette.Red, Palette.Green, Palette.Blue);
    ImageRecord* a = Grey(32, 32);
    ImageRecord* b = Grey(32, 32);
    Render(busy, a);
    Render(busy, b);
    EXPECT_EQ(Words(a), Words(b));
    EXPECT_NE(Words(a), std::vector<uint32_t>(32 * 32, Rgba(100, 100, 100)));
    // Z lathe on a mask of one selected pixel: every birth lands on it.
    std::vector<uint8_t> mask(32 * 32, 0);
    mask[7 * 32 + 5] = 255;
    ParticleTargetMask = mask.data();
    OpRegion = {0, 0, 31, 31};
    ParticleTargetImage = a;
    ASSERT_EQ(Read("qvpsystem 1 particlecount 4 areamode 4 twodee 1", 1), 0);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ((int32_t)((System.particles[i].BirthX + 1.0f) * 0.5f * 32), 5);
        EXPECT_EQ((int32_t)((System.particles[i].BirthY + 1.0f) * 0.5f * 32), 7);
    }
    // No selected pixel: the search gives up with message 65 instead of running for ever.
    mask.assign(mask.size(), 0);
    Recorded = HostRecord();
    EXPECT_EQ(Read("qvpsystem 1 particlecount 4 areamode 2", 1), PSL_UNREACHABLE);
    EXPECT_EQ(MessagesShown(), std::vector<int>{65});
    EXPECT_TRUE(!System.particles && System.particlecount == 0);
    ImageDestroy(a);
    ImageDestroy(b);
}

TEST_F(ParticleTest, KeyRDrawsTheTestFileWithUndo)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::string folder = TempPath("");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    FILE* f = fopen(ParticleTestFile, "wb");
    fputs(OneParticle("").c_str(), f);
    fclose(f);
    headless::InstallViewHost();
    ImageRecord* image = Grey(5, 5);
    ImageUnlock(image);
    ASSERT_GE(headless::AddView(image), 0);
    RenderParticleTestFile();
    ImageLock(image);
    std::vector<uint32_t> drawn = Words(image);
    EXPECT_EQ(drawn[12], Rgba(200, 100, 0));
    ImageUnlock(image);
    EXPECT_EQ(UndoImage(image), 0);
    ImageLock(image);
    EXPECT_EQ(Words(image), std::vector<uint32_t>(25, Rgba(100, 100, 100)));
    ImageUnlock(image);
    remove(ParticleTestFile);
    ViewTablesFree();
    EXPECT_EQ(chdir(cwd), 0);
    rmdir(folder.c_str());
}

TEST_F(ParticleTest, TheOperationThroughQvop)
{
    const int32_t w = 16, h = 16;
    std::string in = Temp(".pam"), out = Temp(".pam");
    ASSERT_EQ(WritePam(in, w, h, std::vector<uint32_t>(w * h, Rgba(10, 20, 30))), 0);
    struct Case {
        std::string Set;
        const char* Result;
        bool Changed;
    };
    std::string good = File("qvpsystem 1 particlecount 50 xw 0.7 yw 0.7 zw 0 minsize 1 maxsize 3 seed 4");
    std::string bad = File("qvpsystem 1 bogus 2");
    std::string lathe = File("qvpsystem 1 particlecount 5 areamode 3");
    std::string mask = Temp(".pgm");
    ASSERT_EQ(WritePgm(mask, w, h, std::vector<uint8_t>(w * h, 0)), 0);
    const Case cases[] = {
        {"--set 17378=" + good, "result 0", true},
        {"", "result 0", false},   // no file: runs, changes nothing
        {"--set 17378=" + bad, "result 2", false},
        {"--set 17378=" + lathe + " --mask " + mask, "result 1", false},
    };
    for (const Case& c : cases) {
        QvopRun run = Qvop(3701, in, out, c.Set);
        EXPECT_NE(run.Output.find(c.Result), std::string::npos) << c.Set << "\n" << run.Output;
        std::vector<uint32_t> got = ReadWords(out);
        EXPECT_EQ(got != std::vector<uint32_t>(w * h, Rgba(10, 20, 30)), c.Changed) << c.Set;
    }
    EXPECT_NE(Qvop(3701, in, out, "--set 17378=" + bad).Output.find("PSL Error #3"), std::string::npos);
}

}  // namespace
