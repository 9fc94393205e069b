// PSD: ImageMagick's documents (RGB, RGB with alpha, CMYK, grey; run-length, raw and zlib) read
// like ImageMagick decodes them, flattened and layer by layer; hand-made layer records (masks,
// hidden and adjustment layers, blend keys, long names, zlib channels); damaged sections; and
// the New Image settings that making layer images borrows.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/image.h"
#include "core/lists.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/psd.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "layers/newimagewith.h"
#include "tests/coreutil.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/psdtree.h"
#include "tests/imagefiles/toolpixels.h"

// The layer images the reader asks for, made without views so the layered reading can be
// followed before the view windows exist.
static std::vector<NewImageRequest> Requests;
static std::vector<std::string> RequestNames;

static ImageRecord* RecordingMaker(const NewImageRequest* request)
{
    Requests.push_back(*request);
    RequestNames.push_back(request->Name ? request->Name : "");
    ImageRecord* image = ImageCreate(request->Width, request->Height, "inew");
    if (!image || ImageLock(image)) return nullptr;
    for (int64_t i = 0; i < (int64_t)image->Width * image->Height; i++) {
        uint8_t* p = image->Pixels + i * 4;
        p[0] = 30, p[1] = 30, p[2] = 70, p[3] = 0;
    }
    image->HasAlpha = 1;
    snprintf(image->Name, sizeof image->Name, "%s", request->Name);
    ImageUnlock(image);
    return image;
}

class PsdTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        // A destroyed master takes its layers along, as in the program.
        CoreHooks.ImageDestroyed = LayerImageDestroyed;
        PsdReaderReset();
        NewImageReset();
        Requests.clear();
        RequestNames.clear();
    }
    // Layer images the New Image command entered in the image list leave it again.
    void TearDown() override
    {
        PsdReaderReset();
        while (ImageCount > 0) LayerDiscardImage(ImageList[ImageCount - 1]);
        ImageList = nullptr;
        ImageCount = ImageCapacity = 0;
        FormatTest::TearDown();
    }
};

static ImageRecord* LayerAt(ImageRecord* master, int32_t index)
{
    ListNode* node = ListNodeAt(master->Layers, index);
    return node ? (ImageRecord*)node->Data : nullptr;
}

// Our colour of a CMYK pixel given as ink amounts (0 none): one minus ink minus black.
static uint8_t FromInks(uint8_t ink, uint8_t black)
{
    float c = (float)(ink / 255.0), k = (float)(black / 255.0);
    int32_t v = (int32_t)((1.0 - c - k) * 255.0);
    return (uint8_t)(v < 0 ? 0 : v);
}

// Our pixels against ImageMagick's decoding of one frame of the file in the document's mode.
static size_t DifferFromMagick(ImageRecord* image, const std::string& frame, int32_t mode, bool alpha)
{
    int32_t w, h;
    Bytes theirs;
    const char* map = mode == PSD_MODE_CMYK ? "cmyk" : mode == PSD_MODE_GREY ? "gray" : alpha ? "rgba" : "rgb";
    if (!MagickSamples(frame, map, 8, &w, &h, &theirs) || w != image->Width || h != image->Height) return (size_t)-1;
    Bytes ours = ImageRgba(image);
    size_t n = mode == PSD_MODE_GREY ? 1 : strlen(map), differ = 0;
    for (int64_t p = 0; p < (int64_t)w * h; p++) {
        const uint8_t* o = &ours[p * 4];
        const uint8_t* t = &theirs[p * n];
        uint8_t rgb[3] = {t[0], t[0], t[0]};
        if (mode == PSD_MODE_RGB) memcpy(rgb, t, 3);
        if (mode == PSD_MODE_CMYK)
            for (int c = 0; c < 3; c++) rgb[c] = FromInks(t[c], t[3]);
        differ += memcmp(o, rgb, 3) != 0 || (alpha && o[3] != t[3]);
    }
    return differ;
}

// ImageMagick's decoding of the merged picture of a transparent document is not the picture
// it stored; its single layer holds the same pixels, and that decoding is compared instead.
struct MagickDocument {
    const char* Name;
    const char* Options;   // between the input and the output
    int32_t Mode;
    bool Alpha;
    const char* Frame;     // the frame whose decoding the composite is compared with
};
static const MagickDocument MagickDocuments[] = {
    {"RGB run-length", "", PSD_MODE_RGB, false, "[0]"},
    {"RGB raw", "-compress None", PSD_MODE_RGB, false, "[0]"},
    {"RGB with alpha", "-alpha set -channel A -fx '(i+j)/(w+h)' +channel", PSD_MODE_RGB, true, "[1]"},
    {"CMYK run-length", "-colorspace CMYK", PSD_MODE_CMYK, false, "[0]"},
    {"CMYK raw", "-colorspace CMYK -compress None", PSD_MODE_CMYK, false, "[0]"},
    {"grey", "-colorspace Gray", PSD_MODE_GREY, false, "[0]"},
};

class PsdMagickTest : public PsdTest {
public:
    std::string MakePsd(const std::string& ppm, const MagickDocument& d)
    {
        std::string psd = Temp(".psd");
        return RunTool(std::string("/usr/bin/convert ") + ppm + " " + d.Options + " " + psd) == 0 ? psd : "";
    }
};

TEST_F(PsdMagickTest, CompositesReadLikeImageMagickDecodesThem)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick makes and decodes the documents";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 17);
    for (const MagickDocument& d : MagickDocuments) {
        std::string psd = MakePsd(ppm, d);
        ASSERT_FALSE(psd.empty()) << d.Name;
        EXPECT_EQ(IsPsdFile(psd.c_str()), 1) << d.Name;
        char name[QV_MAX_PATH] = "doc";
        ImageRecord* image = ReadPsd(psd.c_str(), 1, name);   // thumbing: the composite only
        ASSERT_NE(image, nullptr) << d.Name;
        EXPECT_EQ(image->IsMaster, 0) << d.Name;
        EXPECT_EQ(image->HasAlpha, d.Alpha ? 1 : 0) << d.Name;
        EXPECT_EQ(image->BitsPerPixel, d.Alpha ? 32 : 24) << d.Name;
        EXPECT_EQ(DifferFromMagick(image, psd + d.Frame, d.Mode, d.Alpha), 0u) << d.Name;
        ImageDestroy(image);
    }
    EXPECT_TRUE(Requests.empty());
    // 16 bits per channel: a PSD file, but not one we read.
    std::string deep = Temp(".psd");
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -depth 16 " + deep), 0);
    EXPECT_EQ(IsPsdFile(deep.c_str()), 1);
    EXPECT_EQ(ReadPsd(deep.c_str(), 1, nullptr), nullptr);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// Layers B (offset) and A give the list B, A; each layer's pixels are ImageMagick's decoding
// of that layer, run-length coded, raw or zlib; every layer image is asked for at 72 dpi,
// transparent, under its name.
TEST_F(PsdMagickTest, LayersReadLikeImageMagickDecodesThem)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick makes and decodes the documents";
    PsdLayerImageMaker = RecordingMaker;
    std::string ppm = Temp(".ppm"), a = Temp(".png"), b = Temp(".png");
    WritePatternPpm(ppm, 30, 20);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -alpha set -channel A -fx 'i/w' " + a), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -crop 12x9+3+2 +repage -alpha set -channel A -fx 'j/h' " + b), 0);
    for (const char* coding : {"RLE", "None", "Zip"}) {
        std::string psd = Temp(".psd");
        ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " " + a + " \\( " + b + " -repage +5+7 \\) -compress " + coding +
                          " " + psd),
                  0);
        Requests.clear();
        RequestNames.clear();
        char name[QV_MAX_PATH] = "poster";
        ImageRecord* master = ReadPsd(psd.c_str(), 0, name);
        ASSERT_NE(master, nullptr) << coding;
        EXPECT_EQ(master->IsMaster, 1) << coding;
        EXPECT_EQ(master->LayerNumber, 2) << coding;
        EXPECT_STREQ(master->MasterName, "poster");
        EXPECT_EQ(master->XResNum * 1000 + master->XResDen, 72 * 1000 + 1);
        ASSERT_EQ(ListCount(master->Layers), 2) << coding;
        ImageRecord* top = LayerAt(master, 0);
        ImageRecord* bottom = LayerAt(master, 1);
        EXPECT_EQ(top->Width * 1000 + top->Height, 12 * 1000 + 9);
        EXPECT_EQ(top->OffsetX * 1000 + top->OffsetY, 5 * 1000 + 7);
        EXPECT_EQ(top->LayerNumber * 10 + bottom->LayerNumber, 10);
        for (ImageRecord* layer : {top, bottom}) {
            EXPECT_EQ(layer->Master, master);
            EXPECT_EQ(layer->IsLayer, 1);
            EXPECT_EQ(layer->Flags, (uint32_t)LayerVisible);
            EXPECT_EQ(layer->Opacity, 100);
            EXPECT_STREQ(layer->MasterName, "poster");
        }
        EXPECT_EQ(DifferFromMagick(top, psd + "[2]", PSD_MODE_RGB, true), 0u) << coding;
        EXPECT_EQ(DifferFromMagick(bottom, psd + "[1]", PSD_MODE_RGB, true), 0u) << coding;
        ASSERT_EQ(Requests.size(), 2u);
        EXPECT_EQ(RequestNames[0], "L1");
        EXPECT_EQ(RequestNames[1], "L2");
        for (const NewImageRequest& r : Requests) EXPECT_EQ(r.XRes * 10000 + r.YRes * 10 + r.Transparent, 720721);
        ImageDestroy(master);
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}

// The load tool writes a layered document as its view shows it, its layers composed: an
// ImageMagick document of a full layer with a hole that the layer over it covers, and that
// layer with a hole of its own, writes what ImageMagick flattens of the same two layers.
TEST_F(PsdMagickTest, TheLoadToolWritesTheLayersComposed)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick makes and flattens the document";
    std::string ppm = Temp(".ppm"), a = Temp(".png"), b = Temp(".png"), psd = Temp(".psd"), flat = Temp(".rgba"),
                pam = Temp(".pam");
    WritePatternPpm(ppm, 30, 20);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -alpha set -channel A -fx '(i==6&&j==8)?0:1' " + a), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -crop 12x9+3+2 +repage -negate -alpha set -channel A " +
                      "-fx '(i==0&&j==0)?0:1' " + b),
              0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " " + a + " \\( " + b + " -repage +5+7 \\) -compress RLE " + psd), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert '" + psd + "[1]' '" + psd + "[2]' -background none -flatten -depth 8 'rgba:" +
                      flat + "'"),
              0);
    ASSERT_EQ(RunTool(BuildDir() + "/bin/qvload2pam '" + psd + "' '" + pam + "' > /dev/null"), 0);
    Bytes theirs = ReadBytes(flat), written = ReadBytes(pam);
    ASSERT_EQ(theirs.size(), 30u * 20 * 4);
    ASSERT_GE(written.size(), theirs.size());
    EXPECT_EQ(Bytes(written.end() - (long)theirs.size(), written.end()), theirs);
}

// Two pictures and the first again as ImageMagick writes them from PNG files, which it codes
// with zlib: the view and the load tool show the yellow layer over the red one, as ImageMagick
// flattens the document, and not the composite it stored, which is the first picture alone.
// With alpha, the yellow layer's transparent corner shows the red beneath.
TEST_F(PsdMagickTest, LayersCodedWithZlibAreShownOverTheComposite)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick makes and flattens the document";
    std::string base = Temp(".png"), top = Temp(".png");
    ASSERT_EQ(RunTool("/usr/bin/convert -size 64x48 xc:red " + base), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert -size 32x24 xc:yellow -alpha set -channel A -fx '(i<4&&j<4)?0:1' +channel " +
                      top),
              0);
    for (const char* type : {"TrueColor", "TrueColorAlpha"}) {
        std::string psd = Temp(".psd"), flat = Temp(".rgba"), pam = Temp(".pam");
        ASSERT_EQ(RunTool("/usr/bin/convert " + base + " " + base + " \\( " + top + " -repage +8+8 \\) -type " + type +
                          " " + psd),
                  0)
            << type;
        ASSERT_EQ(RunTool("/usr/bin/convert " + psd + " -flatten -depth 8 'rgba:" + flat + "'"), 0) << type;
        ASSERT_EQ(RunTool(BuildDir() + "/bin/qvload2pam '" + psd + "' '" + pam + "' > /dev/null"), 0) << type;
        Bytes theirs = ReadBytes(flat), written = ReadBytes(pam);
        ASSERT_EQ(theirs.size(), 64u * 48 * 4) << type;
        ASSERT_GE(written.size(), theirs.size()) << type;
        EXPECT_EQ(Bytes(written.end() - (long)theirs.size(), written.end()), theirs) << type;
    }
}

// ImageMagick stores a CMYK document's picture as a CMYK layer too: the layer's channels are
// inks like the composite's, not red, green and blue.
TEST_F(PsdMagickTest, LayersOfCmykAndGreyDocumentsKeepTheirColours)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick makes and decodes the documents";
    PsdLayerImageMaker = RecordingMaker;
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 23, 11);
    for (const MagickDocument& d : {MagickDocuments[3], MagickDocuments[5]}) {
        std::string psd = MakePsd(ppm, d);
        ImageRecord* master = ReadPsd(psd.c_str(), 0, nullptr);
        ASSERT_NE(master, nullptr) << d.Name;
        ASSERT_EQ(ListCount(master->Layers), 1) << d.Name;
        EXPECT_EQ(DifferFromMagick(LayerAt(master, 0), psd + "[1]", d.Mode, false), 0u) << d.Name;
        EXPECT_EQ(ImageRgba(LayerAt(master, 0))[3], 255) << d.Name;
        ImageDestroy(master);
    }
}

// ---- Hand-made documents ----

using psdtree::Append;
using psdtree::Be16;
using psdtree::Be32;
using psdtree::Document;
using psdtree::LayerDraft;
using psdtree::LayerSection;
using psdtree::MaskBlock;
using psdtree::Raw;
using psdtree::Zipped;

// A: hidden, opacity 128, "hue ", a run-length red channel and an inverted user mask.
// B: a 200-character name before its record's end, "lum ". C: an adjustment layer.
static std::vector<LayerDraft> HandLayers(void)
{
    LayerDraft a = {1, 0, 3, 2, {-1, 0, 1, 2, -2},
                   {Raw({200, 201, 202, 203}), {0, 1, 0, 2, 0, 3, 0xFF, 10, 1, 11, 12}, Raw({20, 21, 22, 23}),
                    Raw({30, 31, 32, 33}), Raw({0, 50, 100, 150, 200, 250})},
                   "hue ", 128, 2, MaskBlock(0, 1, 2, 4, 4), "A", {}};
    LayerDraft b = {0, 0, 1, 4, {0, 1, 2}, {Raw({1, 2, 3, 4}), Raw({5, 6, 7, 8}), Raw({9, 10, 11, 12})},
                   "lum ", 255, 0, {}, std::string(200, 'b'), {}};
    Bytes levels = {'8', 'B', 'I', 'M', 'l', 'e', 'v', 'l', 0, 0, 0, 4, 1, 2, 3, 4};
    LayerDraft c = {0, 0, 0, 0, {0}, {Raw({})}, "norm", 255, 0, MaskBlock(0, 0, 2, 2, 0), "C", levels};
    return {a, b, c};
}

TEST_F(PsdTest, LayerRecordsBecomeLayersMasksAndSettings)
{
    PsdLayerImageMaker = RecordingMaker;
    std::string path = Temp(".psd");
    WriteBytes(path, Document(4, 3, LayerSection(HandLayers())));
    ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(ListCount(master->Layers), 4);
    ImageRecord* c = LayerAt(master, 0);
    ImageRecord* b = LayerAt(master, 1);
    ImageRecord* mask = LayerAt(master, 2);
    ImageRecord* a = LayerAt(master, 3);
    EXPECT_EQ(a->Flags, 0u);
    EXPECT_EQ(a->Opacity, 50);
    EXPECT_EQ(a->TransferMode, LAYER_MODE_COLOR);
    EXPECT_EQ(a->OffsetX * 1000 + a->OffsetY, 0 * 1000 + 1);
    EXPECT_EQ(ImageRgba(a), Bytes({10, 20, 30, 200, 10, 21, 31, 201, 11, 22, 32, 202, 12, 23, 33, 203}));
    EXPECT_EQ(RequestNames[1], "PSD_Blend");
    EXPECT_EQ(mask->Width * 1000 + mask->Height, 3 * 1000 + 2);
    EXPECT_EQ(mask->TransferMode, LAYER_MODE_INVERTED_GREY_MASK);
    EXPECT_EQ(mask->Flags, (uint32_t)LayerLocalStack);   // its owner is hidden
    EXPECT_EQ(mask->OffsetX, 1);
    EXPECT_EQ(mask->OffsetY, -1);
    EXPECT_EQ(mask->Opacity, 100);
    Bytes greys = ImageRgba(mask);
    EXPECT_EQ(Bytes(greys.begin() + 4, greys.begin() + 8), Bytes({50, 50, 50, 255}));
    EXPECT_EQ(b->TransferMode, LAYER_MODE_MONOCHROME);
    EXPECT_EQ(b->Flags, (uint32_t)LayerVisible);
    EXPECT_EQ(std::string(b->Name), std::string(200, 'b'));
    EXPECT_EQ(ImageRgba(b), Bytes({1, 5, 9, 255, 2, 6, 10, 255, 3, 7, 11, 255, 4, 8, 12, 255}));
    EXPECT_EQ(c->Flags, 0u);   // adjustment layers are not shown
    EXPECT_EQ(c->Width * 1000 + c->Height, 2 * 1000 + 2);
    EXPECT_EQ(a->LayerNumber * 100 + mask->LayerNumber * 10 + b->LayerNumber, 12);
    EXPECT_EQ(c->LayerNumber, 3);
    EXPECT_EQ(master->LayersChanged, 1u);
    ImageDestroy(master);

    // The same document read for a thumbnail: only the composite.
    ImageRecord* flat = ReadPsd(path.c_str(), 1, nullptr);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->IsMaster, 0);
    EXPECT_EQ(ImageRgba(flat)[0] * 100 + ImageRgba(flat)[1] * 10 + ImageRgba(flat)[2], 123);
    ImageDestroy(flat);
}

// A layer's zlib channels, as they stand and predicted row by row, give the plane they hold;
// the documents also seed the fuzz target's corpus.
TEST_F(PsdTest, ZlibChannelsAsTheyStandOrPredicted)
{
    PsdLayerImageMaker = RecordingMaker;
    const std::string corpus = BuildDir() + "/fuzz-corpus/fuzz_psd";
    const bool seeding = RunTool("mkdir -p '" + corpus + "'") == 0;
    const Bytes red = {10, 200, 30, 250, 5, 6}, green = {1, 2, 3, 4, 5, 6}, blue = {0, 255, 0, 255, 0, 255};
    for (uint8_t coding : {2, 3}) {
        LayerDraft z = {1, 1, 3, 4, {0, 1, 2}, {Zipped(red, 3, coding), Zipped(green, 3, coding), Zipped(blue, 3, coding)},
                        "norm", 255, 0, {}, "Z", {}};
        std::string path = Temp(".psd");
        const Bytes document = Document(4, 3, LayerSection({z}));
        WriteBytes(path, document);
        if (seeding) WriteBytes(corpus + "/zlib" + std::to_string(coding) + ".psd", document);
        ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
        ASSERT_NE(master, nullptr) << (int)coding;
        ASSERT_EQ(master->IsMaster, 1) << (int)coding;
        ImageRecord* layer = LayerAt(master, 0);
        ASSERT_EQ(layer->Width * 1000 + layer->Height, 3 * 1000 + 2);
        Bytes want;
        for (size_t i = 0; i < red.size(); i++) want.insert(want.end(), {red[i], green[i], blue[i], 255});
        EXPECT_EQ(ImageRgba(layer), want) << (int)coding;
        ImageDestroy(master);
    }
}

// zlib data of a plane of zeros of 65536 x 65537, over 2^32 bytes, in 4 MB: whole 1 MB blocks
// repeated (a full flush leaves each on its own), the last rows, then empty stored blocks to
// pass the room zlib needs at least for such a plane.
static Bytes ZeroPlaneOverFourGigabytes(void)
{
    const uint64_t plane = 65536ull * 65537ull, chunk = 1u << 20;
    Bytes zeros(chunk), out(2 * chunk), b = {0, 2};
    z_stream z = {};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    auto step = [&](uLong count, int flush) {
        z.next_in = zeros.data(), z.avail_in = (uInt)count;
        z.next_out = out.data(), z.avail_out = (uInt)out.size();
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
        return Bytes(out.begin(), out.begin() + (out.size() - z.avail_out));
    };
    Append(b, step(chunk, Z_FULL_FLUSH));
    Bytes block = step(chunk, Z_FULL_FLUSH);
    for (uint64_t done = chunk; done + chunk <= plane; done += chunk) Append(b, block);
    Bytes last = step((uLong)(plane % chunk), Z_FULL_FLUSH);
    Append(b, last);
    while (b.size() < plane / 1000) Append(b, {0, 0, 0, 0xFF, 0xFF});
    Append(b, {3, 0});   // an empty final block
    deflateEnd(&z);
    // The check of n zeros: its low half is 1, its high half n mod 65521.
    Be32(b, (uint32_t)(plane % 65521) << 16 | 1);
    return b;
}

// A user mask whose plane no picture could hold is dropped with nothing inflated for it, and its
// size is never counted in 32 bits, where 65536 x 65537 is a plane of 65536 bytes.
TEST_F(PsdTest, AMaskPlaneNoPictureCouldHoldIsDropped)
{
    PsdLayerImageMaker = RecordingMaker;
    LayerDraft layer = {0, 0, 1, 1, {0, 1, 2, -2}, {Raw({7}), Raw({8}), Raw({9}), ZeroPlaneOverFourGigabytes()},
                        "norm", 255, 0, MaskBlock(0, 0, 65537, 65536, 0), "M", {}};
    std::string path = Temp(".psd");
    WriteBytes(path, Document(1, 1, LayerSection({layer})));
    ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->IsMaster, 1);
    ASSERT_EQ(ListCount(master->Layers), 1);
    EXPECT_EQ(ImageRgba(LayerAt(master, 0)), Bytes({7, 8, 9, 255}));
    ImageDestroy(master);
}

// The load tool composes a layer of part opacity and one with a user mask too through the blend
// tables the program builds at start-up: a blue layer over a red one writes what ImageMagick
// flattens of the two (153 of 255 is 60 percent exactly; ImageMagick applies a mask only to a
// layer of part opacity).
TEST_F(PsdMagickTest, TheLoadToolComposesPartOpacityAndMasks)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick flattens the document";
    const Bytes red = Raw(Bytes(12, 200)), low = Raw(Bytes(12, 10)), none = Raw(Bytes(12, 0)), blue = Raw(Bytes(12, 250));
    const Bytes ramp = Raw({0, 64, 128, 255, 0, 64, 128, 255, 0, 64, 128, 255});
    struct Case {
        const char* Name;
        uint8_t Opacity;
        bool Masked;
    };
    for (const Case& c : {Case{"opacity 60", 153, false}, Case{"opacity 60 and a mask", 153, true}}) {
        LayerDraft bottom = {0, 0, 3, 4, {0, 1, 2}, {red, low, low}, "norm", 255, 0, {}, "R", {}};
        LayerDraft top = {0, 0, 3, 4, {0, 1, 2}, {none, none, blue}, "norm", c.Opacity, 0, {}, "B", {}};
        if (c.Masked) {
            top.Ids.push_back(-2);
            top.Data.push_back(ramp);
            top.Mask = MaskBlock(0, 0, 3, 4, 0);
        }
        std::string psd = Temp(".psd"), flat = Temp(".rgba"), pam = Temp(".pam");
        WriteBytes(psd, Document(4, 3, LayerSection({bottom, top})));
        ASSERT_EQ(RunTool("/usr/bin/convert '" + psd + "[1]' '" + psd + "[2]' -background none -flatten -depth 8 'rgba:" +
                          flat + "'"),
                  0)
            << c.Name;
        ASSERT_EQ(RunTool(BuildDir() + "/bin/qvload2pam '" + psd + "' '" + pam + "' > /dev/null"), 0) << c.Name;
        Bytes theirs = ReadBytes(flat), written = ReadBytes(pam);
        ASSERT_EQ(theirs.size(), 4u * 3 * 4) << c.Name;
        ASSERT_GE(written.size(), theirs.size()) << c.Name;
        Bytes ours(written.end() - (long)theirs.size(), written.end());
        int worst = 0;
        for (size_t i = 0; i < ours.size(); i++) worst = std::max(worst, std::abs((int)ours[i] - (int)theirs[i]));
        EXPECT_LE(worst, 1) << c.Name;
        EXPECT_GT(ours[3 * 4 + 2], 140) << c.Name;   // the blue shows where the layer covers
    }
}

// Three text layers whose blocks begin with layer effects or the type, not the Unicode name,
// are layers like any other: shown, with their pixels; the load tool writes the picture each
// pixel of which is the topmost layer's colour there, as ImageMagick flattens it too.
TEST_F(PsdTest, TextLayersAreShownWithTheirPixels)
{
    PsdLayerImageMaker = RecordingMaker;
    std::string psd = Temp(".psd"), pam = Temp(".pam");
    WriteBytes(psd, psdtree::TextDocument());
    const std::string corpus = BuildDir() + "/fuzz-corpus/fuzz_psd";
    if (RunTool("mkdir -p '" + corpus + "'") == 0) WriteBytes(corpus + "/text.psd", psdtree::TextDocument());
    ImageRecord* master = ReadPsd(psd.c_str(), 0, nullptr);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(ListCount(master->Layers), 4);
    for (int k = 0; k < 4; k++) {
        ImageRecord* layer = LayerAt(master, 3 - k);   // the list runs from the last record
        EXPECT_EQ(layer->Flags, (uint32_t)LayerVisible) << k;
        Bytes rgba = ImageRgba(layer);
        ASSERT_GE(rgba.size(), 4u) << k;
        EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4),
                  Bytes({psdtree::TextColours[k][0], psdtree::TextColours[k][1], psdtree::TextColours[k][2], 255}))
            << k;
    }
    ImageDestroy(master);
    ASSERT_EQ(RunTool(BuildDir() + "/bin/qvload2pam '" + psd + "' '" + pam + "' > /dev/null"), 0);
    Bytes written = ReadBytes(pam), want = psdtree::TextComposite();
    ASSERT_GE(written.size(), want.size());
    EXPECT_EQ(Bytes(written.end() - (long)want.size(), written.end()), want);
    if (!HaveTool("/usr/bin/convert")) return;
    std::string flat = Temp(".rgba");
    ASSERT_EQ(RunTool("/usr/bin/convert '" + psd + "[1]' '" + psd + "[2]' '" + psd + "[3]' '" + psd +
                      "[4]' -background none -flatten -depth 8 'rgba:" + flat + "'"),
              0);
    EXPECT_EQ(ReadBytes(flat), want) << "ImageMagick's flattening";
}

// An adjustment or fill layer is known by the key of one of its blocks, wherever it stands
// among them; the blocks of a name, layer effects or type make none, and the walk over the
// blocks ends at what is not one.
TEST_F(PsdTest, AdjustmentLayersAreKnownByTheirOwnKeys)
{
    PsdLayerImageMaker = RecordingMaker;
    using psdtree::Block;
    const Bytes name = psdtree::UnicodeName("A"), effects = Block("lfx2", Bytes(8, 0));
    auto joined = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) Append(b, p);
        return b;
    };
    struct Case {
        const char* What;
        Bytes Blocks;
        bool Adjustment;
    } cases[] = {
        {"no blocks", {}, false},
        {"a name", name, false},
        {"effects, then a name", joined({effects, name}), false},
        {"the type, then a name", joined({Block("TySh", Bytes(9, 1)), name}), false},
        {"a name, then levels", joined({name, Block("levl", Bytes(4, 1))}), true},
        {"effects, then a solid fill", joined({effects, Block("SoCo", Bytes(4, 1))}), true},
        {"hue and saturation alone", Block("hue2", Bytes(4, 1)), true},
        {"an odd block, then curves", joined({Block("lyid", Bytes(3, 1)), Block("curv", Bytes(4, 1))}), true},
        {"a block of 8B64", joined({name, Bytes({'8', 'B', '6', '4', 'p', 'o', 's', 't', 0, 0, 0, 0})}), true},
        {"what is not a block, then levels", joined({Bytes(12, 'x'), Block("levl", Bytes(4, 1))}), false},
        {"a block longer than the record", joined({Block("lfx2", Bytes(4, 0)), Block("levl", {})}), false},
    };
    // The last case's first block claims 64 bytes more than it holds, so its levels lie inside it.
    Bytes& longer = cases[10].Blocks;
    longer[11] = 68;
    for (const Case& c : cases) {
        LayerDraft layer = {0, 0, 1, 2, {0, 1, 2}, {Raw({1, 2}), Raw({3, 4}), Raw({5, 6})}, "norm", 255, 0, {}, "L",
                            c.Blocks};
        std::string path = Temp(".psd");
        WriteBytes(path, Document(2, 1, LayerSection({layer})));
        ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
        ASSERT_NE(master, nullptr) << c.What;
        ASSERT_EQ(ListCount(master->Layers), 1) << c.What;
        EXPECT_EQ(LayerAt(master, 0)->Flags, c.Adjustment ? 0u : (uint32_t)LayerVisible) << c.What;
        if (!c.Adjustment) EXPECT_EQ(ImageRgba(LayerAt(master, 0)), Bytes({1, 3, 5, 255, 2, 4, 6, 255})) << c.What;
        ImageDestroy(master);
    }
}

// A document of a kind the reader does not read, as ImageMagick writes it or byte by byte:
// the loader says message 18 with the kind, then the file, as the TIFF module names its kinds;
// while thumbnails are made nothing is said.
TEST_F(PsdTest, KindsNotReadAreNamed)
{
    auto header = [](uint16_t channels, uint16_t depth, uint16_t mode, uint16_t compression) {
        Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
        Be16(b, channels), Be32(b, 2), Be32(b, 2), Be16(b, depth), Be16(b, mode);
        Be32(b, 0), Be32(b, 0), Be32(b, 0), Be16(b, compression);
        b.insert(b.end(), (size_t)channels * 4 * depth / 8, 7);
        return b;
    };
    struct Case {
        const char* What;
        const char* Magick;   // ImageMagick's options for a document, or null
        Bytes Made;
        const char* Kind;
    } cases[] = {
        {"16-bit grey", "-colorspace Gray -depth 16", {}, "16-bit grey PSD"},
        {"16-bit RGB", "-depth 16", {}, "16-bit RGB PSD"},
        {"bitmap", "-monochrome -depth 1", {}, "1-bit bitmap PSD"},
        {"32-bit RGB", nullptr, header(3, 32, 3, 0), "32-bit RGB PSD"},
        {"8-bit Lab", nullptr, header(3, 8, 9, 0), "8-bit Lab PSD"},
        {"8-bit multichannel", nullptr, header(2, 8, 7, 0), "8-bit multichannel PSD"},
        {"mode 12", nullptr, header(1, 8, 12, 0), "8-bit mode 12 PSD"},
        {"RGB of 2 channels", nullptr, header(2, 8, 3, 0), "8-bit RGB PSD of 2 channels"},
        {"a zlib composite", nullptr, header(3, 8, 3, 2), "8-bit RGB PSD, zlib-compressed"},
        {"a composite coded 9", nullptr, header(3, 8, 3, 9), "8-bit RGB PSD, compression 9"},
    };
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 9, 5);
    for (const Case& c : cases) {
        std::string path = Temp(".psd");
        if (c.Magick) {
            if (!HaveTool("/usr/bin/convert")) continue;
            ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " " + c.Magick + " " + path), 0) << c.What;
        } else {
            WriteBytes(path, c.Made);
        }
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(LoadPath(path), nullptr) << c.What;
        EXPECT_EQ(MessagesShown(), std::vector<int>{18}) << c.What;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{std::string(c.Kind) + ": " + path}) << c.What;
        Thumbing = 1;
        Recorded = HostRecord();
        EXPECT_EQ(LoadPath(path), nullptr) << c.What;
        EXPECT_TRUE(MessagesShown().empty()) << c.What;
        Thumbing = 0;
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}

// An indexed document's transparent index (its image resource 1047, after a resource of
// another id with a name of odd length): its pixels are clear and the picture has alpha; the
// other indices are their palette's colours, opaque. Without the resource nothing is clear.
TEST_F(PsdTest, AnIndexedDocumentsTransparentIndexIsKept)
{
    auto document = [](bool transparent) {
        Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
        Be16(b, 1), Be32(b, 1), Be32(b, 4), Be16(b, 8), Be16(b, 2);
        Be32(b, 768);
        for (int plane = 0; plane < 3; plane++)
            for (int i = 0; i < 256; i++) b.push_back((uint8_t)(i * (plane + 1)));
        Bytes resources = {'8', 'B', 'I', 'M', 0x03, 0xED, 3, 'a', 'b', 'c', 0, 0, 0, 2, 9, 9};
        if (transparent) Append(resources, {'8', 'B', 'I', 'M', 0x04, 0x17, 0, 0, 0, 0, 0, 2, 0, 3});
        Be32(b, (uint32_t)resources.size());
        Append(b, resources);
        Be32(b, 0), Be16(b, 0);
        Append(b, {1, 3, 5, 3});
        return b;
    };
    const std::string corpus = BuildDir() + "/fuzz-corpus/fuzz_psd";
    if (RunTool("mkdir -p '" + corpus + "'") == 0) WriteBytes(corpus + "/transparentindex.psd", document(true));
    for (bool transparent : {true, false}) {
        std::string path = Temp(".psd");
        WriteBytes(path, document(transparent));
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << transparent;
        uint8_t clear = transparent ? 0 : 255;
        EXPECT_EQ(ImageRgba(image), Bytes({1, 2, 3, 255, 3, 6, 9, clear, 5, 10, 15, 255, 3, 6, 9, clear})) << transparent;
        EXPECT_EQ(image->HasAlpha, transparent ? 1 : 0);
        EXPECT_EQ(image->BitsPerPixel, transparent ? 32 : 24);
        ImageDestroy(image);
    }
}

// A record the reader cannot follow gives the composite; a section that leaves the file, or a
// composite shorter than its planes, gives nothing.
TEST_F(PsdTest, DamagedSectionsFallBackOrFail)
{
    PsdLayerImageMaker = RecordingMaker;
    std::vector<LayerDraft> six = HandLayers();
    six[1].Ids = {0, 1, 2, 0, 1, 2};
    six[1].Data = {Raw({1, 2, 3, 4}), Raw({5, 6, 7, 8}), Raw({9, 10, 11, 12}), Raw({1, 2, 3, 4}), Raw({1, 2, 3, 4}),
                   Raw({1, 2, 3, 4})};
    std::vector<LayerDraft> shortChannel = HandLayers();
    shortChannel[1].Data[0] = Raw({1, 2, 3});
    // zlib data of layer B's 4 x 1 red plane: cut short, one byte too many, or not zlib.
    std::vector<LayerDraft> cutZlib = HandLayers(), longZlib = HandLayers(), notZlib = HandLayers();
    cutZlib[1].Data[0] = Zipped({1, 2, 3, 4}, 4, 2);
    cutZlib[1].Data[0].pop_back();
    longZlib[1].Data[0] = Zipped({1, 2, 3, 4, 5}, 4, 2);
    notZlib[1].Data[0] = Bytes({0, 3, 1, 2, 3, 4});
    Bytes good = LayerSection(HandLayers());
    Bytes badSignature = good, longExtra = good, longChannels = good;
    badSignature[4 + 2 + 18 + 5 * 6] = 'X';            // first record's "8BIM"
    longExtra[4 + 2 + 18 + 5 * 6 + 12 + 1] = 0x7F;     // first record's extra length
    longChannels[4 + 2 + 18 + 2 + 1] = 0x7F;           // first channel's data length
    struct Fallback {
        const char* Name;
        Bytes Section;
    } fallbacks[] = {
        {"six channels", LayerSection(six)},
        {"channel data short of its rectangle", LayerSection(shortChannel)},
        {"zlib data cut short", LayerSection(cutZlib)},
        {"zlib data making more than the plane", LayerSection(longZlib)},
        {"predicted channel that is not zlib", LayerSection(notZlib)},
        {"signature not 8BIM", badSignature},
        {"extra data past the section", longExtra},
        {"channel data past the section", longChannels},
    };
    for (const Fallback& f : fallbacks) {
        std::string path = Temp(".psd");
        WriteBytes(path, Document(4, 3, f.Section));
        ImageRecord* image = ReadPsd(path.c_str(), 0, nullptr);
        ASSERT_NE(image, nullptr) << f.Name;
        EXPECT_EQ(image->IsMaster, 0) << f.Name;
        EXPECT_EQ(ImageRgba(image)[2], 3) << f.Name;
        ImageDestroy(image);
    }
    EXPECT_TRUE(Requests.empty());

    Bytes document = Document(4, 3, good);
    Bytes sectionPastEnd = document, shortComposite(document.begin(), document.end() - 1);
    sectionPastEnd[26 + 8 + 1] = 0x7F;   // the layer section's length
    Bytes runs = document;               // run-length composite whose counts pass the data
    runs.resize(document.size() - 36);
    runs[runs.size() - 1] = 1;
    for (int i = 0; i < 9; i++) Be16(runs, 200);
    Bytes zipped = document;
    zipped[document.size() - 36 - 1] = 2;   // a composite coding we do not read
    Bytes fiveChannels = document;
    fiveChannels[13] = 5;                   // RGB has three channels, or four with alpha
    Bytes huge = document;                  // 2^31 - 1 square: its samples pass 64 bits
    for (int at : {14, 18}) huge[at] = 0x7F, huge[at + 1] = huge[at + 2] = huge[at + 3] = 0xFF;
    struct Refusal {
        const char* Name;
        Bytes File;
        int Probe;
    } refusals[] = {
        {"layer section past the end", sectionPastEnd, 0},
        {"composite one byte short", shortComposite, 1},
        {"byte counts past the data", runs, 1},
        {"composite in another coding", zipped, 1},
        {"RGB with five channels", fiveChannels, 1},
    };
    std::string hugePath = Temp(".psd");
    WriteBytes(hugePath, huge);
    EXPECT_EQ(ReadPsd(hugePath.c_str(), 1, nullptr), nullptr) << "sizes past 64 bits";
    for (const Refusal& r : refusals) {
        std::string path = Temp(".psd");
        WriteBytes(path, r.File);
        EXPECT_EQ(IsPsdFile(path.c_str()), r.Probe) << r.Name;
        EXPECT_EQ(ReadPsd(path.c_str(), 1, nullptr), nullptr) << r.Name;
    }
    // Five channels in RGB are refused with the layers readable too.
    std::string five = Temp(".psd");
    WriteBytes(five, fiveChannels);
    EXPECT_EQ(ReadPsd(five.c_str(), 0, nullptr), nullptr);
    EXPECT_EQ(ImageRegistryCount, 0);
    // Its layers do not need the composite.
    std::string path = Temp(".psd");
    WriteBytes(path, zipped);
    ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(ListCount(master->Layers), 4);
    ImageDestroy(master);
}

TEST_F(PsdTest, ColourConversionAndBlendKeys)
{
    struct Cmyk {
        uint8_t C, M, Y, K;
        uint8_t R, G, B;
    } inks[] = {
        {255, 255, 255, 255, 255, 255, 255},   // no ink: white
        {255, 128, 0, 0, 0, 0, 0},             // full black: black whatever the rest
        {255, 128, 0, 255, 255, 127, 0},       // single-precision steps, truncated
        {200, 255, 100, 230, 174, 229, 74},
    };
    for (const Cmyk& c : inks) {
        uint8_t rgb[3];
        PsdCmykToRgb(c.C, c.M, c.Y, c.K, rgb);
        EXPECT_EQ(Bytes(rgb, rgb + 3), Bytes({c.R, c.G, c.B})) << (int)c.C << " " << (int)c.K;
    }
    struct Key {
        const char* Text;
        int32_t Mode;
    } keys[] = {{"norm", LAYER_MODE_NORMAL}, {"hue ", LAYER_MODE_COLOR}, {"lum ", LAYER_MODE_MONOCHROME},
                {"diss", LAYER_MODE_DISSOLVE}, {"pass", -1}};
    for (const Key& k : keys) {
        uint32_t key = (uint32_t)(uint8_t)k.Text[0] << 24 | (uint32_t)(uint8_t)k.Text[1] << 16 |
                       (uint32_t)(uint8_t)k.Text[2] << 8 | (uint8_t)k.Text[3];
        EXPECT_EQ(PsdBlendMode(key), k.Mode) << k.Text;
    }
}

// The reader borrows the New Image settings through the New Image command, which enters each
// layer image in the image list; the user's settings are as they were afterwards.
TEST_F(PsdTest, LayeredReadingLeavesTheNewImageSettingsAlone)
{
    NewImageWidth = 321, NewImageHeight = 201, NewImageXRes = 99, NewImageYRes = 98, TransNewImage = 0;
    snprintf(NewImageName, sizeof NewImageName, "mine");
    std::string path = Temp(".psd");
    WriteBytes(path, Document(4, 3, LayerSection(HandLayers())));
    ImageRecord* master = ReadPsd(path.c_str(), 0, nullptr);
    EXPECT_EQ(NewImageWidth * 1000 + NewImageHeight, 321 * 1000 + 201);
    EXPECT_EQ(NewImageXRes * 1000 + NewImageYRes, 99 * 1000 + 98);
    EXPECT_EQ(TransNewImage, 0);
    EXPECT_STREQ(NewImageName, "mine");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(ListCount(master->Layers), 4);
    EXPECT_EQ(ImageCount, 4);
    EXPECT_EQ(LayerAt(master, 3)->XResNum, 72);
    ImageDestroy(master);
}
