// The Geom group of the operation catalogue, in the order of its buttons on the op bar.
#include "catalogue/catalogue.h"

#include "opframework/opregistry.h"
#include "ops/geometry/geometryops.h"
#include "services/opids.h"

// Lays out the group's buttons as one chain of registrations, where the index returned by one call
// is the position offered to the next. The incoming index is where the previous group ended, so
// nothing here may assume that it starts at zero.
int32_t FillGeomGroup(OperationDescriptor*, int32_t index)
{
    const int32_t group = OPGROUP_GEOM;
    index = RegisterOp(index, group, DomeOpRow);
    index = RegisterOp(index, group, CaricatureOpRow);
    index = RegisterOp(index, group, SwirlOpRow);
    index = RegisterOp(index, group, WavesOpRow);
    index = RegisterOp(index, group, RadialWaveOpRow);
    index = RegisterOp(index, group, TurbulenceOpRow);
    index = RegisterOp(index, group, SurfaceWarpOpRow);
    index = RegisterOp(index, group, KaleidoscopeOpRow);
    index = RegisterOp(index, group, RollOpRow);
    index = RegisterOp(index, group, ShearOpRow);
    index = RegisterOp(index, group, BendOpRow);
    index = RegisterOp(index, group, MirrorOpRow);
    index = RegisterOp(index, group, FlipOpRow);
    index = RegisterOp(index, group, Turn90OpRow);
    // The routines stand between descriptor rows because position alone decides the order;
    // gathering them at the end would move Rotate and Perspective forward.
    index = PolarRecRegister(index, group);
    index = WonkRegister(index, group);
    index = CirceRegister(index, group);
    index = RegisterOp(index, group, RotateOpRow);
    index = RegisterOp(index, group, PerspectiveOpRow);
    index = MeltRegister(index, group);
    return index;
}
