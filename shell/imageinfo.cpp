// Particulars of images for the information dialogs, and counting an image's colours with
// one bit for each of the 2^24 colours.
#include "shell/imageinfo.h"

#include <cstdio>
#include <cstring>

#include "catalogue/panelcmdlogic.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/imagelist.h"

// Formats an image's size, resolution and colour figures as dialog texts and carries out edits
// that can be cancelled. For an edit, ChangeInfoSave must run first; then the resolution setters
// change the image directly, ChangeInfoMarkEdit counts the change, and ChangeInfoRestore can put
// the kept values back. The saved record ties these steps together: its Image pointer names the
// image they act on, and a null there makes marking and restoring do nothing.
static const double MillimetresPerInch = 25.40005;

static double Resolution(int32_t numerator, int32_t denominator)
{
    return (double)numerator / (double)(denominator ? denominator : 1);
}

static const char* YesNo(int on)
{
    return on ? "YES" : "NO";
}

void ImageParticularsOf(const ImageRecord* image, uint32_t colors, ImageParticulars* out)
{
    memset(out, 0, sizeof *out);
    if (!image) return;
    double dx = Resolution(image->XResNum, image->XResDen), dy = Resolution(image->YResNum, image->YResDen);
    double ix = image->Width / dx, iy = image->Height / dy;
    snprintf(out->PixelSize, sizeof out->PixelSize, "%ld  x  %ld", (long)image->Width, (long)image->Height);
    snprintf(out->Dpi, sizeof out->Dpi, "%5.1lf x %5.1lf", dx, dy);
    snprintf(out->Inches, sizeof out->Inches, "%5.1lf x %5.1lf", ix, iy);
    snprintf(out->Millimetres, sizeof out->Millimetres, "%5.1lf x %5.1lf", ix * MillimetresPerInch,
             iy * MillimetresPerInch);
    snprintf(out->Alpha, sizeof out->Alpha, "%s", YesNo(image->HasAlpha));
    snprintf(out->Changed, sizeof out->Changed, "%s", YesNo(image->ChangeCount != 0));
    // The parent's Name is read only while the image list holds it, so an Origin that is no longer
    // open shows as "(none)".
    int open = image->Origin && ImageListIndexOf(image->Origin) >= 0;
    snprintf(out->Parent, sizeof out->Parent, "%s", open ? image->Origin->Name : "(none)");
    // Widened before multiplying, as 50000 x 50000 overflows int32_t. With 640 x 480 pixels, 61440
    // colours give 20 percent; an image without pixels gives 0 instead of dividing by zero.
    int64_t pixels = (int64_t)image->Width * image->Height;
    int64_t percent = pixels > 0 ? (int64_t)colors * 100 / pixels : 0;
    snprintf(out->BitDepth, sizeof out->BitDepth, "%d/%u/%d%%", (int)image->BitsPerPixel, (unsigned)colors,
             (int)percent);
}

void ImageChoiceRowText(const ImageRecord* image, char* out, size_t size)
{
    // The master flag is tested first, so an image with both flags gets the master's row.
    if (image->IsMaster)
        snprintf(out, size, "[M-%s] %s", image->MasterName, image->Name);
    else if (image->IsLayer)
        snprintf(out, size, "[L-%d] %s (of \"%s\")", (int)image->LayerNumber, image->Name,
                 image->Master ? image->Master->Name : "");
    else
        snprintf(out, size, "%s", image->Name);
}

// ---- Change Image Information ----

int32_t ImageDpiX(const ImageRecord* image)
{
    return image->XResNum / NonZeroDivisor(image->XResDen);
}

int32_t ImageDpiY(const ImageRecord* image)
{
    return image->YResNum / NonZeroDivisor(image->YResDen);
}

void ImageSizeFieldTexts(int32_t width, int32_t height, double xRes, double yRes, char* inchesX, char* inchesY,
                         char* mmX, char* mmY)
{
    double ix = width / xRes, iy = height / yRes;
    snprintf(inchesX, IMAGE_INFO_TEXT, "%5.2lf", ix);
    snprintf(inchesY, IMAGE_INFO_TEXT, "%5.2lf", iy);
    snprintf(mmX, IMAGE_INFO_TEXT, "%5.1lf", ix * MillimetresPerInch);
    snprintf(mmY, IMAGE_INFO_TEXT, "%5.1lf", iy * MillimetresPerInch);
}

static void SetResolution(ImageRecord* image, int32_t x, int32_t y)
{
    image->XResNum = x;
    image->YResNum = y;
    image->XResDen = image->YResDen = 1;
}

// The same presets as the Aspect Ratio panel's buttons, by their ids there.
void ApplyResolutionPreset(ImageRecord* image, int preset)
{
    static const int32_t Buttons[] = {6014, 6015, 6016};
    // The range test guards the index; other preset values do nothing.
    if (preset >= PRESET_SQUARE && preset <= PRESET_PAL) PanelSetAspect(image, Buttons[preset]);
}

void SetImageDpi(ImageRecord* image, int32_t x, int32_t y)
{
    SetResolution(image, ClampInt(x, CHANGE_DPI_MIN, CHANGE_DPI_MAX), ClampInt(y, CHANGE_DPI_MIN, CHANGE_DPI_MAX));
}

void ChangeInfoSave(ImageRecord* image, ChangeInfoSaved* saved)
{
    memset(saved, 0, sizeof *saved);
    saved->Image = image;
    if (!image) return;
    // Each copy direction uses its own array's size, so both Name arrays must be equally long.
    memcpy(saved->Name, image->Name, sizeof saved->Name);
    // Only whole numbers are kept: a resolution of 145 / 2 is saved as 72 and comes back as 72 /
    // 1.
    saved->DpiX = ImageDpiX(image);
    saved->DpiY = ImageDpiY(image);
    saved->HasAlpha = image->HasAlpha;
    saved->Origin = image->Origin;
    saved->ChangeCount = image->ChangeCount;
}

void ChangeInfoMarkEdit(ChangeInfoSaved* saved, int changed, int text)
{
    ImageRecord* image = saved->Image;
    if (!image || !changed) return;
    // The count stops at its top, since a wrap to 0 would make the image show as unchanged.
    if (image->ChangeCount < UINT16_MAX) image->ChangeCount++;
    if (text) saved->TextEdited = 1;
}

void ChangeInfoRestore(const ChangeInfoSaved* saved, int withName)
{
    ImageRecord* image = saved->Image;
    if (!image) return;
    SetResolution(image, saved->DpiX, saved->DpiY);
    image->HasAlpha = saved->HasAlpha;
    image->Origin = saved->Origin;
    // Author and annotation are not put back, so their edit must keep the image marked as changed.
    // From a count of 3, a resolution edit makes 4 and restoring returns 3; after a text edit it
    // stays 4.
    if (!saved->TextEdited) image->ChangeCount = saved->ChangeCount;
    if (withName) memcpy(image->Name, saved->Name, sizeof image->Name);
}
