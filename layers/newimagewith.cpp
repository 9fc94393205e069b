// Borrowing the New Image settings for one creation: set the caller's, create, and put the
// record back whole whether or not an image came of it.
#include "layers/newimagewith.h"
#include "display/displaysettings.h"

#include <cstdio>

#include "display/newimage.h"

ImageRecord* CreateNewImageWith(const NewImageRequest* request)
{
    const NewImageSettingsRecord kept = NewImageSettings;
    NewImageWidth = request->Width;
    NewImageHeight = request->Height;
    NewImageXRes = request->XRes;
    NewImageYRes = request->YRes;
    TransNewImage = request->Transparent;
    snprintf(NewImageName, sizeof NewImageName, "%s", request->Name ? request->Name : "");
    ImageRecord* image = CreateNewImage() == 0 ? LastNewImage : nullptr;
    NewImageSettings = kept;
    return image;
}
