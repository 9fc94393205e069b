// A registry for the framework's own tests: no operation of the floors above is linked, so the
// tests register plain operations of their own, numbered from the program's first op id on, and
// put the rows they run in their place.
#pragma once
#include <cstdint>

enum {
    TEST_REGISTRY_FIRST_OP = 3111,   // the first operation, at index 0
    TEST_REGISTRY_COUNT = 80         // operations, each numbered one above the one before
};

// Hands the registry the test operations as its whole catalogue and builds the table. 0, or 1
// when it could not be built.
int TestRegistryBuild(void);
// Frees the table and takes the catalogue away again.
void TestRegistryFree(void);
