// The fixture of the execution tests on the operations' floor: the real start-up tables (the
// registry of the operations this test program links) over the shared run fixture.
#pragma once
#include <cstring>

#include "areas/selection.h"
#include "display/outline.h"
#include "execution/execute.h"
#include "ops/colour/colourops.h"
#include "ops/starttables.h"
#include "services/globaltables.h"
#include "services/progress.h"
#include "services/shellstate.h"
#include "tests/opframework/runbase.h"

class RunTest : public RunBase {
protected:
    void ForgetTables() override { GlobalTablesReset(); }
    void ResetSelection() override { SelectionReset(); }
    void MakeTables() override
    {
        ASSERT_EQ(InitGlobalTables(), 0);
        ContrastAmount = BrightnessAmount = GammaAmount = 100;
    }
    void FreeTables() override { FreeGlobalTables(); }
};
