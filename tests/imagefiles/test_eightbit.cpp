// Every writer of 256 colours with the default palette: pure white and pure black come back
// exactly (white is the palette's own white, not the grey ramp's 242), with error diffusion
// and with ordered dithering.
#include <string>

#include "core/image.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "services/filmstate.h"
#include "tests/imagefiles/formattest.h"

// A plain image is saved by five writers, loaded again and compared byte for byte. Small wrappers
// give the writers one signature, so a table can drive them. Two dithering settings, two colours
// and five formats make 20 round trips, steered by globals that are set before the saves.
class EightBitTest : public FormatTest {};

static void White(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 255, p[3] = 255; }
static void Black(int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 255; }

static int SaveBmp(ImageRecord* image, const char* path) { return WriteBmp(image, path, 8); }
static int SavePcx(ImageRecord* image, const char* path) { return WritePcx(image, path, 8); }
static int SavePng(ImageRecord* image, const char* path) { return WritePng(image, path, 8, 1); }
static int SaveGif(ImageRecord* image, const char* path) { return WriteGif(image, path); }
static int SaveFlc(ImageRecord* image, const char* path) { return WriteFlicFrame(image, path, 0); }

TEST_F(EightBitTest, PureWhiteAndBlackComeBackExactly)
{
    struct Writer {
        const char* Extension;
        int (*Save)(ImageRecord*, const char*);
    } writers[] = {{".bmp", SaveBmp}, {".pcx", SavePcx}, {".png", SavePng}, {".gif", SaveGif}, {".flc", SaveFlc}};
    ChooseColors = 0;
    // One frame, to go with frame 0 that SaveFlc writes.
    TimeLineModel.FrameCount = 1;
    for (int32_t ordered : {0, 1}) {
        Ordered = ordered;
        for (void (*pattern)(int32_t, int32_t, uint8_t*) : {White, Black}) {
            // Thirteen one-byte pixels need three bytes of padding in a BMP row, so padding taken
            // for pixels would show.
            ImageRecord* image = MakeImage(13, 5, pattern);
            for (const Writer& w : writers) {
                std::string path = Temp(w.Extension);
                ASSERT_EQ(w.Save(image, path.c_str()), 0) << w.Extension;
                ImageRecord* back = LoadPath(path);
                ASSERT_NE(back, nullptr) << w.Extension;
                // Alpha is compared too, so each reader must give 255, the value both patterns
                // set.
                EXPECT_EQ(ImageRgba(back), ImageRgba(image))
                    << w.Extension << (pattern == White ? " white" : " black") << " ordered " << ordered;
                ImageDestroy(back);
            }
            ImageDestroy(image);
        }
    }
}
