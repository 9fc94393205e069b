// The catalogue's table before start-up fills it: no groups, so nothing is registered and
// BuildOpTable says so rather than leaving an empty op bar that looks built.
#include "opframework/opcatalogue.h"

OpCatalogueTable OpCatalogue;

void OpCatalogueReset(void)
{
    OpCatalogue.Groups = nullptr;
    OpCatalogue.GroupCount = 0;
}

// The table is usable before anything calls OpCatalogueReset.
static struct OpCatalogueInit {
    OpCatalogueInit() { OpCatalogueReset(); }
} opCatalogueInit;
