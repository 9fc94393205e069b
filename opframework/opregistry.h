// The registered operations as the shell walks them: the op bar, the operation-group popups
// of the menu and the look-up of a command id. One descriptor per operation, in
// registration order, grouped by GroupId.
#pragma once
#include <cstdint>

struct OperationDescriptor {
    int32_t OpId;      // string id of the operation's name; also its command id
    int32_t GroupId;   // string id of its group's name
    void* Bitmap;      // its button bitmap, null when none
};

extern OperationDescriptor* OpTable;
extern int32_t OpCount;

// Frees the table; OpCount becomes 0.
void OpTableFree(void);
