// Layered ELF files: round trips of layered images with odd sizes, alpha, offsets, modes and
// opacities in all four storage modes through both readers; the header and row bytes the
// format fixes; deflate planes against Python's zlib; damaged files at every length; the
// save commands and their failures; the New Image settings the interactive reader borrows.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/blend.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/viewtable.h"
#include "imagefiles/elf.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/trim.h"
#include "layers/composite.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "services/recent.h"
#include "services/settings.h"
#include "tests/imagefiles/animtest.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/savesettingstext.h"

namespace {

struct LayerPlan {
    int32_t Width, Height, OffsetX, OffsetY, Mode;
    uint32_t Flags;
    int32_t Opacity, Factor;
    int16_t Number;
    const char* Name;
};

// Odd sizes, a one-row and a one-column layer, runs longer than one group, negative offsets.
const LayerPlan OddLayers[] = {
    {17, 13, 0, 0, LAYER_MODE_NORMAL, LayerVisible, 100, 100, 1, "base"},
    {13, 1, 5, -3, LAYER_MODE_MULTIPLY, LayerVisible | LayerLockstep, 37, 250, 2, "one row"},
    {1, 5, 2, 2, LAYER_MODE_ADD, LayerVisible, 0, 0, 3, "one column"},
    {130, 3, -40, 7, LAYER_MODE_SCREEN, LayerVisible | LayerLocalStack, 100, 30000, -2, "wide runs"},
};
// Planes of fewer than 12 bytes cannot shrink below twice their size: no deflate for them.
const LayerPlan WideLayers[] = {
    {17, 13, 0, 0, LAYER_MODE_NORMAL, LayerVisible, 100, 100, 1, "base"},
    {130, 3, -40, 7, LAYER_MODE_SCREEN, LayerVisible | LayerLocalStack, 55, 30000, 2, "wide runs"},
};

// A layer whose data passes the stream's buffer, so that a full disk meets its own write.
const LayerPlan BigLayer[] = {{200, 100, 0, 0, LAYER_MODE_NORMAL, LayerVisible, 100, 100, 1, "big"}};

// Runs (a third of each row, whole green rows) and noise, with varied alpha.
void LayerPixel(int32_t x, int32_t y, int32_t w, int32_t k, uint8_t* p)
{
    p[0] = (uint8_t)(x < w / 3 ? 200 : (x * 37 + y * 11 + k * 5) & 255);
    p[1] = (uint8_t)((y * 29 + k) & 255);
    p[2] = (uint8_t)(((x ^ y) * 3 + k) & 255);
    p[3] = (uint8_t)((x + 2 * y) % 5 == 0 ? 0 : 255 - ((x * y) & 127));
}

ImageRecord* MakeLayer(const LayerPlan& s, int32_t k, ImageRecord* master)
{
    ImageRecord* layer = ImageCreate(s.Width, s.Height, "test");
    if (!layer || ImageLock(layer)) return layer;
    for (int32_t y = 0; y < s.Height; y++)
        for (int32_t x = 0; x < s.Width; x++) LayerPixel(x, y, s.Width, k, ImagePixel(layer, x, y));
    ImageUnlock(layer);
    snprintf(layer->Name, sizeof layer->Name, "%s", s.Name);
    layer->OffsetX = s.OffsetX, layer->OffsetY = s.OffsetY;
    layer->TransferMode = s.Mode;
    layer->Flags = s.Flags;
    layer->Opacity = s.Opacity, layer->Factor = s.Factor;
    layer->LayerNumber = s.Number;
    layer->IsLayer = 1;
    layer->HasAlpha = 1;
    layer->Master = master;
    return layer;
}

ImageRecord* MakeLayered(const LayerPlan* plans, size_t count, const char* annotation = "two\nlines")
{
    ImageRecord* master = ImageCreate(23, 19, "test");
    snprintf(master->Name, sizeof master->Name, "scene");
    snprintf(master->Author, sizeof master->Author, "A. Painter");
    snprintf(master->Copyright, sizeof master->Copyright, "(c) nobody");
    if (annotation && ImageAllocAnnotation(master, 324) == 0) snprintf(master->Annotation, 324, "%s", annotation);
    master->XResNum = 300, master->XResDen = 1, master->YResNum = 150, master->YResDen = 2;
    master->LayerNumber = (int16_t)count;
    master->IsMaster = 1;
    master->HasAlpha = 1;
    ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
    for (size_t k = 0; k < count; k++) ListAppend(master->Layers)->Data = (uintptr_t)MakeLayer(plans[k], (int32_t)k, master);
    return master;
}

ImageRecord* LayerAt(ImageRecord* master, int32_t index)
{
    ListNode* node = ListNodeAt(master->Layers, index);
    return node ? (ImageRecord*)node->Data : nullptr;
}

uint32_t Be32(const Bytes& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

void PutBe32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(v >> shift));
}

void PutText(Bytes& b, const char* text, size_t field)
{
    size_t n = strlen(text);
    b.insert(b.end(), text, text + n);
    b.insert(b.end(), field - n, 0);
}

// A file header made by hand: master w x h, "hand", version 2.
Bytes HandHeader(uint32_t w, uint32_t h, uint32_t version = 2)
{
    Bytes b;
    PutBe32(b, ELF_FILE_MAGIC);
    PutBe32(b, version);
    const char* texts[5] = {"hand", "note", "me", "mine", "comment"};
    for (const char* t : texts) PutText(b, t, 256);
    for (uint32_t v : {w, h, 72u, 1u, 72u, 1u, 1u}) PutBe32(b, v);
    return b;
}

// A layer header made by hand.
void HandLayer(Bytes& b, uint32_t w, uint32_t h, uint32_t mode, uint32_t more, uint32_t flags = 1,
               uint32_t opacityFactor = 100 | 100u << 16, uint32_t transfer = 0)
{
    PutBe32(b, ELF_LAYER_MAGIC);
    PutText(b, "hand layer", 256);
    for (uint32_t v : {w, h, 0u, 0u, 1u, mode, more, transfer, flags, opacityFactor}) PutBe32(b, v);
    for (uint8_t v : {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) b.push_back(v);
}

// The layer's settings as a text, for one comparison with a readable difference.
std::string LayerFacts(const ImageRecord* l)
{
    char text[400];
    snprintf(text, sizeof text, "%s %dx%d at %d,%d mode %d flags %u opacity %d factor %d number %d", l->Name, l->Width,
             l->Height, l->OffsetX, l->OffsetY, l->TransferMode, l->Flags, l->Opacity, l->Factor, l->LayerNumber);
    return text;
}

class ElfTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        // A destroyed master takes its layers along, as in the program.
        CoreHooks.ImageDestroyed = LayerImageDestroyed;
        ViewTablesReset();
        ASSERT_EQ(ViewTablesAlloc(), 0);
        NewImageReset();
        TrimReset();
        RecentReset();
        BlendTablesReset();
        ASSERT_EQ(BlendTablesBuild(), 0);
    }
    void TearDown() override
    {
        MemFailAfter = -1;
        BlendTablesFree();
        ViewTablesReset();
        NewImageReset();
        FormatTest::TearDown();
    }

    // Writes the master in the storage mode: modes 0, 1 and 3 as WriteElfFile chooses them,
    // mode 2 (never chosen by the program) through the layered body writer.
    int Write(ImageRecord* master, const std::string& path, int32_t mode)
    {
        if (mode == ELF_STORE_DEFLATE) {
            FILE* f = fopen(path.c_str(), "wb");
            if (!f) return 1;
            FileIsBigEndian = 1;
            int rc = ElfWriteLayered(f, master, mode);
            fclose(f);
            return rc;
        }
        PreferenceTable[PREF_HIGH_COMPRESSION_ELF].Value = mode == ELF_STORE_TRIM;
        return WriteElfFile(path.c_str(), master, mode != ELF_STORE_RAW);
    }

    // Everything a layered image keeps, compared with what was written.
    void ExpectSameLayered(ImageRecord* written, ImageRecord* read, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->IsMaster, 1);
        EXPECT_EQ(read->Width * 1000 + read->Height, written->Width * 1000 + written->Height);
        EXPECT_STREQ(read->MasterName, written->Name);
        EXPECT_STREQ(read->Annotation, written->Annotation ? written->Annotation : "Unknown");
        EXPECT_STREQ(read->Author, written->Author);
        EXPECT_STREQ(read->Copyright, written->Copyright);
        EXPECT_EQ(std::vector<int32_t>({read->XResNum, read->XResDen, read->YResNum, read->YResDen}),
                  std::vector<int32_t>({300, 1, 150, 2}));
        EXPECT_EQ(read->LayerNumber, written->LayerNumber);
        EXPECT_STREQ(read->FormatName, "ELF");
        EXPECT_EQ(read->BitsPerPixel * 10 + read->HasAlpha, 321);
        ASSERT_EQ(ListCount(read->Layers), ListCount(written->Layers));
        for (int32_t k = 0; k < ListCount(written->Layers); k++) {
            ImageRecord* a = LayerAt(written, k);
            ImageRecord* b = LayerAt(read, k);
            EXPECT_EQ(LayerFacts(b), LayerFacts(a)) << "layer " << k;
            EXPECT_EQ(b->IsLayer * 100 + b->HasAlpha * 10 + b->ChangeCount, 110) << "layer " << k;
            EXPECT_EQ(b->Master, read);
            EXPECT_STREQ(b->MasterName, read->MasterName);
            EXPECT_EQ(b->XResNum * 10 + b->YResDen, 3002);
            EXPECT_EQ(ImageRgba(b), ImageRgba(a)) << "pixels of layer " << k;
        }
    }

    std::string WriteFixture(const LayerPlan* plans, size_t count, int32_t mode)
    {
        ImageRecord* master = MakeLayered(plans, count);
        std::string path = Temp(".elf");
        EXPECT_EQ(Write(master, path, mode), 0);
        ImageDestroy(master);
        return path;
    }
};

struct ModeCase {
    const char* Name;
    int32_t Mode;
    const LayerPlan* Plans;
    size_t Count;
};
const ModeCase ModeCases[] = {
    {"raw", ELF_STORE_RAW, OddLayers, 4},
    {"run-length", ELF_STORE_RUNLENGTH, OddLayers, 4},
    {"deflate", ELF_STORE_DEFLATE, WideLayers, 2},
    {"trim", ELF_STORE_TRIM, OddLayers, 4},
};

}  // namespace

// Every storage mode through both readers gives back every layer, pixel and setting; the quiet
// reader's master is the composite of the layers.
TEST_F(ElfTest, RoundTripsInEveryStorageModeThroughBothReaders)
{
    for (const ModeCase& c : ModeCases) {
        ImageRecord* master = MakeLayered(c.Plans, c.Count);
        std::string path = Temp(".elf");
        ASSERT_EQ(Write(master, path, c.Mode), 0) << c.Name;
        Bytes file = ReadBytes(path);
        ASSERT_GT(file.size(), (size_t)ELF_HEADER_SIZE + ELF_LAYER_HEADER_SIZE);
        EXPECT_EQ(Be32(file, ELF_HEADER_SIZE + 280), (uint32_t)c.Mode) << c.Name;

        ImageRecord* quiet = ReadElfFileQuiet(path.c_str());
        ExpectSameLayered(master, quiet, c.Name);
        ASSERT_EQ(ImageLock(master), 0);
        CompositeLayers(master);
        ImageUnlock(master);
        if (quiet) EXPECT_EQ(ImageRgba(quiet), ImageRgba(master)) << c.Name << ": composite";
        EXPECT_EQ(ImageCount, 0) << "the quiet reader enters no image";

        ImageRecord* shown = ReadElfFile(path.c_str());
        ExpectSameLayered(master, shown, c.Name);
        EXPECT_EQ(ImageCount, (int32_t)c.Count) << "each layer is an image of its own";
        if (shown) EXPECT_EQ(ImageListIndexOf(LayerAt(shown, 0)), 0);
        EXPECT_TRUE(MessagesShown().empty());
        ImageDestroy(quiet);
        ImageDestroy(shown);
        ImageDestroy(master);
        EXPECT_EQ(ImageCount, 0) << "the layers go with their master";
    }
}

// The header fields at their offsets, big-endian; a layer's numbers sign-extended; the reserved
// words; the raw and run-length bytes of a 2 x 1 and a 1 x 1 layer.
TEST_F(ElfTest, HeaderAndRowBytesAreWhereTheFormatPutsThem)
{
    const LayerPlan plans[] = {{2, 1, -1, 4, LAYER_MODE_DARKEN, LayerVisible | LayerGlobalMask, 55, 300, -3, "pair"},
                               {1, 1, 0, 0, LAYER_MODE_NORMAL, LayerVisible, 100, 100, 7, "dot"}};
    ImageRecord* master = MakeLayered(plans, 2);
    master->LayerNumber = -2;
    const uint8_t pair[8] = {10, 20, 30, 40, 10, 21, 30, 41};
    ImageRecord* first = LayerAt(master, 0);
    ASSERT_EQ(ImageLock(first), 0);
    memcpy(first->Pixels, pair, 8);
    ImageUnlock(first);
    ImageRecord* dot = LayerAt(master, 1);
    ASSERT_EQ(ImageLock(dot), 0);
    memcpy(dot->Pixels, "\x05\x06\x07\x08", 4);
    ImageUnlock(dot);

    struct Case {
        int32_t Mode;
        Bytes FirstData, SecondData;
    } cases[] = {
        {ELF_STORE_RAW, {10, 10, 20, 21, 30, 30, 40, 41}, {5, 6, 7, 8}},
        {ELF_STORE_RUNLENGTH, {0xFF, 10, 0x01, 20, 21, 0xFF, 30, 0x01, 40, 41}, {0, 5, 0, 6, 0, 7, 0, 8}},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".elf");
        ASSERT_EQ(Write(master, path, c.Mode), 0);
        Bytes f = ReadBytes(path);
        size_t second = ELF_HEADER_SIZE + ELF_LAYER_HEADER_SIZE + c.FirstData.size();
        ASSERT_EQ(f.size(), second + ELF_LAYER_HEADER_SIZE + c.SecondData.size());
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), Bytes({0x1B, 0xAB, 0x00, 0xFE, 0, 0, 0, 2}));
        EXPECT_STREQ((const char*)&f[8], "scene");
        EXPECT_STREQ((const char*)&f[264], "two\nlines");
        EXPECT_STREQ((const char*)&f[520], "A. Painter");
        EXPECT_STREQ((const char*)&f[776], "(c) nobody");
        EXPECT_EQ(std::string((const char*)&f[1032]).rfind("File written by Lumivexor Q/v, by Kestrovane. WEB: ", 0), 0u);
        EXPECT_EQ(std::vector<uint32_t>({Be32(f, 1288), Be32(f, 1292), Be32(f, 1296), Be32(f, 1300), Be32(f, 1304),
                                         Be32(f, 1308), Be32(f, 1312)}),
                  std::vector<uint32_t>({23, 19, 300, 1, 150, 2, 0xFFFFFFFE}));
        const size_t l = ELF_HEADER_SIZE;
        EXPECT_EQ(Be32(f, l), 0x62951413u);
        EXPECT_STREQ((const char*)&f[l + 4], "pair");
        EXPECT_EQ(std::vector<uint32_t>({Be32(f, l + 260), Be32(f, l + 264), Be32(f, l + 268), Be32(f, l + 272),
                                         Be32(f, l + 276), Be32(f, l + 280), Be32(f, l + 284), Be32(f, l + 288),
                                         Be32(f, l + 292), Be32(f, l + 296)}),
                  std::vector<uint32_t>({2, 1, 0xFFFFFFFF, 4, 0xFFFFFFFD, (uint32_t)c.Mode, 1, LAYER_MODE_DARKEN, 5,
                                         300u << 16 | 55}));
        EXPECT_EQ(Bytes(f.begin() + l + 300, f.begin() + l + 308), Bytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(Bytes(f.begin() + l + 308, f.begin() + (long)second), c.FirstData);
        EXPECT_EQ(Be32(f, second + 284), 0u) << "the last layer says no more follow";
        EXPECT_EQ(Bytes(f.begin() + (long)second + ELF_LAYER_HEADER_SIZE, f.end()), c.SecondData);
    }
    ImageDestroy(master);
}

// The run-length groups of the writer: runs of 2..128, literals of 1..128, one byte as 00 v.
TEST_F(ElfTest, RunLengthGroupsOfTheWriter)
{
    auto repeat = [](size_t n, uint8_t v) { return Bytes(n, v); };
    auto ramp = [](size_t n) {
        Bytes b;
        for (size_t i = 0; i < n; i++) b.push_back((uint8_t)i);
        return b;
    };
    auto join = [](std::vector<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    struct Case {
        const char* Name;
        Bytes Plane, Groups;
    } cases[] = {
        {"width 1", {7}, {0x00, 7}},
        {"pair then one", {9, 9, 4}, {0xFF, 9, 0x00, 4}},
        {"three different", {1, 2, 3}, {0x02, 1, 2, 3}},
        {"one then a run of three", {1, 2, 2, 2}, {0x00, 1, 0xFE, 2}},
        {"128 equal", repeat(128, 5), {0x81, 5}},
        {"129 equal", repeat(129, 5), {0x81, 5, 0x00, 5}},
        {"300 equal", repeat(300, 6), {0x81, 6, 0x81, 6, 0xD5, 6}},
        {"128 different", ramp(128), join({{0x7F}, ramp(128)})},
        {"129 different", ramp(129), join({{0x7E}, ramp(127), {0x01, 127, 128}})},
        {"pairs are runs", {1, 1, 2, 2, 3}, {0xFF, 1, 0xFF, 2, 0x00, 3}},
    };
    for (const Case& c : cases) {
        Bytes out(4 * c.Plane.size() + 4);
        int32_t n = ElfRunEncode(out.data(), c.Plane.data(), (int32_t)c.Plane.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.Groups) << c.Name;
    }
}

// Groups the writer never makes still read: 0x80 repeats 129 times, 0x00 once, 0x7F takes 128
// literal bytes; a group that runs past the row is a damaged file.
TEST_F(ElfTest, RunLengthGroupsOfOtherWriters)
{
    Bytes plane = {0x80, 0x05, 0x00, 0x06, 0x7F};
    for (int i = 0; i < 128; i++) plane.push_back((uint8_t)i);
    Bytes file = HandHeader(258, 1);
    HandLayer(file, 258, 1, ELF_STORE_RUNLENGTH, 0);
    for (int c = 0; c < 4; c++) file.insert(file.end(), plane.begin(), plane.end());
    std::string path = Temp(".elf");
    WriteBytes(path, file);
    ImageRecord* master = ReadElfFileQuiet(path.c_str());
    ASSERT_NE(master, nullptr);
    Bytes got = ImageRgba(LayerAt(master, 0)), want;
    for (int x = 0; x < 258; x++) {
        uint8_t v = (uint8_t)(x < 129 ? 5 : x == 129 ? 6 : x - 130);
        want.insert(want.end(), {v, v, v, v});
    }
    EXPECT_EQ(got, want);
    ImageDestroy(master);

    Bytes past = HandHeader(4, 1);
    HandLayer(past, 4, 1, ELF_STORE_RUNLENGTH, 0);
    // The first plane is a run of 4; the second's run of 4 starts after 2 literal bytes.
    for (int c = 0; c < 4; c++) past.insert(past.end(), {0xFD, 1, 0x01, 2, 3});
    WriteBytes(path, past);
    EXPECT_EQ(ReadElfFile(path.c_str()), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({45}));
    EXPECT_EQ(ImageCount, 0);
}

// The limits of the headers: the last value inside is read, the first outside refused.
TEST_F(ElfTest, HeaderLimits)
{
    struct Case {
        const char* Name;
        uint32_t Version, Width, Flags, OpacityFactor, Mode;
        bool Readable;
    } cases[] = {
        {"valid", 2, 1, 1, 100 | 100u << 16, 0, true},
        {"version 0", 0, 1, 1, 100 | 100u << 16, 0, true},
        {"version 3", 3, 1, 1, 100, 0, false},
        {"opacity 100, factor 30000", 2, 1, 255, 100 | 30000u << 16, 0, true},
        {"opacity 101", 2, 1, 1, 101, 0, false},
        {"factor 30001", 2, 1, 1, 30001u << 16, 0, false},
        {"negative factor", 2, 1, 1, 0xFFFFu << 16, 0, false},
        {"flags 256", 2, 1, 256, 100, 0, false},
        {"storage mode 4", 2, 1, 1, 100, 4, false},
        {"layer width 0", 2, 0, 1, 100, 0, false},
        {"layer width past 31 bits", 2, 0x80000000u, 1, 100, 0, false},
    };
    for (const Case& c : cases) {
        Bytes file = HandHeader(3, 2, c.Version);
        HandLayer(file, c.Width, 1, c.Mode, 0, c.Flags, c.OpacityFactor);
        file.insert(file.end(), 4, 0x40);
        std::string path = Temp(".elf");
        WriteBytes(path, file);
        EXPECT_EQ(IsElfFile(path.c_str()), c.Version <= 2) << c.Name;
        ImageRecord* master = ReadElfFileQuiet(path.c_str());
        EXPECT_EQ(master != nullptr, c.Readable) << c.Name;
        ImageDestroy(master);
    }
    for (uint32_t bad : {0u, 0x80000000u}) {
        std::string path = Temp(".elf");
        WriteBytes(path, HandHeader(bad, 1));
        EXPECT_FALSE(IsElfFile(path.c_str())) << bad;
    }
}

// A warp layer reads back marked as holding a map; an annotation keeps 254 characters; a
// master without one stores "Unknown".
TEST_F(ElfTest, WarpFlagAnnotationCutAndUnknown)
{
    const LayerPlan warp[] = {{4, 3, 0, 0, LAYER_MODE_WARP, LayerVisible, 100, 100, 1, "warp"}};
    std::string long300(300, 'n');
    struct Case {
        const char* Annotation;
        std::string Stored;
    } cases[] = {{long300.c_str(), std::string(254, 'n')}, {nullptr, "Unknown"}};
    for (const Case& c : cases) {
        ImageRecord* master = MakeLayered(warp, 1, c.Annotation);
        std::string path = Temp(".elf");
        ASSERT_EQ(Write(master, path, ELF_STORE_RUNLENGTH), 0);
        ImageRecord* back = ReadElfFileQuiet(path.c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Annotation, c.Stored);
        EXPECT_EQ(LayerAt(back, 0)->Flags, (uint32_t)(LayerVisible | LayerHoldsMap));
        ImageDestroy(back);
        ImageDestroy(master);
    }
}

// A master without layers would make a file that cannot be read: it is refused and the old
// file stays; a lone header from elsewhere is not a layered image.
TEST_F(ElfTest, MasterWithoutLayersIsNotWritten)
{
    ImageRecord* master = MakeLayered(OddLayers, 0);
    std::string path = Temp(".elf");
    WriteBytes(path, {'o', 'l', 'd'});
    EXPECT_EQ(WriteElfFile(path.c_str(), master, 1), 1);
    EXPECT_EQ(ReadBytes(path), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(MessagesShown(), std::vector<int>({103}));
    ImageDestroy(master);

    WriteBytes(path, HandHeader(5, 5));
    EXPECT_TRUE(IsElfFile(path.c_str()));
    EXPECT_EQ(ReadElfFile(path.c_str()), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({103, 25}));

    ImageRecord* plain = ImageCreate(3, 3, "test");
    EXPECT_EQ(WriteElfFile(path.c_str(), plain, 1), 1) << "neither master nor layer";
    ImageDestroy(plain);
}

// Cut at every length, each mode's file gives the reader's failure with its message, and
// nothing of the partly read image is left behind.
TEST_F(ElfTest, TruncatedAtEveryLength)
{
    const LayerPlan small[] = {{12, 2, 1, 1, LAYER_MODE_NORMAL, LayerVisible, 90, 100, 1, "a"},
                               {13, 1, 0, 0, LAYER_MODE_ADD, LayerVisible, 50, 100, 2, "b"}};
    int32_t images = ImageRegistryCount;
    for (const ModeCase& c : ModeCases) {
        Bytes whole = ReadBytes(WriteFixture(small, 2, c.Mode));
        std::string cut = Temp(".elf");
        // The files of all modes begin with the same file header: its lengths are cut once.
        for (size_t n = &c == ModeCases ? 0 : ELF_HEADER_SIZE; n < whole.size(); n++) {
            WriteBytes(cut, Bytes(whole.begin(), whole.begin() + (long)n));
            Recorded = HostRecord();
            ImageRecord* quiet = ReadElfFileQuiet(cut.c_str());
            ImageRecord* shown = ReadElfFile(cut.c_str());
            ASSERT_EQ(quiet, nullptr) << c.Name << " cut at " << n;
            ASSERT_EQ(shown, nullptr) << c.Name << " cut at " << n;
            ASSERT_EQ(MessagesShown(), std::vector<int>({n < ELF_HEADER_SIZE ? 24 : 25})) << c.Name << " cut at " << n;
            ASSERT_EQ(ImageCount, 0) << c.Name << " cut at " << n;
            ASSERT_EQ(ImageRegistryCount, images) << c.Name << " cut at " << n;
        }
    }
}

// Any byte of a file damaged (but the free texts of the file header): an image or the
// reader's failure, never more.
TEST_F(ElfTest, DamagedAtEveryByte)
{
    const LayerPlan small[] = {{12, 2, 1, 1, LAYER_MODE_NORMAL, LayerVisible, 90, 100, 1, "a"},
                               {13, 1, 0, 0, LAYER_MODE_ADD, LayerVisible, 50, 100, 2, "b"}};
    int32_t images = ImageRegistryCount;
    // A damaged size asks for no more than a small image.
    LoaderMaxPixels = 1 << 16;
    for (const ModeCase& c : ModeCases) {
        Bytes whole = ReadBytes(WriteFixture(small, 2, c.Mode));
        std::string bad = Temp(".elf");
        for (size_t n = 0; n < whole.size(); n = n == 7 ? 1288 : n + 1) {
            Bytes damaged = whole;
            damaged[n] ^= 0xA5;
            WriteBytes(bad, damaged);
            ImageDestroy(ReadElfFileQuiet(bad.c_str()));
            ImageDestroy(ReadElfFile(bad.c_str()));
            ASSERT_EQ(ImageCount, 0) << c.Name << " damaged at " << n;
            ASSERT_EQ(ImageRegistryCount, images) << c.Name << " damaged at " << n;
        }
    }
}

// Damaged data in each mode: the reader's failure with the message of what went wrong.
TEST_F(ElfTest, DamagedLayerData)
{
    Bytes deflated(64, 0);
    uLongf deflatedSize = (uLongf)deflated.size();
    const Bytes three = {1, 2, 3};
    ASSERT_EQ(compress2(deflated.data(), &deflatedSize, three.data(), 3, 9), Z_OK);
    deflated.resize(deflatedSize);
    auto deflatePlane = [&](uint32_t length, const Bytes& data) {
        Bytes b;
        PutBe32(b, length);
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    struct Case {
        const char* Name;
        uint32_t Width, Mode;
        Bytes Plane;   // repeated for the four channels (Trim: the whole data)
        int Message;
    } cases[] = {
        {"deflate longer than twice the row", 3, ELF_STORE_DEFLATE, deflatePlane(7, Bytes(7, 0)), 45},
        {"deflate of a row too short", 4, ELF_STORE_DEFLATE, deflatePlane((uint32_t)deflated.size(), deflated), 45},
        {"deflate that is not zlib", 3, ELF_STORE_DEFLATE, deflatePlane(6, {1, 2, 3, 4, 5, 6}), 45},
        {"trim chunk longer than the file", 2, ELF_STORE_TRIM, deflatePlane(1000, Bytes(8, 0)), 25},
        {"trim chunk of length 0", 2, ELF_STORE_TRIM, deflatePlane(0, Bytes(16, 0)), 25},
        {"trim data with a bit width above 8", 2, ELF_STORE_TRIM, deflatePlane(16, Bytes(16, 0x99)), 45},
    };
    for (const Case& c : cases) {
        Bytes file = HandHeader(4, 4);
        HandLayer(file, c.Width, 1, c.Mode, 0);
        for (int k = 0; k < (c.Mode == ELF_STORE_TRIM ? 1 : 4); k++) file.insert(file.end(), c.Plane.begin(), c.Plane.end());
        std::string path = Temp(".elf");
        WriteBytes(path, file);
        Recorded = HostRecord();
        EXPECT_EQ(ReadElfFile(path.c_str()), nullptr) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>({c.Message})) << c.Name;
        EXPECT_EQ(ImageCount, 0) << c.Name;
    }
}

// Our deflate planes are zlib's own streams, and planes zlib made read back.
TEST_F(ElfTest, DeflatePlanesAgreeWithPythonZlib)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    const char* check =
        "import sys, zlib, struct\n"
        "d = open(sys.argv[1], 'rb').read(); out = bytearray(); pos = 1316\n"
        "assert struct.unpack('>II', d[:8]) == (0x1BAB00FE, 2)\n"
        "while True:\n"
        "    assert struct.unpack('>I', d[pos:pos + 4])[0] == 0x62951413\n"
        "    w, h = struct.unpack('>II', d[pos + 260:pos + 268])\n"
        "    mode, more = struct.unpack('>II', d[pos + 280:pos + 288]); assert mode == 2\n"
        "    pos += 308\n"
        "    for y in range(h):\n"
        "        planes = []\n"
        "        for c in range(4):\n"
        "            n = struct.unpack('>I', d[pos:pos + 4])[0]; pos += 4; assert n < 2 * w\n"
        "            p = zlib.decompress(d[pos:pos + n]); pos += n; assert len(p) == w\n"
        "            planes.append(p)\n"
        "        for x in range(w): out += bytes(p[x] for p in planes)\n"
        "    if not more: break\n"
        "assert pos == len(d)\n"
        "open(sys.argv[2], 'wb').write(out)\n";
    ImageRecord* master = MakeLayered(WideLayers, 2);
    std::string path = Temp(".elf"), pixels = Temp(".rgba"), script = Temp(".py");
    ASSERT_EQ(Write(master, path, ELF_STORE_DEFLATE), 0);
    WriteBytes(script, Bytes(check, check + strlen(check)));
    ASSERT_EQ(RunTool("/usr/bin/python3 " + script + " " + path + " " + pixels), 0);
    Bytes ours = ImageRgba(LayerAt(master, 0)), second = ImageRgba(LayerAt(master, 1));
    ours.insert(ours.end(), second.begin(), second.end());
    EXPECT_EQ(ReadBytes(pixels), ours);

    const char* make =
        "import sys, zlib, struct\n"
        "w, h = 40, 3; px = open(sys.argv[1], 'rb').read()\n"
        "def text(s): return s.encode() + bytes(256 - len(s))\n"
        "d = struct.pack('>II', 0x1BAB00FE, 1) + text('py') + text('') + text('') + text('') + text('')\n"
        "d += struct.pack('>7I', w, h, 72, 1, 72, 1, 1)\n"
        "d += struct.pack('>I', 0x62951413) + text('zlib') + struct.pack('>10I', w, h, 0, 0, 1, 2, 0, 0, 1, 100 | 100 << 16)\n"
        "d += bytes([0, 0, 0, 255, 255, 255, 255, 255])\n"
        "for y in range(h):\n"
        "    for c in range(4):\n"
        "        z = zlib.compress(bytes(px[(y * w + x) * 4 + c] for x in range(w)), 1)\n"
        "        d += struct.pack('>I', len(z)) + z\n"
        "open(sys.argv[2], 'wb').write(d)\n";
    Bytes rgba;
    for (int i = 0; i < 40 * 3; i++) rgba.insert(rgba.end(), {(uint8_t)(i % 7 * 30), (uint8_t)(i / 40 * 80), 9, (uint8_t)(i * 2)});
    std::string theirs = Temp(".elf");
    WriteBytes(pixels, rgba);
    WriteBytes(script, Bytes(make, make + strlen(make)));
    ASSERT_EQ(RunTool("/usr/bin/python3 " + script + " " + pixels + " " + theirs), 0);
    ImageRecord* back = ReadElfFileQuiet(theirs.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ImageRgba(LayerAt(back, 0)), rgba);
    ImageDestroy(back);
    ImageDestroy(master);
}

// A row that would not shrink below twice its width cannot be stored deflated.
TEST_F(ElfTest, NarrowRowsCannotBeDeflated)
{
    ImageRecord* master = MakeLayered(OddLayers, 4);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ElfWriteLayered(f, master, ELF_STORE_DEFLATE), 26);
    fclose(f);
    ImageDestroy(master);
}

// Through the dispatcher: the layered file type, and the quiet reader while thumbnails are made.
TEST_F(ElfTest, DispatcherPicksTheReaderByThumbing)
{
    std::string path = WriteFixture(OddLayers, 4, ELF_STORE_RUNLENGTH);
    for (int32_t thumbing : {0, 1}) {
        Thumbing = thumbing;
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->FileType, FILETYPE_ELF);
        EXPECT_STREQ(image->FormatName, "ELF");
        EXPECT_EQ(image->IsMaster, 1);
        EXPECT_EQ(ImageCount, thumbing ? 0 : 4) << "layers shown unless thumbing";
        ImageDestroy(image);
    }
    Thumbing = 0;
}

// The interactive reader makes its layers through the New Image command and leaves every New
// Image setting, the name included, as the user had it.
TEST_F(ElfTest, InteractiveReadingLeavesTheNewImageSettingsAlone)
{
    std::string path = WriteFixture(OddLayers, 4, ELF_STORE_TRIM);
    NewImageWidth = 321, NewImageHeight = 201, NewImageXRes = 99, NewImageYRes = 98, TransNewImage = 0;
    snprintf(NewImageName, sizeof NewImageName, "mine");
    ImageRecord* master = ReadElfFile(path.c_str());
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(std::vector<int32_t>({NewImageWidth, NewImageHeight, NewImageXRes, NewImageYRes, TransNewImage}),
              std::vector<int32_t>({321, 201, 99, 98, 0}));
    EXPECT_STREQ(NewImageName, "mine");
    EXPECT_STREQ(LayerAt(master, 1)->Name, "one row");
    EXPECT_STREQ(LayerAt(master, 1)->FormatName, "ELF");
    EXPECT_EQ(LayerAt(master, 1)->FileType, FILETYPE_ELF);
    ImageDestroy(master);
}

// The unfinished file of the save under way when a box or a numbered message shows.
static std::string UnfinishedFile;
static bool UnfinishedAtBox;
static int (*KeptBox)(const char*, const char*, int);
static int (*KeptDialog)(int);
static void NoteTheUnfinishedFile(void)
{
    FILE* f = fopen(UnfinishedFile.c_str(), "rb");
    if (f) fclose(f);
    UnfinishedAtBox = UnfinishedAtBox || f != nullptr;
}
static int BoxNotingTheUnfinishedFile(const char* text, const char* caption, int icon)
{
    NoteTheUnfinishedFile();
    return KeptBox(text, caption, icon);
}
static int DialogNotingTheUnfinishedFile(int kind)
{
    NoteTheUnfinishedFile();
    return KeptDialog(kind);
}

// The writer's failures: the TRIM encoder out of memory and a full disk each give 1, keep the
// old file and leave no temporary file; the save commands pass the failure on.
TEST_F(ElfTest, WriteFailuresKeepTheOldFileAndAreReported)
{
    ImageRecord* master = MakeLayered(OddLayers, 4);
    std::string path = Temp(".elf");
    PreferenceTable[PREF_HIGH_COMPRESSION_ELF].Value = 1;
    int failures = 0;
    for (int32_t after = 0; after < 40; after++) {
        WriteBytes(path, {'o', 'l', 'd'});
        MemFailAfter = after;
        int rc = WriteElfFile(path.c_str(), master, 1);
        MemFailAfter = -1;
        EXPECT_FALSE(FileExists(SafeTempOf(path).c_str()));
        if (rc == 0) break;
        failures++;
        EXPECT_EQ(ReadBytes(path), Bytes({'o', 'l', 'd'})) << "allocation " << after;
    }
    EXPECT_GT(failures, 0);
    ImageRecord* back = ReadElfFileQuiet(path.c_str());
    EXPECT_NE(back, nullptr) << "the first write that could allocate succeeded";
    ImageDestroy(back);

    // A full disk, the layers stored plainly and as TRIM data: the file and the reason are
    // named once the unfinished file has gone.
    struct Case {
        int32_t Compress;
        std::vector<int> Numbered;
        const char* Note;   // the note's first line; null for none
    } cases[] = {{0, {26}, nullptr}, {1, {}, "Problem writing image chunk."}};
    ImageDestroy(master);
    master = MakeLayered(BigLayer, 1);
    UnfinishedFile = SafeTempOf(path);
    KeptBox = Host.MessageBox;
    KeptDialog = Host.RunMessageDialog;
    Host.MessageBox = BoxNotingTheUnfinishedFile;
    Host.RunMessageDialog = DialogNotingTheUnfinishedFile;
    for (const Case& c : cases) {
        WriteBytes(path, {'o', 'l', 'd'});
        Recorded = HostRecord();
        UnfinishedAtBox = false;
        int rc = 0;
        WithFileSizeLimit(1500, [&] { rc = WriteElfFile(path.c_str(), master, c.Compress); });
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(ReadBytes(path), Bytes({'o', 'l', 'd'}));
        EXPECT_EQ(MessagesShown(), c.Numbered) << c.Compress;
        if (c.Note) EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{std::string(c.Note) + "\n" + path + " (File too large)"});
        else EXPECT_EQ(Recorded.Details, std::vector<std::string>{path + " (File too large)"});
        EXPECT_FALSE(UnfinishedAtBox) << c.Compress << ": the unfinished file was there while the message showed";
    }
    Host.MessageBox = KeptBox;
    Host.RunMessageDialog = KeptDialog;
    ImageDestroy(master);
}

// Save to the own name: always a ".elf" file (never the extension of the last other save),
// recorded as recent; a failure returns 2 and keeps the image changed. Save As without a
// dialog is cancelled, and restores the save format.
TEST_F(ElfTest, SaveCommands)
{
    std::string base = TempPath("");
    if (base.find_first_of(". []") != std::string::npos) GTEST_SKIP() << "temporary folder name has a '.'";
    std::string elf = base + ".elf", png = base + ".png";
    Made.push_back(elf);
    Made.push_back(png);
    ImageRecord* master = MakeLayered(OddLayers, 4);
    snprintf(master->Name, sizeof master->Name, "%s.png", base.c_str());
    WriteBytes(png, {'p', 'n', 'g'});
    snprintf(SaveExtn, sizeof SaveExtn, "png");
    SavePath[0] = 0;
    EXPECT_EQ(SaveElfFile(LayerAt(master, 2)), 0);
    EXPECT_EQ(ReadBytes(png), Bytes({'p', 'n', 'g'}));
    EXPECT_TRUE(IsElfFile(elf.c_str()));
    EXPECT_STREQ(RecentFiles[0], elf.c_str());

    Bytes saved = ReadBytes(elf);
    MemFailAfter = 0;
    EXPECT_EQ(SaveElfFile(master), 2);
    MemFailAfter = -1;
    EXPECT_EQ(ReadBytes(elf), saved);

    SaveType = FILETYPE_PNG, SaveDepth = 0, SaveCompress = 1, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    EXPECT_EQ(SaveElfFileAs(master), 1);
    EXPECT_EQ(SaveSettingsText(), users);
    ImageRecord* plain = ImageCreate(2, 2, "test");
    EXPECT_EQ(SaveElfFile(plain), 1);
    EXPECT_EQ(SaveElfFileAs(plain), 1);
    ImageDestroy(plain);
    ImageDestroy(master);
}

// Small files of each storage mode for the fuzz target's corpus.
TEST_F(ElfTest, SeedsForTheFuzzTarget)
{
    std::string folder = BuildDir() + "/fuzz-corpus/fuzz_elf";
    if (RunTool("mkdir -p '" + folder + "'")) GTEST_SKIP() << "no corpus folder";
    const LayerPlan tiny[] = {{12, 2, 1, -1, LAYER_MODE_NORMAL, LayerVisible, 90, 100, 1, "a"},
                              {3, 1, 0, 0, LAYER_MODE_WARP, LayerVisible, 50, 100, 2, "b"}};
    for (const ModeCase& c : ModeCases) {
        Bytes file = ReadBytes(WriteFixture(tiny, c.Mode == ELF_STORE_DEFLATE ? 1 : 2, c.Mode));
        WriteBytes(folder + "/" + c.Name + ".elf", file);
    }
}
