// The state of the floors above the services that this test program links, back to start-up,
// with the program's own catalogue handed to the registry.
#include "tests/testutil.h"

#include "catalogue/catalogue.h"
#include "catalogue/panelcmdlogic.h"
#include "tests/floorsettings.h"
#include "tests/scripting/floorstate.h"

void QvFloorReset(void)
{
    ScriptingFloorSettingsReset();
    ScriptingFloorsReset();
    PanelCommandLogicReset();
    CatalogueInstall();
}
