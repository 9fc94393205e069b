// Helpers of the animation-format tests: state resets, the independent decoders, and the
// reference reduction of a frame.
#include "tests/imagefiles/animtest.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/flic.h"
#include "imagefiles/gif.h"
#include "imagefiles/mng.h"
#include "imagefiles/selectframe.h"
#include "services/filmstate.h"

// Supplies films to write and the means to judge the files made from them. MakeWaveFilm builds the
// input; PillowFrames and FfmpegFrames run an outside decoder and cut its raw output into frames;
// ReducedRgb gives the colours to expect, and RgbDifferences compares the two. The fixture resets
// the shared writer and film state both before and after a test.
static void ResetAnimationState(void)
{
    FlicStateReset();
    GifStateReset();
    MngStateReset();
    FilmStateReset();
    SelectFrameReset();
    DitherAmountReset();
}

void AnimTest::SetUp()
{
    FormatTest::SetUp();
    QuantReset();
    ResetAnimationState();
}

void AnimTest::TearDown()
{
    ResetAnimationState();
    QuantFreeTables();
    FormatTest::TearDown();
}

static bool SplitFrames(const Bytes& all, size_t frameBytes, std::vector<Bytes>* frames)
{
    frames->clear();
    // A frame size of 0 would divide by zero here; bytes left over mean a cut frame, and the whole
    // output is refused.
    if (frameBytes == 0 || all.size() % frameBytes) return false;
    for (size_t at = 0; at < all.size(); at += frameBytes)
        frames->push_back(Bytes(all.begin() + (long)at, all.begin() + (long)(at + frameBytes)));
    return !frames->empty();
}

bool PillowFrames(const std::string& path, int extraFrames, int32_t* width, int32_t* height,
                  std::vector<Bytes>* frames)
{
    if (!HaveTool("/usr/bin/python3")) return false;
    std::string raw = path + ".frames";
    std::string command =
        "/usr/bin/python3 -c \"import sys\n"
        "from PIL import Image, ImageSequence, FliImagePlugin\n"
        "im = Image.open(sys.argv[1]); extra = int(sys.argv[3]); out = open(sys.argv[2], 'wb'); n = 0\n"
        "if extra: im.n_frames += extra\n"
        "for frame in ImageSequence.Iterator(im):\n"
        "    out.write(frame.convert('RGBA').tobytes()); n += 1\n"
        "print(im.size[0], im.size[1], n)\" '" +
        path + "' '" + raw + "' " + std::to_string(extraFrames);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    int w = 0, h = 0, n = 0;
    // The pixels go to the raw file, so the pipe carries only the width, height and frame count.
    int got = fscanf(pipe, "%d %d %d", &w, &h, &n);
    int status = pclose(pipe);
    Bytes all = ReadBytes(raw);
    remove(raw.c_str());
    *width = w;
    *height = h;
    // The order matters: w, h and n count only once three numbers were read and the script ended
    // well. The frames found must then match its own count.
    return got == 3 && status == 0 && SplitFrames(all, (size_t)w * h * 4, frames) && (int)frames->size() == n;
}

bool FfmpegFrames(const std::string& path, int32_t width, int32_t height, std::vector<Bytes>* frames)
{
    if (!HaveTool("/usr/bin/ffmpeg")) return false;
    std::string raw = path + ".rgb";
    int rc = RunTool("/usr/bin/ffmpeg -v error -y -i '" + path +
                     "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" + raw + "'");
    Bytes all = ReadBytes(raw);
    remove(raw.c_str());
    // ffmpeg reports no size here, so the caller's width and height decide where frames are cut.
    return rc == 0 && SplitFrames(all, (size_t)width * height * 3, frames);
}

Bytes ReducedRgb(ImageRecord* image, int32_t choice)
{
    uint8_t planes[3][1024];
    Bytes rgb;
    if ((choice == RENDER_PAL_DEFAULT || choice == RENDER_PAL_CHOOSE) && RgbColourCount(image) <= 256) {
        Bytes rgba = ImageRgba(image);
        // The end pointer is one past blue, which drops the alpha byte.
        for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
        return rgb;
    }
    uint8_t* index = RenderImageColors(image, planes[0], planes[1], planes[2], 1, choice, Ordered, 0, DitherAmount);
    // An empty result has another size than any real frame, so RgbDifferences reports it as a
    // mismatch.
    if (!index) return rgb;
    for (int64_t i = 0; i < (int64_t)image->Width * image->Height; i++)
        for (int c = 0; c < 3; c++) rgb.push_back(planes[c][index[i]]);
    // The index buffer belongs to the caller, one byte per pixel into the three planes.
    MemFree(index);
    return rgb;
}

size_t RgbDifferences(const Bytes& a, int strideA, const Bytes& b, int strideB)
{
    size_t pixels = a.size() / strideA;
    // Multiplying back finds leftover bytes: 10 bytes at stride 3 give 3 pixels, but 9 is not 10.
    // Two empty inputs count as equal.
    if (pixels * strideA != a.size() || b.size() / strideB != pixels || pixels * strideB != b.size())
        return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < pixels; i++)
        if (memcmp(&a[i * strideA], &b[i * strideB], 3) != 0) bad++;
    return bad;
}

ImageRecord* MakeWaveFrame(int32_t width, int32_t height, int32_t t)
{
    ImageRecord* image = ImageCreate(width, height, "wave");
    // Null when creation fails; when the lock fails the image is returned unfilled.
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)((x * 255) / (width > 1 ? width - 1 : 1));
            // Wraps at 256: row 0 has 0, 120, 240 and then 104 in frames 0 to 3.
            p[1] = (uint8_t)(((y + t * 3) * 40) & 0xFF);
            // A bright bar moves 2 pixels a frame: at width 24 and t = 1 it covers x = 3 to 9.
            p[2] = (uint8_t)((x > 2 * t && x < 2 * t + width / 3) ? 230 : (y * 255) / (height > 1 ? height - 1 : 1));
            p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

ImageRecord** MakeWaveFilm(int32_t count, int32_t width, int32_t height, int32_t empty)
{
    ImageRecord** film = FilmAllocImageArray(count, width, height);
    for (int32_t t = 0; t < count; t++) {
        // The array comes with images in its slots, which must be freed before they are replaced.
        // The default empty of -1 matches no frame.
        ImageDestroy(film[t]);
        film[t] = t == empty ? nullptr : MakeWaveFrame(width, height, t);
    }
    TimeLineModel.FrameCount = count;
    FilmStore.FrameWidth = width;
    FilmStore.FrameHeight = height;
    return film;
}

void WithFileSizeLimit(long limit, const std::function<void()>& fn)
{
    struct rlimit saved, limited;
    getrlimit(RLIMIT_FSIZE, &saved);
    limited = saved;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be set
    // again without privileges.
    limited.rlim_cur = (rlim_t)limit;
    // By default this signal ends the process; ignored, the write fails with an error instead. It
    // is ignored before the limit is set and restored after it is lifted.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    fn();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
}
