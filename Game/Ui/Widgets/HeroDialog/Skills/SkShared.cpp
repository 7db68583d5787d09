/*
 * Walks from the client context to the controlled character, player and managers, stopping with
 * null at the first missing link, so callers test one pointer instead of a chain. The placement
 * helpers accept child code lookups that found nothing and then leave the margins as they were.
 * The art image at the end is a small frame that keeps a file id and size, repaints when they are
 * set and is reached from outside through its frame procedure.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace Ui::Skills {

CharClient::CCharacter* SkillsControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

CharClient::CPlayer* SkillsControlledPlayer() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

CharClient::CSkillMgr* SkillsSkillMgr() {
    CharClient::CPlayer* player = SkillsControlledPlayer();
    return player ? player->GetSkillMgr() : nullptr;
}

CharClient::CTraitMgr* SkillsTraitMgr() {
    CharClient::CPlayer* player = SkillsControlledPlayer();
    return player ? player->GetTraitMgr() : nullptr;
}

// The level comes through the character, while the managers come through the player. Callers
// comparing against a minimum level see a missing character as level 0.
uint32_t SkillsControlledLevel() {
    const CharClient::CCharacter* character = SkillsControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// The margins are passed by pointer because a consume flag in flags makes the frame system shrink
// them for the next child.
void SkillsPlaceFixed(uint32_t child, uint32_t flags, FrameRect* margins, Vec2 size) {
    if (!child)
        return;
    FrameMarginsParams params{};
    params.inputMask = 0x5;
    params.width = size.x;
    params.height = size.y;
    FrameSetMargins(child, flags, margins, &params);
}

void SkillsPlace(uint32_t child, uint32_t flags, FrameRect* margins) {
    if (!child)
        return;
    // Zeroed params carry no size of their own, unlike SkillsPlaceFixed, which fills in width,
    // height and the input mask.
    FrameMarginsParams params{};
    FrameSetMargins(child, flags, margins, &params);
}

Vec2 SkillsNativeSize(uint32_t child) {
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

namespace {

constexpr uint32_t SKILLS_ART_IMAGE_SHADER = 1;
constexpr uint32_t SKILLS_ART_IMAGE_LAYER = 0;
constexpr float SKILLS_ART_IMAGE_SIDE = 24;

class CSkillsArtImage final : public TFrame<CSkillsArtImage, ISkillsArtImage> {
public:
    // Stores the values and asks for a repaint; the drawing itself waits for the paint message.
    void SetArt(uint32_t fileId, Vec2 artSize) override {
        m_fileId = fileId;
        m_artSize = artSize;
        FrameInvalidate(ThisFrame());
    }
    uint32_t GetArt() const override { return m_fileId; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!m_fileId)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), m_fileId, SKILLS_ART_IMAGE_SHADER, m_artSize, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, SKILLS_ART_IMAGE_LAYER);
    }

    // The answer is the fixed side, whatever art size SetArt was given, so changing the picture
    // does not change the layout.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = SKILLS_ART_IMAGE_SIDE;
        msg->answer[1] = SKILLS_ART_IMAGE_SIDE;
    }

private:
    uint32_t m_fileId = 0;
    // Only read once a file id is set, and SetArt replaces both together.
    Vec2 m_artSize = {SKILLS_ART_IMAGE_SIDE, SKILLS_ART_IMAGE_SIDE};
};

}  // namespace

}  // namespace Ui::Skills

// The class lives in an unnamed namespace, so other code creates the frame through this function
// and talks to it through ISkillsArtImage.
void SkillsArtImageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillsArtImage::FrameProc(hdr, param, out);
}
