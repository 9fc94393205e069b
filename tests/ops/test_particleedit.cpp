// The particle editors' model: the ranges read-back enforces, the force list's lines, forces
// added, deleted and moved in the list, and the test render through the Particles operation,
// which leaves the time line, the operation's file name and its target as they were.
#include "ops/generators/particleedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/palette.h"
#include "core/numeric.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/particles.h"
#include "ops/operationsettings.h"
#include "services/filmstate.h"
#include "services/globaltables.h"
#include "tests/testutil.h"

namespace {

// Exercises the model behind the particle editors: clamping of fields, the text and order of the
// force list, and the test render. The fixture resets the editor and lends the global
// ParticlePalette a one-colour palette of its own; TearDown takes that pointer back, frees the
// shared ParticleEditorSystem and removes the files listed in Files. The render tests write a
// system to a file, draw it into a small image, and then compare the global state with what it was
// before.
class ParticleEditTest : public QvTest {
protected:
    PaletteRecord Palette = {};
    std::vector<std::string> Files;
    void SetUp() override
    {
        QvTest::SetUp();
        InstallHostRecorder();
        ParticleEditorReset();
        Palette.Count = 1;
        // Red is set and blue is 0: the render tests count red pixels to see this palette at work,
        // and blue ones to see another.
        Palette.Red[0] = 200, Palette.Green[0] = 100, Palette.Blue[0] = 0;
        ParticlePalette = &Palette;
    }
    void TearDown() override
    {
        FreeParticleSystem(&ParticleEditorSystem);
        // The palette is a member of the fixture, so the global must not keep pointing at it once
        // the test object is gone.
        ParticlePalette = nullptr;
        for (const std::string& f : Files) remove(f.c_str());
        QvTest::TearDown();
    }
};

// Reduces the list to its types, so that one comparison checks both order and length; a system
// without forces gives an empty vector.
std::vector<int32_t> Types(const ParticleSystemRecord& s)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < s.forcecount; i++) out.push_back(s.forces[i].ftype);
    return out;
}

}  // namespace

TEST_F(ParticleEditTest, ReadBackHoldsTheFieldsToTheirRanges)
{
    // In the second row the largest size, 10, lies below the smallest, 20, and is raised to it.
    // The NAN row must end at the lower bounds; comparisons with NAN are false, so a clamp written
    // as plain less-than and greater-than tests would let it through.
    struct {
        float MinSize, MaxSize, MinRadius, TimeRange, PaletteRange;
        float WantMin, WantMax, WantRadius, WantTime, WantPalette;
    } cases[] = {
        {0.5f, 3000.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1000.0f, 0.5f, 0.5f, 0.5f},
        {20.0f, 10.0f, 1.5f, 2.0f, -0.25f, 20.0f, 20.0f, 0.99f, 1.0f, 0.0f},
        {NAN, NAN, NAN, NAN, NAN, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        ParticleSystemRecord s;
        InitParticleSystem(&s);
        s.minsize = c.MinSize, s.maxsize = c.MaxSize, s.minsrad = c.MinRadius;
        s.timeadvancerange = c.TimeRange, s.advancerange = c.PaletteRange;
        ParticleEditorClamp(&s);
        EXPECT_EQ(s.minsize, c.WantMin);
        EXPECT_EQ(s.maxsize, c.WantMax);
        EXPECT_EQ(s.minsrad, c.WantRadius);
        EXPECT_EQ(s.timeadvancerange, c.WantTime);
        EXPECT_EQ(s.advancerange, c.WantPalette);
    }
    // With 2D the X and Y lathes are the Z lathe; without it they stay.
    struct {
        // Mode 9 is not one of the known area modes and has to come back as the ignore mode.
        int32_t TwoD, Mode, Want;
    } modes[] = {{1, PARTICLE_AREA_YLATHE, PARTICLE_AREA_ZLATHE}, {1, PARTICLE_AREA_XLATHE, PARTICLE_AREA_ZLATHE},
                 {1, PARTICLE_AREA_PATH, PARTICLE_AREA_PATH},     {0, PARTICLE_AREA_YLATHE, PARTICLE_AREA_YLATHE},
                 {0, 9, PARTICLE_AREA_IGNORE}};
    for (auto m : modes) {
        ParticleSystemRecord s;
        InitParticleSystem(&s);
        s.twodee = m.TwoD, s.areamode = m.Mode;
        ParticleEditorClamp(&s);
        EXPECT_EQ(s.areamode, m.Want) << "2D " << m.TwoD << " mode " << m.Mode;
    }
}

TEST_F(ParticleEditTest, ForceLinesNameTheTypeAndTurbulence)
{
    // The turbulence note needs both values to be nonzero: complexity 2 with amplitude 0 gives the
    // bare name, and so does 0 with 3.
    struct {
        int32_t Type;
        float Complexity, Amplitude;
        const char* Line;
    } cases[] = {
        {FORCE_LINEAR, 2, 0, "Linear"}, {FORCE_RADIAL, 2, 3, "Radial (w/Turbulence)"}, {FORCE_CONSTANT, 0, 3, "Constant"},
        {FORCE_VORTEX, 1, 1, "Vortex (w/Turbulence)"},
    };
    for (auto c : cases) {
        ParticleForceRecord f;
        InitParticleForce(&f);
        f.ftype = c.Type, f.ftr = c.Complexity, f.fta = c.Amplitude;
        char line[48];
        ParticleForceLine(&f, line, sizeof line);
        EXPECT_STREQ(line, c.Line);
    }
}

TEST_F(ParticleEditTest, ForcesAreAddedDeletedAndMovedInTheList)
{
    // The shared system is used rather than a local one, so TearDown frees the forces even when an
    // ASSERT ends the test early.
    ParticleSystemRecord& s = ParticleEditorSystem;
    InitParticleSystem(&s);
    EXPECT_EQ(ParticleEditorDeleteForce(&s), 1) << "no force to delete";
    for (int32_t type : {FORCE_RADIAL, FORCE_CONSTANT, FORCE_VORTEX}) {
        ASSERT_EQ(ParticleEditorAddForce(&s), 0);
        EXPECT_EQ(ParticleEditorForceIndex, s.forcecount - 1) << "the new force is current";
        EXPECT_EQ(s.forces[s.forcecount - 1].fend, 1.0f) << "a default force";
        // The type is set after the default has been checked; three different types make every
        // later change of order visible.
        s.forces[s.forcecount - 1].ftype = type;
    }
    // Force 0 to the place of force 2: 1, 2, 0; and back.
    ParticleEditorMoveForce(&s, 0, 2);
    // The forces in between move up by one place; a plain swap of 0 and 2 would give vortex,
    // constant, radial instead.
    EXPECT_EQ(Types(s), (std::vector<int32_t>{FORCE_CONSTANT, FORCE_VORTEX, FORCE_RADIAL}));
    ParticleEditorMoveForce(&s, 2, 0);
    EXPECT_EQ(Types(s), (std::vector<int32_t>{FORCE_RADIAL, FORCE_CONSTANT, FORCE_VORTEX}));
    // With three forces the last valid place is 2, so 3 must leave the list untouched.
    ParticleEditorMoveForce(&s, 0, 3);
    EXPECT_EQ(Types(s), (std::vector<int32_t>{FORCE_RADIAL, FORCE_CONSTANT, FORCE_VORTEX})) << "out of the list";
    // Deleting the last moves the current force back; the others keep their order.
    ParticleEditorForceIndex = 2;
    ASSERT_EQ(ParticleEditorDeleteForce(&s), 0);
    // Index 2 no longer exists among two forces, so the current index drops to 1 and stays valid.
    EXPECT_EQ(ParticleEditorForceIndex, 1);
    ParticleEditorForceIndex = 0;
    ASSERT_EQ(ParticleEditorDeleteForce(&s), 0);
    EXPECT_EQ(Types(s), (std::vector<int32_t>{FORCE_CONSTANT}));
    ASSERT_EQ(ParticleEditorDeleteForce(&s), 0);
    EXPECT_EQ(s.forcecount, 0);
    EXPECT_EQ(s.forces, nullptr) << "the last one removed leaves no array";
}

TEST_F(ParticleEditTest, TheTestRenderLeavesEverythingAsItWas)
{
    ParticleSystemRecord& s = ParticleEditorSystem;
    InitParticleSystem(&s);
    s.particlecount = 40;
    s.xw = s.yw = 1.0f;
    // A path area cannot go into the test as it is: preparing replaces it with the spiral, and
    // restoring must bring it back.
    s.areamode = PARTICLE_AREA_PATH;
    s.minsize = 2, s.maxsize = 4;
    ParticleTestKeep keep;
    // The factor 2 doubles the sizes from 2 and 4 to 4 and 8, while keep holds the values to put
    // back.
    ParticleTestPrepare(&s, 2.0f, &keep);
    EXPECT_EQ(s.areamode, PARTICLE_AREA_SPIRAL);
    EXPECT_EQ(s.minsize, 4.0f);
    EXPECT_EQ(s.maxsize, 8.0f);
    std::string path = TempPath(".psy");
    Files.push_back(path);
    // Written between prepare and restore, so the file holds the spiral and the doubled sizes, not
    // the user's values.
    ASSERT_EQ(WriteParticleSystem(path.c_str(), &s), 0);
    ParticleTestRestore(&s, &keep);
    EXPECT_EQ(s.areamode, PARTICLE_AREA_PATH);
    EXPECT_EQ(s.minsize, 2.0f);
    EXPECT_EQ(s.maxsize, 4.0f);
    s.areamode = PARTICLE_AREA_YLATHE;
    // keep may be used again only because the first restore has been done; a second prepare before
    // it would overwrite the saved originals.
    ParticleTestPrepare(&s, 1.0f, &keep);
    EXPECT_EQ(s.areamode, PARTICLE_AREA_UNIT) << "no selection for the lathes";
    ParticleTestRestore(&s, &keep);

    // Frame count 7 and current frame 3 are set beforehand so that a render that leaves its own
    // time line behind is noticed.
    TimeLineModel = {7, 1, 7, 3};
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", "user.psy");
    ImageRecord* image = ImageCreate(PARTICLE_TEST_SIZE, PARTICLE_TEST_SIZE, "particletest");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ParticleTestRenderFile(path.c_str(), 1.0f, image), 0);
    EXPECT_EQ(TimeLineModel.FrameCount, 7);
    EXPECT_EQ(TimeLineModel.CurrentFrame, 3);
    EXPECT_STREQ(ParticleSystem, "user.psy");
    EXPECT_EQ(ParticleTargetImage, nullptr);
    ImageLock(image);
    // Counts pixels with any red, which the fixture's palette supplies at 200.
    int32_t lit = 0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) lit += ImagePixel(image, x, y)[0] != 0;
    ImageUnlock(image);
    EXPECT_GT(lit, 0) << "particles drawn on black";
    EXPECT_EQ(ParticleTestRenderFile("missing-system.psy", 0.5f, image), 1);
    // Stops the test here if no message was recorded, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(Recorded.Boxes.empty());
    EXPECT_EQ(Recorded.Boxes.back(), "PSL Error #2 - Particle System Creation Failed");
    ImageDestroy(image);
}

// The editor's Test while a Particles run is paused in a progress step (the run's system
// generated, its target and mask set): the test draws its own system with a palette of its
// own, and the run's system, target, palette and random numbers are as they were, so the run
// draws on as it would have.
TEST_F(ParticleEditTest, TheTestRenderLeavesARunUnderWayItsSystemPaletteAndRandomNumbers)
{
    std::string runPath = TempPath(".psy"), testPath = TempPath(".psy"), palettePath = TempPath(".act");
    // Registered before anything is written, so the files are removed even if a later ASSERT
    // leaves the test.
    Files.insert(Files.end(), {runPath, testPath, palettePath});
    PaletteRecord blue = {};
    blue.Count = 2;
    blue.Blue[0] = blue.Blue[1] = 250;
    ASSERT_EQ(SavePaletteFile(palettePath.c_str(), &blue, PALKIND_ACT), 0);
    ParticleSystemRecord s;
    InitParticleSystem(&s);
    s.particlecount = 300;
    s.xw = s.yw = 1.0f;
    s.minsize = 2, s.maxsize = 4;
    ASSERT_EQ(WriteParticleSystem(runPath.c_str(), &s), 0);
    // The test system differs from the run's in particle count, 500 against 300, so one left in
    // place of the other cannot go unnoticed.
    s.particlecount = 500;
    snprintf(s.palette, sizeof s.palette, "%s", palettePath.c_str());
    ASSERT_EQ(WriteParticleSystem(testPath.c_str(), &s), 0);
    FreeParticleSystem(&s);

    ImageRecord* target = ImageCreate(64, 48, "run");
    ImageRecord* preview = ImageCreate(PARTICLE_TEST_SIZE, PARTICLE_TEST_SIZE, "particletest");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(preview, nullptr);
    ParticleTargetImage = target;
    // Together with the target above, this puts the globals in the state of a run that has
    // generated its particles but not finished drawing.
    ASSERT_EQ(ReadParticleSystem(runPath.c_str(), &ParticleOpSystem, 1), 0);
    const ParticleRecord* particles = ParticleOpSystem.particles;
    ASSERT_NE(particles, nullptr);
    // The pointer alone would miss particles overwritten in place, so their bytes are copied as
    // well.
    const std::vector<uint8_t> generated((const uint8_t*)particles, (const uint8_t*)(particles + ParticleOpSystem.particlecount));
    const PaletteRecord palette = Palette;
    // Any known value will do; a render that draws random numbers without putting the state back
    // would change it.
    QvRandState = 12345;

    ASSERT_EQ(ParticleTestRenderFile(testPath.c_str(), 0.5f, preview), 0);
    EXPECT_EQ(ParticleOpSystem.particles, particles);
    // ASSERT, because the next line reads 300 records and would run past the array if there were
    // fewer.
    ASSERT_EQ(ParticleOpSystem.particlecount, 300);
    EXPECT_TRUE(std::vector<uint8_t>((const uint8_t*)particles, (const uint8_t*)(particles + 300)) == generated);
    EXPECT_EQ(ParticleTargetImage, target);
    EXPECT_EQ(memcmp(&Palette, &palette, sizeof palette), 0) << "the test's own palette is gone again";
    EXPECT_EQ(QvRandState, 12345u);
    ImageLock(preview);
    EXPECT_EQ(ImagePixel(preview, 0, 0)[1], 0);
    // The fixture's palette has no blue, so a blue pixel can only come from the palette file named
    // in the test system.
    int32_t blueLit = 0;
    for (int32_t y = 0; y < preview->Height; y++)
        for (int32_t x = 0; x < preview->Width; x++) blueLit += ImagePixel(preview, x, y)[2] != 0;
    ImageUnlock(preview);
    EXPECT_GT(blueLit, 0) << "the test drew with its own palette";

    // The run draws on with what it has.
    RenderParticles(&ParticleOpSystem, target);
    FreeParticleSystem(&ParticleOpSystem);
    // Cleared before the image is destroyed, so the global never points at freed memory and the
    // next test starts without a target.
    ParticleTargetImage = nullptr;
    ImageDestroy(target);
    ImageDestroy(preview);
}
