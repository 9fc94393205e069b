// Doubly linked lists over the labelled allocator: each list's header and nodes share one
// allocation group, so ListFree releases the whole list with a single group free.
#include "core/lists.h"

#include <cstdio>

#include "core/labelalloc.h"

// Counts named lists too, so after two named lists the first unnamed one is "VX List #2". A call
// that fails leaves it as it was.
int32_t ListNameCounter;

static bool ListValid(const ListHeader* list)
{
    return list && list->Key == ListHeaderKey;
}

// A node usable as an insertion point of `list`: null, or a live node of that very list.
static bool AfterValid(const ListHeader* list, const ListNode* after)
{
    return !after || (after->Key == ListNodeKey && after->List == list);
}

// Both of the node's own links are overwritten, so stale ones from an earlier place do no harm.
// The successor is read before the neighbours change: putting N behind A in A, B gives N the links
// A and B, then B and A are pointed at N. In an empty list both ends become N.
static void LinkAfter(ListHeader* list, ListNode* after, ListNode* node)
{
    node->ln_pred = after;
    node->ln_succ = after ? after->ln_succ : list->First;
    if (node->ln_succ)
        node->ln_succ->ln_pred = node;
    else
        list->Last = node;
    if (after)
        after->ln_succ = node;
    else
        list->First = node;
}

// The node's own links, Key and List stay as they were; LinkAfter can put it straight back.
static void Unlink(ListHeader* list, ListNode* node)
{
    if (node->ln_pred)
        node->ln_pred->ln_succ = node->ln_succ;
    else
        list->First = node->ln_succ;
    if (node->ln_succ)
        node->ln_succ->ln_pred = node->ln_pred;
    else
        list->Last = node->ln_pred;
}

int ListCreate(ListHeader** out, const char* name, ListCreateFn create, ListFreeFn freeData, uint32_t userValue)
{
    // Callback mismatches are refused before `out` is looked at, so codes 2 and 3 leave *out
    // unwritten.
    if (create && !freeData) return 2;
    if (freeData && !create) return 3;
    if (!out) return 1;
    uint32_t group = LabelGroupNew();
    ListHeader* list = (ListHeader*)LabelAllocGrouped(1, sizeof(ListHeader), "list struct", group);
    *out = list;
    if (!list) return 1;
    if (name)
        snprintf(list->Name, 255, "%s", name);
    else
        snprintf(list->Name, sizeof list->Name, "VX List #%d", ListNameCounter);
    ListNameCounter++;
    list->CreateCallback = create;
    list->FreeCallback = freeData;
    list->UserValue = userValue;
    list->First = list->Last = nullptr;
    list->Group = group;
    // The key goes in last: ListValid accepts the header only once its fields are filled.
    list->Key = ListHeaderKey;
    return 0;
}

ListNode* ListInsertNewNode(ListHeader* list, ListNode* after)
{
    if (!ListValid(list) || !AfterValid(list, after)) return nullptr;
    uintptr_t data = 0;
    if (list->CreateCallback) {
        // The data word is made before the node, so a failing callback leaves the list untouched.
        data = list->CreateCallback();
        if (!data) return nullptr;
    }
    ListNode* node = (ListNode*)LabelAllocGrouped(1, sizeof(ListNode), "node struct", list->Group);
    if (!node) {
        // No test of FreeCallback is needed: a nonzero word came from CreateCallback, and
        // ListCreate accepts the two only as a pair.
        if (data) list->FreeCallback(data);
        return nullptr;
    }
    LinkAfter(list, after, node);
    node->Data = data;
    node->List = list;
    node->Key = ListNodeKey;
    return node;
}

ListNode* ListAppend(ListHeader* list)
{
    // The list is checked here because list->Last is read before ListInsertNewNode makes its own
    // check.
    return ListValid(list) ? ListInsertNewNode(list, list->Last) : nullptr;
}

ListNode* ListPrepend(ListHeader* list)
{
    return ListInsertNewNode(list, nullptr);
}

void ListInsertNode(ListHeader* list, ListNode* after, ListNode* node)
{
    // A node of another list would leave that list's group owning it: refused.
    if (!node || node->Key != ListNodeKey || node == after) return;
    if (!ListValid(list) || node->List != list || !AfterValid(list, after)) return;
    LinkAfter(list, after, node);
}

int ListCheckNode(const ListNode* node)
{
    // Each test guards the read in the next one, so the order matters.
    if (!node) return 1;
    if (node->Key != ListNodeKey) return 2;
    if (!node->List) return 3;
    if (node->List->Key != ListHeaderKey) return 4;
    return 0;
}

void ListUnlinkNode(ListNode* node)
{
    if (ListCheckNode(node) == 0) Unlink(node->List, node);
}

void ListRemoveNode(ListNode* node)
{
    if (ListCheckNode(node) != 0) return;
    ListHeader* list = node->List;
    Unlink(list, node);
    // Cleared before the callback runs, so a callback that comes back to this node finds it
    // refused by ListCheckNode.
    node->Key = 0;
    // A zero data word is never handed to the callback.
    if (list->FreeCallback && node->Data) list->FreeCallback(node->Data);
    LabelFreeGrouped(node);
}

void ListFree(ListHeader* list)
{
    if (!ListValid(list)) return;
    // A damaged last node ends the walk; the group free below still releases it.
    while (list->Last && ListCheckNode(list->Last) == 0) ListRemoveNode(list->Last);
    list->Key = 0;
    // The header belongs to this group as well, so `list` is dead after this call. Nodes and
    // header were entered without slots, so there are none to clear.
    LabelGroupFreeKeepSlots(list->Group);
}

int ListMoveNodeUp(ListNode* node)
{
    if (ListCheckNode(node) != 0 || !node->ln_pred) return 0;
    // Null when the node is second, which makes LinkAfter put it at the front. Moving C up in A,
    // B, C links it behind A: A, C, B.
    ListNode* behind = node->ln_pred->ln_pred;
    Unlink(node->List, node);
    LinkAfter(node->List, behind, node);
    return 1;
}

int ListMoveNodeDown(ListNode* node)
{
    if (ListCheckNode(node) != 0 || !node->ln_succ) return 0;
    ListNode* behind = node->ln_succ;
    Unlink(node->List, node);
    LinkAfter(node->List, behind, node);
    return 1;
}

// With duplicate data words the index nearest the front is returned.
int32_t ListIndexOfData(const ListHeader* list, uintptr_t data)
{
    if (!ListValid(list)) return -1;
    int32_t index = 0;
    for (const ListNode* n = list->First; n; n = n->ln_succ, index++)
        if (n->Data == data) return index;
    return -1;
}

int32_t ListIndexOfNode(const ListNode* node)
{
    if (ListCheckNode(node) != 0) return -1;
    int32_t index = 0;
    for (const ListNode* n = node->List->First; n; n = n->ln_succ, index++)
        if (n == node) return index;
    return -1;
}

// An index at or past the end runs off the last node and gives null.
ListNode* ListNodeAt(const ListHeader* list, int32_t index)
{
    if (!ListValid(list) || index < 0) return nullptr;
    ListNode* n = list->First;
    while (n && index-- > 0) n = n->ln_succ;
    return n;
}

int32_t ListCount(const ListHeader* list)
{
    if (!ListValid(list)) return 0;
    int32_t count = 0;
    for (const ListNode* n = list->First; n; n = n->ln_succ) count++;
    return count;
}

void ListMoveIndex(int32_t from, int32_t to, ListHeader* list)
{
    if (from == to) return;
    ListNode* a = ListNodeAt(list, from);
    ListNode* b = ListNodeAt(list, to);
    if (!a || !b) return;
    Unlink(list, a);
    // Either way the node ends up at index `to`. In A, B, C, D, moving 0 to 2 links A behind C (B,
    // C, A, D); moving 3 to 1 links D behind A (A, D, B, C).
    LinkAfter(list, from < to ? b : b->ln_pred, a);
}

void ListMoveNodeTo(ListNode* node, ListNode* target, ListHeader* list)
{
    if (ListCheckNode(node) != 0 || ListCheckNode(target) != 0) return;
    if (node->List != list || target->List != list) return;
    // An unlinked node still passes the checks above, but its index is -1, which ListMoveIndex
    // turns into no move.
    ListMoveIndex(ListIndexOfNode(node), ListIndexOfNode(target), list);
}

void ListResetForTests(void)
{
    ListNameCounter = 0;
}
