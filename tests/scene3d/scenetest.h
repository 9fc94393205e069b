// Shared fixture of the ray tracer's tests: a clean program and scene state per test, scene
// texts parsed from literals, and small traced images.
#pragma once
#include <string>
#include <vector>

#include "scene3d/scene.h"
#include "tests/testutil.h"

class SceneTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Parses a scene text (copied into a writable, NUL-padded buffer). The parse result.
int32_t ParseScene(const std::string& text);
// The objects of ObjectList, oldest first.
std::vector<SceneObject*> ObjectsInOrder(void);
// Writes text to a fresh temporary file; returns its path.
std::string WriteTempFile(const std::string& text, const char* suffix);

// A traced picture: RGBA bytes of width x height, filled with fill before tracing.
struct TracedImage {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
    const uint8_t* At(int32_t x, int32_t y) const { return &Pixels[((size_t)y * Width + x) * 4]; }
};
// Parses the scene and renders it (recursion and antialias as given) into a new image.
TracedImage TraceScene(const std::string& scene, int32_t width, int32_t height, int32_t antialias = 0,
                       int32_t recursion = 5, uint8_t fill = 0);
