// The image manager's tree walked as a user walks it to a folder: down from the desktop,
// through the virtual folders near the top, along the folders whose paths lead to it.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "core/text.h"
#include "imagemanager/imstate.h"
#include "imagemanager/win/imwin.h"

inline bool SelectManagerFolder(ImageManagerState* manager, const std::string& target)
{
    HWND tree = TreeOf(manager);
    std::string wanted = target + "\\";
    std::function<bool(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
        char path[IM_TEXT_SIZE];
        int virtualFolder = TreeNodeFolderPath(TreeNodeOf(tree, item), path) != 0;
        std::string here = virtualFolder ? "" : std::string(path);
        if (!here.empty() && here.back() != '\\') here += '\\';
        if (depth > 0 && (virtualFolder ? depth > 2 : CompareNoCaseN(here.c_str(), wanted.c_str(), (int32_t)here.size()) != 0))
            return false;
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
        if (!virtualFolder && EqualNoCase(here.c_str(), wanted.c_str()) == 0) return true;
        for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child))
            if (walk(child, depth + 1)) return true;
        return false;
    };
    return walk(TreeView_GetRoot(tree), 0);
}
