// The image manager's folder path "LUMQVtv.ini": one folder name per tree level, so the
// manager reopens where the user left it.
#include <cstdio>
#include <cstring>

#include "services/inifile.h"

enum { TREE_COUNT_VALUE = 31, TREE_MAX_COUNT = TREE_PATH_LEVELS - 1 };

int32_t TreePathCount;
char TreePathNames[TREE_PATH_LEVELS][QV_MAX_PATH];

static const char* TreeFile = "LUMQVtv.ini";
static const char* TreeSection = "LumQvTv";

void TreePathLoad(void)
{
    char value[TREE_COUNT_VALUE + 1] = "0";
    IniReadString(TreeSection, "TnaCount", "0", value, TREE_COUNT_VALUE, TreeFile);
    TreePathCount = 0;
    IniParseLongs(value, &TreePathCount, 1);
    if (TreePathCount < 0 || TreePathCount > TREE_MAX_COUNT) TreePathCount = 0;
    for (int32_t i = 0; i < TreePathCount; i++) {
        char key[32];
        snprintf(key, sizeof key, "TnaName%d", i);
        TreePathNames[i][0] = 0;
        IniReadString(TreeSection, key, "", TreePathNames[i], QV_MAX_PATH - 1, TreeFile);
    }
    IniReadCacheFree();
}

// Written at every exit and closed at once, so nothing later can append to it.
int TreePathSave(void)
{
    int32_t count = TreePathCount < 0 || TreePathCount > TREE_MAX_COUNT ? 0 : TreePathCount;
    char text[16];
    snprintf(text, sizeof text, "%d", count);
    int rc = IniWriteString(TreeSection, "TnaCount", text, TreeFile);
    for (int32_t i = 0; i < count; i++) {
        char key[32];
        snprintf(key, sizeof key, "TnaName%d", i);
        TreePathNames[i][QV_MAX_PATH - 1] = 0;
        rc |= IniWriteString(TreeSection, key, TreePathNames[i], TreeFile);
    }
    rc |= IniWriteClose();
    return rc;
}
