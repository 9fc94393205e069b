// The Filter group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/colour/colourops.h"
#include "services/opids.h"

// Fills the group by chaining registrations, each starting at the index that the previous one
// returned. Dropping an assignment to index would offer the same slot to two operations, and
// moving a line moves its button. The caller gets back the first index after the group.
int32_t FillFilterGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_FILTER;
    index = RegisterOp(index, group, ReliefOpRow);
    index = RegisterOp(index, group, DitherOpRow);
    index = RegisterOp(index, group, ElevationsOpRow);
    index = EnhanceRegister(index, group);
    index = RegisterOp(index, group, SharpenOpRow);
    index = RegisterOp(index, group, BlurOpRow);
    index = RegisterOp(index, group, RemoveOpRow);
    // A registration routine gets no descriptor row, only the index and group.
    index = HRemoveRegister(index, group);
    index = VRemoveRegister(index, group);
    index = RipRegister(index, group);
    index = RisRegister(index, group);
    index = RicRegister(index, group);
    index = MinimumRegister(index, group);
    index = MaximumRegister(index, group);
    index = RegisterOp(index, group, ShaveOpRow);
    index = RegisterOp(index, group, ApplyCanvasOpRow);
    index = RegisterOp(index, group, AddTextureOpRow);
    index = RegisterOp(index, group, ContourOpRow);
    index = TruncateRegister(index, group);
    index = EncryptImageRegister(index, group);
    return index;
}
