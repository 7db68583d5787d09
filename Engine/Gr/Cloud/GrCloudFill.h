#pragma once
// The vertex build of a particle cloud: one textured, coloured quad in world
// space per particle, sized and turned by its emitter's alignment, coloured
// by the emitter's colour rules and opacity curve, with its flip-book cell;
// then six indices per quad, back to front when the draw sorts. Runs on the
// client context thread after the cloud's advance has been synchronised.

#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrMatrix.h"

#include "Core/Basics/MathTransform.h"

#include <cstdint>

// One quad's place in the back-to-front order.
struct CloudSortPair {
    float key;          // depth along the camera's forward direction
    uint32_t particle;  // the particle's place in the vertex order
};

// The whole fill of a cloud's dynaset: vertices of every emitter slot in
// order, then the indices; sets *args.worldSpace to 1. Writes nothing past
// args.vertexBytes and args.indexBytes, whatever the counts.
void GrCloudFill(const CloudData* cloud, const GrDynasetFillArgs& args);

// Writes the 4 vertices of each of the first min(particleCount, maxParticles)
// particles of emitter emitterIndex from vertices on and, with sortPairs,
// one pair per particle numbered from firstParticle. Answers the number of
// particles written.
uint32_t CloudEmitterFillVertices(const CloudData* cloud, uint8_t* vertices, const Transform& owner,
                                  const GrMatrix& view, uint32_t emitterIndex, uint32_t firstParticle,
                                  uint32_t maxParticles, CloudSortPair* sortPairs);

// Sorts by key, largest (farthest) first, in place.
void CloudSortPairs(CloudSortPair* pairs, uint32_t count);
