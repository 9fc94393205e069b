// The operation registry, as start-up calls it (BuildOpTable); the whole of it is in opregistry.h.
#pragma once
#include "opframework/opregistry.h"
