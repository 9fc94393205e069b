// The operation ids named once (services/opids.h) held against what the catalogue registers,
// the names in the string table, the tables that name operations, and the operations' test
// catalogue of the programs below this one.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "areas/selection.h"
#include "catalogue/catalogue.h"
#include "opframework/opregistry.h"
#include "execution/settingsfile.h"
#include "opframework/opstrings.h"
#include "ops/starttables.h"
#include "services/opids.h"
#include "tests/ops/testcatalogue.h"
#include "tests/testutil.h"

namespace {

struct IdRow {
    const char* Name;
    int32_t Id;
    char Kind;   // 'o' registered operation, 'g' op bar group, 'x' known to records only
};

const IdRow IdRows[] = {
#define QV_OP_ID(name, id, floor, row, text) {#name, id, 'o'},
#define QV_OP_BY(name, id, floor, routine, text) {#name, id, 'o'},
#define QV_OP_GROUP(name, id, text) {#name, id, 'g'},
#define QV_OP_OTHER(name, id) {#name, id, 'x'},
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
};

// "3-D Net" -> OP_3_D_NET, "Blur Group" -> OPGROUP_BLUR: upper case, every run of other
// characters one underscore.
std::string NameFromText(const char* text, int group)
{
    std::string words = text;
    if (group) {
        const std::string tail = " Group";
        if (words.size() <= tail.size() || words.compare(words.size() - tail.size(), tail.size(), tail) != 0)
            return "";
        words.resize(words.size() - tail.size());
    }
    std::string name = group ? "OPGROUP_" : "OP_";
    for (char c : words) {
        if (isalnum((unsigned char)c))
            name += (char)toupper((unsigned char)c);
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

std::set<int32_t> RegisteredIds(void)
{
    std::set<int32_t> ids;
    for (int32_t i = 0; i < OpCount; i++) ids.insert(OpTable[i].OpId);
    return ids;
}

// (group, op id) of every registered operation, in table order.
std::vector<std::pair<int32_t, int32_t>> Registration(void)
{
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (int32_t i = 0; i < OpCount; i++) rows.push_back({OpTable[i].GroupId, OpTable[i].OpId});
    return rows;
}

class OpIdsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        ASSERT_EQ(InitGlobalTables(), 0);   // the registry as start-up builds it
    }
    void TearDown() override
    {
        FreeGlobalTables();
        QvTest::TearDown();
    }
};

}  // namespace

TEST_F(OpIdsTest, TheListNamesWhatTheCatalogueRegisters)
{
    std::set<int32_t> listed, groups;
    for (const IdRow& r : IdRows) {
        const char* text = OpStringText(r.Id);
        if (r.Kind == 'o') listed.insert(r.Id);
        if (r.Kind == 'g') groups.insert(r.Id);
        if (r.Kind == 'x') {
            EXPECT_EQ(OpDescriptorById(r.Id), nullptr) << r.Name << " is registered: list it as an operation";
            continue;
        }
        ASSERT_NE(text, nullptr) << r.Name << " has no name in the string table";
        EXPECT_EQ(NameFromText(text, r.Kind == 'g'), r.Name) << r.Id << " \"" << text << "\"";
    }
    EXPECT_EQ(RegisteredIds(), listed);
    std::set<int32_t> registeredGroups;
    for (int32_t i = 0; i < OpCount; i++) registeredGroups.insert(OpTable[i].GroupId);
    EXPECT_EQ(registeredGroups, groups);

    // The list is the op bar: each operation under its group's row, in the order of the
    // buttons, and no id twice.
    std::vector<std::pair<int32_t, int32_t>> bar;
    int32_t group = 0;
    size_t entries = 0;
    for (const IdRow& r : IdRows) {
        if (r.Kind == 'g') group = r.Id;
        if (r.Kind == 'o') bar.push_back({group, r.Id});
        if (r.Kind != 'x') entries++;
    }
    EXPECT_EQ(bar, Registration());
    EXPECT_EQ(listed.size() + groups.size(), entries) << "an id is listed twice";
}

// An operation string that is neither an operation, a group nor a caption of a parameter of
// a registered operation names something no table can reach.
TEST_F(OpIdsTest, EveryOperationStringBelongsToTheRegistry)
{
    std::set<int32_t> groups, captions;
    for (const IdRow& r : IdRows)
        if (r.Kind == 'g') groups.insert(r.Id);
    for (int32_t i = 0; i < OpCount; i++)
        for (int32_t r = 0; r < OP_PARAM_ROWS && OpTable[i].ParamId[r]; r++) captions.insert(OpTable[i].ParamId[r]);
    for (int32_t id = 3100; id < 3900; id++) {
        if (!OpStringText(id)) continue;
        EXPECT_TRUE(OpDescriptorById(id) || groups.count(id) || captions.count(id))
            << id << " \"" << OpStringText(id) << "\"";
    }
}

// The resource script gives every operation its op bar picture under the operation's id; the
// ids 3100..3899 there are the operations' and nothing else.
TEST_F(OpIdsTest, TheButtonPicturesAreTheRegisteredOperations)
{
    const std::string script = FileText(SourceDir() + "/resources/buttons.rc");
    ASSERT_FALSE(script.empty());
    std::set<int32_t> pictures;
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find('\n', at);
        if (end == std::string::npos) end = script.size();
        const std::string line = script.substr(at, end - at);
        at = end + 1;
        int id = 0, used = 0;
        if (sscanf(line.c_str(), "%d BITMAP%n", &id, &used) == 1 && used && id >= 3100 && id < 3900) pictures.insert(id);
    }
    EXPECT_EQ(pictures, RegisteredIds());
}

TEST_F(OpIdsTest, EveryTableNamesRegisteredOperations)
{
    struct Table {
        const char* Name;
        std::vector<int32_t> Ids;
    };
    std::vector<Table> tables(2);
    tables[0].Name = "ProfileKeys";
    for (int32_t i = 0; i < ProfileKeyCount; i++) tables[0].Ids.push_back(ProfileKeys[i].OpId);
    tables[1].Name = "FillAndGeneratorOps";
    tables[1].Ids.assign(FillAndGeneratorOps, FillAndGeneratorOps + FillAndGeneratorOpCount);
    for (const Table& t : tables) {
        EXPECT_FALSE(t.Ids.empty()) << t.Name;
        for (int32_t id : t.Ids) EXPECT_NE(OpDescriptorById(id), nullptr) << t.Name << ": " << id;
    }
}

// The test programs below the catalogue register the operations of their floors from tables
// of their own: each must keep the catalogue's groups and order, and together they hold every
// operation, or those programs test another op bar.
TEST_F(OpIdsTest, TheTestProgramsTablesFollowTheCatalogue)
{
    const std::vector<std::pair<int32_t, int32_t>> catalogue = Registration();
    const struct {
        const char* Name;
        const TestOpEntry* Entries;
    } tables[] = {{"OpsTestEntries", OpsTestEntries},
                  {"Scene3dTestEntries", Scene3dTestEntries},
                  {"ScriptingTestEntries", ScriptingTestEntries}};
    std::set<int32_t> everyId;
    for (const auto& t : tables) {
        const TestOpEntry* const list[] = {t.Entries, nullptr};
        TestCatalogueInstall(list);
        ASSERT_EQ(BuildOpTable(), 0);
        const std::vector<std::pair<int32_t, int32_t>> test = Registration();
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (const auto& row : catalogue)
            for (const auto& own : test)
                if (own.second == row.second) expected.push_back(row);
        EXPECT_EQ(test, expected) << t.Name;
        for (const auto& row : test) everyId.insert(row.second);
    }
    CatalogueInstall();
    ASSERT_EQ(BuildOpTable(), 0);
    EXPECT_EQ(everyId, RegisteredIds());
}
