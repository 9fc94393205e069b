// The operation registry: the table as start-up builds it, look-ups by op and parameter id,
// the flag queries, shared variables, palette rows, the strings, and cross-checks of the
// catalogue against what the operations' own descriptions and the panel's Trend buttons say.
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene3d/terrainops.h"
#include "catalogue/catalogue.h"
#include "tests/catalogue/catalogue_data.h"
#include "tests/catalogue/catalogue_table.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/palette.h"
#include "opframework/opstrings.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "areas/areasettings.h"
#include "tests/testutil.h"

// Fixture for the registry tests: SetUp has InitGlobalTables build the table and TearDown releases
// it, so the tests read OpTable, OpCount and the palette globals directly. Some tests free or
// refill the table themselves. After those, TearDown calls FreeGlobalTables a second time, so that
// function has to accept tables that are already gone.
class RegistryTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on to index a
        // table that was not built.
        ASSERT_EQ(InitGlobalTables(), 0);   // the named palettes, then the registry
    }
    void TearDown() override
    {
        FreeGlobalTables();
        QvTest::TearDown();
    }
    // FindOpIndex answers 0 for an id it does not know, so Op then returns the first descriptor
    // instead of failing. Tests that take ids from other lists therefore assert that the
    // descriptor's OpId is the one asked for. The table must exist when this is called.
    static const OperationDescriptor& Op(int32_t opId) { return OpTable[FindOpIndex(opId)]; }
};

// The table index of the catalogue's operation number n: an operation added since stands among
// the catalogue's and moves the later ones on.
static int32_t TableIndexOfCatalogueOp(int32_t n)
{
    // The && keeps n from counting down on operations outside the catalogue. With n = 2 the first
    // two listed operations lower it to 0 and the third is returned, so numbering starts at 0.
    for (int32_t i = 0; i < OpCount; i++)
        if (CatalogueListsOp(OpTable[i].OpId) && n-- == 0) return i;
    // The catalogue has no operation with that number in the table. A caller has to check for -1
    // before using the result as an index.
    return -1;
}

TEST_F(RegistryTest, TableHolds149InGroupOrderEndedByZero)
{
    EXPECT_EQ(OpCount, OP_CATALOGUE_COUNT);
    // The table holds one entry more than OpCount, and its zero OpId marks the end.
    EXPECT_EQ(OpTable[OpCount].OpId, 0);
    EXPECT_EQ(OpTable[0].OpId, 3111);     // Asterize
    EXPECT_EQ(OpTable[0].GroupId, 3110);
    // Stops the test before -1 could be used as an index in the lines below.
    ASSERT_GE(TableIndexOfCatalogueOp(148), 0);
    EXPECT_EQ(OpTable[TableIndexOfCatalogueOp(148)].OpId, 3758);   // Copyright
    EXPECT_EQ(OpTable[TableIndexOfCatalogueOp(148)].GroupId, 3560);
    // A repeated id enters the set once, so the set would come out smaller than OpCount.
    std::set<int32_t> ids;
    for (int32_t i = 0; i < OpCount; i++) ids.insert(OpTable[i].OpId);
    EXPECT_EQ((int32_t)ids.size(), OpCount) << "op ids are unique";
    // The groups, as the op bar shows them, each in one run.
    static const int32_t groups[] = {3110, 3210, 3120, 3130, 3140, 3150, 3160, 3170, 3570, 3180, 3190, 3800, 3550,
                                     3900, 3560};
    size_t g = 0;
    for (int32_t i = 0; i < OpCount; i++) {
        // g moves on at each change of group. If a group were split into two runs, its second run
        // would be compared with the next group in the list and fail.
        if (i > 0 && OpTable[i].GroupId != OpTable[i - 1].GroupId) g++;
        // Checked before groups[g] is read, since an additional run would take g past the end of
        // the list.
        ASSERT_LT(g, sizeof groups / sizeof groups[0]);
        EXPECT_EQ(OpTable[i].GroupId, groups[g]) << i;
    }
}

// The fillers' capacity figures are the catalogue's (only their sum binds: 144 + 5 = 149), and
// an operation added since raises its own group's figure; the table always has room for all.
TEST_F(RegistryTest, TheCapacityFiguresAreTheCataloguesAndAnAddedOperationRaisesItsGroups)
{
    // Counts the operations of one group that the catalogue does not list; each true comparison
    // adds 1.
    auto added = [](int32_t group) {
        int32_t n = 0;
        for (int32_t i = 0; i < OpCount; i++) n += OpTable[i].GroupId == group && !CatalogueListsOp(OpTable[i].OpId);
        return n;
    };
    // EmptyGroupCount stands with group 0, which no operation carries, so nothing is ever
    // subtracted from its figure.
    const struct {
        int32_t Figure, Group, Catalogue;
    } figures[] = {
        {LightingGroupCount(), 3110, 4}, {PlasmaGroupCount(), 3210, 3},   {GeomGroupCount(), 3130, 19},
        {PatternGroupCount(), 3140, 9},  {FilterGroupCount(), 3150, 20},  {CollageGroupCount(), 3170, 13},
        {RenderGroupCount(), 3570, 12},  {StandardGroupCount(), 3180, 16}, {AlphaGroupCount(), 3190, 10},
        {EmptyGroupCount(), 0, 2},       {ArtGroupCount(), 3800, 7},      {PhotoGroupCount(), 3550, 8},
        {VideoGroupCount(), 3900, 5},
    };
    int32_t addedOps = 0;
    for (const auto& f : figures) {
        // Taking the added operations off again must leave the catalogue's number. With one
        // operation added to group 3110 its figure would be 5, and 5 - 1 gives the expected 4.
        EXPECT_EQ(f.Figure - added(f.Group), f.Catalogue) << f.Group;
        addedOps += added(f.Group);
    }
    // These three groups have no line in figures, so the loop above has not counted what was added
    // to them.
    addedOps += added(3120) + added(3160) + added(3560);
    EXPECT_GE(OpTableCapacity(), OpCount);
    // The exact total holds only while nothing has been added; otherwise the comparison with
    // OpCount above is the one that counts.
    if (addedOps == 0) EXPECT_EQ(OpTableCapacity(), 149);
}

TEST_F(RegistryTest, FindOpIndexAndFlagQueries)
{
    // Index is the operation's number in the catalogue, not its place in the table;
    // TableIndexOfCatalogueOp converts it below. The flag columns are the expected answers of the
    // four queries.
    struct Case {
        int32_t OpId, Index, Source, Brush, Whole, Alpha;
    } cases[] = {
        {3111, 0, 0, 0, 0, 0},    {12345, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},      {3186, 94, 0, 0, 0, 0},
        {3758, 148, 0, 0, 0, 0},  {3731, 96, 1, 1, 1, 0}, {3192, 110, 1, 0, 0, 1}, {3801, 73, 0, 1, 1, 0},
        {3131, 10, 0, 0, 0, 1},   {3136, 28, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // 12345 and 0 are no operations, yet they get index 0, the same answer as the real first
        // operation 3111. A result of 0 therefore does not tell whether the id was found.
        EXPECT_EQ(FindOpIndex(c.OpId), c.OpId == 12345 || c.OpId == 0 ? 0 : TableIndexOfCatalogueOp(c.Index)) << c.OpId;
        EXPECT_EQ(OpNeedsSource(c.OpId), c.Source) << c.OpId;
        EXPECT_EQ(OpNeedsBrush(c.OpId), c.Brush) << c.OpId;
        EXPECT_EQ(OpChangesWholeImage(c.OpId), c.Whole) << c.OpId;
        EXPECT_EQ(OpWorksOnAlpha(c.OpId), c.Alpha) << c.OpId;
    }
    EXPECT_EQ(Op(3731).MapCapable, 1);
    // The Plugin operation is the only one with all four of these flags.
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        // This shows only that no other operation has the four flags. That 3731 has them itself
        // comes from its row in cases and the MapCapable check above.
        if (d.NeedsSource && d.WholeImage && d.MapCapable && d.NeedsBrush) EXPECT_EQ(d.OpId, 3731);
    }
    // PluginOpIndex is a place in the table, so it moves when an operation is added ahead of the
    // Plugin, while its catalogue number stays 96.
    EXPECT_EQ(PluginOpIndex, TableIndexOfCatalogueOp(96));
    EXPECT_EQ(PluginRangeRow, 4);
}

TEST_F(RegistryTest, WithoutATableTheQueriesAnswerZero)
{
    FreeGlobalTables();
    EXPECT_EQ(FindOpIndex(3186), 0);
    EXPECT_EQ(OpNeedsSource(3731), 0);
    void* value = nullptr;
    // The 7s are markers: a look-up that fails must return 1 and leave the caller's range as it
    // was.
    int32_t lo = 7, hi = 7;
    EXPECT_EQ(FindParamSliderRange(0, 13910, &value, &lo, &hi), 1);
    EXPECT_EQ(lo, 7);
}

TEST_F(RegistryTest, ASecondBuildRefillsTheSameBlockAlike)
{
    OperationDescriptor* block = OpTable;
    // A copy is needed because the second build writes over the same block. The comparison is byte
    // by byte and includes the end entry, so pointers and any padding must come out alike too.
    std::string first((const char*)OpTable, (OpCount + 1) * sizeof(OperationDescriptor));
    // Built without freeing first: the block must stay where it is, so descriptor pointers taken
    // earlier still point into the table.
    ASSERT_EQ(BuildOpTable(), 0);
    EXPECT_EQ(OpTable, block);
    EXPECT_EQ(OpCount, OP_CATALOGUE_COUNT);
    EXPECT_EQ(std::string((const char*)OpTable, (OpCount + 1) * sizeof(OperationDescriptor)), first);
}

TEST_F(RegistryTest, NoMemoryRegistersNothing)
{
    // The table has to go first, because a build that finds one refills its block, as the test
    // above shows, and would not depend on a new allocation.
    FreeGlobalTables();
    MemFailAfter = 0;
    EXPECT_EQ(BuildOpTable(), 1);
    // Turned off before the checks so that the simulated failure does not reach TearDown or later
    // tests.
    MemFailAfter = -1;
    EXPECT_EQ(OpTable, nullptr);
    EXPECT_EQ(OpCount, 0);
}

TEST_F(RegistryTest, SharedVariablesAndIds)
{
    const OperationDescriptor& keyIn = Op(3177);
    const OperationDescriptor& keyToAlpha = Op(3193);
    for (int r = 0; r < 6; r++) {
        // Addresses are compared, not values: both operations must point at one variable, so that
        // a change made through one is seen by the other.
        EXPECT_EQ(keyIn.ParamValue[r], keyToAlpha.ParamValue[r]) << r;
        EXPECT_EQ(keyIn.ParamId[r], keyToAlpha.ParamId[r]) << r;
    }
    // Two empty rows would also compare equal above; this pins row 0 to a real variable.
    EXPECT_EQ(keyIn.ParamValue[0], &KeyColor[0]);
    // Rows A and B must point at the same variable, but their ids may differ: 13320 in operation
    // 3172 and 12521 in 3719 lead to one value.
    struct Pair {
        int32_t OpA, RowA, IdA, OpB, RowB, IdB;
    } same[] = {
        {3159, 7, 12880, 3716, 0, 12880},   // Contour and Blue Print: Interval
        {3172, 2, 13320, 3719, 1, 12521},   // Merge's Tile Source is Add Texture's Tile
        {3171, 2, 13230, 3176, 2, 13730},   // Clip and Clip Alpha: Replace Image
        {3251, 12, 13369, 3573, 0, 13373},  // Landscape and Flat Map: Sea Level
        {3251, 19, 13370, 3573, 1, 13372},  // Cliff Threshold is Flat Map's Steepness
        {3251, 27, 17254, 3573, 2, 17256},  // the land and cliffing palettes
        {3251, 28, 17255, 3573, 3, 17257},
    };
    for (const Pair& p : same) {
        EXPECT_EQ(Op(p.OpA).ParamValue[p.RowA], Op(p.OpB).ParamValue[p.RowB]) << p.OpA << " " << p.RowA;
        EXPECT_EQ(Op(p.OpA).ParamId[p.RowA], p.IdA);
        EXPECT_EQ(Op(p.OpB).ParamId[p.RowB], p.IdB);
    }
    // 13372 names Landscape's own Waves switch as well.
    EXPECT_EQ(Op(3251).ParamId[14], 13372);
    // The same id stands for a different variable in each operation, so a parameter id identifies
    // a value only together with its operation.
    EXPECT_NE(Op(3251).ParamValue[14], Op(3573).ParamValue[1]);
    // Within one operation the ids are distinct, but for the Plugin's rows 34 and 49.
    for (int32_t i = 0; i < OpCount; i++) {
        std::set<int32_t> seen;
        int dup = 0;
        // insert reports false for an id already seen, which adds 1 to dup. The walk stops at the
        // first zero id, the end of the used rows. The Plugin's 3937 appears twice and so gives
        // exactly 1.
        for (int r = 0; r < OP_PARAM_ROWS && OpTable[i].ParamId[r]; r++) dup += !seen.insert(OpTable[i].ParamId[r]).second;
        EXPECT_EQ(dup, OpTable[i].OpId == 3731 ? 1 : 0) << OpTable[i].OpId;
    }
    EXPECT_EQ(Op(3731).ParamId[34], 3937);
    EXPECT_EQ(Op(3731).ParamId[49], 3937);
}

TEST_F(RegistryTest, PaletteRowsHoldTheNamedPalettes)
{
    // The array is filled when the test runs, after SetUp. A file-level table would read pointers
    // such as BangPalette before InitGlobalTables had been called.
    struct Case {
        int32_t OpId, Row;
        const char* Table;
        PaletteRecord* Palette;
    } cases[] = {
        {3246, 18, "bangpal", BangPalette},       {3251, 27, "landpal1", LandPalette},
        {3573, 3, "landpal2", CliffingPalette},   {3147, 4, "cenpal", ConcentricFillPalette},
        {3148, 4, "radpal", RadiatingFillPalette}, {3189, 2, "remappal1", &RemapFromPalette},
        {3189, 3, "remappal2", &RemapToPalette},  {3801, 0, "paintpal", StrokePalette},
    };
    for (const Case& c : cases) {
        // Without this check a palette that was never made would match an empty row, null against
        // null.
        ASSERT_NE(c.Palette, nullptr) << c.Table;
        EXPECT_EQ(Op(c.OpId).ParamValue[c.Row], c.Palette) << c.Table;
        EXPECT_STREQ(Op(c.OpId).ParamTableName[c.Row], c.Table);
    }
    // The Plugin's two palettes carry no table name.
    EXPECT_STREQ(Op(3731).ParamTableName[35], "");
    EXPECT_EQ(Op(3731).ParamKind[36], PARAM_PALETTE2);
}

TEST_F(RegistryTest, RowsFindTheirRanges)
{
    void* value = nullptr;
    int32_t lo = 0, hi = 0;
    // The range look-ups take a table index, not an operation id. They return 0 when the row is
    // found and 1 when it is not.
    int32_t contrast = FindOpIndex(3181);
    EXPECT_EQ(FindParamSliderRange(contrast, 14110, &value, &lo, &hi), 0);
    EXPECT_EQ(value, &ContrastAmount);
    EXPECT_EQ(lo, -100);
    EXPECT_EQ(hi, 100);
    // The same row has two ranges: the slider runs from -100 to 100, while the entry range reaches
    // from -99999 to 99999.
    EXPECT_EQ(FindParamEntryRange(contrast, 14110, &value, &lo, &hi), 0);
    EXPECT_EQ(lo, -99999);
    EXPECT_EQ(hi, 99999);
    EXPECT_EQ(FindParamSliderRange(contrast, 14210, &value, &lo, &hi), 1);
    // Unused rows carry id 0, so a search for 0 must be refused and not matched with the first
    // empty row.
    EXPECT_EQ(FindParamSliderRange(contrast, 0, &value, &lo, &hi), 1);
    EXPECT_EQ(FindParamEntryRange(-1, 14110, &value, &lo, &hi), 1);
    // OpCount is the index of the end entry, which is no operation; together with -1 this covers
    // both sides of the valid range.
    EXPECT_EQ(FindParamEntryRange(OpCount, 14110, &value, &lo, &hi), 1);
}

TEST_F(RegistryTest, EveryRowHasAValueButProfilesAndTheDriverItsWorkerForm)
{
    // Each driver expects its worker in one form, and several drivers may share one:
    // ApplyPerPixelAt, ApplyGenerations and ApplyGeometry all take OPW_PIXEL_AT. A new driver
    // needs a line here, or the assertion on form below fails.
    static const struct {
        OpDriverFn Driver;
        int32_t Form;
    } forms[] = {
        {ApplyWholeImage, OPW_WHOLE},     {ApplyAnalysis, OPW_WHOLE},        {ApplyPerPixel, OPW_PIXEL},
        {ApplyColorFunction, OPW_COLOR},  {ApplyColorFunctionAt, OPW_COLOR_AT}, {ApplyPerPixelAt, OPW_PIXEL_AT},
        {ApplyGenerations, OPW_PIXEL_AT}, {ApplyGeometry, OPW_PIXEL_AT},
    };
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        int32_t form = -1;
        for (const auto& f : forms)
            if (d.Run.ApplyDriver == f.Driver) form = f.Form;
        ASSERT_NE(form, -1) << d.OpId;
        EXPECT_EQ(d.Run.Worker.Form, form) << d.OpId;
        // The map worker is optional. Where there is one, a colour operation keeps the OPW_COLOR
        // form for it, and an operation of another form, OPW_WHOLE for example, must supply
        // OPW_PIXEL_AT.
        if (d.Run.MapWorker.Form != OPW_NONE) {
            EXPECT_TRUE(d.MapCapable || d.OpId == 3237) << d.OpId;
            EXPECT_EQ(d.Run.MapWorker.Form, form == OPW_COLOR ? OPW_COLOR : OPW_PIXEL_AT) << d.OpId;
        }
        // This walk covers all rows and does not stop at the first zero id, because unused rows
        // must hold a null value as well.
        for (int r = 0; r < OP_PARAM_ROWS; r++) {
            if (!d.ParamId[r]) {
                EXPECT_EQ(d.ParamValue[r], nullptr);
                continue;
            }
            // The range test relies on PARAM_PROFILE0 to PARAM_PROFILE11 having consecutive
            // values. Such a row may still be null here, since its curve can be bound later with
            // OpBindProfile; the Plugin's rows must have theirs from the start.
            bool profile = d.ParamKind[r] >= PARAM_PROFILE0 && d.ParamKind[r] <= PARAM_PROFILE11;
            if (!profile || d.OpId == 3731) EXPECT_NE(d.ParamValue[r], nullptr) << d.OpId << " row " << r;
            EXPECT_TRUE(d.ParamPeriod[r] == 0 || d.ParamPeriod[r] == 360);
        }
    }
}

TEST_F(RegistryTest, ProfileRowsTakeTheirCurveWhenItIsMade)
{
    // Crater's two curves are there from the start; a curve bound later replaces one kind only.
    EXPECT_EQ(Op(3572).ParamValue[4], CraterProfile);
    EXPECT_EQ(Op(3572).ParamValue[5], EjectaProfile);
    // Static, so the address put into the table stays valid beyond this function. Only the address
    // is compared; the contents play no part.
    static int16_t curve[202];
    OpBindProfile(3572, PARAM_PROFILE0, curve);
    EXPECT_EQ(Op(3572).ParamValue[4], curve);
    EXPECT_EQ(Op(3572).ParamValue[5], EjectaProfile);
    // Restores the original curve so that the registry is not left pointing at the test's array.
    OpBindProfile(3572, PARAM_PROFILE0, CraterProfile);
}

TEST_F(RegistryTest, ThePasswordRowIsNeverKept)
{
    int32_t encrypt = FindOpIndex(3227);
    EXPECT_EQ(Op(3227).ParamKind[0], PARAM_TEXT1);
    // Row 0 exists but is not kept. The answer is the same 0 as for a row that does not exist, so
    // callers cannot tell the two apart by it.
    EXPECT_EQ(OpParamRowIsKept(encrypt, 0), 0);
    EXPECT_EQ(OpParamRowIsKept(encrypt, 1), 0);   // no row there
    EXPECT_EQ(OpParamRowIsKept(FindOpIndex(3124), 0), 1);   // Script's path is kept
    EXPECT_EQ(OpParamRowIsKept(FindOpIndex(3181), 0), 1);
    EXPECT_EQ(OpParamRowIsKept(FindOpIndex(3181), -1), 0);
    // The first row number past the end; like -1 above, it must be answered with 0 and not read
    // from the row arrays.
    EXPECT_EQ(OpParamRowIsKept(FindOpIndex(3181), OP_PARAM_ROWS), 0);
}

TEST_F(RegistryTest, NamesCaptionsAndGroupsAreStrings)
{
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        // An operation's id is also the id of its name in the string table, and the same goes for
        // groups. A new operation or group needs a string under its number.
        EXPECT_NE(StringTableText(d.OpId), nullptr) << d.OpId;
        EXPECT_NE(StringTableText(d.GroupId), nullptr) << d.GroupId;
    }
    EXPECT_STREQ(StringTableText(3192), "Make Alpha");
    EXPECT_STREQ(StringTableText(3190), "Alpha Group");
    EXPECT_STREQ(StringTableText(14610), "With Existing");
    EXPECT_STREQ(StringTableText(3937), "variable");
    EXPECT_STREQ(StringTableText(17379), "Aperature");
    // Captions the string table does not have.
    for (int32_t id : {13710, 13730, 10490, 17070, 13230, 13311}) EXPECT_EQ(OpStringText(id), nullptr) << id;
    EXPECT_STREQ(LoadResString(3227), "encrypt image");
}

TEST_F(RegistryTest, IdentityRowsOfTheOperationsAgree)
{
    for (const IdentityRow& row : IdentityRows) {
        const OperationDescriptor& d = Op(row.OpId);
        // Op falls back to the first descriptor for an unknown id, so without this the row would
        // be compared with the wrong operation.
        ASSERT_EQ(d.OpId, row.OpId);
        // A null or empty field in an identity row means that nothing is stated there, and its
        // comparison is skipped. Template names are compared without regard to case.
        if (row.Template) EXPECT_EQ(strcasecmp(d.DialogTemplate, row.Template), 0) << row.OpId;
        if (row.Setup) EXPECT_EQ(d.Run.Setup, row.Setup) << row.OpId;
        if (row.Driver) EXPECT_EQ(d.Run.ApplyDriver, row.Driver) << row.OpId;
        if (row.Worker.Form != OPW_NONE) {
            EXPECT_EQ(d.Run.Worker.Form, row.Worker.Form) << row.OpId;
            EXPECT_EQ((const void*)d.Run.Worker.Whole, (const void*)row.Worker.Whole) << row.OpId;
        }
        if (row.MapCoords) EXPECT_EQ(d.Run.MapCoords, row.MapCoords) << row.OpId;
        if (row.Finish) EXPECT_EQ(d.Run.Finish, row.Finish) << row.OpId;
    }
}

TEST_F(RegistryTest, EveryTrendButtonNamesARowOfItsOperation)
{
    for (const TrendRow& t : TrendRows) {
        const OperationDescriptor& d = Op(t.OpId);
        ASSERT_EQ(d.OpId, t.OpId);
        int found = -1;
        // Used rows end at the first zero id; found keeps the row number, or stays -1 when the
        // operation has no such parameter.
        for (int r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++)
            if (d.ParamId[r] == t.ParamId) found = r;
        if (t.ParamId == 17140) {   // Crater's Burrowing: a button without a row
            EXPECT_EQ(found, -1);
            continue;
        }
        ASSERT_GE(found, 0) << t.OpId << " " << t.ParamId;
        EXPECT_EQ(d.ParamKind[found], PARAM_INT) << t.ParamId;
        const char* caption = OpStringText(t.ParamId);
        if (t.Caption[0] && caption) {
            std::string a = caption, b = t.Caption;
            // One text may be the beginning of the other, so "Size" agrees with "Size X" but "Size
            // X" does not agree with "Size Y". An empty button caption would agree with anything,
            // hence the test on its first character.
            EXPECT_TRUE(a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0) << t.ParamId << " " << b;
        }
    }
}

// One line per descriptor of the catalogue's operations and one per parameter row, as the
// registry holds them in its order (each numbered among the catalogue's: an operation added since
// stands between them and changes none of them), and the same lines from the catalogue's
// description; a row's id is shown where the catalogue names it.
static std::vector<std::string> RegistryLines(void)
{
    static const struct {
        OpDriverFn Driver;
        const char* Name;
    } drivers[] = {
        {ApplyWholeImage, "ApplyWholeImage"},       {ApplyAnalysis, "ApplyAnalysis"},
        {ApplyPerPixel, "ApplyPerPixel"},           {ApplyColorFunction, "ApplyColorFunction"},
        {ApplyColorFunctionAt, "ApplyColorFunctionAt"}, {ApplyPerPixelAt, "ApplyPerPixelAt"},
        {ApplyGenerations, "ApplyGenerations"},     {ApplyGeometry, "ApplyGeometry"},
    };
    static const char* flagNames[] = {"NeedsSource", "WholeImage", "AlphaOp", "MapCapable", "NeedsBrush"};
    std::vector<std::string> lines;
    // i walks the whole table while n numbers only the operations that are printed, so an added
    // operation leaves the later numbers unchanged.
    for (int32_t i = 0, n = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        if (!CatalogueListsOp(d.OpId)) continue;
        // A driver not in the list above prints as "?", which then shows up as a differing line.
        const char* driver = "?";
        for (const auto& v : drivers)
            if (v.Driver == d.Run.ApplyDriver) driver = v.Name;
        // The order must match flagNames, and the joined text must match the catalogue's Flags
        // string: a source and a brush flag give "NeedsSource,NeedsBrush".
        const uint16_t flags[] = {d.NeedsSource, d.WholeImage, d.AlphaOp, d.MapCapable, d.NeedsBrush};
        std::string f;
        for (int k = 0; k < 5; k++)
            if (flags[k]) f += (f.empty() ? "" : ",") + std::string(flagNames[k]);
        std::ostringstream op;
        op << "op " << n++ << " " << d.OpId << " " << d.GroupId << " " << d.DialogTemplate << " " << driver << " flags=" << f;
        lines.push_back(op.str());
        for (int r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
            const char* caption = OpStringText(d.ParamId[r]);
            int named = 0;
            // Finds out whether the catalogue gives an id for this row. If it does not, the id is
            // left out here too, since the catalogue's line cannot show one.
            for (const CatalogueParamRow& c : CatalogueParams)
                if (c.OpId == d.OpId && c.Row == r) named = c.CaptionId != 0;
            std::ostringstream row;
            // A caption the string table lacks prints as empty quotes. The wording and spacing of
            // this line must stay identical to CatalogueLines, as the two are compared as text.
            row << "  row " << r << " \"" << (caption ? caption : "") << "\"";
            if (named) row << " id=" << d.ParamId[r];
            row << " kind=" << d.ParamKind[r] << " slider=" << d.ParamMin[r] << ".." << d.ParamMax[r]
                << " entry=" << d.ParamEntryMin[r] << ".." << d.ParamEntryMax[r] << " period=" << d.ParamPeriod[r]
                << " table=" << d.ParamTableName[r];
            lines.push_back(row.str());
        }
    }
    return lines;
}

static std::vector<std::string> CatalogueLines(void)
{
    std::vector<std::string> lines;
    for (const CatalogueOpRow& o : CatalogueOps) {
        std::ostringstream op;
        op << "op " << o.Index << " " << o.OpId << " " << o.GroupId << " " << o.Template << " " << o.Driver
           << " flags=" << o.Flags;
        lines.push_back(op.str());
        // Rows come out in the order of CatalogueParams, so within one operation that list has to
        // follow the row numbers.
        for (const CatalogueParamRow& c : CatalogueParams) {
            if (c.OpId != o.OpId) continue;
            std::ostringstream row;
            row << "  row " << c.Row << " \"" << c.Caption << "\"";
            if (c.CaptionId) row << " id=" << c.CaptionId;
            row << " kind=" << c.Kind << " slider=" << c.SliderMin << ".." << c.SliderMax << " entry=" << c.EntryMin << ".."
                << c.EntryMax << " period=" << c.Period << " table=" << c.Table;
            lines.push_back(row.str());
        }
    }
    return lines;
}

TEST_F(RegistryTest, TheTableIsTheCatalogueLineForLine)
{
    const std::vector<std::string> ours = RegistryLines(), catalogue = CatalogueLines();
    size_t i = 0;
    while (i < ours.size() && i < catalogue.size() && ours[i] == catalogue[i]) i++;
    // True for a differing line and also when one list ends before the other; i then points at the
    // first line without a partner.
    if (i < ours.size() || i < catalogue.size()) {
        // The operation the differing line belongs to, for the message.
        std::string op;
        // Runs up to and including line i, so an operation line that differs names itself. The
        // second bound matters when the catalogue is the shorter list.
        for (size_t k = 0; k <= i && k < catalogue.size(); k++)
            if (catalogue[k].compare(0, 3, "op ") == 0) op = catalogue[k];
        ADD_FAILURE() << "first differing line, " << i + 1 << " of " << catalogue.size() << " (under \"" << op
                      << "\"):\n  registry:  " << (i < ours.size() ? ours[i] : "(none)")
                      << "\n  catalogue: " << (i < catalogue.size() ? catalogue[i] : "(none)");
    }
    EXPECT_EQ(ours.size(), catalogue.size());
}
