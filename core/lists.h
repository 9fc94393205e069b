// Doubly linked lists of data words (usually record addresses) for the program's ordered,
// changing collections: layers, plug-ins, time lines. A list owns its nodes; every header and
// node lives in the list's own allocation group, and check keys refuse dead pointers.
#pragma once
#include <cstdint>

struct ListNode;

// Destroys a node's data word; makes one for a new node (0 = failure).
typedef void (*ListFreeFn)(uintptr_t data);
typedef uintptr_t (*ListCreateFn)(void);

const uint32_t ListHeaderKey = 0x13245768;
const uint32_t ListNodeKey = 0x68572413;

struct ListHeader {
    char Name[256];
    ListFreeFn FreeCallback;       // both callbacks or neither
    ListCreateFn CreateCallback;
    uint32_t UserValue;            // the creator's; never read here
    ListNode* First;               // null when empty
    ListNode* Last;
    uint32_t Group;                // labelled allocator group of the header and nodes
    uint32_t Key;                  // ListHeaderKey while live
};

struct ListNode {
    uintptr_t Data;                // pointer-sized: usually a record address
    ListNode* ln_succ;
    ListNode* ln_pred;
    ListHeader* List;
    uint32_t Key;                  // ListNodeKey while live, 0 once removed
};

// Raised by every ListCreate; unnamed lists are called "VX List #<counter>".
extern int32_t ListNameCounter;

// 0 ok; 1 no memory (*out = null); 2 create callback alone; 3 free callback alone.
int ListCreate(ListHeader** out, const char* name, ListCreateFn create, ListFreeFn freeData, uint32_t userValue);
ListNode* ListAppend(ListHeader* list);
ListNode* ListPrepend(ListHeader* list);
// A new node behind `after` (null: at the front); null on failure.
ListNode* ListInsertNewNode(ListHeader* list, ListNode* after);
// Links an unlinked node of this list behind `after` (null: at the front).
// Part of the lists' interface, kept for its callers; the program itself does not call it.
void ListInsertNode(ListHeader* list, ListNode* after, ListNode* node);
void ListRemoveNode(ListNode* node);
void ListFree(ListHeader* list);
// 0 ok; 1 null node; 2 node key bad; 3 node without list; 4 list key bad.
int ListCheckNode(const ListNode* node);
// Takes the node out of its list; the node's own links are left as they were.
// Part of the lists' interface, kept for its callers; the program itself does not call it.
void ListUnlinkNode(ListNode* node);
int ListMoveNodeUp(ListNode* node);
int ListMoveNodeDown(ListNode* node);
int32_t ListIndexOfData(const ListHeader* list, uintptr_t data);
int32_t ListIndexOfNode(const ListNode* node);
ListNode* ListNodeAt(const ListHeader* list, int32_t index);
int32_t ListCount(const ListHeader* list);
// Moves the node at `from` behind (from < to) or in front of (from > to) the node at `to`;
// out-of-range indices do nothing.
void ListMoveIndex(int32_t from, int32_t to, ListHeader* list);
// Part of the lists' interface, kept for its callers; the program itself does not call it.
void ListMoveNodeTo(ListNode* node, ListNode* target, ListHeader* list);

void ListResetForTests(void);
