// The rows of a test table of operations, from the id list: the file that includes this first
// defines QV_TEST_ROW_ops, QV_TEST_ROW_scene3d and QV_TEST_ROW_scripting, each as
// QV_TEST_ENTRY for the floors its table holds and as nothing for the others, inside its
// table's braces, after catalogue/catalogue.h (the rows) and services/opids.h (their groups).

#define QV_TEST_ENTRY(id, row, routine) {OpIdListGroupOf(id), row, routine},
#define QV_OP_ID(name, id, floor, row, text) QV_TEST_ROW_##floor(id, &row, nullptr)
#define QV_OP_BY(name, id, floor, routine, text) QV_TEST_ROW_##floor(id, nullptr, routine)
#define QV_OP_GROUP(name, id, text)
#define QV_OP_OTHER(name, id)
#include "services/opids.tbl"
#undef QV_OP_ID
#undef QV_OP_BY
#undef QV_OP_GROUP
#undef QV_OP_OTHER
#undef QV_TEST_ENTRY
