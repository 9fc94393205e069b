// Stand-in for area objects until area selection lands: no object can be made.
#include "areas/areaobject.h"

AreaObject* CreateAreaObject(int32_t)
{
    return nullptr;
}

int FreeAreaObject(AreaObject*)
{
    return 0;
}
