// Contrast: scales every channel around mid-grey by (amount + 100) / 100 through the channel
// lookup tables; the panel's generic row drives the amount.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"

int32_t ContrastAmount = 100;

static const OpRowSpec ContrastRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContrastAmount, nullptr, 14110, PARAM_INT, -100, 100, -99999, 99999, 0, ""},   // "Amount"
};
extern const OpSpec ContrastOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_CONTRAST, "C1Dlg", OPF_BANDS | OPF_COMBINES,
    {BuildCurrentLookupTables, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    ContrastRows, 1};
