// Tests of the linked lists: creation and names, insertion, the moves, removal and ListFree
// with their callbacks, refusal of dead lists and nodes, and allocation failures.
#include "core/lists.h"

#include <string>
#include <vector>

#include "core/labelalloc.h"
#include "tests/coreutil.h"

// Builds short lists whose data words are letters, so that a whole list can be compared as a
// string such as "bcad". CreateData hands out letters in sequence and FreeData records what comes
// back, which shows both which nodes lost their data and in what order. Order turns a list into
// its string and checks the links on the way, so each comparison also tests the structure. Headers
// and nodes are blocks of the labelled allocator in the list's own group, and its table counts
// show whether memory was kept or released. Stack copies with Key set to 0 play the part of dead
// lists and nodes.
static std::vector<uintptr_t> Freed;
static uintptr_t NextData;
static bool CreateFails;

static uintptr_t CreateData(void)
{
    // Zero is the callback's sign of failure, and a failed call uses up no letter.
    return CreateFails ? 0 : NextData++;
}

static void FreeData(uintptr_t data)
{
    Freed.push_back(data);
}

class ListsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Freed.clear();
        // Starting each test at 'a' makes the letters follow creation order: the third node
        // created carries 'c'.
        NextData = 'a';
        CreateFails = false;
    }
};

// The data words as letters, front to back; also checks every link against its neighbour.
static std::string Order(const ListHeader* list)
{
    std::string letters;
    const ListNode* prev = nullptr;
    for (const ListNode* n = list->First; n; n = n->ln_succ) {
        EXPECT_EQ(n->ln_pred, prev) << letters;
        EXPECT_EQ(n->List, list) << letters;
        letters += (char)n->Data;
        prev = n;
        // A wrong link can close the list into a ring, and this walk would then never end. The
        // lists here hold at most six nodes, so 65 letters already mean a fault.
        if (letters.size() > 64) {
            ADD_FAILURE() << "list does not end";
            break;
        }
    }
    // For an empty list prev is still null, so Last has to be null as well.
    EXPECT_EQ(list->Last, prev);
    return letters;
}

// A list without callbacks whose nodes carry the given letters.
static ListHeader* MakeList(const char* letters)
{
    ListHeader* list = nullptr;
    EXPECT_EQ(ListCreate(&list, "letters", nullptr, nullptr, 0), 0);
    // The new node is used without a check, so this helper must run while no heap failure is
    // armed. An empty string gives a list with no nodes.
    for (const char* c = letters; *c; c++) ListAppend(list)->Data = (uintptr_t)*c;
    return list;
}

TEST_F(ListsTest, CreateChecksCallbackPairsAndFillsTheHeader)
{
    struct Case {
        ListCreateFn Create;
        ListFreeFn Free;
        int Result;
    } cases[] = {
        {CreateData, nullptr, 2},
        {nullptr, FreeData, 3},
        {nullptr, nullptr, 0},
        {CreateData, FreeData, 0},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left in the tables, so the counts of 0 and 1 below are
        // exact.
        LabelResetForTests();
        ListHeader sentinel;
        // Pointing at a local header makes an untouched output visible: results 2 and 3 must leave
        // the pointer as it was, whereas a failed allocation sets it to null.
        ListHeader* list = &sentinel;
        int32_t counter = ListNameCounter;
        ASSERT_EQ(ListCreate(&list, "x", c.Create, c.Free, 0xC0FFEE), c.Result);
        if (c.Result != 0) {
            EXPECT_EQ(list, &sentinel);
            EXPECT_EQ(LabelTableCount, 0);
            EXPECT_EQ(ListNameCounter, counter);
            // There is nothing to free here, as list still points at the local sentinel.
            continue;
        }
        EXPECT_EQ(list->CreateCallback, c.Create);
        EXPECT_EQ(list->FreeCallback, c.Free);
        EXPECT_EQ(list->UserValue, 0xC0FFEEu);
        EXPECT_EQ(list->First, nullptr);
        EXPECT_EQ(list->Last, nullptr);
        EXPECT_EQ(list->Key, ListHeaderKey);
        ASSERT_EQ(LabelTableCount, 1);
        EXPECT_STREQ(LabelTable[0].Label, "list struct");
        ASSERT_EQ(LabelGroupCount, 1);
        EXPECT_EQ(LabelGroups[0].Data, list);
        // The header belongs to the group whose id it stores. Nodes join the same group, so
        // freeing that group releases the whole list.
        EXPECT_EQ(LabelGroups[0].Group, list->Group);
        EXPECT_EQ(ListNameCounter, counter + 1);
        ListFree(list);
    }
}

TEST_F(ListsTest, NamesAreCutTo254AndUnnamedListsCountEveryList)
{
    std::string x300(300, 'x');
    struct Case {
        // When Named is false, a null name is passed and Given is ignored. That differs from an
        // empty name, which is stored as it is and gets no number.
        std::string Given;
        bool Named;
        std::string Stored;
    } cases[] = {
        {"layers", true, "layers"},
        {x300, true, std::string(254, 'x')},
        {"", false, "VX List #2"},
        {"", false, "VX List #3"},
        {"", false, "VX List #4"},
        {std::string(255, 'y'), true, std::string(254, 'y')},
        {std::string(254, 'z'), true, std::string(254, 'z')},
        {"", true, ""},
        {"", false, "VX List #8"},
    };
    std::vector<ListHeader*> lists;
    for (const Case& c : cases) {
        ListHeader* list = nullptr;
        ASSERT_EQ(ListCreate(&list, c.Named ? c.Given.c_str() : nullptr, nullptr, nullptr, 0), 0);
        // The number is the count of lists created before this one, named or not. The third list
        // here becomes #2, and the last one, after eight others, becomes #8.
        EXPECT_EQ(std::string(list->Name), c.Stored);
        lists.push_back(list);
    }
    for (ListHeader* list : lists) ListFree(list);
}

TEST_F(ListsTest, CreateWithoutMemoryGivesNullAndDoesNotCount)
{
    ListHeader sentinel;
    ListHeader* list = &sentinel;
    // Makes the very first heap request fail, which is the one for the header.
    LabelFailAfter = 0;
    // The callbacks form a valid pair, so the result 1 can come only from the missing memory.
    EXPECT_EQ(ListCreate(&list, nullptr, CreateData, FreeData, 0), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ListNameCounter, 0);
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(ListsTest, AppendToEmptyListMakesTheOnlyNode)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "one", CreateData, FreeData, 0), 0);
    ListNode* node = ListAppend(list);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(list->First, node);
    EXPECT_EQ(list->Last, node);
    EXPECT_EQ(node->ln_pred, nullptr);
    EXPECT_EQ(node->ln_succ, nullptr);
    EXPECT_EQ(node->Data, (uintptr_t)'a');
    EXPECT_EQ(node->Key, ListNodeKey);
    EXPECT_EQ(ListCount(list), 1);
    EXPECT_EQ(ListNodeAt(list, 0), node);
    EXPECT_EQ(ListNodeAt(list, 1), nullptr);
    EXPECT_EQ(ListNodeAt(list, -1), nullptr);
    EXPECT_EQ(ListIndexOfNode(node), 0);
    // Entry 0 is the header and entry 1 the node. The data word is a plain number from CreateData
    // and takes no block of its own.
    ASSERT_EQ(LabelTableCount, 2);
    EXPECT_STREQ(LabelTable[1].Label, "node struct");
    EXPECT_EQ(LabelGroups[1].Group, list->Group);
    ListFree(list);
}

TEST_F(ListsTest, NewNodesGoWhereTheyAreAsked)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "order", CreateData, FreeData, 0), 0);
    // The list grows as a, ab, cab, cadb, ecadb, ecadbf. A null predecessor means the front, and
    // giving Last as predecessor is the same as appending.
    ListNode* a = ListAppend(list);
    ListAppend(list);                  // b
    ListPrepend(list);                 // c
    ListInsertNewNode(list, a);        // d
    ListInsertNewNode(list, nullptr);  // e
    ListInsertNewNode(list, list->Last);  // f
    EXPECT_EQ(Order(list), "ecadbf");
    EXPECT_EQ(ListCount(list), 6);
    EXPECT_EQ(ListIndexOfData(list, 'b'), 4);
    EXPECT_EQ(ListIndexOfData(list, 'z'), -1);
    EXPECT_EQ(ListIndexOfNode(list->Last), 5);
    EXPECT_EQ(ListNodeAt(list, 3)->Data, (uintptr_t)'d');
    EXPECT_EQ(ListNodeAt(list, 6), nullptr);
    ListFree(list);
}

TEST_F(ListsTest, IndexOfDataFindsTheFirstMatch)
{
    // Both a and b occur twice, at 0 and 3 and at 1 and 4, so a search from the back would give
    // other results.
    ListHeader* list = MakeList("abcab");
    EXPECT_EQ(ListIndexOfData(list, 'a'), 0);
    EXPECT_EQ(ListIndexOfData(list, 'b'), 1);
    EXPECT_EQ(ListIndexOfData(list, 'c'), 2);
    ListFree(list);
}

TEST_F(ListsTest, MoveIndexAndMoveNodeTo)
{
    // To is the index the node has after the move. From 0 to 2, a is taken out, leaving bcd, and
    // put in at index 2: bcad. A node moving back thus lands behind the target, and one moving
    // forward lands in front of it.
    struct Case {
        int32_t From, To;
        const char* After;
    } cases[] = {
        {0, 2, "bcad"}, {3, 1, "adbc"}, {1, 2, "acbd"}, {2, 1, "acbd"}, {0, 3, "bcda"},
        {3, 0, "dabc"}, {0, 1, "bacd"}, {2, 2, "abcd"},
        {4, 0, "abcd"}, {0, 4, "abcd"}, {-1, 2, "abcd"}, {2, -1, "abcd"},  // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To);
        ListHeader* list = MakeList("abcd");
        ListMoveIndex(c.From, c.To, list);
        EXPECT_EQ(Order(list), c.After);
        ListFree(list);

        list = MakeList("abcd");
        // An index out of range gives a null node here, so the same table also checks that
        // ListMoveNodeTo does nothing when either node is null.
        ListNode* node = ListNodeAt(list, c.From);
        ListNode* target = ListNodeAt(list, c.To);
        ListMoveNodeTo(node, target, list);
        EXPECT_EQ(Order(list), c.After);
        ListFree(list);
    }
}

TEST_F(ListsTest, MoveNodeToRefusesNodesOfAnotherList)
{
    ListHeader* list = MakeList("abcd");
    ListHeader* other = MakeList("xy");
    // The three calls are wrong in one way each: a foreign node, a foreign target, and two
    // matching nodes with the wrong list.
    ListMoveNodeTo(other->First, list->Last, list);
    ListMoveNodeTo(list->First, other->Last, list);
    ListMoveNodeTo(list->First, list->Last, other);
    EXPECT_EQ(Order(list), "abcd");
    EXPECT_EQ(Order(other), "xy");
    ListFree(list);
    ListFree(other);
}

TEST_F(ListsTest, MoveNodeUpAndDown)
{
    // The result is 1 when the node changed places and 0 when it already stood at that end.
    struct Case {
        int (*Move)(ListNode* node);
        int32_t Index;
        int Result;
        const char* After;
    } cases[] = {
        {ListMoveNodeUp, 1, 1, "bacd"},   {ListMoveNodeUp, 0, 0, "abcd"},
        {ListMoveNodeUp, 3, 1, "abdc"},   {ListMoveNodeUp, 2, 1, "acbd"},
        {ListMoveNodeDown, 2, 1, "abdc"}, {ListMoveNodeDown, 3, 0, "abcd"},
        {ListMoveNodeDown, 0, 1, "bacd"}, {ListMoveNodeDown, 1, 1, "acbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Move == ListMoveNodeUp ? "up " : "down ") << c.Index);
        ListHeader* list = MakeList("abcd");
        EXPECT_EQ(c.Move(ListNodeAt(list, c.Index)), c.Result);
        EXPECT_EQ(Order(list), c.After);
        ListFree(list);
    }
    // A single node is first and last at once, so neither direction can move it.
    ListHeader* one = MakeList("a");
    EXPECT_EQ(ListMoveNodeUp(one->First), 0);
    EXPECT_EQ(ListMoveNodeDown(one->First), 0);
    EXPECT_EQ(Order(one), "a");
    ListFree(one);
}

TEST_F(ListsTest, UnlinkLeavesTheNodesLinksAndInsertNodePutsItBack)
{
    struct Case {
        const char* Start;
        int32_t Index;
        const char* Unlinked;
        int32_t InsertBehind;  // index in the unlinked list; -1 at the front
        const char* After;
    } cases[] = {
        {"abcd", 1, "acd", -1, "bacd"},
        {"abcd", 0, "bcd", 2, "bcda"},
        {"abcd", 3, "abc", 0, "adbc"},
        {"a", 0, "", -1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Start + std::string(" ") + std::to_string(c.Index));
        ListHeader* list = MakeList(c.Start);
        ListNode* node = ListNodeAt(list, c.Index);
        // Read before the unlink, because the test compares the node's own links with where it
        // stood in the full list.
        ListNode* pred = node->ln_pred;
        ListNode* succ = node->ln_succ;
        ListUnlinkNode(node);
        EXPECT_EQ(Order(list), c.Unlinked);
        // The node keeps its old links although its neighbours now skip it. They tell where it
        // was, but they are no sign that it is still in the list.
        EXPECT_EQ(node->ln_pred, pred);
        EXPECT_EQ(node->ln_succ, succ);
        // InsertBehind counts in the shortened list. In the second case a is taken from abcd,
        // leaving bcd, and goes behind index 2, which is d: bcda. In the last case the list is
        // empty in between and the node becomes first and last again.
        ListInsertNode(list, c.InsertBehind < 0 ? nullptr : ListNodeAt(list, c.InsertBehind), node);
        EXPECT_EQ(Order(list), c.After);
        ListFree(list);
    }
}

TEST_F(ListsTest, InsertNodeRefusesForeignDeadOrSelfPlacements)
{
    ListHeader* list = MakeList("abc");
    ListHeader* other = MakeList("xy");
    ListNode* b = ListNodeAt(list, 1);
    // An unlinked node still names its old list and keeps its key, so it can be put back into that
    // list but into no other.
    ListUnlinkNode(b);
    ListInsertNode(other, nullptr, b);           // b belongs to list
    ListInsertNode(list, other->First, b);       // behind a node of another list
    ListInsertNode(list, b, b);                  // behind itself
    // A copy on the stack can be given a dead key without harming the real node in the other list.
    ListNode dead = *other->First;
    dead.Key = 0;
    ListInsertNode(list, nullptr, &dead);
    ListInsertNode(nullptr, nullptr, b);
    EXPECT_EQ(Order(list), "ac");
    EXPECT_EQ(Order(other), "xy");
    EXPECT_EQ(ListInsertNewNode(list, other->First), nullptr);
    // The refused calls must have left b usable: it goes back behind a, and the list is whole
    // again before it is freed.
    ListInsertNode(list, list->First, b);
    EXPECT_EQ(Order(list), "abc");
    ListFree(list);
    ListFree(other);
}

TEST_F(ListsTest, CheckNodeNamesWhatIsWrong)
{
    ListHeader* list = MakeList("ab");
    // A copy of the header stands in for a freed list, so the check can read a dead key without
    // touching released memory.
    ListHeader deadList = *list;
    deadList.Key = 0;
    // Each bad node is this copy with a single thing changed, so a result points to one cause: no
    // node, dead node, no list, dead list.
    ListNode good = *list->First;
    ListNode badKey = good;
    badKey.Key = 0;
    ListNode noList = good;
    noList.List = nullptr;
    ListNode inDeadList = good;
    inDeadList.List = &deadList;
    struct Case {
        const ListNode* Node;
        int Result;
    } cases[] = {{&good, 0}, {nullptr, 1}, {&badKey, 2}, {&noList, 3}, {&inDeadList, 4}};
    for (const Case& c : cases) EXPECT_EQ(ListCheckNode(c.Node), c.Result) << c.Result;
    ListFree(list);
}

// Dead nodes stand for nodes already removed: their memory is the caller's stale copy.
TEST_F(ListsTest, OperationsOnDeadNodesDoNothing)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "dead", CreateData, FreeData, 0), 0);
    for (int i = 0; i < 3; i++) ListAppend(list);
    ListHeader deadList = *list;
    deadList.Key = 0;
    // The copy's links point at the real neighbours a and c. An unlink that skipped the key check
    // would join those two and drop b from the live list, which the Order check below would show.
    ListNode removed = *ListNodeAt(list, 1);
    removed.Key = 0;
    // This node's own key is good, so it can be refused only by looking at the key of its list.
    ListNode inDeadList = *ListNodeAt(list, 1);
    inDeadList.List = &deadList;
    ListNode* cases[] = {nullptr, &removed, &inDeadList};
    for (ListNode* node : cases) {
        ListRemoveNode(node);
        ListUnlinkNode(node);
        EXPECT_EQ(ListMoveNodeUp(node), 0);
        EXPECT_EQ(ListMoveNodeDown(node), 0);
        EXPECT_EQ(ListIndexOfNode(node), -1);
    }
    EXPECT_EQ(Order(list), "abc");
    EXPECT_TRUE(Freed.empty());
    // The header and three nodes: none of the calls freed a block.
    EXPECT_EQ(LabelTableCount, 4);
    ListFree(list);
}

TEST_F(ListsTest, DeadListsAreRefused)
{
    ListHeader* list = MakeList("ab");
    // The copy shares the nodes and the group id of the live list. If ListFree accepted it, the
    // live list's blocks would be released, and the count of three below would drop.
    ListHeader dead = *list;
    dead.Key = 0;
    ListHeader* cases[] = {nullptr, &dead};
    for (ListHeader* bad : cases) {
        EXPECT_EQ(ListAppend(bad), nullptr);
        EXPECT_EQ(ListPrepend(bad), nullptr);
        EXPECT_EQ(ListInsertNewNode(bad, nullptr), nullptr);
        EXPECT_EQ(ListCount(bad), 0);
        EXPECT_EQ(ListNodeAt(bad, 0), nullptr);
        EXPECT_EQ(ListIndexOfData(bad, 'a'), -1);
        ListMoveIndex(0, 1, bad);
        ListFree(bad);
    }
    EXPECT_EQ(Order(list), "ab");
    EXPECT_EQ(LabelTableCount, 3);
    ListFree(list);
}

TEST_F(ListsTest, RemoveNodeHandsNonZeroDataToTheFreeCallback)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "rm", CreateData, FreeData, 0), 0);
    for (int i = 0; i < 3; i++) ListAppend(list);
    // Zero means that the node has no data, so the letter a is dropped and must never reach
    // FreeData.
    ListNodeAt(list, 0)->Data = 0;
    ListRemoveNode(ListNodeAt(list, 1));
    EXPECT_EQ(Freed, std::vector<uintptr_t>{'b'});
    ListRemoveNode(list->First);  // data 0: no callback
    EXPECT_EQ(Freed, std::vector<uintptr_t>{'b'});
    EXPECT_EQ(Order(list), "c");
    // Two nodes are gone, which leaves the header and the node c in both tables.
    EXPECT_EQ(LabelTableCount, 2);
    EXPECT_EQ(LabelGroupCount, 2);
    // Taking out the only node has to reset both ends of the header, or the next append would link
    // to freed memory.
    ListRemoveNode(list->First);
    EXPECT_EQ(list->First, nullptr);
    EXPECT_EQ(list->Last, nullptr);
    ListFree(list);
}

TEST_F(ListsTest, FreeCallsTheFreeCallbackLastToFirstAndReleasesTheGroup)
{
    ListHeader* keep = MakeList("k");
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "free", CreateData, FreeData, 0), 0);
    for (int i = 0; i < 4; i++) ListAppend(list);
    // The nodes hold a, b, 0, d. Walking from the back and passing over the zero gives d, b, a.
    ListNodeAt(list, 2)->Data = 0;
    ListFree(list);
    EXPECT_EQ(Freed, (std::vector<uintptr_t>{'d', 'b', 'a'}));
    EXPECT_EQ(LabelTableCount, 2);  // the other list's header and node
    EXPECT_EQ(LabelGroupCount, 2);
    EXPECT_EQ(Order(keep), "k");
    ListFree(keep);
    EXPECT_EQ(LabelTableCount, 0);
}

TEST_F(ListsTest, CreateCallbackFailureGivesNoNode)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "cf", CreateData, FreeData, 0), 0);
    ListAppend(list);
    CreateFails = true;
    // A zero from the create callback stops the insertion: no node is linked, and there is no data
    // to hand to the free callback.
    EXPECT_EQ(ListAppend(list), nullptr);
    EXPECT_EQ(ListPrepend(list), nullptr);
    EXPECT_EQ(Order(list), "a");
    EXPECT_TRUE(Freed.empty());
    EXPECT_EQ(LabelTableCount, 2);
    ListFree(list);
}

TEST_F(ListsTest, NodeAllocationFailureHandsTheDataBack)
{
    ListHeader* list = nullptr;
    ASSERT_EQ(ListCreate(&list, "nf", CreateData, FreeData, 0), 0);
    ListAppend(list);
    // Armed only now, so that the header and the first node are still allocated normally.
    LabelFailAfter = 0;
    EXPECT_EQ(ListAppend(list), nullptr);
    LabelFailAfter = -1;
    // The data is made before the node is allocated. When the node then fails, b would be lost
    // unless it went straight back through the free callback.
    EXPECT_EQ(Freed, std::vector<uintptr_t>{'b'});
    EXPECT_EQ(Order(list), "a");
    EXPECT_EQ(LabelTableCount, 2);

    // Created before the failure is armed again, because making the header needs the heap too.
    ListHeader* plain = MakeList("");
    LabelFailAfter = 0;
    EXPECT_EQ(ListAppend(plain), nullptr);  // no data was made: nothing handed back
    LabelFailAfter = -1;
    EXPECT_EQ(Freed, std::vector<uintptr_t>{'b'});
    ListFree(plain);
    ListFree(list);
}
