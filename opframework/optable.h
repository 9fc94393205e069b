// The operation registry: one descriptor per operation, filled per group at start-up.
#pragma once
#include <cstdint>

// Fills the registry from the group fillers. 0, or 1 when the table cannot be allocated
// (nothing is registered then).
int BuildOpTable(void);
