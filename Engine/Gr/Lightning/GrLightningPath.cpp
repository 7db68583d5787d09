// Paths and nodes of a lightning system: their settings, the firing timer
// and the trees that chains grow along.

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/Lightning/GrLightningInt.h"
#include "Engine/Gr/Lightning/JobCommon/GrLightningJobCommon.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>
#include <new>

namespace {

// Node visits of one firing: a tree that shares subtrees between parents
// can hold more chains than any firing could draw.
constexpr uint32_t kLightningFiringVisits = 1u << 20;
// Children lists and the path's node list both grow by this many entries at a time.
constexpr uint32_t kLightningNodeGrowStep = 64;

// A float count of a definition as a count of at most 0xFFFF (0 for NaN).
uint32_t GrLightningSaturate(double value) {
    // NaN fails the first comparison, and so do values below 1, which give 0. The upper limit is
    // tested before the cast because converting a double too large for uint32_t is undefined. So
    // 2.9 gives 2 and 70,000 gives 0xFFFF.
    return value >= 1 ? (value < double(GR_LIGHTNING_MAX_WORD) ? uint32_t(value) : uint32_t(GR_LIGHTNING_MAX_WORD)) : 0;
}

uint32_t GrLightningAddSaturate(uint32_t a, uint32_t b) {
    // Callers pass values of at most 0xFFFF, so the 32-bit sum cannot wrap before it is compared.
    return a + b < GR_LIGHTNING_MAX_WORD ? a + b : GR_LIGHTNING_MAX_WORD;
}

// Chains through node that end at leaves, a full chain counting as one.
uint32_t GrLightningCountLeaves(const CGrLightningNode* node, uint32_t depth) {
    // The depth limit ends the recursion on long trees: whatever hangs below the last node a chain
    // can hold adds nothing to the count.
    if (!node->m_children.Count() || depth + 1 >= GR_LIGHTNING_MAX_NODE_COUNT - 1)
        return 1;
    uint32_t leaves = 0;
    // Disabled children are counted too, so the result is an upper bound that stays valid when
    // SetEnabled turns them on later.
    for (const CGrLightningNode* child : node->m_children) {
        leaves = GrLightningAddSaturate(leaves, GrLightningCountLeaves(child, depth + 1));
        // Without this early exit a tree that shares subtrees would be walked once per chain,
        // which doubles with each layer of paired nodes.
        if (leaves == GR_LIGHTNING_MAX_WORD)
            break;
    }
    return leaves;
}

// The colour byte of an animated value.
uint32_t GrLightningColorByte(float value) {
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 0x7F. NaN fails the first
    // comparison below and gives 0.
    const float scaled = value * 255;
    return scaled > 0 ? (scaled < 255 ? uint32_t(scaled) : 255) : 0;
}

// A null value leaves its byte as it was. With shift 16 and a value of 0.5, 0xFFFFFFFF becomes
// 0xFF7FFFFF.
void GrLightningSetByte(uint32_t* color, uint32_t shift, const float* value) {
    if (value)
        *color = (*color & ~(0xFFu << shift)) | GrLightningColorByte(*value) << shift;
}

// A frame whose -z axis runs along direction, at origin.
Transform GrLightningFrameAlong(const Vec3& origin, const Vec3& direction) {
    const Vec3 z = -direction;
    // The helper axis must not be parallel to z, or the cross product would vanish. The x axis
    // serves unless z lies close to it, in which case the y axis takes over.
    const Vec3 helper = std::fabs(z.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 x = MathNormalizeCopy(MathCross(helper, z), 0.0f);
    // For a unit direction z and x are perpendicular unit vectors, so their cross product needs no
    // normalising. The axes become the columns of the matrix, with the origin as the fourth.
    const Vec3 y = MathCross(z, x);
    return {{{x.x, y.x, z.x, origin.x}, {x.y, y.y, z.y, origin.y}, {x.z, y.z, z.z, origin.z}}};
}

Vec3 GrLightningTranslation(const Transform& transform) {
    return {transform.m[0][3], transform.m[1][3], transform.m[2][3]};
}

}  // namespace

// ---- Nodes ----

CGrLightningNode::CGrLightningNode(CGrLightningPath* path) : m_path(path) {
    m_children.SetGrowSize(kLightningNodeGrowStep);
    MathTransformIdentity(&m_transform);
}

// Children are borrowed pointers: the path that made the nodes destroys them, so nothing is
// deleted here.
CGrLightningNode::~CGrLightningNode() = default;

bool CGrLightningNode::HasEnabledChild() const {
    for (const CGrLightningNode* child : m_children)
        if (child->IsEnabled())
            return true;
    return false;
}

// The order of the tests matters: null is caught before the dereference, and the path is compared
// before Reaches, whose search stamps are counted per path. Reaches also answers true for the node
// itself, so a node cannot become its own child. The bolt capacity is not recomputed here; a
// caller that edits a tree runs UpdateBoltCapacity afterwards.
void CGrLightningNode::AddChild(IGrLightningNode* node) {
    auto* child = static_cast<CGrLightningNode*>(node);
    if (!child || child->m_path != m_path || m_path->Reaches(child, this)) {
        LogMsg(LOG_SEVERITY_ERROR, "Lightning node child refused: it is missing, of another bolt or makes a cycle.");
        return;
    }
    // A repeated child is ignored without a log line. Stored twice, it would grow the same chains
    // twice in each firing.
    for (const CGrLightningNode* existing : m_children)
        if (existing == child)
            return;
    m_children.Add(child);
}

// This replaces the whole word, including the disabled bit that SetEnabled edits, so a later
// SetFlags can undo an earlier SetEnabled.
void CGrLightningNode::SetFlags(uint32_t flags) {
    m_flags = flags;
}

void CGrLightningNode::SetProbability(float percent) {
    m_probability = percent / 100;
}

// Refusing unknown shapes here keeps RandomOffset out of its asserting default case.
void CGrLightningNode::SetShape(uint32_t shape) {
    if (shape >= GR_LIGHTNING_SHAPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Lightning node shape %u refused.", shape);
        return;
    }
    m_shape = shape;
}

// The range is kept as a base and a spread: 2 to 5 is stored as {2, 3}.
void CGrLightningNode::SetRadius(float min, float max) {
    m_radius = {min, max - min};
}

void CGrLightningNode::SetTransform(const Transform& transform) {
    m_transform = transform;
}

void CGrLightningNode::SetEnabled(bool enabled) {
    m_flags = enabled ? m_flags & ~GR_LIGHTNING_NODE_DISABLED : m_flags | GR_LIGHTNING_NODE_DISABLED;
}

void CGrLightningNode::SetRoot(bool root) {
    if (!root) {
        m_rootLink.Unlink();
        return;
    }
    // A node that is already a root keeps its place, so a repeated call does not change the order
    // in which Fire visits the roots.
    if (m_rootLink.IsLinked())
        return;
    m_path->m_roots.UseLinkOf(this, m_rootLink);
    m_path->m_roots.Link(this, LIST_LINK_BEFORE);
}

void CGrLightningNode::SetUpdatePos(float updatePos) {
    m_updatePos = updatePos;
}

Vec3 CGrLightningNode::RandomOffset(CRandom* random) const {
    float point[3] = {0, 0, 0};
    switch (m_shape) {
    case GR_LIGHTNING_SHAPE_RING: {
        const float angle = GR_LIGHTNING_TWO_PI * random->GetFloatInclusive();
        const float radius = RandomRange(m_radius);
        return {radius * std::cos(angle), radius * std::sin(angle), 0};
    }
    // A point of the full shell is folded into the lower half by forcing its z to be zero or
    // negative, so no draw has to be rejected.
    case GR_LIGHTNING_SHAPE_LOWER_HEMISPHERE:
        RandomInShell(m_radius, point);
        return {point[0], point[1], -std::fabs(point[2])};
    case GR_LIGHTNING_SHAPE_SPHERE:
        RandomInShell(m_radius, point);
        return {point[0], point[1], point[2]};
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'node.shape'");
        return {};
    }
}

// ---- Paths ----

CGrLightningPath::CGrLightningPath(CGrLightningSystem* system, GrLightningPathData* record, uint16_t index)
    : m_index(index), m_record(record), m_system(system),
      m_nodeSpares(MEM_ARENA_DEFAULT, GR_LIGHTNING_OBJECT_MEM_CATEGORY) {
    m_nodes.SetGrowSize(kLightningNodeGrowStep);
}

// The nodes were built by placement new in memory of the spare list, so each destructor is called
// by hand before its memory goes back, and the list's own memory is freed last.
CGrLightningPath::~CGrLightningPath() {
    for (CGrLightningNode* node : m_nodes) {
        node->~CGrLightningNode();
        m_nodeSpares.Free(node);
    }
    m_nodeSpares.FreeAll();
}

// This only leaves a request. Update carries it out in the next Advance, even for a stopped path,
// because it looks at the request before the stopped flag.
void CGrLightningPath::Kill() {
    m_pathFlags |= GR_LIGHTNING_PATH_KILL;
}

// The path owns the node; the caller gets a borrowed pointer, or null when the memory runs out. A
// new node takes part in no firing until SetRoot or AddChild ties it into a tree.
IGrLightningNode* CGrLightningPath::AddNode() {
    void* memory = m_nodeSpares.Alloc(sizeof(CGrLightningNode), __FILE__);
    if (!memory)
        return nullptr;
    auto* node = new (memory) CGrLightningNode(this);
    m_nodes.Add(node);
    return node;
}

void CGrLightningPath::SetColors(const uint32_t colorBegin[3], const uint32_t colorEnd[3]) {
    for (unsigned i = 0; i < 3; ++i) {
        m_record->colorBegin[i] = colorBegin[i];
        m_record->colorEnd[i] = colorEnd[i];
    }
}

void CGrLightningPath::SetColorFalloff(const float falloff[2]) {
    m_record->colorFalloff[0] = falloff[0];
    m_record->colorFalloff[1] = falloff[1];
}

void CGrLightningPath::SetColorPeriod(float period) {
    // A period of 0 means a rate of 0 instead of a division by zero; a period of 4 gives 0.25.
    m_record->colorRate = period != 0 ? 1 / period : 0;
}

void CGrLightningPath::SetActive(bool active) {
    if (active) {
        // A one-shot that has fired ignores this call, so it restarts only after SetActive(false)
        // has cleared the mark and SetActive(true) follows.
        if (!(m_pathFlags & GR_LIGHTNING_PATH_ONE_SHOT_FIRED))
            m_record->flags &= ~GR_LIGHTNING_FLAG_STOPPED;
        return;
    }
    m_pathFlags &= ~GR_LIGHTNING_PATH_ONE_SHOT_FIRED;
    m_record->flags |= GR_LIGHTNING_FLAG_STOPPED;
}

// All record flags are overwritten, including the stopped bit and the random start frame, so
// SetActive and SetFlipbook must come after this call to last.
void CGrLightningPath::SetFlags(uint32_t flags) {
    m_record->flags = flags;
}

void CGrLightningPath::SetFlipbook(bool randomStart, uint32_t columns, uint32_t start, uint32_t count, float fps) {
    m_record->flags = randomStart ? m_record->flags | GR_LIGHTNING_FLAG_RANDOM_START_FRAME
                                  : m_record->flags & ~GR_LIGHTNING_FLAG_RANDOM_START_FRAME;
    m_record->flipbookColumns = columns;
    m_record->flipbookStart = start;
    m_record->flipbookCount = count;
    m_record->flipbookFps = fps;
}

void CGrLightningPath::SetGroupSize(const float group[2]) {
    m_record->groupMin = group[0];
    m_record->groupMax = group[1];
}

void CGrLightningPath::SetFlickerRate(float fps) {
    m_flickerPeriod = fps != 0 ? 1 / fps : 0;
}

void CGrLightningPath::SetLifetime(float min, float max) {
    m_lifetime = {min, max - min};
    m_system->UpdateBoltCapacity();
}

void CGrLightningPath::SetNoise(float noise) {
    m_record->noise = noise;
}

void CGrLightningPath::SetNumSegments(uint32_t numSegments) {
    ASSERTMSG(uint64_t(numSegments) + 1 < GR_LIGHTNING_MAX_WORD, "numSegments + 1 < MAX_WORD");
    // The sum is taken in 64 bits because 0xFFFFFFFF + 1 would wrap to 0 and pass. The test
    // repeats the assert's condition so that bad input is turned away even where execution goes on
    // after an assert.
    if (uint64_t(numSegments) + 1 >= GR_LIGHTNING_MAX_WORD)
        return;
    m_record->pointCount = uint16_t(numSegments + 1 > 2 ? numSegments + 1 : 2);
    // Live bolts take their size from pointCount, so the system's vertex and index totals would be
    // stale without a recount, which may also drop bolts.
    m_system->RecountBolts();
}

void CGrLightningPath::SetOpacity(float min, float max) {
    m_opacity = {min, max - min};
}

void CGrLightningPath::SetPreset(uint32_t shift, uint32_t preset) {
    if (preset >= MATH_CURVE_SHAPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Lightning curve preset %u refused.", preset);
        return;
    }
    // The field is cleared before the new value is put in, leaving the other presets and the type
    // in the same word alone. The range check above keeps a value from spilling into the next
    // field.
    m_record->presets = (m_record->presets & ~(GR_LIGHTNING_PRESET_CURVE_MASK << shift)) | preset << shift;
}

void CGrLightningPath::SetOpacityPreset(uint32_t preset) {
    SetPreset(GR_LIGHTNING_PRESET_OPACITY_SHIFT, preset);
}

// The floor bounds the firing loop in Update and keeps BoltsNeeded from dividing by zero. NaN
// fails the comparison and also becomes 0.001.
void CGrLightningPath::SetPeriod(float seconds) {
    m_period = seconds >= 0.001f ? seconds : 0.001f;
}

void CGrLightningPath::SetProbability(float percent) {
    m_probability = percent / 100;
    m_system->UpdateBoltCapacity();
}

void CGrLightningPath::SetAnimated(const GrLightningAnimated& animated) {
    static const uint32_t s_shifts[4] = {16, 8, 0, 24};  // red, green, blue, alpha of ARGB
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned channel = 0; channel < 4; ++channel) {
            // The first four pointers of each row drive the begin colour and the next four the end
            // colour, both in the channel order of s_shifts.
            GrLightningSetByte(&m_record->colorBegin[i], s_shifts[channel], animated.colors[i][channel]);
            GrLightningSetByte(&m_record->colorEnd[i], s_shifts[channel], animated.colors[i][4 + channel]);
        }
    // The last value that is present wins: with 5 and 20 given, the flicker period ends up at 1/20
    // s.
    for (const float* value : animated.flicker)
        if (value)
            SetFlickerRate(*value);
}

void CGrLightningPath::SetTexOffset(float texOffset) {
    m_texOffset = texOffset;
}

void CGrLightningPath::SetTexRange(float min, float max) {
    m_record->texRange[0] = min;
    m_record->texRange[1] = max;
}

void CGrLightningPath::SetTexScale(float texScale) {
    // A scale too close to 0, or NaN, is replaced by 1. The sign is kept, so -0.5 stays -0.5.
    m_record->texScale = std::fabs(texScale) > 0.001f ? texScale : 1;
}

void CGrLightningPath::SetTexSpeed(float texSpeed) {
    m_record->texSpeed = texSpeed;
}

void CGrLightningPath::SetThicknessRange(float min, float max) {
    m_record->thicknessRange[0] = min;
    m_record->thicknessRange[1] = max;
}

void CGrLightningPath::SetThicknessPreset(uint32_t preset) {
    SetPreset(GR_LIGHTNING_PRESET_THICKNESS_SHIFT, preset);
}

void CGrLightningPath::SetType(uint32_t type) {
    if (type > GR_LIGHTNING_PRESET_TYPE_MASK) {
        LogMsg(LOG_SEVERITY_ERROR, "Lightning bolt type %u refused.", type);
        return;
    }
    m_record->presets = (m_record->presets & ~(GR_LIGHTNING_PRESET_TYPE_MASK << GR_LIGHTNING_PRESET_TYPE_SHIFT)) |
                        type << GR_LIGHTNING_PRESET_TYPE_SHIFT;
}

void CGrLightningPath::SetVariance(float variance) {
    m_record->variance = variance;
}

void CGrLightningPath::SetVariancePreset(uint32_t preset) {
    SetPreset(GR_LIGHTNING_PRESET_VARIANCE_SHIFT, preset);
}

void CGrLightningPath::Update(float dt) {
    if (m_pathFlags & GR_LIGHTNING_PATH_KILL) {
        m_system->KillPathBolts(m_index);
        m_pathFlags &= ~GR_LIGHTNING_PATH_KILL;
    }
    if (m_record->flags & GR_LIGHTNING_FLAG_STOPPED)
        return;
    if (m_record->flags & GR_LIGHTNING_FLAG_ONE_SHOT) {
        // The path is marked as spent before it fires, so a one-shot without roots uses up its
        // turn as well. It fires in its first update whatever dt is.
        m_pathFlags |= GR_LIGHTNING_PATH_ONE_SHOT_FIRED;
        m_record->flags |= GR_LIGHTNING_FLAG_STOPPED;
        m_time = 0;
        Fire(0);
        return;
    }
    // The time that was left until the next firing when this step began. It is added to the age of
    // the bolts fired below. With a period of 1/32 and a first step of 1/16, extra is 1/32, the
    // timer keeps 1/32, and the bolt is born with an age of 1/16.
    const float extra = m_period > m_time ? m_period - m_time : 0;
    // A long frame adds at most 0.1 s, which limits the burst of firings after a stall.
    // BoltsNeeded counts on the same 0.1.
    m_time += dt < 0.1f ? dt : 0.1f;
    while (m_time > m_period) {
        m_time -= m_period;
        Fire(m_time + extra);
    }
}

void CGrLightningPath::Fire(float birthAge) {
    if (m_roots.IsEmpty())
        return;
    CRandom* random = m_system->Generator();
    CGrLightningNode* chain[GR_LIGHTNING_MAX_NODE_COUNT];
    // One budget serves all roots and all chains of their groups, so the cost of the whole firing
    // is bounded.
    uint32_t visits = kLightningFiringVisits;
    for (CGrLightningNode* root = m_roots.Head(); root; root = m_roots.Next(root)) {
        // The comparison is negated so that a NaN probability skips the root.
        if (!root->IsEnabled() || !(random->GetFloatInclusive() <= m_probability))
            continue;
        // The group size is drawn anew for each root and cut to a whole number: a draw of 2.7 from
        // a group of 1 to 3 grows two chains.
        const uint32_t count =
            GrLightningSaturate(RandomRange({m_record->groupMin, m_record->groupMax - m_record->groupMin}));
        // A false answer means that room or visits are spent, so the remaining roots are given up
        // as well.
        for (uint32_t i = 0; i < count; ++i)
            if (!m_system->GrowChain(this, birthAge, root, 0, chain, &visits))
                return;
    }
}

uint32_t CGrLightningPath::CountChains() const {
    uint32_t leaves = 0;
    for (const CGrLightningNode* root = m_roots.Head(); root; root = m_roots.Next(root))
        leaves = GrLightningAddSaturate(leaves, GrLightningCountLeaves(root, 0));
    // The largest group is rounded up, so the result is not below what Fire can grow: 3 leaves
    // with a group of up to 3 give 9.
    return GrLightningSaturate(double(leaves) * std::ceil(double(m_record->groupMax)));
}

uint32_t CGrLightningPath::BoltsNeeded() const {
    const uint32_t chains = CountChains();
    if (m_record->flags & GR_LIGHTNING_FLAG_ONE_SHOT)
        return chains;
    // Firings whose bolts can be alive together: the longest life plus the largest timer step,
    // over the period. A life of 10 and a period of 1/32 give round(323.2) = 323, and one chain
    // then needs 323 + 1 = 324 bolts.
    const double firings = std::round((double(m_lifetime.base) + m_lifetime.spread + 0.1) / m_period);
    return GrLightningSaturate(GrLightningSaturate(firings) * double(chains) + 1);
}

bool CGrLightningPath::Reaches(CGrLightningNode* from, const CGrLightningNode* node) {
    if (!++m_searchStamp) {  // stamps wrapped: forget the old marks
        for (CGrLightningNode* each : m_nodes)
            each->m_searchStamp = 0;
        m_searchStamp = 1;
    }
    // An explicit stack keeps long chains off the call stack, and the stamps let a subtree with
    // several parents be expanded just once per search.
    TFArray<CGrLightningNode*> stack;
    stack.Push(from);
    bool found = false;
    while (stack.Count() && !found) {
        CGrLightningNode* at = stack.Pop();
        found = at == node;
        if (at->m_searchStamp == m_searchStamp)
            continue;
        at->m_searchStamp = m_searchStamp;
        for (CGrLightningNode* child : at->m_children)
            stack.Push(child);
    }
    return found;
}

void CGrLightningPath::DebugDraw(IGrDebugModel* debugModel) const {
    // The tube is as wide as the largest thickness plus the product of variance and noise.
    const float radius = m_record->variance * m_record->noise + m_record->thicknessRange[1];
    for (uint32_t i = 0; i < m_nodes.Count(); ++i) {
        const CGrLightningNode* node = m_nodes[i];
        const Vec3 at = GrLightningTranslation(node->m_transform);
        debugModel->DrawSphere(at, std::fmax(node->m_radius.base + node->m_radius.spread, 1.0f), 0xFF00FF00, 8);
        if (!i)
            continue;
        // Each node after the first is joined to the one created before it, in the order of
        // AddNode calls.
        const Vec3 from = GrLightningTranslation(m_nodes[i - 1]->m_transform);
        float length = 0;
        Vec3 direction = at - from;
        MathNormalizeInPlace(&direction, &length, 0.0f);
        const Transform frame = GrLightningFrameAlong(from, direction);
        debugModel->DrawCylinder({0, 0, 0}, radius, length, 0xFFFF0000, 8, &frame, 0);
        debugModel->DrawLine(from, at, 0xFF0000FF);
    }
}
