// The fixture of the area object dialogs' tests: Make Area's "Update the Time Line" and the
// kept Splined off around each test; and bare area objects as the dialogs are handed them.
#pragma once
#include <cstdint>

#include "areas/areadetail.h"
#include "areas/areaobject.h"
#include "core/memory.h"
#include "tests/areas/areatest.h"

class AreaDialogTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        MakeAreaUpdateTimeLine = 0;
        KeepSplined = 0;
    }
    void TearDown() override
    {
        MakeAreaUpdateTimeLine = 0;
        AreaTest::TearDown();
    }
};

// An area object of that mode, 10 x 10, magnified 1.5 across.
inline AreaObject* NewObject(int32_t mode)
{
    AreaObject* o = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    o->RecordKind = 3, o->Mode = (uint16_t)mode, o->Width = o->Height = 10;
    o->MagX = 1.5f;
    return o;
}
