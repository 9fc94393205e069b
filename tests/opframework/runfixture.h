// The fixture of the framework's own run tests: the registry of test operations and the blend
// tables over the shared run fixture. The operations' floor has its own, with the real start-up
// tables.
#pragma once
#include "core/blend.h"
#include "tests/opframework/runbase.h"
#include "tests/opframework/testregistry.h"

class RunTest : public RunBase {
protected:
    void ForgetTables() override
    {
        OpRegistryReset();
        BlendTablesReset();
        TransferReset();
    }
    // The selection's state as the area tools leave it at start-up (they stand above the
    // framework): no box, no mask, no splatter.
    void ResetSelection() override
    {
        for (int i = 0; i < 4; i++) SelectionBox[i] = 0;
        SelectionCentre[0] = SelectionCentre[1] = SelectionRadii[0] = SelectionRadii[1] = 0;
        for (int i = 0; i < 4; i++) MaskReach[i] = 0;
        SelectionMaskHandle = 0;
        SelectionMask = nullptr;
        MaskWidth = MaskHeight = 0;
        SplatterOption = 0;
        FillOrGeneratorOp = 0;
    }
    void MakeTables() override
    {
        ASSERT_EQ(BlendTablesBuild(), 0);
        ASSERT_EQ(TestRegistryBuild(), 0);
    }
    void FreeTables() override
    {
        TestRegistryFree();
        BlendTablesFree();
    }
};
