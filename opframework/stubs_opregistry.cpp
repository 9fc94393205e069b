// Stand-in for the operation registry's storage until the operation framework lands: the
// table stays empty, so no operation can be chosen.
#include "opframework/opregistry.h"

OperationDescriptor* OpTable;
int32_t OpCount;

void OpTableFree(void)
{
    OpTable = nullptr;
    OpCount = 0;
}
