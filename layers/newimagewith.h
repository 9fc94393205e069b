// One creation through the New Image command with settings of the caller's choosing. The
// command reads program-wide settings that the user set in the New Image dialog; borrowing
// them here, and only here, puts every one of them back on every path.
#pragma once
#include <cstdint>

struct ImageRecord;

struct NewImageRequest {
    int32_t Width, Height;
    int32_t XRes, YRes;         // dots per inch
    int32_t Transparent;        // 1: alpha 0 and HasAlpha set
    const char* Name;
};

// The new image (in the image list, with a view), or null; the settings are as before either way.
ImageRecord* CreateNewImageWith(const NewImageRequest* request);
