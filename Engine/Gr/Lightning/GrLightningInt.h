#pragma once
// The objects behind the lightning interfaces: the system (also the
// dynaset), its paths and their nodes.

#include "Engine/Gr/Lightning/GrLightning.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/Random/Random.h"
#include "Services/SpareList/SpareList.h"

class CGrLightningPath;
class CGrLightningSystem;

class CGrLightningNode final : public IGrLightningNode {
public:
    explicit CGrLightningNode(CGrLightningPath* path);
    ~CGrLightningNode();
    CGrLightningNode(const CGrLightningNode&) = delete;
    CGrLightningNode& operator=(const CGrLightningNode&) = delete;

    void AddChild(IGrLightningNode* node) override;
    void SetFlags(uint32_t flags) override;
    void SetProbability(float percent) override;
    void SetShape(uint32_t shape) override;
    void SetRadius(float min, float max) override;
    void SetTransform(const Transform& transform) override;
    void SetEnabled(bool enabled) override;
    void SetRoot(bool root) override;
    void SetUpdatePos(float updatePos) override;

    bool IsEnabled() const { return !(m_flags & GR_LIGHTNING_NODE_DISABLED); }
    bool HasEnabledChild() const;
    // A random point of the node's shape, in the node's space.
    Vec3 RandomOffset(CRandom* random) const;

    TLink<CGrLightningNode> m_rootLink;
    CGrLightningPath* m_path;
    TFArray<CGrLightningNode*> m_children;
    uint32_t m_shape = GR_LIGHTNING_SHAPE_SPHERE;
    CRandomSpread m_radius = {0, 0};
    Transform m_transform;
    uint32_t m_flags = 0;
    float m_probability = 1;
    float m_updatePos = 1;
    uint32_t m_searchStamp = 0;  // the path's last search that reached it
};

// Path flags.
enum : uint32_t {
    GR_LIGHTNING_PATH_KILL = 0x1,
    GR_LIGHTNING_PATH_ONE_SHOT_FIRED = 0x2,
};

class CGrLightningPath final : public IGrLightningBolt {
public:
    CGrLightningPath(CGrLightningSystem* system, GrLightningPathData* record, uint16_t index);
    ~CGrLightningPath();
    CGrLightningPath(const CGrLightningPath&) = delete;
    CGrLightningPath& operator=(const CGrLightningPath&) = delete;

    void Kill() override;
    IGrLightningNode* AddNode() override;
    void SetColors(const uint32_t colorBegin[3], const uint32_t colorEnd[3]) override;
    void SetColorFalloff(const float falloff[2]) override;
    void SetColorPeriod(float period) override;
    void SetActive(bool active) override;
    void SetFlags(uint32_t flags) override;
    void SetFlipbook(bool randomStart, uint32_t columns, uint32_t start, uint32_t count, float fps) override;
    void SetGroupSize(const float group[2]) override;
    void SetFlickerRate(float fps) override;
    void SetLifetime(float min, float max) override;
    void SetNoise(float noise) override;
    void SetNumSegments(uint32_t numSegments) override;
    void SetOpacity(float min, float max) override;
    void SetOpacityPreset(uint32_t preset) override;
    void SetPeriod(float seconds) override;
    void SetProbability(float percent) override;
    void SetAnimated(const GrLightningAnimated& animated) override;
    void SetTexOffset(float texOffset) override;
    void SetTexRange(float min, float max) override;
    void SetTexScale(float texScale) override;
    void SetTexSpeed(float texSpeed) override;
    void SetThicknessRange(float min, float max) override;
    void SetThicknessPreset(uint32_t preset) override;
    void SetType(uint32_t type) override;
    void SetVariance(float variance) override;
    void SetVariancePreset(uint32_t preset) override;

    // Kill requests, timing and firings of one Advance.
    void Update(float dt);
    // Bolts a firing of every root can make, saturating at 0xFFFF.
    uint32_t CountChains() const;
    // Bolts the path may have alive at once, saturating at 0xFFFF.
    uint32_t BoltsNeeded() const;
    // Whether child's subtree holds node.
    bool Reaches(CGrLightningNode* from, const CGrLightningNode* node);
    void DebugDraw(IGrDebugModel* debugModel) const;

    float m_time = 0;
    CRandomSpread m_opacity = {1, 0};
    uint32_t m_pathFlags = 0;
    CRandomSpread m_lifetime = {0.01f, 0};
    float m_flickerPeriod = 0;
    float m_period = 1;
    float m_probability = 1;
    float m_texOffset = 0;
    uint16_t m_index;
    GrLightningPathData* m_record;
    CGrLightningSystem* m_system;
    TFArray<CGrLightningNode*> m_nodes;
    CSpareList m_nodeSpares;
    TList<CGrLightningNode> m_roots;
    uint32_t m_searchStamp = 0;

private:
    void Fire(float birthAge);
    void SetPreset(uint32_t shift, uint32_t preset);
};

class CGrLightningSystem final : public IGrLightningSystem, public CIGrDynaset {
public:
    CGrLightningSystem(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken);
    ~CGrLightningSystem() override;

    // In the default arena, zero-filled, counted in category.
    static void* operator new(size_t bytes, unsigned category);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    IGrLightningBolt* AddPath() override;
    void Advance(float dt) override;
    CIGrDynaset* GetDynaset() override;
    float GetMaxLife() const override;
    void DebugDraw(IGrDebugModel* debugModel) override;
    void UpdateBoltCapacity() override;

    uint32_t GetDebugToken() const override;
    uint32_t GetFvf() const override;
    bool IsWorldSpace(uint32_t destinationFvf) const override;
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    // Grows the chain ending at chain[depth - 1]'s parent into node; bolts
    // end at nodes without enabled children. Answers false once the firing
    // must end (its visits spent, or no room for a bolt).
    bool GrowChain(CGrLightningPath* path, float birthAge, CGrLightningNode* node, uint32_t depth,
                   CGrLightningNode** chain, uint32_t* visits);
    void KillPathBolts(uint16_t pathIndex);
    // Counts the vertices and indices of the live bolts anew, dropping the
    // bolts that would take either past 65,535.
    void RecountBolts();
    CRandom* Generator() { return &m_random; }

    uint32_t m_refCount = 0;
    uint32_t m_debugToken;
    CIGrDynaset* m_dynaset;
    CGrLightningPath* m_paths;  // room for pathCapacity, pathCount built
    float m_maxLife = 0;
    uint32_t m_fvf;
    CRandom m_random;
    CRandom m_builderRandom;
    GrLightningData* m_data;

private:
    bool MakeBolt(CGrLightningPath* path, float birthAge, CGrLightningNode* const* chain, uint32_t depth);
    void RemoveBolt(uint32_t index);
    void UpdateBolt(GrLightningBolt* bolt, Vec3* min, Vec3* max);
    void LogOutOfSpace() const;
};
