#pragma once
// What the skills page's widgets share: the controlled character and the
// managers of the controlled player they follow (each null when the client
// has none), and the placement of a child at a fixed size. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
class CPlayer;
class CSkillMgr;
class CTraitMgr;
}  // namespace CharClient

namespace Ui::Skills {

CharClient::CCharacter* SkillsControlledCharacter();
CharClient::CPlayer* SkillsControlledPlayer();
CharClient::CSkillMgr* SkillsSkillMgr();
CharClient::CTraitMgr* SkillsTraitMgr();
// The controlled character's level; 0 without core stats.
uint32_t SkillsControlledLevel();

// Places the child (when it exists) with the flags at the fixed size.
void SkillsPlaceFixed(uint32_t child, uint32_t flags, FrameRect* margins, Vec2 size);
// Places the child (when it exists) with the flags at its native size.
void SkillsPlace(uint32_t child, uint32_t flags, FrameRect* margins);
// The native size of the child; 0 x 0 when it does not exist.
Vec2 SkillsNativeSize(uint32_t child);

// A picture of one art file (archive file id, 0: none) drawn with material
// shader 1 over the frame, natively 24 x 24 (SkillsArtImageProc).
class ISkillsArtImage {
public:
    virtual void SetArt(uint32_t fileId, Vec2 artSize) = 0;
    virtual uint32_t GetArt() const = 0;

protected:
    ~ISkillsArtImage() = default;
};

}  // namespace Ui::Skills

void SkillsArtImageProc(const FrameMsgHdr* hdr, void* param, void* out);
