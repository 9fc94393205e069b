// Printing arithmetic: the placement kept between prints, the preview's geometry and drags,
// the half-page size and the pixel-at-a-time steps, each on plain values so that the
// dialog and the printer code only pass numbers in.
#include "shell/printplace.h"

// Computes print positions and sizes from one shared placement, PrintPlacement. The two drag
// functions change it, while PrintDestination and PrintPreviewImage read it, so a drag in the
// preview also moves the printed image. PrintPreviewMake has to come first, as its layout is what
// the preview and the drags work on. The half-page size and the pixel plan do not use the
// placement; PrintPixelSource takes its steps from a plan made by PrintPixelPlanMake.
PrintPlacementRecord PrintPlacement = {0.5f, 0.5f, 0.5f};

void PrintPlacementReset(void)
{
    PrintPlacement = PrintPlacementRecord{0.5f, 0.5f, 0.5f};
}

static float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

float PrintAspect(int32_t width, int32_t height)
{
    // Also keeps a width of 0 out of the division.
    if (width <= 0 || width == height) return 1.0f;
    return (float)height / (float)width;
}

// Size is a fraction of the width, so the height too starts from half the width, times the aspect.
// On 2000 x 3000 with centre 0.5, Size 0.5 and aspect 1.5 the result is 500..1500 across and
// 750..2250 down. Nothing is clipped: a centre near an edge gives coordinates beyond the page.
PrintRect PrintDestination(int32_t printableWidth, int32_t printableHeight, float aspect)
{
    const PrintPlacementRecord& p = PrintPlacement;
    float w = (float)printableWidth, h = (float)printableHeight, half = (float)(printableWidth / 2);
    PrintRect r;
    r.Left = (int32_t)(w * p.CenterX - half * p.Size);
    r.Right = (int32_t)(w * p.CenterX + half * p.Size);
    r.Top = (int32_t)(h * p.CenterY - half * p.Size * aspect);
    r.Bottom = (int32_t)(h * p.CenterY + half * p.Size * aspect);
    return r;
}

PrintPreviewLayout PrintPreviewMake(int32_t clientWidth, int32_t clientHeight, int32_t printableWidth,
                                    int32_t printableHeight, int32_t physicalWidth, int32_t physicalHeight)
{
    PrintPreviewLayout l;
    int landscape = printableWidth > printableHeight;
    l.PageHalfWidth = landscape ? 100 : 77;
    l.PageHalfHeight = landscape ? 77 : 100;
    l.CenterX = clientWidth / 2;
    l.CenterY = clientHeight / 2 - 20;
    // A device that reports no physical size is taken as all printable.
    l.PrintableHalfWidth = physicalWidth > 0 ? (int32_t)((float)printableWidth / (float)physicalWidth * (float)l.PageHalfWidth)
                                             : l.PageHalfWidth;
    l.PrintableHalfHeight = physicalHeight > 0
                                ? (int32_t)((float)printableHeight / (float)physicalHeight * (float)l.PageHalfHeight)
                                : l.PageHalfHeight;
    l.Page = PrintRect{l.CenterX - l.PageHalfWidth, l.CenterY - l.PageHalfHeight, l.CenterX + l.PageHalfWidth,
                       l.CenterY + l.PageHalfHeight};
    // The printable area is drawn centred on the page, so unequal margins do not show.
    l.Printable = PrintRect{l.CenterX - l.PrintableHalfWidth, l.CenterY - l.PrintableHalfHeight,
                            l.CenterX + l.PrintableHalfWidth, l.CenterY + l.PrintableHalfHeight};
    return l;
}

PrintRect PrintPreviewImage(const PrintPreviewLayout& l, float aspect)
{
    const PrintPlacementRecord& p = PrintPlacement;
    int32_t halfW = (int32_t)((float)l.PrintableHalfWidth * p.Size);
    // Starts from the printable half width, not the half height, because Size is a fraction of the
    // width.
    int32_t halfH = (int32_t)((float)l.PrintableHalfWidth * p.Size * aspect);
    int32_t cx = l.Printable.Left + (int32_t)(2.0f * (float)l.PageHalfWidth * p.CenterX);
    int32_t cy = l.Printable.Top + (int32_t)(2.0f * (float)l.PageHalfHeight * p.CenterY);
    return PrintRect{cx - halfW, cy - halfH, cx + halfW, cy + halfH};
}

void PrintDragMove(const PrintPreviewLayout& l, int32_t dx, int32_t dy)
{
    if (l.PrintableHalfWidth <= 0 || l.PrintableHalfHeight <= 0) return;
    // dx is previous minus new, so subtracting it follows the pointer. With a printable half width
    // of 72, a move 36 pixels right (dx -36) takes the centre from 0.5 to 0.625.
    PrintPlacement.CenterX = Clamp(PrintPlacement.CenterX - (float)dx / (float)l.PrintableHalfWidth / 4.0f, 0.0f, 1.0f);
    PrintPlacement.CenterY = Clamp(PrintPlacement.CenterY - (float)dy / (float)l.PrintableHalfHeight / 4.0f, 0.0f, 1.0f);
}

void PrintDragSize(const PrintPreviewLayout& l, int32_t dx, int32_t dy)
{
    if (l.PrintableHalfWidth <= 0) return;
    // Right and down enlarge, left and up shrink, and equal moves right and up cancel out. The
    // lower limit of 0.1 keeps the image from shrinking to nothing.
    PrintPlacement.Size = Clamp(PrintPlacement.Size - (float)(dx + dy) / (float)l.PrintableHalfWidth / 4.0f, 0.1f, 1.0f);
}

void PrintHalfPageSize(int32_t printableWidth, int32_t printableHeight, int32_t imageWidth, int32_t imageHeight,
                       int32_t* width, int32_t* height)
{
    if (imageWidth <= 0 || imageHeight <= 0) {
        *width = *height = 0;
        return;
    }
    // 64-bit products, since page size times image size can exceed 32 bits.
    int64_t w = printableWidth / 2, h = w * imageHeight / imageWidth;
    // A tall image is limited by the height and its width is worked out again: 100 x 400 on 2000 x
    // 3000 starts as 1000 x 4000 and becomes 750 x 3000.
    if (h > printableHeight) {
        h = printableHeight;
        w = h * imageWidth / imageHeight;
    }
    *width = (int32_t)w;
    *height = (int32_t)h;
}

PrintPixelPlan PrintPixelPlanMake(int32_t printableWidth, int32_t imageWidth, int32_t imageHeight, int32_t xResNum,
                                  int32_t xResDen, int32_t yResNum, int32_t yResDen)
{
    PrintPixelPlan plan = {printableWidth / 8, 0, 0.0f, 0.0f};
    // A printable width below 8 gives no columns; the plan then has Width and Rows 0, and no step
    // is divided.
    if (plan.Width <= 0 || imageWidth <= 0 || imageHeight <= 0) {
        plan.Width = 0;
        return plan;
    }
    // A resolution of 0 (or a denominator of 0) counts as 1, so no step is 0 or infinite.
    float xRes = (float)(xResNum ? xResNum : 1) / (float)(xResDen ? xResDen : 1);
    float yRes = (float)(yResNum ? yResNum : 1) / (float)(yResDen ? yResDen : 1);
    // Negative resolutions count as 1 too, which keeps StepY above 0 for the division below.
    if (xRes <= 0.0f) xRes = 1.0f;
    if (yRes <= 0.0f) yRes = 1.0f;
    plan.StepX = (float)imageWidth / (float)plan.Width;
    // Unequal resolutions change the row step. For 2400 printable pixels and a 600 x 400 image at
    // 300 by 150, Width is 300, StepX 2, StepY 1 and Rows 400.
    plan.StepY = yRes / xRes * plan.StepX;
    plan.Rows = (int32_t)((float)imageHeight / plan.StepY);
    return plan;
}

int64_t PrintPixelSource(const PrintPixelPlan& plan, int32_t imageWidth, int32_t row, int32_t column)
{
    // The row is cut to a whole number before it is multiplied by the width; a fraction would
    // shift the column sideways. With StepY 1.5 and width 600, row 1 starts at pixel 600, not 900.
    int64_t sourceRow = (int64_t)((float)row * plan.StepY);
    return (int64_t)((double)sourceRow * imageWidth + (double)column * plan.StepX);
}
