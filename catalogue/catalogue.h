// The operation catalogue: the sixteen groups of the op bar, each a filler that registers its
// operations' descriptor rows in the order of their buttons, as the id list (services/opids.tbl)
// gives them. It names every operation, so it stands above them all and hands the registry its
// groups at start-up (CatalogueInstall).
#pragma once
#include <cstdint>

struct OperationDescriptor;
struct OpSpec;

// The descriptor rows that the id list names, each at the end of its operation's file, and the
// routines of the operations that register themselves ((index, group id) -> index + 1).
#define QV_OP_ID(name, id, floor, row, text) extern const OpSpec row;
#define QV_OP_BY(name, id, floor, routine, text) int routine(int32_t index, int32_t groupId);
#define QV_OP_GROUP(name, id, text)
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER

// The registry's catalogue table gets the groups below, in this order.
void CatalogueInstall(void);

// ---- The group fillers (table, first free index) -> next free index, in the order
// BuildOpTable runs them ----
int32_t FillLightingGroup(OperationDescriptor* table, int32_t index);
int32_t FillPlasmaGroup(OperationDescriptor* table, int32_t index);
int32_t FillBlurGroup(OperationDescriptor* table, int32_t index);
int32_t FillGeomGroup(OperationDescriptor* table, int32_t index);
int32_t FillPatternGroup(OperationDescriptor* table, int32_t index);
int32_t FillFilterGroup(OperationDescriptor* table, int32_t index);
int32_t FillMathGroup(OperationDescriptor* table, int32_t index);
int32_t FillCollageGroup(OperationDescriptor* table, int32_t index);
int32_t FillRenderGroup(OperationDescriptor* table, int32_t index);
int32_t FillStandardGroup(OperationDescriptor* table, int32_t index);
int32_t FillAlphaGroup(OperationDescriptor* table, int32_t index);
int32_t FillEmptyGroup(OperationDescriptor* table, int32_t index);
int32_t FillArtGroup(OperationDescriptor* table, int32_t index);
int32_t FillPhotoGroup(OperationDescriptor* table, int32_t index);
int32_t FillVideoGroup(OperationDescriptor* table, int32_t index);
int32_t FillAttribGroup(OperationDescriptor* table, int32_t index);
