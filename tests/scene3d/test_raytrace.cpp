// The Ray Trace worker and its driver: scene errors, map binding, depth maps.
#include <cstring>
#include <string>

#include "core/image.h"
#include "core/labelalloc.h"
#include "display/imagelist.h"
#include "imagefiles/readers.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "scene3d/raytrace.h"
#include "scene3d/raycast.h"
#include "scene3d/scenestore.h"
#include "tests/scene3d/scenetest.h"

namespace {

// Run drives setup and worker as one step, while the fixture provides the message box recorder,
// the view tables and the cleanup of listed images. Target images are not in ImageList, so each
// test destroys its own.
class RayTraceTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        InstallHostRecorder();
        ViewTablesReset();
        ViewTablesAlloc();
    }
    // Images appended by a test or loaded for a map are destroyed here. SourceImage may point at
    // one of them, so it is cleared before the next test. The base class goes last, in reverse
    // order of SetUp.
    void TearDown() override
    {
        for (int32_t i = 0; i < ImageCount; i++) ImageDestroy(ImageList[i]);
        ViewTablesFree();
        SourceImage = nullptr;
        SceneTest::TearDown();
    }
    // Runs setup and worker on a locked w x h image filled with fill; the worker's result.
    int Run(const std::string& scene, ImageRecord** out, int32_t w = 16, int32_t h = 12, uint8_t fill = 9)
    {
        std::string path = WriteTempFile(scene, ".l3d");
        // With an empty path, the file name alone must locate the scene, so it carries the full
        // temporary path.
        RayTracePath[0] = 0;
        snprintf(RayTraceFile, 260, "%s", path.c_str());
        ImageRecord* image = ImageCreate(w, h, "target");
        ImageLock(image);
        // The known fill value shows later which pixels the worker left alone. The cast comes
        // first so that the product is computed in size_t.
        memset(image->Pixels, fill, (size_t)w * h * 4);
        // Setup has to come before the worker, since it takes the trace width from the image and
        // allocates the depth buffer.
        RayTraceSetup(image, 0);
        int rc = RayTraceOp(image->Pixels, nullptr);
        remove(path.c_str());
        *out = image;
        return rc;
    }
};

TEST_F(RayTraceTest, ScenesThatCannotBeReadShowTheirBoxAndFail)
{
    struct {
        const char* Scene;
        const char* Box;
    } cases[] = {
        {"<object>", "Bad Object Found"},
        {"<" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx>",
         "Key Too Long"},
        {"", "Could not read data"},
    };
    for (const auto& c : cases) {
        // The recorder is emptied for each case, so exactly one box must come from this run.
        Recorded = HostRecord();
        ImageRecord* image;
        EXPECT_EQ(Run(c.Scene, &image), 1) << c.Box;
        ASSERT_EQ(Recorded.Boxes.size(), 1u);
        EXPECT_EQ(Recorded.Boxes[0], c.Box);
        EXPECT_EQ(Recorded.Captions[0], "Note!");
        // A scene that fails to parse must leave the whole target as it was, here 16 * 12 pixels
        // of 4 bytes.
        for (int32_t i = 0; i < 16 * 12 * 4; i++) ASSERT_EQ(image->Pixels[i], 9);
        ImageDestroy(image);
    }
    // Code 4 has no text, while 7 gets the general one.
    EXPECT_STREQ(RayTraceErrorText(4), nullptr);
    EXPECT_STREQ(RayTraceErrorText(7), "Unspecified Raytrace Error");
    // The failed runs must also release the depth buffer that setup allocated.
    EXPECT_EQ(DepthBuffer, nullptr);
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(RayTraceTest, ATracedSceneFillsTheTargetAndFreesEverything)
{
    ImageRecord* image;
    // With full ambient light and the other terms at zero, the sphere shows its plain colour. The
    // green part 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    ASSERT_EQ(Run("<ambient 1><diffuse 0><specular 0><reflectivity 0><transparency 0><color 1 0.5 0><radius 3>"
                  "<object sphere \"s\">",
                  &image),
              0);
    const uint8_t* centre = ImagePixel(image, 8, 5);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 127);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(ImagePixel(image, 0, 0)[0], 9);   // a miss keeps the old pixel
    EXPECT_TRUE(Recorded.Boxes.empty());
    EXPECT_EQ(ObjectList, nullptr);
    EXPECT_EQ(LabelTableCount, 0);
    ImageDestroy(image);
}

TEST_F(RayTraceTest, DepthMapScenesBecomeGrey)
{
    ImageRecord* image;
    ASSERT_EQ(Run("<depthmap 0 0><radius 3><object sphere \"s\">", &image), 0);
    const uint8_t* centre = ImagePixel(image, 8, 5);   // the ray along the axis
    EXPECT_EQ(centre[0], 255);   // the nearest hit
    EXPECT_EQ(centre[0], centre[1]);
    // Unlike in a normal trace, a miss is written here: the fill value 9 is replaced by opaque
    // black.
    EXPECT_EQ(ImagePixel(image, 0, 0)[0], 0);   // misses are black
    EXPECT_EQ(ImagePixel(image, 0, 0)[3], 255);
    ImageDestroy(image);
}

TEST_F(RayTraceTest, MapsBindOpenImagesAndSourceAndAreUnlockedAgain)
{
    ImageRecord* open = ImageCreate(4, 4, "open");
    snprintf(open->Name, sizeof open->Name, "wall");
    snprintf(open->FormatName, sizeof open->FormatName, "png");
    ImageListAppend(open);
    ImageRecord* source = ImageCreate(4, 4, "source");
    ImageListAppend(source);
    SourceImage = source;
    ImageRecord* image;
    // The map names differ in case from the open image's "wall" and "png" and from the word for
    // the source image. Both images are used by two maps each, and the name that matches nothing
    // does not make the trace fail.
    ASSERT_EQ(Run("<transparency 0><imagemap \"WALL.PNG\"><radius 3><object sphere \"a\"><imagemap \"wall.png\">"
                  "<position 5 0 0><object sphere \"b\"><imagemap \"Source\"><bumpmap \"source\"><position -5 0 0>"
                  "<object sphere \"c\"><imagemap \"not-there\"><object sphere \"d\">",
                  &image),
              0);
    // Each lock taken for a map has to be given back, however many objects share the image.
    EXPECT_EQ(open->LockCount, 0);
    EXPECT_EQ(source->LockCount, 0);
    EXPECT_EQ(ImageCount, 2);   // the missing name could not be loaded
    EXPECT_EQ(LabelTableCount, 0);
    ImageDestroy(image);
}

TEST_F(RayTraceTest, AMapReadFromAFileBindsByItsPathAndIsNotReadAgain)
{
    ImageRecord* red = ImageCreate(4, 4, "red");
    ImageLock(red);
    // The pixel contains zero bytes, so it is copied by length and not as a string. The order is
    // red, green, blue, alpha.
    for (int32_t i = 0; i < 16; i++) memcpy(red->Pixels + i * 4, "\xff\x00\x00\xff", 4);
    // The empty file just reserves a path, which WritePng then fills. Destroying the image
    // afterwards leaves the file as the source of the map.
    std::string map = WriteTempFile("", ".png");
    ASSERT_EQ(WritePng(red, map.c_str(), 24, 6), 0);
    ImageDestroy(red);
    std::string scene = "<ambient 1><diffuse 0><specular 0><reflectivity 0><transparency 0><color 0 0 1>"
                        "<imagemap \"" + map + "\"><radius 3><object sphere \"s\">";
    // The first run loads the map into ImageList and the second must find it there by FileName. A
    // second load would raise ImageCount to 2.
    for (int run = 0; run < 2; run++) {
        ImageRecord* image;
        ASSERT_EQ(Run(scene, &image), 0);
        ASSERT_EQ(ImageCount, 1) << "run " << run;
        EXPECT_STREQ(ImageList[0]->FileName, map.c_str());
        EXPECT_EQ(ImageList[0]->LockCount, 0);
        const uint8_t* centre = ImagePixel(image, 8, 5);
        EXPECT_EQ(centre[0], 255) << "the map's red, not the sphere's blue";
        EXPECT_EQ(centre[2], 0);
        ImageDestroy(image);
    }
    remove(map.c_str());
}

TEST_F(RayTraceTest, SetupAlwaysRunsAndTheEmptyPathIsJustTheFile)
{
    ImageRecord* image = ImageCreate(5, 3, "t");
    EXPECT_EQ(RayTraceSetup(image, 0), 0);
    EXPECT_EQ(RayTraceTraceWidth, 5);
    ASSERT_NE(DepthBuffer, nullptr);
    // The second setup runs while the buffer of the first exists. When its allocation fails it
    // still returns 0, and the old buffer must not stay behind in DepthBuffer.
    LabelFailAfter = 0;
    EXPECT_EQ(RayTraceSetup(image, 0), 0);
    LabelFailAfter = -1;
    EXPECT_EQ(DepthBuffer, nullptr);   // traced without depths
    ImageDestroy(image);
}

}  // namespace
