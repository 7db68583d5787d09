/*
 * Turns directions, rotations and item data into the sector numbers, matrices, letters and names
 * the agent view works with, and builds and places models. ClassifyDirection flattens both
 * vectors, sorts the turn and the climb separately and then joins them into one number.
 * MatrixFromForward builds the frame that RotationFromForward converts to a quaternion, and
 * ForwardFromRotation reads the forward back out. The functions keep no state between calls; their
 * shared data are constant tables and thresholds. PlaceModel borrows the graphics transform stack
 * and restores it before it returns.
 */
#include "Game/AgentView/AvUtil.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvConst.h"
#include "Game/Content/ContentClasses.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"

#include <cmath>

namespace AvUtil {

namespace {

// cos and sin of 22.5 degrees: the borders of the eight direction sectors.
constexpr float kAvUtilSectorCos = 0.92388f;
constexpr float kAvUtilSectorSin = 0.382683f;
constexpr float kAvUtilUnitTolerance = 0.01f;
// Looser than the tolerance for input vectors, because it judges finished matrix axes, which carry
// the rounding of the steps that made them.
constexpr float kAvUtilBasisTolerance = 0.02f;

// The position in this table is the state number, so an entry inserted or moved renumbers the ones
// after it. Number 0 is "Air Fall" and number 47 is "Ground Idle".
const char16_t* const s_avUtilStateNames[AvConst::CHAR_STATE_NAMES] = {
    u"Air Fall", u"Air Fall Backward", u"Air Fall Backward Left", u"Air Fall Backward Right",
    u"Air Fall Forward", u"Air Fall Forward Left", u"Air Fall Forward Right", u"Air Fall Left",
    u"Air Fall Right", u"Air Fall Tumble", u"Air Jump", u"Air Jump Backward", u"Air Jump Backward Left",
    u"Air Jump Backward Right", u"Air Jump Forward", u"Air Jump Forward Left", u"Air Jump Forward Right",
    u"Air Jump Left", u"Air Jump Right", u"Air Jump Prepare", u"Air Jump Prepare Backward",
    u"Air Jump Prepare Backward Left", u"Air Jump Prepare Backward Right", u"Air Jump Prepare Forward",
    u"Air Jump Prepare Forward Left", u"Air Jump Prepare Forward Right", u"Air Jump Prepare Left",
    u"Air Jump Prepare Right", u"Air Splat", u"Ground Alert", u"Ground Blowout", u"Ground Death Choking",
    u"Ground Death Downed", u"Ground Death Finisher", u"Ground Death Fire", u"Ground Death Ice",
    u"Ground Death Lightning", u"Ground Death Physical", u"Ground Death Shatter", u"Ground Downed",
    u"Ground Downed Alert", u"Ground Evade Backward", u"Ground Evade Forward", u"Ground Evade Left",
    u"Ground Evade Right", u"Ground Fidget", u"Ground Hit Large", u"Ground Idle", u"Ground Knockback Back",
    u"Ground Knockback Forward", u"Ground Knockdown Back", u"Ground Knockdown Forward",
    u"Ground Limp Forward", u"Ground Limp Forward Left", u"Ground Limp Forward Right", u"Ground Pickup Large",
    u"Ground Pickup Small", u"Ground Recover Back", u"Ground Recover Downed", u"Ground Recover Forward",
    u"Ground Run Forward", u"Ground Run Forward Left", u"Ground Run Forward Right", u"Ground Run Left",
    u"Ground Run Right", u"Ground Slide Backward", u"Ground Slide Forward", u"Ground Spawn",
    u"Ground Sprint Forward", u"Ground Sprint Forward Left", u"Ground Sprint Forward Right", u"Ground Stun",
    u"Ground Threaten", u"Ground Turn Left", u"Ground Turn Right", u"Ground Walk Backward",
    u"Ground Walk Backward Left", u"Ground Walk Backward Right", u"Ground Walk Forward",
    u"Ground Walk Forward Left", u"Ground Walk Forward Right", u"Ground Walk Left", u"Ground Walk Right",
    u"Water Alert", u"Water Death", u"Water Downed", u"Water Downed Alert", u"Water Evade Backward",
    u"Water Evade Forward", u"Water Evade Left", u"Water Evade Right", u"Water Fidget", u"Water Float",
    u"Water Hit Large", u"Water Idle", u"Water Knockback Backward", u"Water Knockback Forward",
    u"Water Limp Backward", u"Water Limp Backward Left", u"Water Limp Backward Right", u"Water Limp Down",
    u"Water Limp Down Backward", u"Water Limp Down Backward Left", u"Water Limp Down Backward Right",
    u"Water Limp Down Forward", u"Water Limp Down Forward Left", u"Water Limp Down Forward Right",
    u"Water Limp Down Left", u"Water Limp Down Right", u"Water Limp Forward", u"Water Limp Forward Left",
    u"Water Limp Forward Right", u"Water Limp Left", u"Water Limp Right", u"Water Limp Up",
    u"Water Limp Up Backward", u"Water Limp Up Backward Left", u"Water Limp Up Backward Right",
    u"Water Limp Up Forward", u"Water Limp Up Forward Left", u"Water Limp Up Forward Right",
    u"Water Limp Up Left", u"Water Limp Up Right", u"Water Sink", u"Water Spawn", u"Water Stun",
    u"Water Surface Idle", u"Water Surface Swim Backward", u"Water Surface Swim Backward Left",
    u"Water Surface Swim Backward Right", u"Water Surface Swim Forward", u"Water Surface Swim Forward Left",
    u"Water Surface Swim Forward Right", u"Water Surface Swim Left", u"Water Surface Swim Right",
    u"Water Swim Backward", u"Water Swim Backward Left", u"Water Swim Backward Right", u"Water Swim Down",
    u"Water Swim Down Backward", u"Water Swim Down Backward Left", u"Water Swim Down Backward Right",
    u"Water Swim Down Forward", u"Water Swim Down Forward Left", u"Water Swim Down Forward Right",
    u"Water Swim Down Left", u"Water Swim Down Right", u"Water Swim Forward", u"Water Swim Forward Left",
    u"Water Swim Forward Right", u"Water Swim Left", u"Water Swim Right", u"Water Swim Up",
    u"Water Swim Up Backward", u"Water Swim Up Backward Left", u"Water Swim Up Backward Right",
    u"Water Swim Up Forward", u"Water Swim Up Forward Left", u"Water Swim Up Forward Right",
    u"Water Swim Up Left", u"Water Swim Up Right", u"Water Threaten",
};

const char16_t* const s_avUtilTransitionNames[AvConst::CHAR_TRANSITION_NAMES] = {
    u"Land", u"Land Hard", u"Lightweight", u"Turn 180", u"Turn 90 Left", u"Turn 90 Right",
};

enum class EAvUtilRise { StraightUp, Rising, Level, Sinking, StraightDown };

EAvUtilRise AvUtilRiseOf(const Vec3& movement) {
    const float up = -movement.z;
    // The steep cases are tested first, since a steep movement would also pass the milder tests
    // below.
    if (up > kAvUtilSectorCos)
        return EAvUtilRise::StraightUp;
    if (up < -kAvUtilSectorCos)
        return EAvUtilRise::StraightDown;
    if (up > kAvUtilSectorSin)
        return EAvUtilRise::Rising;
    if (up < -kAvUtilSectorSin)
        return EAvUtilRise::Sinking;
    return EAvUtilRise::Level;
}

// For horizontal unit vectors c is the cosine and s the sine of the turn from facing to movement,
// so no angle has to be computed. Facing (1, 0) with movement (0, 1) gives c = 0 and s = 1, which
// is sector 2, left.
uint32_t AvUtilPlanarSector(const Vec3& facing, const Vec3& movement) {
    const float c = facing.x * movement.x + facing.y * movement.y;
    const float s = facing.x * movement.y - facing.y * movement.x;
    if (c > kAvUtilSectorCos)
        return 0;
    if (c < -kAvUtilSectorCos)
        return 4;
    // The sign of s splits the mirrored sectors. With unit vectors s is zero only straight ahead
    // or straight back, and both have already returned.
    const bool left = s >= 0.0f;
    // The tests run from front to back, so one lower bound for each sector is enough.
    if (c > kAvUtilSectorSin)
        return left ? 1 : 7;
    if (c > -kAvUtilSectorSin)
        return left ? 2 : 6;
    return left ? 3 : 5;
}

// The exact comparison suits HorizontalDirection, which returns literal zeros for a vector it
// cannot flatten.
bool AvUtilIsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The first axis of the forward frames: the horizontal perpendicular of
// forward, (1, 0, 0) when forward is vertical.
Vec3 AvUtilSideOf(const Vec3& forward) {
    // A quarter turn in the horizontal plane: forward (0, -1, 0) gives side (1, 0, 0). Because z
    // is left out, frames built on it have no roll.
    Vec2 side = {-forward.y, forward.x};
    if (!MathNormalizeSafe2D(&side, 1e-6f))
        side = {1.0f, 0.0f};
    return {side.x, side.y, 0.0f};
}

// A column holds one axis and a row one component; column 3 is the translation.
void AvUtilSetColumn(Transform* m, uint32_t column, const Vec3& v) {
    m->m[0][column] = v.x;
    m->m[1][column] = v.y;
    m->m[2][column] = v.z;
}

Vec3 AvUtilColumn(const Transform& m, uint32_t column) {
    return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

Transform AvUtilFromColumns(const Vec3& a0, const Vec3& a1, const Vec3& a2, const Vec3& position) {
    Transform m = {};
    AvUtilSetColumn(&m, 0, a0);
    AvUtilSetColumn(&m, 1, a1);
    AvUtilSetColumn(&m, 2, a2);
    AvUtilSetColumn(&m, 3, position);
    return m;
}

// The quaternion of a rotation matrix by the trace method.
Quat AvUtilQuatFromBasis(const Transform& r) {
    const float (&m)[3][4] = r.m;
    // Expects a pure rotation; scaled axes would distort the trace and the result. The quaternion
    // is written in the order x, y, z, w. For the identity the trace is 3, s is 0.5 / 2 = 0.25 and
    // w is 0.25 / 0.25 = 1.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        return {(m[2][1] - m[1][2]) * s, (m[0][2] - m[2][0]) * s, (m[1][0] - m[0][1]) * s, 0.25f / s};
    }
    // With a trace of zero or less w may be close to zero and unfit as a divisor. The largest
    // diagonal entry picks the largest of x, y and z instead, which keeps s well away from zero.
    if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        return {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    }
    if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        return {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    }
    // A half turn about z has the diagonal (-1, -1, 1) and ends here: s is 2 * sqrt(4) = 4, so z
    // is 0.25 * 4 = 1 and the other parts are 0.
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    return {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
}

// A forward that is not of unit length is reported; the frame is built
// from its normalised copy (the axis (0, -1, 0) when it has no length).
Vec3 AvUtilUnitForward(const Vec3& forward) {
    if (MathIsUnitVector(forward, kAvUtilUnitTolerance))
        return forward;
    ASSERTMSG(false, "MathIsUnitVector(forward, 0.01f)");
    Vec3 unit = forward;
    return MathNormalizeSafeInPlace(&unit) ? unit : Vec3{0.0f, -1.0f, 0.0f};
}

}  // namespace

// Expects unit vectors: the borders are cosines, and HorizontalDirection returns a level vector
// without changing its length.
Direction ClassifyDirection(const Vec3& facing, const Vec3& movement) {
    if (AvUtilIsZero(facing) || AvUtilIsZero(movement))
        return {DIRECTION_NONE, DIRECTION_NONE};
    // Tested in three dimensions before the split, so that moving along a steep facing counts as
    // ahead. Facing (0, 0, -1) and moving almost straight up gives 0, not 17.
    if (MathDot(facing, movement) > kAvUtilSectorCos)
        return {0, 0};
    const EAvUtilRise rise = AvUtilRiseOf(movement);
    const Vec3 facing2 = HorizontalDirection(facing);
    const Vec3 movement2 = HorizontalDirection(movement);
    // When either vector is vertical there is no turn to measure, and only up or down is left.
    // Level movement counts as down here: facing (0, 0, 1) and moving along +x gives 8.
    if (AvUtilIsZero(facing2) || AvUtilIsZero(movement2)) {
        const bool up = rise == EAvUtilRise::StraightUp || rise == EAvUtilRise::Rising;
        return {DIRECTION_NONE, up ? 17u : 8u};
    }
    const uint32_t planar = AvUtilPlanarSector(facing2, movement2);
    switch (rise) {
    // A steep movement keeps its planar sector, while the spatial number is 17 whatever that
    // sector is.
    case EAvUtilRise::StraightUp:
        return {planar, 17};
    // Rising to the left has planar sector 2 and so spatial number 18 + 2 = 20; sinking to the
    // left gives 9 + 2 = 11.
    case EAvUtilRise::Rising:
        return {planar, 18 + planar};
    case EAvUtilRise::StraightDown:
        return {planar, 8};
    case EAvUtilRise::Sinking:
        return {planar, 9 + planar};
    case EAvUtilRise::Level:
        break;
    }
    return {planar, planar};
}

Vec3 HorizontalDirection(const Vec3& v) {
    if (v.z == 0.0f)
        return v;
    // The limit is on the squared length, so a horizontal part of 0.01 or shorter counts as
    // vertical. (0.005, 0.005, 1) has 0.00005 and gives zero.
    if (v.x * v.x + v.y * v.y <= 0.0001f)
        return {0.0f, 0.0f, 0.0f};
    Vec3 horizontal = {v.x, v.y, 0.0f};
    MathNormalizeSafeInPlace(&horizontal, 1e-6f);
    return horizontal;
}

// The squared form of a length limit of 1e-6, which saves the square root.
bool IsHorizontalZero(const Vec2& v) {
    return v.x * v.x + v.y * v.y <= 1e-12f;
}

// Crosses v with the axis of its smallest component, the one furthest from parallel, so the
// product does not vanish for a v that has length. The strict comparisons leave x chosen on ties:
// (0, 0, 1) crossed with x gives (0, 1, 0). A zero v has no perpendicular direction to find.
Vec3 AnyPerpendicular(const Vec3& v) {
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    Vec3 axis = {1.0f, 0.0f, 0.0f};
    if (az < ax && az < ay)
        axis = {0.0f, 0.0f, -1.0f};
    else if (ay < ax)
        axis = {0.0f, 1.0f, 0.0f};
    Vec3 perpendicular = MathCross(v, axis);
    MathNormalizeSafeInPlace(&perpendicular);
    return perpendicular;
}

// The columns are side, -forward and their cross product, so forward (0, -1, 0) gives the identity
// axes. Side is horizontal and perpendicular to forward, which makes the frame right-handed
// without a further correction.
Transform MatrixFromForward(const Vec3& position, const Vec3& forward) {
    const Vec3 unit = AvUtilUnitForward(forward);
    const Vec3 side = AvUtilSideOf(unit);
    const Vec3 back = -unit;
    Vec3 third = MathCross(side, back);
    MathNormalizeSafeInPlace(&third);
    return AvUtilFromColumns(side, back, third, position);
}

// A quaternion carries no translation, so the position passed on is irrelevant.
Quat RotationFromForward(const Vec3& forward) {
    return AvUtilQuatFromBasis(MatrixFromForward({0.0f, 0.0f, 0.0f}, forward));
}

// Only the second axis is computed; side and up go in as given, so they must be perpendicular or
// the frame is skewed. Up (0, 0, -1) and side (1, 0, 0) have the cross product (0, -1, 0), and the
// negations give the identity axes.
Transform MatrixFromUpAndSide(const Vec3& position, const Vec3& up, const Vec3& side) {
    ASSERTMSG(MathIsUnitVector(up, kAvUtilUnitTolerance), "MathIsUnitVector(up, 0.01f)");
    ASSERTMSG(MathIsUnitVector(side, kAvUtilUnitTolerance), "MathIsUnitVector(side, 0.01f)");
    Vec3 second = MathCross(up, side);
    MathNormalizeSafeInPlace(&second);
    return AvUtilFromColumns(side, -second, -up, position);
}

bool MatrixFromAngles(Transform* out, const Vec3& position, const Vec3& angles) {
    // The angles are reordered for the Euler call: (0.3, -1.2, 2.0) goes in as (-1.2, 2.0, 0.3).
    // The matrix is written even when the answer is false.
    MathTransformFromEuler(out, {angles.y, angles.z, angles.x}, position, 1.0f);
    return IsUnitBasis(*out);
}

// Looks at the three axis lengths only; the angles between the axes and the translation play no
// part.
bool IsUnitBasis(const Transform& m) {
    for (uint32_t column = 0; column < 3; ++column) {
        if (std::fabs(MathLength(AvUtilColumn(m, column)) - 1.0f) > kAvUtilBasisTolerance)
            return false;
    }
    return true;
}

// Computes the negated second column of the rotation's matrix without building the rest. It
// expects a unit quaternion; the identity (0, 0, 0, 1) gives (0, -1, 0).
Vec3 ForwardFromRotation(const Quat& q) {
    return {-(2.0f * q.x * q.y - 2.0f * q.z * q.w), -(1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z),
            -(2.0f * q.y * q.z + 2.0f * q.x * q.w)};
}

Vec3 VelocityDirection(IAgent* agent) {
    Vec3 velocity = agent ? agent->GetVelocity() : Vec3{0.0f, 0.0f, 0.0f};
    // A squared limit: a speed of 0.01 or less counts as standing still, which avoids a jittering
    // direction from tiny velocities. A null agent takes the same path, as its velocity is set to
    // zero.
    if (MathLengthSq(velocity) <= 0.0001f)
        return {0.0f, 0.0f, 0.0f};
    MathNormalizeSafeInPlace(&velocity, 1e-6f);
    return velocity;
}

bool IsScreenPointVisible(const Vec2& screenPoint, float distance) {
    return distance > 0.0f && screenPoint.x >= -1.0f && screenPoint.x < 1.0f && screenPoint.y >= -1.0f &&
           screenPoint.y < 1.0f;
}

Transform PlacementTransform(const Transform& matrix, float scale) {
    Transform placed = matrix;
    if (scale <= 0.0f || scale == 1.0f)
        return placed;
    // Only the three axis columns are scaled. Column 3 stays, so the model grows about its own
    // origin and does not move.
    for (auto& row : placed.m) {
        for (uint32_t column = 0; column < 3; ++column)
            row[column] *= scale;
    }
    return placed;
}

void PlaceModel(CIGrModel* model, const Transform& matrix, float scale) {
    if (!model)
        return;
    const Transform placed = PlacementTransform(matrix, scale);
    GrTransPush(GR_TRANSFORM_WORLD);
    // The multiplication below combines with whatever is on top of the stack, so the pushed copy
    // is first reset to make the placement absolute.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransMultiply(GR_TRANSFORM_WORLD, {placed.m[0][0], placed.m[0][1], placed.m[0][2], placed.m[0][3]},
                    {placed.m[1][0], placed.m[1][1], placed.m[1][2], placed.m[1][3]},
                    {placed.m[2][0], placed.m[2][1], placed.m[2][2], placed.m[2][3]});
    // Has to come before the pop, while the placement is still the current world transform. The
    // pop then gives the caller its own transform back.
    GrModelSetTransform(model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

// A slot past the last is reported, and TokenWithLetter then returns the token unchanged.
uint64_t TokenSetLetter(uint64_t token, uint32_t slot, char letter) {
    ASSERTMSG(slot < TOKEN_SLOTS, "slot < TOKEN_SLOTS");
    return TokenWithLetter(token, slot, letter);
}

// The range test comes before the shift, since a large slot would shift by 64 bits or more, which
// is undefined. A slot out of range reads as empty and is not reported.
uint32_t TokenGetLetter(uint64_t token, uint32_t slot) {
    return slot < TOKEN_SLOTS ? uint32_t(token >> (5 * slot)) & 0x1F : 0;
}

// Letters already present win. An empty token filled with 'w' and 'd' becomes 23 | (4 << 5) = 151.
// A fill character that is not a letter has number 0 and leaves its slot empty.
uint64_t TokenFill(uint64_t token, char first, char second) {
    if (!TokenGetLetter(token, 0))
        token = TokenWithLetter(token, 0, first);
    if (!TokenGetLetter(token, 1))
        token = TokenWithLetter(token, 1, second);
    return token;
}

WieldCodes GetWieldCodesOf(bool isWeapon, uint32_t weaponType, uint32_t customCode) {
    if (!isWeapon)
        return {'u', 'u'};
    // Bits above the low 16 do not count as a custom code: 0x10000 falls through to the weapon
    // type's pair, while 's' gives "ss".
    if (customCode & 0xFFFF) {
        const char letter = char(customCode & 0xFF);
        return {letter, letter};
    }
    const char* pair = AvConst::GetWieldCodePair(weaponType);
    return {pair[0], pair[1]};
}

WieldCodes GetWieldCodes(const Content::IItemDef* item) {
    // A null item and an item without weapon data both end up here as null, so both get "uu".
    const Content::IItemWeapon* weapon = item ? item->GetItemWeapon() : nullptr;
    if (!weapon)
        return GetWieldCodesOf(false, 0, 0);
    return GetWieldCodesOf(true, weapon->GetType(), uint32_t(weapon->GetAnimPrefix()));
}

bool HasWieldCode(const Content::IItemDef* item, char letter) {
    // Only the first letter is compared; the second of a mixed pair such as "wd" does not match.
    return GetWieldCodes(item).first == letter;
}

const char16_t* GetStateName(uint32_t state) {
    return state < AvConst::CHAR_STATE_NAMES ? s_avUtilStateNames[state] : nullptr;
}

const char16_t* GetTransitionName(uint32_t transition) {
    return transition < AvConst::CHAR_TRANSITION_NAMES ? s_avUtilTransitionNames[transition] : nullptr;
}

namespace {

enum : uint32_t {
    // Memory category, arena, sort order and segments of a ground disc.
    AV_DISC_MEM_CATEGORY = 143,
    AV_DISC_ARENA = 12,
    AV_DISC_SORT_ORDER = 7,
    AV_DISC_SEGMENTS = 12,
};

// The archive file of the id, through the loaded file table.
const char16_t* AvDiscResolve(uint32_t fileId, char16_t (&path)[3]) {
    MakeArchiveFileIdPath(fileId, path);
    return FileUtilResolvePath(path);
}

}  // namespace

CIGrModel* CreateArchiveDisc(const ArchiveDiscDesc& desc) {
    // Two buffers keep the texture and material paths apart, and both stay valid until the two
    // create calls have returned.
    char16_t texturePath[3] = {};
    char16_t materialPath[3] = {};
    // A missing texture does not stop the disc: the material is then created with a texture count
    // of 0.
    CIGrTexture* texture = GrTextureCreateFromFile(AvDiscResolve(desc.textureFile, texturePath), desc.textureFlags,
                                                   AV_DISC_MEM_CATEGORY, AV_DISC_ARENA);
    CIGrMaterial* material = GrMaterialCreateFromFile(AvDiscResolve(desc.materialFile, materialPath),
                                                      texture ? 1 : 0, &texture, 0, AV_DISC_SORT_ORDER);
    const float axis[2] = {0.0f, 0.0f};
    const float heights[2] = {-1.0f, 1.0f};
    CIGrModel* model =
        material ? GrBuildCylinderModel(axis, heights, desc.radius, AV_DISC_SEGMENTS, material) : nullptr;
    // These references are released only after the builder has used the material, and before the
    // model is tested, so a failed build gives them up as well.
    if (material)
        GrMaterialRelease(material);
    if (texture)
        GrTextureRelease(texture);
    if (!model) {
        LogMsg(LOG_SEVERITY_ERROR, "AgentView: no %s model", desc.name);
        return nullptr;
    }
    // From here on the model exists and is returned even without a scene; the error line is then
    // the only sign. Its reference passes to the caller.
    NMap::IMap* map = MapThunkGetMap();
    CIGrScene* scene = map ? map->GetScene() : nullptr;
    if (scene)
        GrModelSetScene(model, scene);
    else
        LogMsg(LOG_SEVERITY_ERROR, "scene (the %s is in no scene)", desc.name);
    GrModelSetConstant(model, desc.tintConstant, {{1.0f, 1.0f, 1.0f, 1.0f}});
    return model;
}

}  // namespace AvUtil
