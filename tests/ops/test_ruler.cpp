// Ruler and its drawing: the paint rule, the digit font and number texts, band positions and
// graduations on the picture, and the new "Ruler_n" image, stand-alone, as a layer of a
// layered image, and never while a sequence is generated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/host.h"
#include "core/lists.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "ops/generators/generatorops.h"
#include "services/generationstate.h"
#include "tests/display/newimagetext.h"
#include "tests/ops/runfixture.h"

namespace {

int Answer;
std::string Asked;
int AskRecorded(const char* text, const char* caption)
{
    Asked = std::string(caption) + ": " + text;
    return Answer;
}

class RulerTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        NewImageReset();
        RulerAlign = RulerOffset = RulerStart = 0;
        RulerNewImage = 0, RulerNumberPriority = 1, RulerImageCounter = 0;
        SequenceGenerating = 0;
        Host.AskYesNo = AskRecorded;
        Asked.clear();
    }
    void TearDown() override
    {
        SequenceGenerating = 0;
        RunTest::TearDown();
    }
    int32_t White(int32_t w, int32_t h)
    {
        return MakeView(w, h, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    }
    int Run(int32_t view)
    {
        SelectAll(view);
        CurrentOpId = 3244;
        return RunOperationOnView(nullptr, view);
    }
};

TEST_F(RulerTest, PaintBlendAndNumbers)
{
    uint8_t p[4] = {10, 20, 30, 40};
    PaintBlend(p, 200, 100, 50, 0);
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24, 10 | 20 << 8 | 30 << 16 | 40 << 24);
    PaintBlend(p, 200, 100, 50, 255);
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24, 200 | 100 << 8 | 50 << 16 | 255 << 24);
    const struct {
        int32_t Value;
        const char* Text;
    } numbers[] = {{0, "0"}, {20, "20"}, {9999, "9999"}, {12345, "2345"}, {10005, "5"}};
    for (const auto& n : numbers) {
        char text[16];
        EXPECT_EQ(RulerNumberText(n.Value, text, sizeof text), (int32_t)strlen(n.Text));
        EXPECT_STREQ(text, n.Text);
    }
    // A glyph at the right edge is cut off, not wrapped: "1" has its column 3 only in its last row.
    int32_t view = White(6, 10);
    ImageRecord* image = ImageOf(view);
    ImageLock(image);
    RulerNumberColor[0] = RulerNumberColor[1] = RulerNumberColor[2] = 0;
    DrawRulerDigit(1, image, 3, 3);
    ImageUnlock(image);
    EXPECT_EQ(At(image, 5, 3), 0xFF000000u);      // row 0, column 2 of "1"
    EXPECT_EQ(At(image, 5, 9), 0xFF000000u);      // its last row
    EXPECT_EQ(At(image, 0, 4), 0xFFFFFFFFu);      // nothing wrapped onto the next row
}

TEST_F(RulerTest, TopBandOnThePictureWithAStartOfFive)
{
    RulerStart = 5;
    RulerOffset = 10;
    RulerBackgroundColor[3] = 0;   // a clear band: only the marks show
    int32_t view = White(100, 80);
    ASSERT_EQ(Run(view), 0);
    ImageRecord* image = ImageOf(view);
    const int32_t e = 10 + 34;
    // Graduations every 10 and 20 on columns 5, 15, 25 ..; the minor ones on even columns.
    EXPECT_EQ(At(image, 15, e - 8), 0xFF000000u);
    EXPECT_EQ(At(image, 16, e - 8), 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 16, e - 2), 0xFF000000u);
    EXPECT_EQ(At(image, 15, e - 2), 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 35, e - 10), 0xFF000000u);   // (5 + 35) mod 20 = 0
    EXPECT_EQ(At(image, 25, e - 10), 0xFFFFFFFFu);
    // The border rows, and nothing outside the band.
    EXPECT_EQ(At(image, 50, 10), 0xFF000000u);
    EXPECT_EQ(At(image, 50, e), 0xFF000000u);
    EXPECT_EQ(At(image, 50, 9), 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 50, e + 1), 0xFFFFFFFFu);
    RulerBackgroundColor[3] = 255;
    // A Top ruler whose offset leaves no room sits against the bottom edge; Bottom against the top.
    RulerOffset = 70;
    view = White(100, 80);
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(At(ImageOf(view), 50, 80 - 35), 0xFF000000u);
    RulerAlign = 1;
    view = White(100, 80);
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(At(ImageOf(view), 50, 0), 0xFF000000u);
    EXPECT_EQ(At(ImageOf(view), 50, 34), 0xFF000000u);
    RulerOffset = 0;
}

TEST_F(RulerTest, NewImageStandAloneAsALayerAndNotDuringASequence)
{
    RulerNewImage = 1;
    NewImageWidth = 321, NewImageHeight = 201, NewImageXRes = 99, NewImageYRes = 98, TransNewImage = 0;
    snprintf(NewImageName, sizeof NewImageName, "NEW_7");
    const std::string users = NewImageSettingsText();
    int32_t view = White(120, 90);
    const std::string before = Pixels(ImageOf(view));
    ASSERT_EQ(Run(view), 0);
    ASSERT_NE(LastNewImage, nullptr);
    EXPECT_STREQ(LastNewImage->Name, "Ruler_1");
    EXPECT_EQ(LastNewImage->Width, 120);
    EXPECT_EQ(LastNewImage->Height, 36);
    EXPECT_EQ(LastNewImage->ChangeCount, 1);
    EXPECT_EQ(At(LastNewImage, 60, 35) >> 24, 0u) << "offset 0 leaves the last row transparent";
    EXPECT_EQ(At(LastNewImage, 60, 0), 0xFF000000u);
    EXPECT_EQ(Pixels(ImageOf(view)), before);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(NewImageSettingsText(), users) << "the New Image settings are put back";

    // On a master, answered Yes: inserted as its layer at the ruler's offsets.
    ImageRecord* master = ImageOf(view);
    master->IsMaster = 1;
    ASSERT_EQ(ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0), 0);
    master->LayerNumber = 3;
    Answer = 1;
    RulerAlign = 3, RulerOffset = 10;
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(Asked.find("Option: Auto-insert ruler into layered image ?"), 0u) << Asked;
    ImageRecord* layer = LastNewImage;
    EXPECT_STREQ(layer->Name, "Ruler_2");
    EXPECT_EQ(layer->Width, 36);
    EXPECT_EQ(layer->Height, 90);
    EXPECT_EQ(layer->IsLayer, 1);
    EXPECT_EQ(layer->Master, master);
    EXPECT_EQ(layer->LayerNumber, 4);
    EXPECT_EQ(master->LayerNumber, 4);
    EXPECT_EQ(layer->OffsetX, 120 - 10 - 35);
    EXPECT_EQ(layer->OffsetY, 0);
    EXPECT_EQ(layer->Flags, 1u);
    EXPECT_EQ(layer->Opacity, 100);
    EXPECT_EQ(ListIndexOfData(master->Layers, (uintptr_t)layer), 0);
    EXPECT_EQ(NewImageSettingsText(), users);

    // While a sequence is generated the ruler goes into the frame itself.
    SequenceGenerating = 1;
    ImageRecord* last = LastNewImage;
    RulerAlign = 0, RulerOffset = 0;
    ASSERT_EQ(Run(view), 0);
    EXPECT_EQ(LastNewImage, last);
    EXPECT_EQ(At(master, 60, 0), 0xFF000000u);
    RulerAlign = 0;
}

}   // namespace
