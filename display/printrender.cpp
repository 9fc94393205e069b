// The printer band render: the band's column and row maps, the depth from the printer's bits,
// and the display's row converters into a packed bitmap.
#include "display/printrender.h"

#include <cstring>
#include <vector>

#include "core/image.h"
#include "display/depthconv.h"
#include "display/displaydepth.h"
#include "services/shellmsg.h"

// Scales by picking one source pixel per device pixel, with no averaging. RenderPrinterBand takes
// its mode from PrinterDepthMode, and that mode sets the bitmap's bits, its colour count and the
// converter that fills it. Calls for one page share DitherRows, so two-level bands must be
// rendered in order from the top.
int32_t PrinterDepthMode(int32_t deviceBits)
{
    if (deviceBits >= 32) return DEPTH_RGB32;
    if (deviceBits >= 24) return DEPTH_RGB24;
    if (deviceBits >= 16) return DEPTH_RGB16;
    return DEPTH_TWO_LEVEL;
}

DibHeader* RenderPrinterBand(ImageRecord* image, int32_t deviceWidth, int32_t deviceHeight, int32_t first, int32_t last,
                             int32_t deviceBits, int16_t firstBand, void** handle)
{
    int32_t mode = PrinterDepthMode(deviceBits);
    int32_t bits = BitsPerPixelOfType(mode);
    int32_t colors = mode == DEPTH_TWO_LEVEL ? 2 : 0;
    int32_t width = deviceWidth > 0 ? deviceWidth : 1;
    // A reversed range still gives one row, so neither the row map nor the bitmap is ever empty.
    int32_t rows = last - first + 1 > 0 ? last - first + 1 : 1;
    if (deviceHeight <= 0) deviceHeight = 1;
    std::vector<int32_t> columns((size_t)width), rowMap((size_t)rows);
    // The 64-bit product keeps large widths from overflowing. With 100 image columns on 250 device
    // columns, column 249 gives 24900 / 250 = 99, the last one.
    for (int32_t c = 0; c < width; c++) columns[(size_t)c] = (int32_t)((int64_t)c * image->Width / width);
    for (int32_t i = 0; i < rows; i++) {
        int64_t y = (int64_t)(i + first) * image->Height / deviceHeight;
        // Rows are placed by their position on the whole page, so adjoining bands meet without a
        // seam. With 100 image rows on 250 device rows, row 250 gives 100, past the image, and is
        // marked -1.
        rowMap[(size_t)i] = y < image->Height ? (int32_t)y : -1;
    }
    // Done before the bitmap exists, so this failure has nothing to free, and before the clearing
    // below, which writes width elements.
    if (DitherRowsEnsure(width)) {
        ShowMessage("Not enough memory to render", nullptr);
        return nullptr;
    }
    DibHeader* dib = DibAlloc(width, rows, bits, colors, handle);
    if (!dib) return nullptr;
    if (mode == DEPTH_TWO_LEVEL && firstBand) memset(DitherRows.Red, 0, (size_t)width * sizeof DitherRows.Red[0]);
    uint8_t* output = (uint8_t*)dib + DIB_HEADER_SIZE;
    int16_t backdrop = image->HasAlpha ? 1 : 0;
    // Bitmap row r is window row rows - 1 - r: the maps are indexed from the band's top.
    switch (mode) {
    case DEPTH_RGB32:
        ConvertRowsRgb32(0, rows - 1, width, rows, columns.data(), rowMap.data(), image->RowOffsets, image->Pixels, output, 0, backdrop);
        break;
    case DEPTH_RGB24:
        ConvertRowsRgb24(0, rows - 1, width, rows, columns.data(), rowMap.data(), image->RowOffsets, image->Pixels, output, 0, backdrop);
        break;
    case DEPTH_RGB16:
        ConvertRowsRgb16(0, rows - 1, width, rows, columns.data(), rowMap.data(), image->RowOffsets, image->Pixels, output, 0, backdrop);
        break;
    default:
        ConvertRowsTwoLevel(0, rows - 1, width, rows, columns.data(), rowMap.data(), image->RowOffsets, image->Pixels, output, 0,
                            backdrop);
        break;
    }
    return dib;
}
