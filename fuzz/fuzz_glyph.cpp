// Fuzz target of the native glyph outline decoder: a black box from the first four bytes and
// any records after them are decoded and rasterised into the box's bitmap without reading or
// writing past either buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "areas/fontarea.h"
#include "core/host.h"
#include "display/outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int ready;
    if (!ready) HostReset(), ready = 1;
    if (size < 4 || size > 65536) return 0;
    int32_t width = data[0] % 160, rows = data[1] % 160;
    int32_t originX = (int8_t)data[2], originY = (int8_t)data[3];
    int32_t rowBytes = 0;
    uint32_t outline = (uint32_t)(size - 4);
    uint64_t bytes = GlyphBufferBytes(outline, width, rows, &rowBytes);
    std::vector<uint8_t> buffer((size_t)bytes, 0);
    if (outline) memcpy(buffer.data(), data + 4, outline);
    ShapePoints.Count = 0;
    GlyphOutlineToBitmap(buffer.data(), outline, width, rows, rowBytes, originX, originY, 0, 0);
    if (ShapePoints.Count > GLYPH_POINT_LIMIT) abort();
    return 0;
}
