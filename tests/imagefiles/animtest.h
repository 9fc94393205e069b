// Shared helpers of the animation-format tests (GIF, FLIC, MNG): a fixture that also clears
// the animation writers' state, frame-by-frame decoding by Pillow and ffmpeg, and the colours
// our own 256-colour reduction gives a frame, which every decoder must reproduce.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/imagefiles/formattest.h"

class AnimTest : public FormatTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every frame of an animation as RGBA, decoded by Pillow (ImageSequence); extraFrames more
// than the file's count are read too (the ring frame of a FLIC). False when Pillow is missing
// or fails.
bool PillowFrames(const std::string& path, int extraFrames, int32_t* width, int32_t* height,
                  std::vector<Bytes>* frames);
// Every frame as RGB24 decoded by ffmpeg, none dropped or repeated.
bool FfmpegFrames(const std::string& path, int32_t width, int32_t height, std::vector<Bytes>* frames);

// The RGB bytes a frame is written in at 256 colours with the palette choice: its own where
// the default palette or chosen colours are asked for and it holds 256 colours or fewer, else
// those of RenderImageColors (no palette stored).
Bytes ReducedRgb(ImageRecord* image, int32_t choice);
// Pixels whose R, G, B differ; size mismatch counts as everything. stride: 3 or 4 per pixel.
size_t RgbDifferences(const Bytes& a, int strideA, const Bytes& b, int strideB);

// A varied frame: colour waves moving with the frame number t.
ImageRecord* MakeWaveFrame(int32_t width, int32_t height, int32_t t);
// A film of count frames of width x height, frame t MakeWaveFrame(t) and the slot empty null,
// with the time line's frame count and the film's frame size set to it.
ImageRecord** MakeWaveFilm(int32_t count, int32_t width, int32_t height, int32_t empty = -1);

// Runs fn with every file write past limit bytes failing (as on a full disk) instead of
// stopping the process; the limit is lifted afterwards.
void WithFileSizeLimit(long limit, const std::function<void()>& fn);
