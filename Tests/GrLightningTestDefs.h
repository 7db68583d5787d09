/*
 * Turns plain data records into lightning paths in a system. GrLightningTestDefs hands out one
 * constant table, whose entries name only the fields that differ from the defaults.
 * GrLightningTestAddPath carries an entry over to a new path: settings first, then the nodes, then
 * the links between them, and the bolt capacity last. GrLightningTestBuild creates a system and
 * repeats that for the wanted number of copies. Nodes refer to their parents by index in the
 * definition's list, and the same index finds the made node during linking.
 */
#pragma once
// Lightning definitions of the tests and the benchmark, as the model layer
// would hand them over: one bolt kind each, with its node tree. Together
// they use every bolt flag, every curve preset, each node shape and each
// kind of sampling.

#include "Engine/Gr/Lightning/GrLightning.h"

#include <cstdint>
#include <vector>

// One node of a definition's tree. The parent is an index into the same nodes list, so inserting
// or removing a node shifts the parent numbers of those that follow. An index other than -1 must
// lie inside the list, since it is used to look up the made node unchecked.
struct GrLightningTestNode {
    int parent = -1;  // -1: a root
    uint32_t shape = GR_LIGHTNING_SHAPE_SPHERE;
    float radius[2] = {0, 0};
    Vec3 at = {0, 0, 0};  // translation of the node's transform
    float probability = 100;
    bool enabled = true;
    float updatePos = 1;
};

// The table fills this with designated initialisers, which C++ wants in declaration order:
// swapping two fields here stops entries that name both from compiling. A field an entry leaves
// out keeps the default below, so changing a default changes every entry that is silent about it.
struct GrLightningTestDef {
    const char* name;
    uint32_t flags = 0;
    // Between them the three preset fields take the values 0 to 17 in the table, but no single
    // field takes them all. The value 6, for example, occurs just once, as a thickness preset, and
    // 12 just once, as a variance preset, so editing one entry can drop a preset from the tests.
    uint32_t opacityPreset = 0;
    uint32_t thicknessPreset = 0;
    uint32_t variancePreset = 0;
    uint32_t type = 0;
    uint32_t numSegments = 1;
    float thickness[2] = {0.5f, 0.5f};
    float opacity[2] = {1, 1};
    float lifetime[2] = {10, 10};
    float variance = 0;
    float noise = 0;
    uint32_t colorBegin[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t colorEnd[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float colorFalloff[2] = {0, 1};
    float colorPeriod = 1;
    // The flip fields that follow reach the path only when this is true; otherwise their values
    // are ignored.
    bool flipbook = false;
    bool flipRandomStart = false;
    uint32_t flipColumns = 0;
    uint32_t flipStart = 0;
    uint32_t flipCount = 0;
    float flipFps = 0;
    float texRange[2] = {0, 1};
    float texScale = 1;
    float texSpeed = 0;
    float texOffset = 0;
    float period = 0.05f;
    float probability = 100;
    float group[2] = {1, 1};
    float flickerFps = 0;
    // Without nodes of its own a definition gets a root at x = -1.5 and one child at x = 1.5, a
    // single link 3 units long.
    std::vector<GrLightningTestNode> nodes = {{.at = {-1.5f, 0, 0}}, {.parent = 0, .at = {1.5f, 0, 0}}};
};

// A chain of count nodes from x = -2 to x = 2, with a bend up and down.
inline std::vector<GrLightningTestNode> GrLightningTestChain(uint32_t count) {
    // The count must be at least 2, because the spacing divides by count - 1. The nodes start from
    // their defaults, and the loop changes just the parent and the place.
    std::vector<GrLightningTestNode> nodes(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Node 0 gets -1 and becomes the root; each later node hangs on the one before it.
        nodes[i].parent = int(i) - 1;
        // With count = 5 the x values are -2, -1, 0, 1, 2, y goes -0.25, 0.5, -0.25, 0.5, -0.25,
        // and z climbs from 0 to 0.4, so the chain does not lie in one plane.
        nodes[i].at = {-2 + 4.0f * float(i) / float(count - 1), (i % 2) ? 0.5f : -0.25f, 0.1f * float(i)};
    }
    return nodes;
}

inline const std::vector<GrLightningTestDef>& GrLightningTestDefs() {
    // Built on the first call and kept until the program ends, so references to entries stay valid
    // between calls.
    static const std::vector<GrLightningTestDef> s_defs = {
        {.name = "TwoPointBolt", .numSegments = 0},
        {.name = "ThreeChildrenFork",
         .opacityPreset = 1,
         .thicknessPreset = 6,
         .variancePreset = 12,
         .numSegments = 4,
         .variance = 0.2f,
         .nodes = {{.at = {-2, 0, 0}},
                   {.parent = 0, .at = {0, 0, 0}},
                   {.parent = 1, .at = {2, 1, 0}},
                   {.parent = 1, .at = {2, 0, 0}},
                   {.parent = 1, .at = {2, -1, 0}}}},
        {.name = "SplineWithWander",
         .flags = GR_LIGHTNING_FLAG_REVERSE_VARIANCE,
         .opacityPreset = 2,
         .thicknessPreset = 7,
         .variancePreset = 13,
         .type = GR_LIGHTNING_TYPE_SPLINE,
         .numSegments = 12,
         .variance = 0.3f,
         .noise = 0.5f,
         .nodes = GrLightningTestChain(5)},
        {.name = "ThreeColours",
         .flags = GR_LIGHTNING_FLAG_INVERT_VARIANCE,
         .opacityPreset = 3,
         .thicknessPreset = 8,
         .variancePreset = 14,
         .numSegments = 8,
         .variance = 0.1f,
         .colorBegin = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
         .colorEnd = {0x80FFFF00, 0xFF00FF00, 0xFFFFFFFF},
         .colorFalloff = {0.25f, 0.75f},
         .colorPeriod = 0.5f},
        {.name = "Flipbook",
         .opacityPreset = 4,
         .thicknessPreset = 9,
         .variancePreset = 15,
         .numSegments = 3,
         .flipbook = true,
         .flipColumns = 4,
         .flipStart = 0,
         .flipCount = 4,
         .flipFps = 10,
         .texRange = {0.25f, 0.75f}},
        {.name = "FlipbookRandomStartBlended",
         .flags = GR_LIGHTNING_FLAG_BLEND_FRAMES,
         .opacityPreset = 5,
         .thicknessPreset = 10,
         .variancePreset = 16,
         .numSegments = 2,
         .flipbook = true,
         .flipRandomStart = true,
         .flipColumns = 3,
         .flipStart = 1,
         .flipCount = 5,
         .flipFps = 7.5f},
        {.name = "StretchedTexture",
         .flags = GR_LIGHTNING_FLAG_STRETCH_TEXTURE,
         .thicknessPreset = 11,
         .variancePreset = 17,
         .type = GR_LIGHTNING_TYPE_SPLINE,
         .numSegments = 40,
         .variance = 0.05f,
         .noise = 0.2f,
         .texSpeed = 0.5f,
         .texOffset = 0.25f,
         .nodes = GrLightningTestChain(4)},
        {.name = "ScrollingTexture",
         .flags = GR_LIGHTNING_FLAG_STRETCH_TEXTURE,
         .numSegments = 6,
         .texScale = 0.5f,
         .texSpeed = 2,
         .texOffset = 1},
        {.name = "Tapered",
         .flags = GR_LIGHTNING_FLAG_REVERSE_THICKNESS | GR_LIGHTNING_FLAG_INVERT_THICKNESS,
         .thicknessPreset = 15,
         .numSegments = 6,
         .thickness = {0.25f, 0.75f}},
        {.name = "Fading",
         .flags = GR_LIGHTNING_FLAG_REVERSE_OPACITY | GR_LIGHTNING_FLAG_INVERT_OPACITY,
         .opacityPreset = 9,
         .numSegments = 3,
         .opacity = {0.5f, 0.9f},
         .lifetime = {0.5f, 1.5f}},
        {.name = "OneShot", .flags = GR_LIGHTNING_FLAG_ONE_SHOT, .opacityPreset = 10, .numSegments = 2},
        {.name = "Stopped", .flags = GR_LIGHTNING_FLAG_STOPPED, .numSegments = 2},
        {.name = "DegenerateType", .type = 2, .numSegments = 4, .nodes = GrLightningTestChain(3)},
        {.name = "RingAndHemisphereNodes",
         .opacityPreset = 17,
         .variancePreset = 1,
         .numSegments = 5,
         .nodes = {{.shape = GR_LIGHTNING_SHAPE_RING, .radius = {0.5f, 1}, .at = {-2, 0, 0}},
                   {.parent = 0, .shape = GR_LIGHTNING_SHAPE_LOWER_HEMISPHERE, .radius = {0, 0.5f}, .at = {0, 1, 0}},
                   {.parent = 1, .shape = GR_LIGHTNING_SHAPE_SPHERE, .radius = {0.25f, 0.5f}, .at = {2, 0, 0}}}},
        {.name = "FlickeringGroups",
         .numSegments = 3,
         .variance = 0.1f,
         .noise = 1,
         .probability = 60,
         .group = {1, 3},
         .flickerFps = 10,
         .nodes = {{.at = {-2, 0, 0}},
                   {.parent = 0, .at = {2, 0, 0}, .probability = 50},
                   {.parent = 1, .at = {3, 1, 0}, .updatePos = 0},
                   {.parent = 1, .at = {3, -1, 0}, .enabled = false},
                   {.at = {0, -1, 0}, .updatePos = 0.5f},
                   {.parent = 4, .at = {0, 1, 0}}}},
    };
    return s_defs;
}

// Adds the definition's path to the system as the model layer does: the
// setters, the nodes with theirs, the links and the roots, then the bolt
// capacity. The nodes go to nodes when given.
inline IGrLightningBolt* GrLightningTestAddPath(IGrLightningSystem* system, const GrLightningTestDef& def,
                                                std::vector<IGrLightningNode*>* nodes = nullptr) {
    IGrLightningBolt* path = system->AddPath();
    // Without a path nothing is set, and the caller's nodes vector keeps its old contents.
    if (!path)
        return nullptr;
    path->SetFlags(def.flags);
    path->SetFlickerRate(def.flickerFps);
    path->SetGroupSize(def.group);
    path->SetProbability(def.probability);
    path->SetLifetime(def.lifetime[0], def.lifetime[1]);
    path->SetNoise(def.noise);
    path->SetNumSegments(def.numSegments);
    path->SetOpacity(def.opacity[0], def.opacity[1]);
    path->SetOpacityPreset(def.opacityPreset);
    path->SetPeriod(def.period);
    path->SetTexOffset(def.texOffset);
    path->SetTexScale(def.texScale);
    path->SetTexRange(def.texRange[0], def.texRange[1]);
    path->SetTexSpeed(def.texSpeed);
    path->SetThicknessRange(def.thickness[0], def.thickness[1]);
    path->SetThicknessPreset(def.thicknessPreset);
    path->SetType(def.type);
    path->SetVariance(def.variance);
    path->SetVariancePreset(def.variancePreset);
    path->SetColors(def.colorBegin, def.colorEnd);
    path->SetColorFalloff(def.colorFalloff);
    path->SetColorPeriod(def.colorPeriod);
    if (def.flipbook)
        path->SetFlipbook(def.flipRandomStart, def.flipColumns, def.flipStart, def.flipCount, def.flipFps);
    // Holds the made nodes in the definition's order: made[i] belongs to def.nodes[i]. The linking
    // loop below depends on that match.
    std::vector<IGrLightningNode*> made;
    for (const GrLightningTestNode& spec : def.nodes) {
        IGrLightningNode* node = path->AddNode();
        node->SetShape(spec.shape);
        node->SetRadius(spec.radius[0], spec.radius[1]);
        Transform transform;
        MathTransformTranslation(&transform, spec.at);
        node->SetTransform(transform);
        node->SetProbability(spec.probability);
        node->SetEnabled(spec.enabled);
        node->SetUpdatePos(spec.updatePos);
        made.push_back(node);
    }
    // Linking waits until all nodes exist, so a parent may stand before or after its child in the
    // list. ThreeChildrenFork has parents -1, 0, 1, 1, 1: node 0 becomes the root, node 1 its
    // child, and nodes 2, 3 and 4 are added to node 1 in that order. FlickeringGroups has two
    // entries with -1, nodes 0 and 4, and so two roots in one path.
    for (size_t i = 0; i < def.nodes.size(); ++i) {
        const int parent = def.nodes[i].parent;
        if (parent < 0)
            made[i]->SetRoot(true);
        else
            made[parent]->AddChild(made[i]);
    }
    system->UpdateBoltCapacity();
    // Replaces whatever the vector held, so a caller adding several paths needs one vector for
    // each.
    if (nodes)
        *nodes = made;
    return path;
}

// A system holding the definition's path copies times, drawn in fvf. The
// caller owns the handle's reference (DecRef on GetDynaset()).
inline IGrLightningSystem* GrLightningTestBuild(const GrLightningTestDef& def, uint32_t fvf, uint32_t copies = 1) {
    // The system is created for the same number of copies as the loop then adds; keep the two
    // equal.
    IGrLightningSystem* system = GrLightningCreate(copies, fvf, 0x1234);
    for (uint32_t i = 0; i < copies; ++i)
        GrLightningTestAddPath(system, def);
    return system;
}
