// The manager's folder tree: the shell's namespace from the desktop down, each item backed by
// a FolderNode (its item id and the parent folder that answers for it). A folder's subfolders
// are listed the first time it is selected; the cache folders "vozavevo" are never shown. The
// path of the selected folder is remembered by item names and walked down again on opening.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/labelalloc.h"
#include "core/text.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/inifile.h"
#include "services/win/appwin.h"

// Tree items and nodes point at each other: an item's lParam holds its FolderNode, and the node
// keeps the item handle. Insertion works through a cursor in the shared state: callers set
// TreeDepth, LevelItems and InsertAfter, then TreeInsertFolder places one item there and chains
// its node from FirstNode to LastNode. TreeFillRoot puts in the desktop and its children, and
// TreeListSubfolders adds one deeper branch at a time. Shell folders are shared by the nodes of
// one listing without extra references, so TreeReleaseNodes has to drop each just once. Recording
// and restoring the path meet in TreePathNames, which runs from the deepest name to the root.
enum { TREE_TEXT_SIZE = 260, TREE_IMAGE_WIDTH = 16, TREE_IMAGE_HEIGHT = 13, TREE_MAX_NAMES = TREE_PATH_LEVELS - 1 };

// {000214E6-0000-0000-C000-000000000046}
static const GUID ShellFolderId = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

static IShellFolder* FolderOf(void* p)
{
    return (IShellFolder*)p;
}

// out: TREE_TEXT_SIZE. The name the folder gives the item in that form; 1 when it gives none.
static int ItemName(IShellFolder* folder, LPCITEMIDLIST item, DWORD form, char* out)
{
    // Emptied first, so a caller that ignores the result, as TreeFillRoot does, still has a
    // terminated string.
    out[0] = 0;
    STRRET name;
    memset(&name, 0, sizeof name);
    if (FAILED(folder->GetDisplayNameOf(item, form, &name))) return 1;
    switch (name.uType) {
    case STRRET_WSTR:
        WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, out, TREE_TEXT_SIZE, nullptr, nullptr);
        // A name too long for the buffer can fill it without a terminator.
        out[TREE_TEXT_SIZE - 1] = 0;
        // The shell hands over ownership of a wide name, so it is freed here once converted.
        CoTaskMemFree(name.pOleStr);
        return 0;
    // In this form the text lies inside the item id itself, uOffset bytes from its start.
    case STRRET_OFFSET: snprintf(out, TREE_TEXT_SIZE, "%s", (const char*)item + name.uOffset); return 0;
    case STRRET_CSTR: snprintf(out, TREE_TEXT_SIZE, "%s", name.cStr); return 0;
    default: return 1;
    }
}

FolderNode* TreeNodeOf(HWND tree, HTREEITEM item)
{
    if (!tree || !item) return nullptr;
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!TreeView_GetItem(tree, &tv)) return nullptr;
    return (FolderNode*)tv.lParam;
}

int TreeNodeFolderPath(const FolderNode* node, char* out)
{
    // Every refusal below leaves out empty. A null Parent also marks a node whose folder
    // TreeReleaseNodes has already dropped.
    out[0] = 0;
    if (!node || !node->Parent) return 1;
    LPCITEMIDLIST item = (LPCITEMIDLIST)node->ItemId;
    // The mask works both ways: it names the bits asked about and comes back with those that hold.
    SFGAOF attributes = SFGAO_FILESYSTEM;
    // The desktop's own item is the empty id, which its folder answers for itself.
    if (item->mkid.cb != 0 && (FAILED(FolderOf(node->Parent)->GetAttributesOf(1, &item, &attributes)) ||
                               !(attributes & SFGAO_FILESYSTEM)))
        return 1;
    char path[TREE_TEXT_SIZE];
    if (ItemName(FolderOf(node->Parent), item, SHGDN_FORPARSING, path)) return 1;
    // "::{...}" and the like name virtual folders.
    if (!(path[0] && path[1] == ':') && !(path[0] == '\\' && path[1] == '\\')) return 1;
    // Refused rather than cut, since a shortened path would name a different folder.
    if (strlen(path) >= IM_TEXT_SIZE) return 1;
    snprintf(out, IM_TEXT_SIZE, "%s", path);
    return 0;
}

// ---- Building ----

int TreeImageListCreate(ImageManagerState* state)
{
    HIMAGELIST list = ImageList_Create(TREE_IMAGE_WIDTH, TREE_IMAGE_HEIGHT, ILC_COLOR24, 3, 0);
    if (!list) return 0;
    HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    HBITMAP open = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_FOLDER_OPEN));
    HBITMAP closed = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_FOLDER_CLOSED));
    // Open goes in first and closed second, giving indexes 0 and 1; the second copy of closed
    // makes the three images that the count check below requires. If either bitmap is missing the
    // count falls short and the list is given up.
    state->SelectedFolderImage = open ? ImageList_Add(list, open, nullptr) : -1;
    state->FolderImage = closed ? ImageList_Add(list, closed, nullptr) : -1;
    if (closed) ImageList_Add(list, closed, nullptr);
    // The image list keeps its own copy of the pixels, so the bitmaps can go at once.
    if (open) DeleteObject(open);
    if (closed) DeleteObject(closed);
    if (ImageList_GetImageCount(list) < 3) {
        ImageList_Destroy(list);
        return 0;
    }
    TreeView_SetImageList(TreeOf(state), list, TVSIL_NORMAL);
    return 1;
}

void TreeLevelsReset(ImageManagerState* state)
{
    memset(state->LevelItems, 0, sizeof state->LevelItems);
    // A folder at depth d hangs under LevelItems[d - 1]. The desktop, at depth 1, therefore finds
    // TVI_ROOT in slot 0 and stores its own item in slot 1, where its children at depth 2 find
    // their parent.
    state->LevelItems[0] = state->LevelItems[1] = TVI_ROOT;
}

// On success the node takes over itemId and the use of parentFolder; on null both still belong to
// the caller. The parsing name is not used.
FolderNode* TreeInsertFolder(ImageManagerState* state, const char* displayName, const char*, void* itemId, void* parentFolder)
{
    // Slot TreeDepth - 1 is read and slot TreeDepth written, so both ends of LevelItems are
    // guarded.
    if (state->TreeDepth < 1 || state->TreeDepth >= IM_LEVEL_COUNT) return nullptr;
    FolderNode* node = (FolderNode*)LabelAlloc(1, sizeof(FolderNode), "folder_node");
    if (!node) return nullptr;
    if (state->LastNode)
        state->LastNode->Next = node;
    else
        state->FirstNode = node;
    state->LastNode = node;
    node->ItemId = itemId;
    node->Depth = state->TreeDepth;
    node->Parent = parentFolder;
    TVINSERTSTRUCTA insert = {};
    insert.hParent = (HTREEITEM)state->LevelItems[state->TreeDepth - 1];
    insert.hInsertAfter = (HTREEITEM)state->InsertAfter;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = (char*)displayName;
    insert.item.iImage = state->FolderImage;
    insert.item.iSelectedImage = state->SelectedFolderImage;
    insert.item.lParam = (LPARAM)node;
    HTREEITEM item = TreeView_InsertItem(TreeOf(state), &insert);
    node->Item = item;
    // The next folder at this depth goes after this one, and a folder one level deeper would go
    // under it.
    state->InsertAfter = state->LevelItems[state->TreeDepth] = item;
    return node;
}

// Inserts every subfolder of folder under the level's parent; the number inserted.
static int InsertSubfolders(ImageManagerState* state, IShellFolder* folder, int skipCache)
{
    IEnumIDList* children = nullptr;
    // A folder with nothing to list may answer S_FALSE and no enumerator, which is a success code,
    // so only S_OK is accepted.
    if (folder->EnumObjects(TreeOf(state), SHCONTF_FOLDERS, &children) != S_OK || !children) return 0;
    int inserted = 0;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (children->Next(1, &child, &fetched) == S_OK && fetched == 1) {
        char name[TREE_TEXT_SIZE], parsing[TREE_TEXT_SIZE];
        if (ItemName(folder, child, SHGDN_INFOLDER, name) || (skipCache && EqualNoCase(name, ThumbFolderName) == 0)) {
            CoTaskMemFree(child);
            continue;
        }
        ItemName(folder, child, SHGDN_FORPARSING, parsing);
        // The child id now belongs to its node. The folder is stored in each node without AddRef,
        // so the returned count tells the caller whether any node is holding its reference.
        if (TreeInsertFolder(state, name, parsing, child, folder))
            inserted++;
        else
            CoTaskMemFree(child);
    }
    children->Release();
    return inserted;
}

// Returns 0 on success. The single desktop reference passes to the root node and the first-level
// nodes together, so it is released here only when no root node was made.
int TreeFillRoot(ImageManagerState* state)
{
    TreeLevelsReset(state);
    LPITEMIDLIST desktopItem = nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktopItem)) || !desktopItem) return 1;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) {
        CoTaskMemFree(desktopItem);
        return 1;
    }
    char name[TREE_TEXT_SIZE], parsing[TREE_TEXT_SIZE];
    ItemName(desktop, desktopItem, SHGDN_INFOLDER, name);
    ItemName(desktop, desktopItem, SHGDN_FORPARSING, parsing);
    state->TreeDepth = 1;
    state->InsertAfter = TVI_LAST;
    FolderNode* root = TreeInsertFolder(state, name, parsing, desktopItem, desktop);
    if (!root) {
        CoTaskMemFree(desktopItem);
        desktop->Release();
        return 1;
    }
    // Marked now because the children are inserted below; otherwise selecting the desktop would
    // list them a second time.
    root->Listed = 1;
    state->TreeDepth = 2;
    // Inserting the root left InsertAfter at the root's own item, which is no sibling of its
    // children.
    state->InsertAfter = TVI_LAST;
    // The cache folder is not hidden directly on the desktop.
    InsertSubfolders(state, desktop, 0);
    TreeView_SortChildren(TreeOf(state), (HTREEITEM)root->Item, FALSE);
    return 0;
}

// Returns 1 on success, the opposite of TreeFillRoot. When filling fails no node has been made, so
// only the window and its image list need undoing.
int ImageManagerBuildTree(ImageManagerState* state)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    RECT client;
    GetClientRect(FrameOf(state), &client);
    state->Tree = CreateWindowExA(0, WC_TREEVIEWA, "Tree View",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0,
                                  0, state->TreeWidth, client.bottom, FrameOf(state), nullptr,
                                  AppInstance ? AppInstance : GetModuleHandleA(nullptr), nullptr);
    if (state->Tree && TreeImageListCreate(state) && TreeFillRoot(state) == 0) return 1;
    if (state->Tree) {
        // Fetched while the window still exists; a tree view does not destroy its normal image
        // list, so that is done separately.
        HIMAGELIST list = TreeView_GetImageList(TreeOf(state), TVSIL_NORMAL);
        DestroyWindow(TreeOf(state));
        if (list) ImageList_Destroy(list);
    }
    state->Tree = nullptr;
    return 0;
}

void TreeListSubfolders(ImageManagerState* state, HTREEITEM item)
{
    FolderNode* node = TreeNodeOf(TreeOf(state), item);
    if (!node || node->Listed) return;
    // Set before anything can fail, so a folder that cannot be opened is not tried again at each
    // selection.
    node->Listed = 1;
    if (node->Depth + 1 >= IM_LEVEL_COUNT) return;
    // Moves the cursor to this branch: for a node at depth 2, slot 2 takes its item and TreeDepth
    // becomes 3, so the new folders look up slot 2 for their parent.
    state->LevelItems[node->Depth] = item;
    state->TreeDepth = node->Depth + 1;
    state->InsertAfter = TVI_LAST;
    LPCITEMIDLIST id = (LPCITEMIDLIST)node->ItemId;
    SFGAOF attributes = SFGAO_FOLDER;
    IShellFolder* parent = FolderOf(node->Parent);
    if (FAILED(parent->GetAttributesOf(1, &id, &attributes)) || !(attributes & SFGAO_FOLDER)) return;
    IShellFolder* folder = nullptr;
    if (FAILED(parent->BindToObject(id, nullptr, ShellFolderId, (void**)&folder)) || !folder) return;
    // With at least one node inserted, the reference from BindToObject lives on in the nodes until
    // TreeReleaseNodes; with none, it has to be dropped here.
    if (InsertSubfolders(state, folder, 1) > 0)
        TreeView_SortChildren(TreeOf(state), item, FALSE);
    else
        folder->Release();
}

// ---- The remembered path ----

static void ItemText(HWND tree, HTREEITEM item, char* out)
{
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = out;
    tv.cchTextMax = TREE_TEXT_SIZE;
    // A failed read then gives an empty name instead of stale text. The buffer must hold
    // TREE_TEXT_SIZE bytes.
    out[0] = 0;
    TreeView_GetItem(tree, &tv);
    out[TREE_TEXT_SIZE - 1] = 0;
}

void ImageManagerRecordTreePath(ImageManagerState* state, HWND tree, HTREEITEM item)
{
    // Recording during ImageManagerRestorePath would overwrite the list it is walking.
    if (state->RestoringPath || !tree) return;
    std::vector<HTREEITEM> items;
    // Climbs from the item to the root. For Desktop > Computer > C: > Photos the names are stored
    // as Photos, C:, Computer, Desktop, with a count of 4. A null item leaves the list empty.
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) items.push_back(at);
    // Deeper than the list holds: the levels nearest the root are kept, so the walk down
    // still starts where the tree does and ends as deep as it can.
    size_t skip = items.size() > TREE_MAX_NAMES ? items.size() - TREE_MAX_NAMES : 0;
    TreePathCount = 0;
    for (size_t i = skip; i < items.size(); i++) ItemText(tree, items[i], TreePathNames[TreePathCount++]);
}

int TreeFindChildByName(HWND tree, HTREEITEM first, const char* name, HTREEITEM* out)
{
    // Compares the shown text without regard to case; among equal names the first sibling wins,
    // and out is left alone when none matches.
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
        char text[TREE_TEXT_SIZE];
        ItemText(tree, item, text);
        if (EqualNoCase(text, name) == 0) {
            *out = item;
            return 1;
        }
    }
    return 0;
}

void TreeSelectAndExpand(HWND tree, HTREEITEM item)
{
    // Selection comes first because it is what lists the subfolders; before that there may be
    // nothing to expand.
    TreeView_Select(tree, item, TVGN_CARET);
    TreeView_Expand(tree, item, TVE_EXPAND);
}

void ImageManagerRestorePath(ImageManagerState* state)
{
    HWND tree = TreeOf(state);
    HTREEITEM root = tree ? TreeView_GetRoot(tree) : nullptr;
    if (!root) return;
    state->RestoringPath = 1;
    TreeSelectAndExpand(tree, root);
    HTREEITEM child = TreeView_GetChild(tree, root);
    // The last name is the root, already selected, so the walk starts one before it: at index 2
    // for a count of 4. A name no longer found ends it at the deepest folder reached.
    for (int32_t i = TreePathCount - 2; i >= 0 && child; i--) {
        HTREEITEM found = nullptr;
        if (!TreeFindChildByName(tree, child, TreePathNames[i], &found)) break;
        TreeSelectAndExpand(tree, found);
        child = TreeView_GetChild(tree, found);
    }
    state->RestoringPath = 0;
}

void TreeReleaseNodes(ImageManagerState* state)
{
    for (FolderNode* node = state->FirstNode; node; node = node->Next) {
        if (node->ItemId) CoTaskMemFree(node->ItemId);
        node->ItemId = nullptr;
        if (!node->Parent) continue;
        void* parent = node->Parent;
        // Clears every node's copy of this folder, the current node's included, before the one
        // Release. The desktop, for instance, is held by the root and all its children but
        // released once.
        for (FolderNode* later = node; later; later = later->Next)
            if (later->Parent == parent) later->Parent = nullptr;
        FolderOf(parent)->Release();
    }
    // A separate pass, because the one above still reads the nodes further along. Tree items keep
    // their lParam, so TreeNodeOf must not be used on them after this.
    for (FolderNode* node = state->FirstNode; node;) {
        FolderNode* next = node->Next;
        LabelFree(node);
        node = next;
    }
    state->FirstNode = state->LastNode = nullptr;
}
