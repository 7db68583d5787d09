#pragma once
// The agent view's small shared operations: vectors, rotations and
// matrices in the engine's axis convention (z points down, up is -z; a
// rotation's forward is the negated second axis of its matrix), the
// movement direction classifier, the letter packing of animation tokens,
// the animation machine's state and transition names, placing effects and
// models, and the wield letters of items.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>

class CIGrModel;
class IAgent;
namespace Content {
class IItemDef;
}

namespace AvUtil {

// The answer of ClassifyDirection when a direction is missing.
inline constexpr uint32_t DIRECTION_NONE = 26;

// A movement's direction against the facing: the 2D direction 0 to 7
// (0 ahead, counting to the left) and the 3D direction 0 to 25 (the 2D
// one level, 8 straight down, 9 + 2D sinking, 17 straight up, 18 + 2D
// rising); DIRECTION_NONE when it has none.
struct Direction {
    uint32_t planar;
    uint32_t spatial;
    bool operator==(const Direction&) const = default;
};
Direction ClassifyDirection(const Vec3& facing, const Vec3& movement);

// The horizontal part normalised; zero when it is (nearly) vertical; the
// vector itself when it is horizontal already.
Vec3 HorizontalDirection(const Vec3& v);
bool IsHorizontalZero(const Vec2& v);
// A unit vector perpendicular to v.
Vec3 AnyPerpendicular(const Vec3& v);

// The rotation whose forward is the unit vector (reported otherwise).
Quat RotationFromForward(const Vec3& forward);
// First axis the horizontal perpendicular of forward, second -forward,
// third completing the frame; translation the position.
Transform MatrixFromForward(const Vec3& position, const Vec3& forward);
// First axis side, second -(up x side), third -up.
Transform MatrixFromUpAndSide(const Vec3& position, const Vec3& up, const Vec3& side);
// From the angles about z, x and y (in that order) and the position;
// answers whether the result is a unit basis.
bool MatrixFromAngles(Transform* out, const Vec3& position, const Vec3& angles);
// Every axis of unit length within 0.02.
bool IsUnitBasis(const Transform& m);
Vec3 ForwardFromRotation(const Quat& q);

// The agent's normalised velocity while it moves, else zero.
Vec3 VelocityDirection(IAgent* agent);

// In front of the camera (distance above 0) with both screen coordinates
// in [-1, 1).
bool IsScreenPointVisible(const Vec2& screenPoint, float distance);

// The matrix with its axes scaled unless the scale is 1 (0 or less counts
// as 1).
Transform PlacementTransform(const Transform& matrix, float scale);
// Sets the transform from the matrix, scaled unless the scale is 1 (0 or
// less counts as 1), and applies it to the model.
void PlaceModel(CIGrModel* model, const Transform& matrix, float scale);

// Animation tokens: twelve 5-bit letter slots (slot i at bits 5i..5i+4),
// 1..26 for a..z in either case, 0 empty.
inline constexpr uint32_t TOKEN_SLOTS = 12;
// 1..26 for a..z and A..Z, 0 for anything else.
constexpr uint32_t TokenLetterNumber(char letter) {
    if (letter >= 'a' && letter <= 'z')
        return uint32_t(letter - 'a') + 1;
    if (letter >= 'A' && letter <= 'Z')
        return uint32_t(letter - 'A') + 1;
    return 0;
}
// The letter's number put into the slot; past the last slot the token
// stays as it is.
constexpr uint64_t TokenWithLetter(uint64_t token, uint32_t slot, char letter) {
    if (slot >= TOKEN_SLOTS)
        return token;
    const uint32_t shift = 5 * slot;
    return (token & ~(uint64_t(0x1F) << shift)) | (uint64_t(TokenLetterNumber(letter)) << shift);
}
// The first twelve characters of a name, one per slot.
constexpr uint64_t TokenFromName(const char* name) {
    uint64_t token = 0;
    for (uint32_t slot = 0; slot < TOKEN_SLOTS && name[slot]; ++slot)
        token = TokenWithLetter(token, slot, name[slot]);
    return token;
}
// TokenWithLetter that reports a slot past the last.
uint64_t TokenSetLetter(uint64_t token, uint32_t slot, char letter);
uint32_t TokenGetLetter(uint64_t token, uint32_t slot);
// Empty slot 0 receives first, empty slot 1 receives second.
uint64_t TokenFill(uint64_t token, char first, char second);

// The two wield letters of an item: "uu" for an item that is not a
// weapon, the weapon's custom letter twice when it has one, else the
// letters of its weapon type.
struct WieldCodes {
    char first;
    char second;
    bool operator==(const WieldCodes&) const = default;
};
WieldCodes GetWieldCodes(const Content::IItemDef* item);
// The same from the plain values (custom code: its low 16 bits, 0 none).
WieldCodes GetWieldCodesOf(bool isWeapon, uint32_t weaponType, uint32_t customCode);
bool HasWieldCode(const Content::IItemDef* item, char letter);

// A flat disc drawn on the ground (the selection circle, the blob
// shadow): a closed cylinder of 12 segments from height -1 to 1 with the
// archive's texture and material, in the current map's scene, its tint
// constant (1, 1, 1, 1). Null, with an Error line naming it, when the
// material or the model cannot be made; without a map it stays out of
// every scene (reported).
struct ArchiveDiscDesc {
    uint32_t textureFile;
    uint32_t textureFlags;
    uint32_t materialFile;
    float radius;
    uint32_t tintConstant;
    const char* name;
};
CIGrModel* CreateArchiveDisc(const ArchiveDiscDesc& desc);

// The animation machine's names by number; null past the last.
const char16_t* GetStateName(uint32_t state);
const char16_t* GetTransitionName(uint32_t transition);

}  // namespace AvUtil
