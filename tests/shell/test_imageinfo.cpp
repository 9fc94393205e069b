// What the information dialogs show of an image: particulars with their number formats, the
// rows of the image choice, the colour count against ImageMagick's, the resolution presets
// and what "Cancel This Change" puts back.
#include "shell/imageinfo.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/colorcount.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "tests/testutil.h"

namespace {

// The fixture owns the images its tests make: Make records each one and TearDown destroys them, so
// a test must not destroy them itself. SetUp grows the image list so that a test can append to it.
class ImageInfoTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ImageListGrow();
    }
    void TearDown() override
    {
        for (ImageRecord* image : Made) ImageDestroy(image);
        Made.clear();
        // Images a test appended to the list are destroyed by now, so the count is cleared before
        // the base class runs and no entry for a dead image is used.
        ImageCount = 0;
        QvTest::TearDown();
    }
    // A failed creation is reported here and null is returned; null is not recorded, so TearDown
    // has only real images to destroy.
    ImageRecord* Make(int32_t width, int32_t height)
    {
        ImageRecord* image = ImageCreate(width, height, "test");
        EXPECT_NE(image, nullptr);
        if (image) Made.push_back(image);
        return image;
    }
    std::vector<ImageRecord*> Made;
};

// Collects everything the command writes to standard output. The result is empty if the pipe
// cannot be opened, and the command's exit status is not looked at, so callers judge by the text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

TEST_F(ImageInfoTest, ParticularsAndTheirFormats)
{
    // A resolution is a fraction, and a zero denominator counts as 1, as in the second case. In
    // the third, 2000 / 37 = 54.05 dpi is shown as 54.1, while 10 pixels give 0.185 inches, shown
    // as 0.2, and 4.7 mm.
    struct Case {
        int32_t Width, Height, XNum, XDen, YNum, YDen;
        const char *PixelSize, *Dpi, *Inches, *Mm;
    } cases[] = {
        {300, 200, 100, 1, 100, 1, "300  x  200", "100.0 x 100.0", "  3.0 x   2.0", " 76.2 x  50.8"},
        {640, 480, 72, 1, 72, 0, "640  x  480", " 72.0 x  72.0", "  8.9 x   6.7", "225.8 x 169.3"},
        {10, 10, 2000, 37, 1, 2, "10  x  10", " 54.1 x   0.5", "  0.2 x  20.0", "  4.7 x 508.0"},
    };
    for (const Case& c : cases) {
        ImageRecord* image = Make(c.Width, c.Height);
        image->XResNum = c.XNum, image->XResDen = c.XDen, image->YResNum = c.YNum, image->YResDen = c.YDen;
        ImageParticulars p;
        ImageParticularsOf(image, 0, &p);
        EXPECT_STREQ(p.PixelSize, c.PixelSize);
        EXPECT_STREQ(p.Dpi, c.Dpi);
        EXPECT_STREQ(p.Inches, c.Inches);
        EXPECT_STREQ(p.Millimetres, c.Mm);
    }
}

TEST_F(ImageInfoTest, AlphaChangedParentAndBitDepth)
{
    ImageRecord* parent = Make(4, 4);
    snprintf(parent->Name, sizeof parent->Name, "parent");
    ImageRecord* image = Make(2, 2);
    image->Origin = parent;
    image->HasAlpha = 1;
    image->ChangeCount = 2;
    image->BitsPerPixel = 24;
    ImageParticulars p;
    // The second argument is the colour count, supplied by the caller. It stands in the middle of
    // the bit depth text, followed by its share of the pixels: 3 colours in a 2 x 2 image are 75%.
    ImageParticularsOf(image, 0, &p);
    EXPECT_STREQ(p.Alpha, "YES");
    EXPECT_STREQ(p.Changed, "YES");
    EXPECT_STREQ(p.Parent, "(none)");   // the parent is not open
    EXPECT_STREQ(p.BitDepth, "24/0/0%");
    // The parent's name is shown only while the parent is in the image list; the Origin pointer
    // alone is not enough.
    ImageListAppend(parent);
    ImageParticularsOf(image, 3, &p);
    EXPECT_STREQ(p.Parent, "parent");
    EXPECT_STREQ(p.BitDepth, "24/3/75%");
    image->HasAlpha = 0, image->ChangeCount = 0;
    ImageParticularsOf(image, 3, &p);
    EXPECT_STREQ(p.Alpha, "NO");
    EXPECT_STREQ(p.Changed, "NO");
}

TEST_F(ImageInfoTest, ChoiceRowsNameMastersAndLayers)
{
    ImageRecord* master = Make(2, 2);
    ImageRecord* layer = Make(2, 2);
    ImageRecord* plain = Make(2, 2);
    snprintf(master->Name, sizeof master->Name, "comp");
    snprintf(master->MasterName, sizeof master->MasterName, "base");
    master->IsMaster = 1;
    snprintf(layer->Name, sizeof layer->Name, "sky");
    layer->IsLayer = 1, layer->LayerNumber = 3, layer->Master = master;
    snprintf(plain->Name, sizeof plain->Name, "photo.png");
    char row[600];
    ImageChoiceRowText(master, row, sizeof row);
    EXPECT_STREQ(row, "[M-base] comp");
    ImageChoiceRowText(layer, row, sizeof row);
    EXPECT_STREQ(row, "[L-3] sky (of \"comp\")");
    ImageChoiceRowText(plain, row, sizeof row);
    EXPECT_STREQ(row, "photo.png");
    layer->IsLayer = master->IsMaster = 0;   // no list behind them: destroyed as plain images
    layer->Master = nullptr;
}

TEST_F(ImageInfoTest, ColoursCountOnceWhateverTheirAlpha)
{
    EXPECT_EQ(CountImageColors(nullptr), 0u);
    ImageRecord* image = Make(2, 2);
    // Four RGBA pixels with three colours: the first two differ only in alpha and count as one.
    const uint8_t pixels[16] = {1, 2, 3, 255, 1, 2, 3, 0, 9, 9, 9, 17, 255, 255, 255, 255};
    ImageLock(image);
    memcpy(image->Pixels, pixels, sizeof pixels);
    ImageUnlock(image);
    int32_t places = MemPlacesInUse;
    EXPECT_EQ(CountImageColors(image), 3u);
    EXPECT_EQ(MemPlacesInUse, places);   // the work block is freed again
    // Zero makes the very next allocation fail, and -1 below turns the failure off again so that
    // later allocations work.
    MemFailAfter = 0;                    // no work block: no count
    EXPECT_EQ(CountImageColors(image), 0u);
    MemFailAfter = -1;
}

TEST_F(ImageInfoTest, ColourCountMatchesImageMagick)
{
    // The sources range from smooth gradients to random noise, so both few and many distinct
    // colours are counted.
    const char* sources[] = {"rose:", "wizard:", "-seed 4 -size 320x240 plasma:", "-size 300x200 xc: +noise Random",
                             "-size 64x64 gradient:red-blue"};
    for (const char* source : sources) {
        std::string raw = TempPath(".rgb");
        // One command writes the raw pixels and prints width, height and number of colours, so
        // both describe the same picture even when the noise differs between runs. Alpha off and
        // depth 8 make the file exactly three bytes per pixel.
        std::string facts = RunCommand(std::string("convert ") + source + " -alpha off -depth 8 -write rgb:" + raw +
                                " -format '%w %h %k' info:");
        int width = 0, height = 0;
        unsigned expected = 0;
        // Empty output, as when convert is not installed, stops the test here, before the sizes
        // are used.
        ASSERT_EQ(sscanf(facts.c_str(), "%d %d %u", &width, &height, &expected), 3) << source;
        FILE* f = fopen(raw.c_str(), "rb");
        ASSERT_NE(f, nullptr) << source;
        std::vector<uint8_t> rgb((size_t)width * height * 3);
        ASSERT_EQ(fread(rgb.data(), 1, rgb.size(), f), rgb.size());
        fclose(f);
        remove(raw.c_str());
        ImageRecord* image = Make(width, height);
        ImageLock(image);
        for (size_t i = 0; i < (size_t)width * height; i++) {
            // The file has three bytes per pixel and the image four, so each pixel is copied
            // separately and its alpha filled in afterwards.
            memcpy(image->Pixels + i * 4, &rgb[i * 3], 3);
            image->Pixels[i * 4 + 3] = (uint8_t)(i * 7);   // alpha plays no part
        }
        ImageUnlock(image);
        EXPECT_EQ(CountImageColors(image), expected) << source;
    }
}

TEST_F(ImageInfoTest, ResolutionsPresetsAndSizeFields)
{
    ImageRecord* image = Make(720, 480);
    // 2000 / 37 is 54.05 and reads as 54 dpi, while 0 / 0 reads as 0 instead of dividing by zero.
    image->XResNum = 2000, image->XResDen = 37, image->YResNum = 0, image->YResDen = 0;
    EXPECT_EQ(ImageDpiX(image), 54);
    EXPECT_EQ(ImageDpiY(image), 0);
    // Square gives the height the width's resolution as it stands: 54 dpi stays 54, not 2000.
    ApplyResolutionPreset(image, PRESET_SQUARE);
    EXPECT_EQ(ImageDpiX(image), 54);
    EXPECT_EQ(ImageDpiY(image), 54);
    EXPECT_EQ(image->YResNum, 2000);
    EXPECT_EQ(image->YResDen, 37);
    // With no width resolution to copy, Square sets both directions to 100.
    image->XResNum = 0;
    ApplyResolutionPreset(image, PRESET_SQUARE);
    EXPECT_EQ(image->XResNum, 100);
    EXPECT_EQ(image->YResNum, 100);
    ApplyResolutionPreset(image, PRESET_PAL);
    EXPECT_EQ(image->XResNum, 52);
    EXPECT_EQ(image->YResNum, 66);
    ApplyResolutionPreset(image, PRESET_NTSC);
    EXPECT_EQ(image->YResNum, 44);
    char ix[IMAGE_INFO_TEXT], iy[IMAGE_INFO_TEXT], mx[IMAGE_INFO_TEXT], my[IMAGE_INFO_TEXT];
    // The inch fields have two decimals and the millimetre fields one: 720 / 52 = 13.846 becomes
    // 13.85. Short numbers are padded to five characters, hence the leading space in the next
    // pair.
    ImageSizeFieldTexts(720, 480, 52, 44, ix, iy, mx, my);
    EXPECT_STREQ(ix, "13.85");
    EXPECT_STREQ(iy, "10.91");
    ImageSizeFieldTexts(640, 480, 72, 72, ix, iy, mx, my);
    EXPECT_STREQ(ix, " 8.89");
    EXPECT_STREQ(iy, " 6.67");
    EXPECT_STREQ(mx, "225.8");
    EXPECT_STREQ(my, "169.3");
    // Values outside 1 to 10000 are brought to the nearer end.
    SetImageDpi(image, 0, 20000);
    EXPECT_EQ(image->XResNum, 1);
    EXPECT_EQ(image->YResNum, 10000);
}

TEST_F(ImageInfoTest, CancelThisChangePutsBackResolutionAlphaAndParent)
{
    ImageRecord* image = Make(4, 4);
    ImageRecord* other = Make(4, 4);
    snprintf(image->Name, sizeof image->Name, "before");
    // The saved record keeps whole dots per inch, not the fraction, so 2000 / 37 comes back as 54
    // / 1 and 300 / 2 as 150.
    image->XResNum = 2000, image->XResDen = 37, image->YResNum = 300, image->YResDen = 2;
    ChangeInfoSaved saved;
    ChangeInfoSave(image, &saved);
    snprintf(image->Name, sizeof image->Name, "typed");
    image->HasAlpha = 1;
    image->Origin = other;
    SetImageDpi(image, 10, 10);
    // The second argument says whether the name is put back too. With 0 the typed name survives
    // while resolution, alpha and parent return; the same saved record then serves again with 1.
    ChangeInfoRestore(&saved, 0);
    EXPECT_EQ(image->XResNum, 54);
    EXPECT_EQ(image->XResDen, 1);
    EXPECT_EQ(image->YResNum, 150);
    EXPECT_EQ(image->HasAlpha, 0);
    EXPECT_EQ(image->Origin, nullptr);
    EXPECT_STREQ(image->Name, "typed");
    ChangeInfoRestore(&saved, 1);
    EXPECT_STREQ(image->Name, "before");
}
