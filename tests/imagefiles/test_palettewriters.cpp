// Every writer of a palette file, at every palette depth it takes: a picture whose colours fit
// the depth's entries is written in exactly its colours, with the default palette and with
// chosen colours, as independent decoders read the file (Pillow, ImageMagick, pcxtoppm) and as
// our own readers read it back.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/flic.h"
#include "imagefiles/gif.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/mng.h"
#include "imagefiles/readers.h"
#include "services/filmstate.h"
#include "tests/imagefiles/animtest.h"

namespace {

class PaletteWritersTest : public AnimTest {};

int WriteBmpFile(ImageRecord* image, const char* path, int32_t bits) { return WriteBmp(image, path, bits); }
int WritePcxFile(ImageRecord* image, const char* path, int32_t bits) { return WritePcx(image, path, bits); }
int WritePngFile(ImageRecord* image, const char* path, int32_t bits) { return WritePng(image, path, bits, 1); }
int WriteGifFile(ImageRecord* image, const char* path, int32_t) { return WriteGif(image, path); }
int WriteFlicFile(ImageRecord* image, const char* path, int32_t)
{
    TimeLineModel.FrameCount = 1;
    return WriteFlicFrame(image, path, 0);
}
int WriteMngFile(ImageRecord* image, const char* path, int32_t)
{
    if (MngOpen(1, image->Width, image->Height, path, 10, 0, 0)) return 1;
    int rc = MngWriteFrame(image, 0, 0);
    MngClose();
    return rc;
}

enum Judge { JUDGE_PILLOW = 1, JUDGE_MAGICK = 2, JUDGE_PCXTOPPM = 4, JUDGE_OURS = 8 };

// The file's first picture as RGBA by the judge; false when the judge is missing or fails.
bool Decode(int judge, const std::string& path, Bytes* rgba)
{
    int32_t w, h;
    if (judge == JUDGE_PILLOW) return PillowRgba(path, &w, &h, rgba);
    std::string png = path + ".judged.png";
    int rc = 1;
    if (judge == JUDGE_MAGICK && HaveTool("/usr/bin/convert"))
        rc = RunTool("/usr/bin/convert '" + path + "[0]' 'PNG32:" + png + "'");
    if (judge == JUDGE_PCXTOPPM && HaveTool("/usr/bin/pcxtoppm"))
        rc = RunTool("/usr/bin/pcxtoppm '" + path + "' | /usr/bin/pnmtopng > '" + png + "'");
    if (judge == JUDGE_OURS) {
        ImageRecord* back = LoadPath(path);
        if (!back) return false;
        *rgba = ImageRgba(back);
        ImageDestroy(back);
        return true;
    }
    bool ok = rc == 0 && PillowRgba(png, &w, &h, rgba);
    remove(png.c_str());
    return ok;
}

const char* JudgeName(int judge)
{
    return judge == JUDGE_PILLOW ? "Pillow" : judge == JUDGE_MAGICK ? "ImageMagick" : judge == JUDGE_PCXTOPPM ? "pcxtoppm"
                                                                                                         : "our reader";
}

// Pixels whose RGB differ between two RGBA blocks; everything when their sizes differ.
size_t RgbaDifferences(const Bytes& a, const Bytes& b)
{
    return RgbDifferences(a, 4, b, 4);
}

// A width x 11 picture of count colours, each a distinct mix, one after another along the rows
// from colour start on.
ImageRecord* PictureOf(int32_t count, int32_t start = 0, int32_t width = 29)
{
    ImageRecord* image = ImageCreate(width, 11, "palette picture");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < 11; y++)
        for (int32_t x = 0; x < width; x++) {
            int32_t k = start + (x + y * width) % count;
            uint8_t* p = ImagePixel(image, x, y);
            if (count == 2) {
                p[0] = 0, p[1] = k ? 255 : 0, p[2] = k ? 0 : 255;   // blue and green
            } else {
                p[0] = (uint8_t)(k * 37 + 11), p[1] = (uint8_t)(k * 101 + 3), p[2] = (uint8_t)(255 - k);
            }
            p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

}  // namespace

TEST_F(PaletteWritersTest, PicturesThatFitAreWrittenInTheirOwnColours)
{
    struct Row {
        const char* Name;
        const char* Extension;
        int (*Write)(ImageRecord*, const char*, int32_t);
        int32_t Bits;      // handed to the writer
        int32_t Entries;   // the palette the file holds
        int Judges;
    } rows[] = {
        {"BMP 8", ".bmp", WriteBmpFile, 8, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"BMP 4", ".bmp", WriteBmpFile, 4, 16, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"BMP 1", ".bmp", WriteBmpFile, 1, 2, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"PCX 8", ".pcx", WritePcxFile, 8, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_PCXTOPPM | JUDGE_OURS},
        {"PCX 4", ".pcx", WritePcxFile, 4, 16, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_PCXTOPPM | JUDGE_OURS},
        // Pillow and ImageMagick read a one-plane two-level PCX as black and white whatever its
        // palette says.
        {"PCX 1", ".pcx", WritePcxFile, 1, 2, JUDGE_PCXTOPPM | JUDGE_OURS},
        {"PNG 8", ".png", WritePngFile, 8, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"PNG given 4", ".png", WritePngFile, 4, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"PNG given 1", ".png", WritePngFile, 1, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"GIF", ".gif", WriteGifFile, 8, 256, JUDGE_PILLOW | JUDGE_MAGICK | JUDGE_OURS},
        {"FLC", ".flc", WriteFlicFile, 8, 256, JUDGE_PILLOW | JUDGE_OURS},
        {"MNG", ".mng", WriteMngFile, 8, 256, JUDGE_MAGICK},
    };
    const int32_t counts[] = {2, 16, 253, 256};
    for (int32_t count : counts) {
        ImageRecord* image = PictureOf(count);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(RgbColourCount(image), (size_t)count);
        Bytes want = ImageRgba(image);
        for (const Row& row : rows) {
            if (count > row.Entries) continue;
            for (int32_t choose : {0, 2}) {
                SCOPED_TRACE(std::string(row.Name) + ", " + std::to_string(count) + " colours, palette " +
                             std::to_string(choose));
                ChooseColors = choose;
                std::string path = Temp(row.Extension);
                ASSERT_EQ(row.Write(image, path.c_str(), row.Bits), 0);
                for (int judge = 1; judge <= JUDGE_OURS; judge <<= 1) {
                    if (!(row.Judges & judge)) continue;
                    Bytes seen;
                    if (!Decode(judge, path, &seen)) {
                        ADD_FAILURE() << JudgeName(judge) << " could not read the file";
                        continue;
                    }
                    EXPECT_EQ(RgbaDifferences(seen, want), 0u) << JudgeName(judge);
                }
            }
        }
        EXPECT_EQ(image->LockCount, 0);
        ImageDestroy(image);
    }
}

// Animations: each frame whose colours fit keeps them, where the frames' colours differ from
// one another (FLIC and GIF frames carry their palettes, MNG frames their own PLTE), as ffmpeg
// (FLIC), Pillow (GIF) and ImageMagick (MNG) decode the frames. Pillow shows every FLIC frame
// in the first frame's palette, whatever palette chunks follow.
TEST_F(PaletteWritersTest, AnimationFramesKeepTheirOwnColours)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "ffmpeg, Pillow and ImageMagick judge";
    const int32_t starts[3] = {0, 100, 30};
    std::vector<ImageRecord*> frames;
    std::vector<Bytes> want;
    for (int32_t start : starts) {
        frames.push_back(PictureOf(60, start, 32));   // ffmpeg takes FLIC rows of a width of 4 n
        want.push_back(ImageRgba(frames.back()));
    }
    for (int32_t choose : {0, 2}) {
        ChooseColors = choose;
        SCOPED_TRACE("palette " + std::to_string(choose));
        std::string flc = Temp(".flc"), gif = Temp(".gif"), mng = Temp(".mng");
        TimeLineModel.FrameCount = 3;
        for (int32_t k = 0; k < 3; k++) ASSERT_EQ(WriteFlicFrame(frames[k], flc.c_str(), k), 0) << k;
        ASSERT_EQ(GifAnimOpen(3, 32, 11, gif.c_str(), 10, 0), 0);
        for (int32_t k = 0; k < 3; k++) ASSERT_EQ(GifAnimWriteFrame(frames[k], k), 0) << k;
        ASSERT_EQ(GifAnimClose(), 0);
        ASSERT_EQ(MngOpen(3, 32, 11, mng.c_str(), 10, 0, 0), 0);
        for (int32_t k = 0; k < 3; k++) ASSERT_EQ(MngWriteFrame(frames[k], k, 0), 0) << k;
        MngClose();
        int32_t w, h;
        std::vector<Bytes> seen;
        ASSERT_TRUE(FfmpegFrames(flc, 32, 11, &seen));
        ASSERT_EQ(seen.size(), 4u);   // and the ring frame, back to the first frame's colours
        for (int32_t k = 0; k < 4; k++) EXPECT_EQ(RgbDifferences(seen[k], 3, want[k % 3], 4), 0u) << "FLC " << k;
        ASSERT_TRUE(PillowFrames(gif, 0, &w, &h, &seen));
        ASSERT_EQ(seen.size(), 3u);
        for (int32_t k = 0; k < 3; k++) EXPECT_EQ(RgbaDifferences(seen[k], want[k]), 0u) << "GIF " << k;
        std::string pattern = mng + "-f%d.png";
        ASSERT_EQ(RunTool("/usr/bin/convert '" + mng + "' '" + pattern + "'"), 0);
        for (int32_t k = 0; k < 3; k++) {
            std::string png = mng + "-f" + std::to_string(k) + ".png";
            Bytes frame;
            ASSERT_TRUE(Decode(JUDGE_PILLOW, png, &frame)) << k;
            EXPECT_EQ(RgbaDifferences(frame, want[k]), 0u) << "MNG " << k;
            remove(png.c_str());
        }
    }
    for (ImageRecord* f : frames) ImageDestroy(f);
}
