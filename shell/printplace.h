// Printing arithmetic on plain values: where the placed image lands on the page, the page
// preview of "PRINT_POS" and its drags, the half-page size, and the steps of the printers
// that cannot stretch bitmaps.
#pragma once
#include <cstdint>

// Where the image sits on the page, kept for the whole run.
struct PrintPlacementRecord {
    float CenterX;   // horizontal centre as a fraction 0..1 of the printable width
    float CenterY;   // vertical centre, 0..1 of the printable height
    float Size;      // image width as a fraction 0.1..1 of the printable width
};
extern PrintPlacementRecord PrintPlacement;
void PrintPlacementReset(void);

struct PrintRect {
    int32_t Left, Top, Right, Bottom;
};

// Image height / width in single precision; 1.0 for square images (and for an empty one).
float PrintAspect(int32_t width, int32_t height);
// The destination rectangle in printer pixels for a printable width and height.
PrintRect PrintDestination(int32_t printableWidth, int32_t printableHeight, float aspect);

// The preview of the page in the placement dialog, in dialog client pixels.
struct PrintPreviewLayout {
    int32_t PageHalfWidth, PageHalfHeight;             // 77 x 100 portrait, 100 x 77 landscape
    int32_t CenterX, CenterY;                          // middle of the client, 20 pixels up
    int32_t PrintableHalfWidth, PrintableHalfHeight;
    PrintRect Page, Printable;
};
PrintPreviewLayout PrintPreviewMake(int32_t clientWidth, int32_t clientHeight, int32_t printableWidth,
                                    int32_t printableHeight, int32_t physicalWidth, int32_t physicalHeight);
// The image's rectangle in the preview.
PrintRect PrintPreviewImage(const PrintPreviewLayout& layout, float aspect);
// A drag by (dx, dy) = previous point - new point: moving shifts the centre, sizing the size.
void PrintDragMove(const PrintPreviewLayout& layout, int32_t dx, int32_t dy);
void PrintDragSize(const PrintPreviewLayout& layout, int32_t dx, int32_t dy);

// The half-page print: half the printable width, the image's proportions, within the height.
void PrintHalfPageSize(int32_t printableWidth, int32_t printableHeight, int32_t imageWidth, int32_t imageHeight,
                       int32_t* width, int32_t* height);

// Pixel-at-a-time printing from the page's top-left corner at an eighth of the printable width.
struct PrintPixelPlan {
    int32_t Width;    // printed columns; 0 prints nothing
    int32_t Rows;     // printed rows
    float StepX, StepY;
};
PrintPixelPlan PrintPixelPlanMake(int32_t printableWidth, int32_t imageWidth, int32_t imageHeight, int32_t xResNum,
                                  int32_t xResDen, int32_t yResNum, int32_t yResDen);
// The pixel index (row-major in the image) printed at column c of printed row r.
int64_t PrintPixelSource(const PrintPixelPlan& plan, int32_t imageWidth, int32_t row, int32_t column);
