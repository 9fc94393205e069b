/*
 * Gives the area tests a clean selection and view state, and carries masks between the program and
 * plain byte planes. Views are table entries with made-up window handles, and the client size hook
 * answers with the image's own size, so window and image pixels coincide. Reference shapes come
 * from ImageMagick by way of a PGM file and are compared pixel by pixel, with differences on a
 * shape's edge told apart from those elsewhere.
 */
#include "tests/areas/areatest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "services/shellstate.h"

// Returns 1 and leaves both sizes untouched when the window has no view or the view has no image
// yet.
static int ClientOfView(HostWindow window, int32_t* w, int32_t* h)
{
    int32_t view = ViewIndexFromWindow(window);
    if (view < 0 || !ViewTable[view].Image) return 1;
    *w = ViewTable[view].Image->Width;
    *h = ViewTable[view].Image->Height;
    return 0;
}

void AreaTest::SetUp()
{
    QvTest::SetUp();
    SelectionReset();
    ViewTablesReset();
    ViewHostReset();
    OutlineReset();
    // Set after ViewHostReset, so that the reset can't take the hook away again.
    ViewHost.ClientSize = ClientOfView;
    ViewTablesAlloc();
    InstallHostRecorder();
    ActionImage = nullptr;
    TypedText = (char*)MemAlloc(TYPED_TEXT_SIZE, "textin");
    TypedTextLength = 0;
}

void AreaTest::TearDown()
{
    SelectionReset();
    ViewTablesReset();
    ViewHostReset();
    OutlineReset();
    ActionImage = nullptr;
    TypedText = nullptr;
    QvTest::TearDown();
}

int32_t AddView(int32_t width, int32_t height)
{
    ImageRecord* image = ImageCreate(width, height, "area test");
    ImageListAppend(image);
    // The handle only has to be unique: the first view gets 0x2010, the second 0x2020. The image
    // is attached after the append, which supplies the index.
    int32_t view = ViewTableAppend((HostWindow)(uintptr_t)(0x2000 + 16 * (ViewCount + 1)));
    ViewTable[view].Image = image;
    return view;
}

HostWindow ViewWindow(int32_t view)
{
    return ViewTable[view].Window;
}

ImageRecord* ViewImage(int32_t view)
{
    return ViewTable[view].Image;
}

Plane MakePlane(int32_t width, int32_t height, uint8_t value)
{
    Plane p;
    p.Width = width, p.Height = height;
    p.Bytes.assign((size_t)width * (size_t)height, value);
    return p;
}

// Copies the bytes while the mask is held and releases it afterwards, so the plane stays valid
// when the mask changes.
Plane MaskPlane(void)
{
    Plane p;
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return p;
    p.Width = MaskWidth, p.Height = MaskHeight;
    p.Bytes.assign(mask, mask + (size_t)MaskWidth * (size_t)MaskHeight);
    MaskRelease(locked);
    return p;
}

// Replaces the whole block. The plane's Bytes must hold Width * Height values, since MaskPlane
// reads that many back.
void SetMask(const Plane& plane)
{
    SelectionFreeMaskBlock();
    SelectionMaskHandle = MemAllocVirtual((uint32_t)plane.Bytes.size(), "Mask");
    MaskWidth = plane.Width, MaskHeight = plane.Height;
    int locked = 0;
    uint8_t* mask = MaskBytes(&locked);
    std::copy(plane.Bytes.begin(), plane.Bytes.end(), mask);
    MaskRelease(locked);
}

// Returns what was printed, not the exit status; a command that couldn't be started gives an empty
// text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool WritePgm(const std::string& path, const Plane& plane)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P5\n%d %d\n255\n", plane.Width, plane.Height);
    bool ok = fwrite(plane.Bytes.data(), 1, plane.Bytes.size(), f) == plane.Bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // catches errors in flushing the buffer.
    return fclose(f) == 0 && ok;
}

bool ReadPgm(const std::string& path, Plane* plane)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, maxval = 0;
    // fgetc takes the single white space between header and pixels. The limits hold the plane to
    // 8192 * 8192 bytes, 64 MB, whatever the header says.
    bool ok = fscanf(f, "P5 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 && h > 0 &&
              w <= 8192 && h <= 8192 && fgetc(f) != EOF;
    if (ok) {
        *plane = MakePlane(w, h);
        ok = fread(plane->Bytes.data(), 1, plane->Bytes.size(), f) == plane->Bytes.size();
    }
    fclose(f);
    return ok;
}

Plane MagickDraw(int32_t width, int32_t height, const std::string& options)
{
    std::string path = TempPath(".pgm");
    char size[64];
    snprintf(size, sizeof size, "%dx%d", width, height);
    RunCommand("/usr/bin/convert -size " + std::string(size) + " xc:black -fill white -stroke none +antialias " +
               options + " -depth 8 pgm:'" + path + "' 2>&1");
    // Stays 0 x 0 when convert wrote no file.
    Plane p;
    ReadPgm(path, &p);
    remove(path.c_str());
    return p;
}

// Walks the reference's size, so ours must be at least as large: At doesn't check its range.
PlaneDiff ComparePlanes(const Plane& ours, const Plane& reference)
{
    PlaneDiff d;
    for (int32_t y = 0; y < reference.Height; y++)
        for (int32_t x = 0; x < reference.Width; x++) {
            if (ours.At(x, y) == reference.At(x, y)) continue;
            d.Differing++;
            bool edge = false;
            for (int32_t dy = -1; dy <= 1; dy++)
                for (int32_t dx = -1; dx <= 1; dx++) {
                    int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= reference.Width || ny >= reference.Height) continue;
                    // A reference shape starting at x = 10 makes columns 9 and 10 edge; a
                    // difference at 8 counts as off the edge. Neighbours outside the image are
                    // passed over, so its border alone is no edge.
                    if (reference.At(nx, ny) != reference.At(x, y)) edge = true;
                }
            if (!edge) d.OffEdge++;
        }
    return d;
}
