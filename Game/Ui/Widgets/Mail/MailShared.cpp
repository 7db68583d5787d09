/*
 * Gives the mail widgets their shared helpers: the check whether an item may be mailed, a
 * subscription to the mail context, the controlled character's inventory and the separator image,
 * each coping with a missing context, character or frame.
 */
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <utility>

namespace Ui::Mail {

namespace {

constexpr uint32_t MAIL_SEPARATOR_STYLE = 0x30;
// A quarter turn in radians.
constexpr float MAIL_UPRIGHT = 1.5707964f;

}  // namespace

bool MailItemCanAttach(const ItemClient::IItem* item) {
    const MailClient::IContext* context = MailCliContextGet();
    // No item or no mail context counts as a refusal.
    return item && context && context->CheckMailItem(item) == MailClient::MAIL_SEND_OK;
}

CMailSubscription::CMailSubscription(MailClient::IContextNotify* listener)
    : m_listener(listener), m_context(MailCliContextGet()) {
    // The context joined here is kept, so Release leaves that same one even if MailCliContextGet
    // answers another by then.
    if (m_context)
        m_context->AddNotify(m_listener);
}

// A second call does nothing, as m_context is null by then.
void CMailSubscription::Release() {
    if (m_context)
        std::exchange(m_context, nullptr)->RemoveNotify(m_listener);
}

CharClient::CInventory* MailControlledInventory() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

uint32_t MailCreateSeparator(uint32_t parentId, uint32_t childCode, bool upright) {
    const uint32_t frameId = FrameCreate(parentId, MAIL_SEPARATOR_STYLE, childCode, SimpleImageFrameProc, nullptr);
    if (!frameId)
        return 0;
    auto* image = CtlInstanceFromFrame<ISimpleImageFrame>(frameId);
    const float size[2] = {MAIL_ART_SEPARATOR_WIDTH, MAIL_ART_SEPARATOR_HEIGHT};
    image->SetImageFull(CUiArtName(MAIL_ART_SEPARATOR).Get(), size);
    if (upright)
        image->SetRotation(MAIL_UPRIGHT);
    return frameId;
}

}  // namespace Ui::Mail
