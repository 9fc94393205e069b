// What rays meet. Primary, reflected, refracted and shadow rays walk a box tree built beside
// the octree; the octree of object boxes (a fixed-rule subdivision of the scene box, a cell
// split into eight while it holds more than 32 objects, at most four levels below the root)
// is the full walk that settles two objects met at the very nearest distance.
#pragma once
#include <cstdint>

#include "scene3d/scene.h"

enum {
    OCTREE_LEAF_CAPACITY = 32,
    OCTREE_DEPTH_LIMIT = 3,
    OCTREE_MAX_CELLS = 8 + 64 + 512 + 4096
};

// A cell ("subcube"). Child i takes the upper half of x for bit 0, of y for bit 1, of z for
// bit 2. Its objects are kept in list order in an array carved from the tree's own blocks.
struct OctreeNode {
    int32_t Count;
    double Min[3];
    double Max[3];
    OctreeNode* Parent;
    OctreeNode* Children[8];   // null for a leaf
    SceneObject** Objects;
};

extern OctreeNode OctreeRoot;

// 0, or 1 when the root's list cannot be made (the render then finds no hits). Also builds
// the box tree that rays walk for their nearest hit and shadow rays for their occluders.
int BuildOctree(void);
void OctreeSubdivide(OctreeNode* node);
void OctreeSearch(const Ray* ray, OctreeNode* node, double* nearest, SceneObject** hit);
// The same nearest hit by the box tree (the full walk when NearFirstSearch is 0).
void OctreeNearest(const Ray* ray, double* nearest, SceneObject** hit);
extern int32_t NearFirstSearch;   // 1: rays walk the box tree (tests set 0)
// Calls visit for every object other than a light that the ray meets beyond SceneMinHit and
// short of distance, boxes looked at within reach, until visit returns non-zero: then 1.
// 0 when all were visited; -1 when there is no box tree (the caller scans the list).
int OctreeOccluders(const Ray* ray, double distance, double reach, int (*visit)(SceneObject* object, void* context),
                    void* context);
// The slab ray-box test: 1 when the half-line meets the box or starts inside it.
int RayBoxHit(const double min[3], const double max[3], Vec3 origin, Vec3 direction, Vec3* point);
void OctreeFree(void);

// Test hook: allocations of cell arrays fail once this many further ones succeeded (-1: never).
extern int32_t OctreeFailAfter;
