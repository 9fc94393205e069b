// Borrowing the New Image settings for one creation: save them, set the caller's, create,
// and put every one back whether or not an image came of it.
#include "layers/newimagewith.h"
#include "display/displaysettings.h"

#include <cstdio>
#include <cstring>

#include "display/newimage.h"

struct NewImageSaved {
    int32_t Width, Height, XRes, YRes, Transparent;
    char Name[sizeof NewImageName];
};

static void SaveSettings(NewImageSaved* s)
{
    s->Width = NewImageWidth;
    s->Height = NewImageHeight;
    s->XRes = NewImageXRes;
    s->YRes = NewImageYRes;
    s->Transparent = TransNewImage;
    memcpy(s->Name, NewImageName, sizeof s->Name);
}

static void RestoreSettings(const NewImageSaved* s)
{
    NewImageWidth = s->Width;
    NewImageHeight = s->Height;
    NewImageXRes = s->XRes;
    NewImageYRes = s->YRes;
    TransNewImage = s->Transparent;
    memcpy(NewImageName, s->Name, sizeof NewImageName);
}

ImageRecord* CreateNewImageWith(const NewImageRequest* request)
{
    NewImageSaved saved;
    SaveSettings(&saved);
    NewImageWidth = request->Width;
    NewImageHeight = request->Height;
    NewImageXRes = request->XRes;
    NewImageYRes = request->YRes;
    TransNewImage = request->Transparent;
    snprintf(NewImageName, sizeof NewImageName, "%s", request->Name ? request->Name : "");
    ImageRecord* image = CreateNewImage() == 0 ? LastNewImage : nullptr;
    RestoreSettings(&saved);
    return image;
}
