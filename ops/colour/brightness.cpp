// Brightness: scales every channel from black by (amount + 100) / 100 through the channel
// lookup tables; the panel's generic row drives the amount.
#include "ops/colour/colourops.h"

#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "ops/colour/lookupfill.h"
#include "services/opids.h"

int32_t BrightnessAmount = 100;

static const OpRowSpec BrightnessRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BrightnessAmount, nullptr, 14210, PARAM_INT, -100, 100, -99999, 99999, 0, ""},   // "Amount"
};
extern const OpSpec BrightnessOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_BRIGHTNESS, "BrightDlg", OPF_BANDS | OPF_COMBINES,
    {BuildCurrentLookupTables, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    BrightnessRows, 1};
