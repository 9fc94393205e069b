// Creating a blank image from the New Image settings: size, resolution and colour, opaque or
// fully transparent, named from NewImageName.
#include "display/newimage.h"

#include <cstdio>

#include "core/image.h"
#include "display/displaysettings.h"
#include "display/views.h"

char (&NewImageName)[QV_MAX_PATH] = NewImageSettings.Name;
ImageRecord* LastNewImage;

void NewImageReset(void)
{
    NewImageName[0] = 0;
    LastNewImage = nullptr;
}

static void Fill(ImageRecord* image)
{
    uint8_t alpha = TransNewImage ? 0 : 255;
    uint64_t count = (uint64_t)image->Width * image->Height;
    for (uint64_t i = 0; i < count; i++) {
        uint8_t* p = image->Pixels + i * 4;
        p[0] = (uint8_t)NewImageRed, p[1] = (uint8_t)NewImageGreen, p[2] = (uint8_t)NewImageBlue, p[3] = alpha;
    }
    image->HasAlpha = TransNewImage ? 1 : 0;
}

int CreateNewImage(void)
{
    ImageRecord* image = ImageCreate(NewImageWidth ? NewImageWidth : 1, NewImageHeight ? NewImageHeight : 1, "inew");
    if (!image) return 1;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return 1;
    }
    Fill(image);
    snprintf(image->Name, sizeof image->Name, "%.*s", (int)sizeof image->Name - 1, NewImageName[0] ? NewImageName : "new");
    image->XResNum = NewImageXRes ? NewImageXRes : 1;
    image->YResNum = NewImageYRes ? NewImageYRes : 1;
    image->XResDen = image->YResDen = 1;
    image->Origin = nullptr;
    image->OriginX = image->OriginY = 0;
    snprintf(image->FormatName, sizeof image->FormatName, "new");
    image->BitsPerPixel = 24;
    image->Undone = 0;
    image->ChangeCount = 0;
    ImageUnlock(image);
    // An image that no list holds would be lost: a failed add is a failed creation.
    if (ImageAddAndView(image, 1)) {
        ImageDestroy(image);
        return 1;
    }
    LastNewImage = image;
    return 0;
}
