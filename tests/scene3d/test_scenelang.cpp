// The scene language: tags, arguments, objects, traits, axis frames, libraries and results.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "ops/keyedvars.h"
#include "scene3d/raycast.h"
#include "scene3d/scenelang.h"
#include "scene3d/scenestore.h"
#include "services/progress.h"
#include "tests/scene3d/scenetest.h"

namespace {

// Adds nothing to the shared fixture; it only groups these tests under a name of their own.
class SceneLangTest : public SceneTest {};

// One tag as written and the radius the trait state must hold after it is parsed.
struct RadiusCase {
    const char* Text;
    double Radius;
};

TEST_F(SceneLangTest, NumbersOfATagReadLikeTheLanguageSays)
{
    // A leading exclamation mark has the argument worked out as an expression, so !2*3 gives 6.
    // Text after a number is dropped, a quoted number counts as 0, and of two numbers the first is
    // taken. A tag with no argument, or one that is never closed, still sets the radius to 0 and
    // raises its set-flag.
    const RadiusCase cases[] = {
        {"<RADIUS 5>", 5},   {"<radius,5>", 5},        {"<radius>", 0},       {"<radius +5>", 5},
        {"<radius !2*3>", 6}, {"<radius 1e2>", 100},   {"<radius \"7\">", 0}, {"<radius 3abc>", 3},
        {"<radius", 0},      {"<radius  4 9>", 4},
    };
    for (const RadiusCase& c : cases) {
        // Without a fresh start, the radius or set-flag of the case before could pass for the
        // result of this one.
        Scene3dReset();
        EXPECT_EQ(ParseScene(c.Text), 0) << c.Text;
        EXPECT_DOUBLE_EQ(SceneTrait.Radius, c.Radius) << c.Text;
        EXPECT_EQ(SceneTrait.Set.Radius, 1) << c.Text;
    }
}

TEST_F(SceneLangTest, TagsSetTheState)
{
    ASSERT_EQ(ParseScene("text outside > tags <color 1 0> <brilliance 80> <roughness 60> <metal 0.5>"
                         "<tile 3 2> <splined 2.9> <lightsource -1.5> <depthmap 1 9> <atmosphere 1.33>"
                         "<viewlocation 1 2 3> <unknowntag 1 2 3> <scale 1 2 3 4> <normalize>"),
              0);
    const TraitState& t = SceneTrait;
    // The tag gives only two numbers, so the third component reads as 0. The first three entries
    // of Color take the tag's colour; the fourth does not, as its Y is 1 where the tag gave 0.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(t.Color[i].X, 1.0);
        EXPECT_EQ(t.Color[i].Y, 0.0);
        EXPECT_EQ(t.Color[i].Z, 0.0);
    }
    EXPECT_EQ(t.Color[3].Y, 1.0);
    // Brilliance 80 and roughness 60 are both above the limit and are held at 50.
    EXPECT_EQ(t.Brilliance, 50.0);
    EXPECT_EQ(t.Roughness, 50.0);
    EXPECT_EQ(t.Metal, 1);
    EXPECT_EQ(t.TileU, 3.0f);
    EXPECT_EQ(t.TileV, 2.0f);
    // Fractions are cut towards zero, not rounded or floored: 2.9 gives 2 and -1.5 gives -1.
    EXPECT_EQ(t.Splined, 2);
    EXPECT_EQ(t.LightSource, -1);
    EXPECT_EQ(DepthMapMode, 1);
    EXPECT_EQ(DepthMapFar, 9.0f);
    EXPECT_FLOAT_EQ((float)AmbientIndex, 1.33f);
    // The eye's Z is kept as written, unlike the Z of objects and lights, which is stored negated.
    EXPECT_EQ(CameraEye[2], 3.0f);
    EXPECT_EQ(t.Scale[3], 1.0f);   // normalize
    EXPECT_EQ(t.Set.Scale, 1);
    EXPECT_EQ(ParseScene("no tags at all"), 0);
    EXPECT_EQ(ObjectCount, 0);
}

TEST_F(SceneLangTest, ObjectTagsMakeObjectsOrEndTheParse)
{
    // The first three texts lack a kind, a closing bracket or both, and the fourth has a kind of
    // 201 characters. An ordinary tag name may have 199 characters but not 200. A well-formed
    // object of an unknown kind is no error: it parses and makes nothing.
    EXPECT_EQ(ParseScene("<object>"), SCENE_BAD_OBJECT);
    EXPECT_EQ(ParseScene("<object"), SCENE_BAD_OBJECT);
    EXPECT_EQ(ParseScene("<object sphere"), SCENE_BAD_OBJECT);
    EXPECT_EQ(ParseScene("<object " + std::string(201, 'k') + " \"x\">"), SCENE_BAD_OBJECT);
    EXPECT_EQ(ParseScene("<" + std::string(200, 'n') + ">"), SCENE_KEY_TOO_LONG);
    EXPECT_EQ(ParseScene("<" + std::string(199, 'n') + ">"), SCENE_PARSED);
    EXPECT_EQ(ParseScene("<object cone \"c\">"), SCENE_PARSED);
    EXPECT_EQ(ObjectCount, 0);
    ASSERT_EQ(ParseScene("<position 1 2 5><radius 2><object sphere \"s\"><position 0 0 5><object light \"l\">"), 0);
    // The light goes to LightList and is not counted here, so two object tags leave a count of
    // one.
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_STREQ(ObjectList->Name, "s");
    EXPECT_EQ(ObjectList->Center.Z, -5.0);
    EXPECT_EQ(LightList->Position.Z, -5.0);
    EXPECT_EQ(ObjectList->Transparency, 1.0);
    // An object made outside any axis frame points to the shared default frame rather than to
    // null, although CurrentAxis itself is null there.
    EXPECT_EQ(ObjectList->Axis, &DefaultAxis);
}

TEST_F(SceneLangTest, RectTagsDoubleTheirHalfEdges)
{
    // With the first corner at the origin, the edges have the same numbers as the corners, so an
    // edge of 1 shows up as 2.
    ASSERT_EQ(ParseScene("<vtx0 0 0 0><vtx1 1 0 0><vtx2 0 1 0><object rect \"r\">"), 0);
    ASSERT_EQ(ObjectCount, 1);
    const SceneObject* r = ObjectList;
    EXPECT_EQ(r->Kind, KIND_RECT);
    EXPECT_EQ(r->Vertex1.X, 2.0);
    EXPECT_EQ(r->Vertex2.Y, 2.0);
    EXPECT_EQ(SizeFactor, 0.5);
    // Two equal corners make nothing.
    EXPECT_EQ(ParseScene("<vtx0 0 0 0><vtx1 1 1 1><vtx2 1 1 1><object tri \"t\">"), 0);
    // The rect is still counted because a parse adds to the scene already present instead of
    // replacing it.
    EXPECT_EQ(ObjectCount, 1);
}

TEST_F(SceneLangTest, TrianglesNeedAllThreeNormalsForSmoothing)
{
    // Triangle a has two normals and stays flat, b gives all three and is smooth, and c gives
    // none. Normals are scaled to unit length, so the Y of 0 1 1 becomes 1 / sqrt(2), about 0.707.
    ASSERT_EQ(ParseScene("<vtx0 0 0 0><vtx1 1 0 0><vtx2 0 1 0><nrm0 0 0 1><nrm1 0 0 1><object tri \"a\">"
                         "<nrm0 0 0 1><nrm1 0 0 1><nrm2 0 1 1><object tri \"b\"><object tri \"c\">"),
              0);
    std::vector<SceneObject*> objects = ObjectsInOrder();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->Smooth, 0);
    EXPECT_EQ(objects[1]->Smooth, 1);
    EXPECT_NEAR(objects[1]->VertexNormal2.Y, sqrt(0.5), 1e-12);
    EXPECT_EQ(objects[2]->Smooth, 0);   // the given-flags went off with the last triangle
}

TEST_F(SceneLangTest, StructuresCountAndBoundsCloseGroups)
{
    int32_t before = StructureNumber;
    // Opening and closing tags each advance the number by one, whatever their letter case, hence
    // three in all. They also clear the texture's kind, while the set-flag raised by the texture
    // tag stays on.
    ASSERT_EQ(ParseScene("<texturemap \"wood\" 1 2 3><structure></structure></STRUCTURE>"), 0);
    EXPECT_EQ(StructureNumber, before + 3);
    EXPECT_EQ(SceneTrait.Texture.Kind, 0);
    EXPECT_EQ(SceneTrait.Set.Texture[0], 1);
    // Read before the parse, because the bound tag closes this group and moves on to the next
    // number.
    int32_t group = CurrentBoundGroup;
    ASSERT_EQ(ParseScene("<radius 1><position 0 0 0><object sphere \"a\"><position 4 0 0><object sphere \"b\">"
                         "<object bound \"ignored\">"),
              0);
    ASSERT_NE(BoundList, nullptr);
    EXPECT_EQ(BoundList->Group, group);
    // The spheres span x from -1 to 5, so the centre is 2 and the largest half extent 3. The
    // radius is that half extent times sqrt(2) and a margin of 1.1, about 4.67.
    EXPECT_EQ(BoundList->Center.X, 2.0);
    EXPECT_NEAR(BoundList->Radius, 3.0 * sqrt(2.0) * 1.1, 1e-12);
    EXPECT_EQ(CurrentBoundGroup, group + 1);
    // The member chain is built by this call from the object list, so FirstMember and NextMember
    // are checked only after it.
    LinkBoundMembers();
    EXPECT_EQ(BoundList->FirstMember, ObjectList);
    EXPECT_EQ(ObjectList->NextMember, ObjectList->Next);
}

TEST_F(SceneLangTest, TraitsLeaveTheStateAsItWas)
{
    ASSERT_EQ(ParseScene("<diffuse 0.3><tile 5 5>"), 0);
    TraitState before = SceneTrait;
    // The text repeats the tags of the first parse, so only the trait block could make a
    // difference. The comparison is of raw bytes and therefore covers the set-flags as well as the
    // values.
    ASSERT_EQ(ParseScene("<diffuse 0.3><tile 5 5><trait \"shiny\"><diffuse 0.9><color 0 1 0><tile 2 2></trait>"), 0);
    EXPECT_EQ(memcmp(&before, &SceneTrait, sizeof before), 0);
    // Trait names match in any letter case and an unknown name is ignored. Applying copies only
    // what the block set: diffuse becomes 0.2, while the ambient of 0.4 given outside the block
    // survives.
    ASSERT_EQ(ParseScene("<trait \"d\"><diffuse 0.2></trait><ambient 0.4><apply \"D\"><apply \"unknown\">"), 0);
    EXPECT_EQ(SceneTrait.Diffuse, 0.2f);
    EXPECT_EQ(SceneTrait.Ambient, 0.4f);
    EXPECT_EQ(SceneTrait.Color[0].X, 1.0);
    // An unknown texture name leaves the block's flags off, so applying it changes nothing.
    ASSERT_EQ(ParseScene("<trait \"t\"><texturemap \"bogus\" 1 2 3></trait><texturemap \"marble\" 1 2 3>"
                         "<apply \"t\">"),
              0);
    EXPECT_EQ(SceneTrait.Texture.Kind, 5);
    // A long trait name is cut, never overrun.
    ASSERT_EQ(ParseScene("<trait \"" + std::string(400, 'x') + "\"></trait>"), 0);
    // A new trait is appended to the list and its Data is the saved state, so the last item is the
    // one just parsed.
    EXPECT_EQ(strlen(((TraitState*)TraitList->Last->Data)->Name), 255u);
}

TEST_F(SceneLangTest, StacksSaveAndRestore)
{
    // Three different words restore, but only one state was saved. The first brings back 0.5 and
    // the other two find the stack empty and do nothing.
    ASSERT_EQ(ParseScene("<diffuse 0.5><push><diffuse 0.1><pop><unstack><pull>"), 0);
    EXPECT_EQ(SceneTrait.Diffuse, 0.5);
    std::string deep;
    // Ten saves more than the stack holds: the surplus is ignored without an error and the depth
    // stays at its limit.
    for (int i = 0; i < TRAIT_STACK_SIZE + 10; i++) deep += "<stack>";
    ASSERT_EQ(ParseScene(deep), 0);
    EXPECT_EQ(TraitStackDepth, TRAIT_STACK_SIZE);
    TraceCountersReset();
    EXPECT_EQ(TraitStackDepth, 0);
}

TEST_F(SceneLangTest, AxisFramesPlaceTheirObjects)
{
    // Frames add up: x is 1 + 1 = 2 and z is 3 + 0, negated to -3. The third closing tag has no
    // frame left to close and is ignored.
    ASSERT_EQ(ParseScene("<axis 1 2 3 \"outer\"><axis 1 0 0 \"inner\"><position 0 0 0><radius 1>"
                         "<object sphere \"s\"></axis></axis></axis>"),
              0);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectList->Center.X, 2.0);
    EXPECT_EQ(ObjectList->Center.Z, -3.0);
    EXPECT_STREQ(ObjectList->Axis->Name, "inner");
    EXPECT_EQ(ObjectList->Axis->Origin.Z, -3.0);   // negated when closed
    EXPECT_EQ(CurrentAxis, nullptr);
    std::string deep;
    for (int i = 0; i < AXIS_STACK_SIZE + 5; i++) deep += "<axis 0 0 0 \"a\">";
    ASSERT_EQ(ParseScene(deep), 0);
    EXPECT_EQ(AxisStackDepth, AXIS_STACK_SIZE);
}

TEST_F(SceneLangTest, LibrariesNestAndAreBounded)
{
    std::string folder = TempPath("-lib/");
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    FILE* f = fopen((folder + "ball.l3d").c_str(), "wb");
    fputs("<radius 2><object sphere \"fromlib\"><lib \"ball.l3d\">", f);
    fclose(f);
    f = fopen((folder + "outer.l3d").c_str(), "wb");
    fputs("<lib \"ball.l3d\"><diffuse 0.25>", f);
    fclose(f);
    // Each library's text resumes after the one it names: the diffuse follows the nested library
    // and the ambient follows outer.l3d. A library that cannot be found is skipped and does not
    // fail the parse.
    ASSERT_EQ(ParseScene("<libpath \"" + folder + "\"><lib \"outer.l3d\"><ambient 0.5><lib \"missing.l3d\">"), 0);
    // The library that names itself is read once.
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(SceneTrait.Diffuse, 0.25);
    EXPECT_EQ(SceneTrait.Ambient, 0.5);
    EXPECT_EQ(ProgressState.LevelCount, 0);
    EXPECT_STREQ(LibraryFolder, folder.c_str());
    // A chain deeper than the nesting limit stops opening libraries there.
    for (int i = 0; i < LIBRARY_NESTING + 5; i++) {
        f = fopen((folder + "n" + std::to_string(i)).c_str(), "wb");
        fprintf(f, "<radius 1><object sphere \"n\"><lib \"n%d\">", i + 1);
        fclose(f);
    }
    ObjectCount = 0;
    SceneFree();
    // No path is given here; the folder set by the earlier libpath tag is still in force.
    ASSERT_EQ(ParseScene("<lib \"n0\">"), 0);
    EXPECT_EQ(ObjectCount, LIBRARY_NESTING);
    EXPECT_EQ(ProgressState.LevelCount, 0);
    ASSERT_EQ(system(("rm -rf " + folder).c_str()), 0);
}

TEST_F(SceneLangTest, AStopInsideALibraryFreesEveryBuffer)
{
    std::string folder = TempPath("-stop/");
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    std::string lib(5000, ' ');
    lib += "<radius 1>";
    FILE* f = fopen((folder + "big.l3d").c_str(), "wb");
    fputs(lib.c_str(), f);
    fclose(f);
    // Taken before the parse, so an equal count afterwards shows that the library's buffer was
    // released although the parse was cut short.
    int32_t blocks = LabelTableCount;
    std::string scene = "<libpath \"" + folder + "\"><lib \"big.l3d\">";
    std::vector<char> buffer(scene.begin(), scene.end());
    buffer.resize(scene.size() + 10, 0);
    // A stop requested while the library is read ends the parse at its next step.
    Host.ProgressPump = [] {
        if (LibraryFolder[0] && ProgressState.LevelCount == 2) ProgressStopRequested = 1;
        return 0;
    };
    EXPECT_EQ(ParseSceneText(buffer.data(), (int32_t)scene.size()), SCENE_STOPPED);
    // The request is a global flag and is cleared by hand, so that it cannot end a later parse.
    ProgressStopRequested = 0;
    EXPECT_EQ(LabelTableCount, blocks);
    EXPECT_EQ(ProgressState.LevelCount, 0);
    ASSERT_EQ(system(("rm -rf " + folder).c_str()), 0);
}

TEST_F(SceneLangTest, LongArgumentsAndNamesStayInTheirBuffers)
{
    std::string scene = "<radius " + std::string(300, '1') + ">";
    EXPECT_EQ(ParseScene(scene), 0);
    std::string name = "<imagemap \"" + std::string(2000, 'm') + "\">";
    EXPECT_EQ(ParseScene(name), 0);
    EXPECT_EQ(strlen(SceneTrait.ImageMapName), (size_t)SCENE_QUOTED_MAX);
    EXPECT_EQ(SceneTrait.HasImageMap, 1);
    EXPECT_EQ(ParseScene("<texturemap marble 1 2 3>"), 0);   // names are never unquoted
    EXPECT_EQ(SceneTrait.Texture.Kind, 0);
    EXPECT_EQ(SceneTrait.Texture.P1, 0.0f);
    EXPECT_EQ(SceneTrait.Texture.P2, 1.0f);
}

TEST_F(SceneLangTest, FilesThatCannotBeReadGiveCode2)
{
    // A missing file and an empty one give the same code, so a caller cannot tell them apart by
    // it.
    EXPECT_EQ(ReadSceneFile("/nonexistent/scene.l3d"), SCENE_UNREADABLE);
    std::string empty = WriteTempFile("", ".l3d");
    EXPECT_EQ(ReadSceneFile(empty.c_str()), SCENE_UNREADABLE);
    std::string good = WriteTempFile("<radius 1><object sphere \"x\">", ".l3d");
    EXPECT_EQ(ReadSceneFile(good.c_str()), SCENE_PARSED);
    EXPECT_EQ(ObjectCount, 1);
    remove(empty.c_str());
    remove(good.c_str());
}

TEST_F(SceneLangTest, ProgramWideCountersKeepTheirValuesAcrossTraces)
{
    ASSERT_EQ(ParseScene("<structure><object bound><libpath \"x/\"><diffuse 0.2>"), 0);
    int32_t structure = StructureNumber, group = CurrentBoundGroup;
    // These two calls stand for the end of one trace and the start of the next.
    SceneFree();
    SceneReset();
    ASSERT_EQ(ParseScene(""), 0);
    EXPECT_EQ(StructureNumber, structure);
    EXPECT_EQ(CurrentBoundGroup, group);
    EXPECT_STREQ(LibraryFolder, "x/");
    EXPECT_EQ(SceneTrait.Diffuse, 0.7);   // attribute values start again
    EXPECT_EQ(SceneTrait.Set.Diffuse, 1);  // their set-flags do not
    // Unlike SceneReset, this also puts back the counters, the library folder and the set-flags.
    // Structures start at 0 but bound groups at 1.
    SceneLangReset();
    EXPECT_EQ(StructureNumber, 0);
    EXPECT_EQ(CurrentBoundGroup, 1);
    EXPECT_STREQ(LibraryFolder, "");
    EXPECT_EQ(SceneTrait.Set.Diffuse, 0);
}

}  // namespace
