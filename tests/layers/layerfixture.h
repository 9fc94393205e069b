// Builders of layered images for the layer tests: images filled with one colour, masters with
// a layer list, layers with their settings, pixel access, and a view table and image list
// that the tests fill by hand.
#pragma once
#include <cstdint>

#include "core/image.h"
#include "display/viewtable.h"
#include "tests/testutil.h"

struct ListNode;

// A pixel word as the image stores it: R in the low byte, A in the high one.
inline uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

ImageRecord* MakeImage(int32_t width, int32_t height, uint32_t fill);
ImageRecord* MakeMaster(int32_t width, int32_t height);
// A layer entered as the deepest (appended), visible, opacity and factor 100.
ImageRecord* AddLayer(ImageRecord* master, int32_t width, int32_t height, uint32_t fill, int32_t mode,
                      int32_t offsetX = 0, int32_t offsetY = 0, uint32_t extraFlags = 0);
uint32_t PixelAt(ImageRecord* image, int32_t x, int32_t y);
void SetPixel(ImageRecord* image, int32_t x, int32_t y, uint32_t value);
// Locks the master, composites, unlocks.
void Composite(ImageRecord* master);
ListNode* NodeOf(ImageRecord* master, ImageRecord* layer);

// A view on the image, with a made-up window handle; returns its index.
int32_t AddView(ImageRecord* image);
void ListImage(ImageRecord* image);

// Blend tables built, empty view table and image list of room 64, no undo levels; TearDown
// frees the undo levels and destroys every image still alive, so each test ends without leaks.
class LayerTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
