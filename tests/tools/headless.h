// A program without windows for running operations: the start-up tables, one headless view
// per image (a window handle that no window system knows, client the size of the image),
// PAM and PGM files in and out. Shared by qvop and the native tests of the drivers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "display/viewhost.h"
#include "display/viewtable.h"

namespace headless {

// Window handles of the headless views: 0x7000 + 16 * index, never dereferenced.
inline HostWindow WindowOf(int32_t n)
{
    return (HostWindow)(uintptr_t)(0x7000 + 16 * n);
}

inline int ClientSize(HostWindow window, int32_t* width, int32_t* height)
{
    int32_t view = ViewIndexFromWindow(window);
    const ImageRecord* image = view >= 0 ? ViewTable[view].Image : nullptr;
    *width = image ? image->Width : 0;
    *height = image ? image->Height : 0;
    return image ? 0 : 1;
}

inline uint32_t WindowState(HostWindow)
{
    return VIEWWIN_MDI_CHILD;
}

// Installs the headless view host over whatever ViewHostReset left.
inline void InstallViewHost(void)
{
    ViewHost.ClientSize = ClientSize;
    ViewHost.WindowState = WindowState;
}

// A view of the image; its index, or -1.
inline int32_t AddView(ImageRecord* image)
{
    if (!ViewTable && ViewTablesAlloc()) return -1;
    int32_t view = ViewTableAppend(WindowOf(ViewCount));
    if (view >= 0) ViewTable[view].Image = image;
    return view;
}

// The view made active, as a click into its window makes it.
inline void ActivateView(int32_t view)
{
    ActiveViewWindow = view >= 0 && view < ViewCount ? ViewTable[view].Window : nullptr;
    ActiveViewIndex = view;
}

// ---- Files ----

struct Raster {
    int32_t Width = 0, Height = 0, Depth = 0;
    std::vector<uint8_t> Bytes;   // Depth bytes per pixel, rows top first
};

// Reads a P7 (depth 1, 3 or 4), P6 or P5 file with maxval 255. 0, or 1 on any fault.
inline int ReadNetpbm(const char* path, Raster& out)
{
    FILE* f = fopen(path, "rb");
    if (!f) return 1;
    char magic[3] = {};
    int rc = 1;
    if (fread(magic, 1, 2, f) == 2) {
        int w = 0, h = 0, depth = 0, maxval = 0;
        if (!strcmp(magic, "P7")) {
            char key[32];
            while (fscanf(f, "%31s", key) == 1 && strcmp(key, "ENDHDR")) {
                if (!strcmp(key, "WIDTH")) rc = fscanf(f, "%d", &w) != 1;
                else if (!strcmp(key, "HEIGHT")) rc = fscanf(f, "%d", &h) != 1;
                else if (!strcmp(key, "DEPTH")) rc = fscanf(f, "%d", &depth) != 1;
                else if (!strcmp(key, "MAXVAL")) rc = fscanf(f, "%d", &maxval) != 1;
                else if (!strcmp(key, "TUPLTYPE")) rc = fscanf(f, "%31s", key) != 1;
            }
        } else if (!strcmp(magic, "P6") || !strcmp(magic, "P5")) {
            depth = magic[1] == '6' ? 3 : 1;
            rc = fscanf(f, "%d %d %d", &w, &h, &maxval) != 3;
        }
        fgetc(f);   // the one white-space byte after the header
        if (w > 0 && h > 0 && w <= 16384 && h <= 16384 && maxval == 255 && (depth == 1 || depth == 3 || depth == 4)) {
            out.Width = w;
            out.Height = h;
            out.Depth = depth;
            out.Bytes.resize((size_t)w * h * depth);
            rc = fread(out.Bytes.data(), 1, out.Bytes.size(), f) != out.Bytes.size();
        } else {
            rc = 1;
        }
    }
    fclose(f);
    return rc;
}

// An image from a raster: grey and RGB become opaque RGBA.
inline ImageRecord* ImageFromRaster(const Raster& r, const char* label)
{
    ImageRecord* image = ImageCreate(r.Width, r.Height, label);
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < r.Height; y++)
        for (int32_t x = 0; x < r.Width; x++) {
            const uint8_t* s = &r.Bytes[((size_t)y * r.Width + x) * r.Depth];
            uint8_t* d = ImagePixel(image, x, y);
            d[0] = s[0];
            d[1] = r.Depth >= 3 ? s[1] : s[0];
            d[2] = r.Depth >= 3 ? s[2] : s[0];
            d[3] = r.Depth == 4 ? s[3] : 255;
        }
    image->HasAlpha = r.Depth == 4;
    ImageUnlock(image);
    return image;
}

inline int WritePam(ImageRecord* image, const char* path)
{
    FILE* out = fopen(path, "wb");
    if (!out || ImageLock(image)) {
        if (out) fclose(out);
        return 1;
    }
    fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->Width,
            image->Height);
    int rc = 0;
    for (int32_t y = 0; y < image->Height && rc == 0; y++)
        if (fwrite(ImagePixel(image, 0, y), 4, (size_t)image->Width, out) != (size_t)image->Width) rc = 1;
    ImageUnlock(image);
    if (fclose(out)) rc = 1;
    return rc;
}

}   // namespace headless
