// Screen capture tables and the row copy: the list positions of filter string 21121, the
// extension table with each type's default save depth, and the screen rows into an image.
#include "shell/capture.h"

#include <cctype>
#include <cstring>

#include "core/image.h"

static const int32_t CaptureListTypes[CAPTURE_TYPE_LIST_COUNT] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 11};

struct CaptureExtension {
    const char* Extension;
    int32_t Type;
    int32_t Depth;        // the type's default save depth value
    const char* Written;  // written on a pick in the list; null: the list has no entry
};

static const CaptureExtension CaptureExtensions[CAPTURE_EXTENSION_COUNT] = {
    {"bmp", 0,  2,  "BMP"},
    {"flc", 1,  5,  nullptr},
    {"iff", 2,  2,  "IFF"},
    {"jpg", 3,  3,  "JPG"},
    {"pcx", 4,  5,  "PCX"},
    {"tga", 5,  0,  "TGA"},
    {"tif", 6,  2,  "TIF"},
    {"trm", 7,  2,  "TRM"},
    {"avi", 8,  2,  nullptr},
    {"fs",  9,  16, "FS"},
    {"gif", 10, 5,  "GIF"},
    {"png", 11, 0,  "PNG"},
};

int32_t CaptureTypeFromIndex(int32_t position)
{
    if (position < 0 || position >= CAPTURE_TYPE_LIST_COUNT) return 3;
    return CaptureListTypes[position];
}

int32_t CaptureIndexOfType(int32_t type)
{
    for (int32_t i = 0; i < CAPTURE_TYPE_LIST_COUNT; i++)
        if (CaptureListTypes[i] == type) return i;
    return -1;
}

static int SameFirstThree(const char* a, const char* b)
{
    for (int i = 0; i < 3; i++) {
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return 0;
        if (!a[i]) return 1;
    }
    return 1;
}

int CaptureTypeFromExtension(const char* extension, int32_t* type, int32_t* depth)
{
    if (extension[0] == '.') extension++;
    for (const CaptureExtension& e : CaptureExtensions) {
        if (!SameFirstThree(extension, e.Extension)) continue;
        *type = e.Type;
        *depth = e.Depth;
        return 1;
    }
    return 0;
}

int32_t CaptureDefaultDepth(int32_t type)
{
    for (const CaptureExtension& e : CaptureExtensions)
        if (e.Type == type) return e.Depth;
    return -1;
}

const char* CaptureExtensionOfType(int32_t type)
{
    for (const CaptureExtension& e : CaptureExtensions)
        if (e.Type == type) return e.Written;
    return nullptr;
}

int CaptureRowsToImage(const uint8_t* rows, int32_t stride, ImageRecord* image)
{
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* in = rows + (size_t)(image->Height - 1 - y) * (size_t)stride;
        uint8_t* out = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, in += 3, out += 4) out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
    }
    return 0;
}
