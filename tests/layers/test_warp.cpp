// Warp layers: the map-pixel coding, the zoom and rotation integrated into a map, the
// refusals of Scale Warp with their message boxes, and the factor fields of its dialogs.
#include "layers/warp.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/host.h"
#include "core/memory.h"
#include "display/mappixel.h"
#include "display/undo.h"
#include "layers/layermodes.h"
#include "tests/layers/layerfixture.h"

using WarpTest = LayerTest;

// A coded value is the displacement times 16 plus 32768, high byte first. For 1.5 that is 24 +
// 32768 = 0x8018, and for -24.5 it is -392 + 32768 = 0x7E78. Steps finer than 1/16 are lost,
// values beyond the range stop at its ends, and NaN gives the lowest value.
TEST_F(WarpTest, MapPixelsHoldTwelvePointFourBiasedBy2048)
{
    struct Case {
        float Value, Decoded;
        uint8_t High, Low;
    } cases[] = {
        {0.0f, 0.0f, 0x80, 0x00},          {1.5f, 1.5f, 0x80, 0x18},         {-24.5f, -24.5f, 0x7E, 0x78},
        {-0.0625f, -0.0625f, 0x7F, 0xFF},  {0.03f, 0.0f, 0x80, 0x00},        {2047.9375f, 2047.9375f, 0xFF, 0xFF},
        {-2048.0f, -2048.0f, 0x00, 0x00},  {5000.0f, 2047.9375f, 0xFF, 0xFF}, {-5000.0f, -2048.0f, 0x00, 0x00},
        {NAN, -2048.0f, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        // Four different bytes make a write to the wrong half visible: x belongs in bytes 0 and 1,
        // y in bytes 2 and 3.
        uint8_t pixel[4] = {1, 2, 3, 4};
        EncodeMapX(pixel, c.Value);
        EXPECT_EQ(pixel[0], c.High) << c.Value;
        EXPECT_EQ(pixel[1], c.Low) << c.Value;
        EXPECT_EQ(pixel[2], 3) << "the y half is left alone";
        EXPECT_EQ(DecodeMapX(pixel), c.Decoded) << c.Value;
        EncodeMapPixel(pixel, 0.0f, c.Value);
        EXPECT_EQ(DecodeMapY(pixel), c.Decoded) << c.Value;
    }
}

// Compares the decoded floats exactly, which works because the expected displacements are
// multiples of 1/16 and pass through the coding unchanged.
static void ExpectDisplacement(ImageRecord* layer, int32_t x, int32_t y, float dx, float dy)
{
    uint8_t pixel[4];
    uint32_t word = PixelAt(layer, x, y);
    memcpy(pixel, &word, 4);
    EXPECT_EQ(DecodeMapX(pixel), dx) << x << "," << y;
    EXPECT_EQ(DecodeMapY(pixel), dy) << x << "," << y;
}

// Gives a map without displacement. The fill of 0 is not such a map, since zero bytes decode to
// -2048, so ZeroWarpLayer has to write the biased zero into the pixels.
static ImageRecord* ZeroMap(ImageRecord* master, int32_t w, int32_t h)
{
    ImageRecord* layer = AddLayer(master, w, h, 0, LAYER_MODE_WARP);
    // Both flags are set beforehand to show that zeroing the map clears them and so allows a new
    // zoom and rotation.
    layer->Flags |= LayerHoldsMap | LayerWarpZoomed | LayerWarpRotated;
    EXPECT_EQ(ZeroWarpLayer(layer), 0);
    EXPECT_EQ(layer->Flags & (LayerWarpZoomed | LayerWarpRotated), 0u);
    return layer;
}

TEST_F(WarpTest, ZoomOfTwoOnAHundredSquareMap)
{
    ImageRecord* master = MakeMaster(100, 100);
    ImageRecord* layer = ZeroMap(master, 100, 100);
    // WarpMapZoom works on the pixels directly, so the caller holds the lock around it.
    ASSERT_EQ(ImageLock(layer), 0);
    WarpMapZoom(layer, 2.0f);
    ImageUnlock(layer);
    // The displacement is (50 - x) * (1 - 1 / 2) about the centre 50: 25 at x = 0, 0 at x = 50 and
    // -24.5 at x = 99. The y half follows the same rule.
    ExpectDisplacement(layer, 0, 0, 25.0f, 25.0f);
    ExpectDisplacement(layer, 50, 50, 0.0f, 0.0f);
    ExpectDisplacement(layer, 99, 0, -24.5f, 25.0f);
}

TEST_F(WarpTest, RotationByNinetyDegreesOfAThreeSquareMap)
{
    ImageRecord* master = MakeMaster(3, 3);
    ImageRecord* layer = ZeroMap(master, 3, 3);
    int32_t view = AddView(layer);
    RotateWarpLayer(ViewTable[view].Window, 90.0f);
    EXPECT_NE(layer->Flags & LayerWarpRotated, 0u);
    ExpectDisplacement(layer, 1, 1, 0.0f, 0.0f);
    // The pixel lies one to the right of the centre (1, 1). Its displacement (-1, -1) makes it
    // read from (1, 0), the pixel above the centre.
    ExpectDisplacement(layer, 2, 1, -1.0f, -1.0f);
    RotateWarpLayer(ViewTable[view].Window, 90.0f);   // a second rotation is refused
    ExpectDisplacement(layer, 2, 1, -1.0f, -1.0f);
}

TEST_F(WarpTest, ScaleWarpRefusesWithTheMessageOfEachCase)
{
    InstallHostRecorder();
    ImageRecord* master = MakeMaster(4, 4);
    ImageRecord* warp = ZeroMap(master, 4, 4);
    ImageRecord* plain = AddLayer(master, 4, 4, 0, LAYER_MODE_NORMAL);
    ImageRecord* atomic = MakeImage(4, 4, 0);
    ImageRecord* mapLike = MakeImage(4, 4, 0);
    // The warp mode alone does not make a layer, so this image must get the shorter message, while
    // the atomic one fails both tests.
    mapLike->TransferMode = LAYER_MODE_WARP;
    ImageRecord* zoomed = ZeroMap(master, 4, 4);
    zoomed->Flags |= LayerWarpZoomed;
    struct Case {
        ImageRecord* Image;
        const char* Box;
    } cases[] = {
        {atomic, "Not a layer; not in warp mode"},
        {mapLike, "Not a layer"},
        {plain, "Layer is not in warp mode"},
        {zoomed, "You can't integrate a zoom to the same warp twice. Add another warp."},
    };
    for (const Case& c : cases) {
        Recorded.Boxes.clear();
        Recorded.Captions.clear();
        // Each image gets a view of its own, because the command finds its layer through the
        // window.
        ZoomWarpLayer(ViewTable[AddView(c.Image)].Window, 2.0f);
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.Box;
        EXPECT_EQ(Recorded.Boxes[0], c.Box);
        EXPECT_EQ(Recorded.Captions[0], "Note!");
    }
    Recorded.Boxes.clear();
    // The layer is a valid, unzoomed warp, so the factor 0 alone stops the zoom. That and a null
    // window are passed over without a message.
    ZoomWarpLayer(ViewTable[AddView(warp)].Window, 0.0f);
    ZoomWarpLayer(nullptr, 2.0f);
    EXPECT_TRUE(Recorded.Boxes.empty());
}

TEST_F(WarpTest, ScaleWarpTakesANamedUndoLevelOrChangesNothing)
{
    InstallHostRecorder();
    ImageRecord* master = MakeMaster(4, 4);
    ImageRecord* warp = ZeroMap(master, 4, 4);
    HostWindow window = ViewTable[AddView(warp)].Window;
    // Without memory for the undo level the map stays as it was and no later capture
    // inherits the label.
    MemFailAfter = 0;
    // The undo level is taken before the map is touched, so when it cannot be had the flag, the
    // pixels and the label all stay as they were.
    ZoomWarpLayer(window, 2.0f);
    MemFailAfter = -1;
    EXPECT_EQ(warp->Flags & LayerWarpZoomed, 0u);
    ExpectDisplacement(warp, 0, 0, 0.0f, 0.0f);
    EXPECT_EQ(UndoLabelOverride, 0);

    ZoomWarpLayer(window, 2.0f);
    EXPECT_NE(warp->Flags & LayerWarpZoomed, 0u);
    // The centre of the 4 x 4 map is 2, which gives (2 - 0) * (1 - 1 / 2) = 1 at the corner.
    ExpectDisplacement(warp, 0, 0, 1.0f, 1.0f);
    ExpectDisplacement(warp, 2, 2, 0.0f, 0.0f);
    ASSERT_NE(CurrentUndoCapture, nullptr);
    EXPECT_STREQ(CurrentUndoCapture->FileName, "Zoom Warp");
    EXPECT_EQ(CurrentUndoCapture->Origin, warp);

    ImageRecord* other = ZeroMap(master, 2, 2);
    // A factor of 1 displaces nothing, yet the flag is set, so this warp also counts as zoomed
    // from then on.
    ZoomWarpLayer(ViewTable[AddView(other)].Window, 1.0f);
    EXPECT_NE(other->Flags & LayerWarpZoomed, 0u) << "a zoom of 1 is integrated too";
    ExpectDisplacement(other, 0, 0, 0.0f, 0.0f);
}

// The zoom range runs from 0.0625 to 16, both ends included. A number outside it asks for a
// refresh and stores 2 while typing but 0 on OK. Text with no number leaves the 2 standing, and
// letters after a number are ignored.
TEST_F(WarpTest, FactorFieldsKeepTheirRanges)
{
    struct Case {
        const char* Text;
        int OnOk;
        float Stored;
        int Refresh;
    } zooms[] = {
        {"0.0625", 0, 0.0625f, 0}, {"16", 1, 16.0f, 0},  {"0.05", 0, 2.0f, 1}, {"0.05", 1, 0.0f, 1},
        {"17", 1, 0.0f, 1},        {"abc", 1, 2.0f, 0},  {"", 0, 2.0f, 0},     {"3.5x", 0, 3.5f, 0},
    };
    for (const Case& c : zooms) {
        // Each case starts from the reset factor, so no stored value carries over from the case
        // before.
        WarpLayersReset();
        EXPECT_EQ(WarpZoomFactorFromText(c.Text, c.OnOk), c.Refresh) << c.Text;
        EXPECT_EQ(WarpZoomFactor, c.Stored) << c.Text;
    }
    EXPECT_EQ(WarpRotateFactorFromText("-33.5"), 0);
    EXPECT_EQ(WarpRotateFactor, -33.5f);
    // Text that holds no number keeps the last rotation factor.
    WarpRotateFactorFromText("none");
    EXPECT_EQ(WarpRotateFactor, -33.5f);

    WarpZoomFactor = 4.0f;
    WarpFactorCancelled = 1;
    // After a cancel the result is 0, which ZoomWarpLayer takes as nothing to do. The field gets
    // back the value passed in, 2.5, and the cancel flag is cleared for the next dialog.
    EXPECT_EQ(WarpFactorDialogResult(&WarpZoomFactor, 2.5f), 0.0f);
    EXPECT_EQ(WarpZoomFactor, 2.5f);
    EXPECT_EQ(WarpFactorCancelled, 0);
    // Without a cancel the field's own value is returned and the 9 passed in is ignored.
    EXPECT_EQ(WarpFactorDialogResult(&WarpZoomFactor, 9.0f), 2.5f);
}
