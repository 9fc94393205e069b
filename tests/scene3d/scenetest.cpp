/*
 * Resets scene and program state around each test and turns scene texts into object lists or
 * traced pixels. TraceScene sets the camera and trace globals, parses, links, renders into the
 * image's own buffer and frees the scene.
 */
#include "tests/scene3d/scenetest.h"

#include <cstdio>
#include <cstring>

#include "scene3d/raycast.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenestore.h"

void SceneTest::SetUp()
{
    Scene3dReset();
    QvResetAll();
    Scene3dReset();
}

void SceneTest::TearDown()
{
    Scene3dReset();
    QvResetAll();
}

int32_t ParseScene(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 10, 0);
    // The length passed leaves out the ten zero bytes behind the text.
    return ParseSceneText(buffer.data(), (int32_t)text.size());
}

std::vector<SceneObject*> ObjectsInOrder(void)
{
    std::vector<SceneObject*> objects;
    // The list runs from newest to oldest, so inserting at the front turns it round.
    for (SceneObject* o = ObjectList; o; o = o->Next) objects.insert(objects.begin(), o);
    return objects;
}

std::string WriteTempFile(const std::string& text, const char* suffix)
{
    std::string path = TempPath(suffix);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return path;
}

TracedImage TraceScene(const std::string& scene, int32_t width, int32_t height, int32_t antialias, int32_t recursion,
                       uint8_t fill)
{
    TracedImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign((size_t)width * height * 4, fill);
    CameraEye[0] = CameraEye[1] = 0.0f;
    CameraEye[2] = -14.0f;
    TraceWidth = width;
    TraceHeight = height;
    TracePixels = image.Pixels.data();
    CameraUpdate();
    EXPECT_EQ(ParseScene(scene), 0);
    // Set after the parse, so the arguments hold whatever the parse did.
    RayTraceAntialias = antialias;
    RayTraceRecursion = recursion;
    LinkBoundMembers();
    RenderScene();
    SceneFree();
    return image;
}
