// The fixture of the scene numbers' tests: the keyed and expression variables emptied before
// the program's state is reset (the reset frees every labelled block under them).
#pragma once
#include "ops/keyedvars.h"
#include "ops/scenenumber.h"
#include "tests/testutil.h"

class SceneNumbersTest : public QvTest {
protected:
    void SetUp() override
    {
        KeyedVariablesFree();
        SceneNumberReset();
        QvTest::SetUp();
    }
    void TearDown() override
    {
        KeyedVariablesFree();
        SceneNumberReset();
        QvTest::TearDown();
    }
};
