// Shared pieces of the selection tests: a clean selection state with views that show their
// images one to one, masks as plain planes, and the independent tools that draw the
// reference shapes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/viewtable.h"
#include "tests/testutil.h"

struct ImageRecord;

struct Plane {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
    uint8_t At(int32_t x, int32_t y) const { return Bytes[(size_t)y * (size_t)Width + (size_t)x]; }
    uint8_t& Ref(int32_t x, int32_t y) { return Bytes[(size_t)y * (size_t)Width + (size_t)x]; }
};

class AreaTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A view showing a new w x h image one to one; its index.
int32_t AddView(int32_t width, int32_t height);
HostWindow ViewWindow(int32_t view);
ImageRecord* ViewImage(int32_t view);

// The current mask as a plane (empty when there is none).
Plane MaskPlane(void);
// The mask set to the plane (made at its size, unlocked afterwards).
void SetMask(const Plane& plane);
Plane MakePlane(int32_t width, int32_t height, uint8_t value = 0);

bool HaveTool(const char* path);
// Runs a shell command; its standard output.
std::string RunCommand(const std::string& command);
bool WritePgm(const std::string& path, const Plane& plane);
bool ReadPgm(const std::string& path, Plane* plane);
// ImageMagick's drawing of white on black at that size (no antialiasing).
Plane MagickDraw(int32_t width, int32_t height, const std::string& options);

// Pixels that differ, and how many of them lie off the reference shape's edge (no 8-neighbour
// of another value in the reference).
struct PlaneDiff {
    int32_t Differing = 0;
    int32_t OffEdge = 0;
};
PlaneDiff ComparePlanes(const Plane& ours, const Plane& reference);
