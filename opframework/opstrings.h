// The operation registry's strings: group names, operation names and parameter captions, by
// string id. Windows has them as string resources too (the same table, in the resource script).
#pragma once
#include <cstdint>

// The text of an operation string id, or null when the registry has none.
const char* OpStringText(int32_t id);
// Makes the core's string look-up (StringTableText, LoadResString) find these strings too.
void OpStringsInstall(void);
