/*
 * Builds the contents of the three part panels and gives them a common look, hover and click
 * through TPartPanel. SetItem creates the child frames from the item's definition, and the size
 * messages then find those children by code to measure and place them. It does not look for
 * earlier children, so it is meant to run once per panel. The item itself is not kept, so later
 * changes to it do not reach the panel. A panel without children still answers its size messages,
 * since each lookup is checked for 0.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationParts.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationRules.h"

#include <algorithm>

namespace Ui::ItemTransmutation {

namespace {

constexpr uint32_t PART_IMAGE_STYLE = 0xB0;
constexpr uint32_t PART_TEXT_STYLE = 0x30;
// The decoration along the top and bottom edges.
constexpr float PART_EDGE = 2;
constexpr uint32_t PART_EDGE_COLOR = 0xFF9A9A8A;
// Stands for no height limit when the art panel measures its name.
constexpr float PART_UNCONSTRAINED = 100000;

// The controlled character's level: the panels are built for it; 0
// (asserted) without one.
uint32_t PartCharacterLevel() {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    const CharClient::CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    // Checked only when there is a character, so a missing one raises just the first assert.
    ASSERTMSG(!character || coreStats, "coreStats");
    return coreStats ? coreStats->GetLevel() : 0;
}

void PartCreateText(uint32_t parentId, uint32_t childCode, const char16_t* codedText) {
    const CtlTextRecord record{codedText};
    FrameCreate(parentId, PART_TEXT_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
}

// The text at the top left, as wide as the panel.
void PartLayoutText(uint32_t textId, const FrameSizedMsg& sized) {
    // The rectangle is in the panel's own coordinates, starting at 0, 0.
    FrameRect rect = {0, 0, sized.width, sized.height};
    if (textId)
        FrameSetMargins(textId, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
}

// The text's fitted width, and at least the least height.
void PartMeasureText(uint32_t textId, FrameNativeSizeMsg* msg) {
    const Vec2 size = textId ? FrameGetNativeSizeFit(textId, {msg->maxWidth, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = size.x;
    // A text 20 high gives 32, one 50 high gives 50. Without a text child the answer is 0 wide and
    // 32 high.
    msg->answer[1] = std::max(PART_MIN_HEIGHT, size.y);
}

}  // namespace

template <class C, class I>
void TPartPanel<C, I>::OnCreate(const void*) {
    FrameEnableMouse(this->ThisFrame(), PART_MOUSE);
}

template <class C, class I>
void TPartPanel<C, I>::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = this->ThisFrame();
    // The background goes on layer 0 and the edge lines on layer 1, over the whole panel width.
    UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y1}, 0, m_hover ? PART_COLOR_HOVER : PART_COLOR);
    UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y0 + PART_EDGE}, 1, PART_EDGE_COLOR);
    UiCommonDrawSolid(self, {paint->x0, paint->y1 - PART_EDGE, paint->x1, paint->y1}, 1, PART_EDGE_COLOR);
}

template <class C, class I>
void TPartPanel<C, I>::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A non-null param means the cursor is over the panel, null that it has left; the repaint then
    // picks the matching colour.
    m_hover = param != nullptr;
    FrameInvalidate(this->ThisFrame());
}

// A release inside the panel completes the click.
template <class C, class I>
void TPartPanel<C, I>::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse && mouse->inside)
        this->NotifyTarget(&I::Notify::OnPartClicked);
}

// The template's bodies are visible only here, so each panel class needs its own instantiation; a
// new panel without one would fail to link.
template class TPartPanel<CPartArt, IPartArt>;
template class TPartPanel<CPartStats, IPartStats>;
template class TPartPanel<CPartUpgrade, IPartUpgrade>;

void CPartArt::SetItem(ItemClient::IItem* item) {
    // The level is not used here. The call matters only for its asserts that a controlled
    // character with core stats exists.
    PartCharacterLevel();
    const uint32_t self = ThisFrame();
    // The image is told its item even when that is null; only a failed creation skips it.
    if (const uint32_t image = FrameCreate(self, PART_IMAGE_STYLE, PART_CHILD_IMAGE, ItemImageFrameProc, nullptr))
        CtlInstanceFromFrame<IItemImage>(image)->SetItem(item);
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    // GetSkinDef is reached only when def is set, which implies a non-null item. Without a
    // definition the name child is still created, with an empty text.
    PartCreateText(self, PART_CHILD_NAME, def ? IsTextEncodeItemName(def, item->GetSkinDef(), 1) : u"");
}

// The image at the top, centred, the name below it.
void CPartArt::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t image = GetChildFrame(PART_CHILD_IMAGE)) {
        FrameMarginsParams size{};
        size.inputMask = 1u | 4u;
        size.width = PART_IMAGE_SIZE;
        size.height = PART_IMAGE_SIZE;
        // The image must be placed before the name: it takes its height off rect, and the name is
        // then placed at the top of what remains.
        FrameSetMargins(image, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y, &rect,
                        &size);
    }
    if (const uint32_t name = GetChildFrame(PART_CHILD_NAME))
        FrameSetMargins(name, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
}

void CPartArt::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t name = GetChildFrame(PART_CHILD_NAME);
    // The width is limited by the caller but the height is not, so a long name reports all the
    // height it needs.
    const Vec2 text = name ? FrameGetNativeSizeFit(name, {msg->maxWidth, PART_UNCONSTRAINED}) : Vec2{0, 0};
    // A name 90 wide and 18 high gives 90 by 82; one 40 wide and 18 high gives 64 by 82. Without a
    // name child the answer is 64 by 64.
    msg->answer[0] = std::max(PART_IMAGE_SIZE, text.x);
    msg->answer[1] = text.y + PART_IMAGE_SIZE;
}

// The statistics the item brings: its defence at the character's level
// and its attributes with its applied upgrade.
void CPartStats::SetItem(ItemClient::IItem* item) {
    const uint32_t level = PartCharacterLevel();
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const char16_t* text = u"";
    if (def) {
        // The defence comes first, then the attributes. The suffix upgrade is passed along so that
        // its share is part of the same text.
        text = TextConcatCoded(IsTextEncodeDefense(def, level, false, nullptr),
                               IsTextEncodeStats(def, ItemTransmutationSuffixUpgrade(item), false, nullptr));
    }
    // The text child is created even for an empty text. Its code is 0, the same as the image's in
    // the art panel; they do not clash because codes are looked up within one panel.
    PartCreateText(ThisFrame(), PART_CHILD_TEXT, text);
}

void CPartStats::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    PartLayoutText(GetChildFrame(PART_CHILD_TEXT), *static_cast<const FrameSizedMsg*>(param));
}

void CPartStats::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    PartMeasureText(GetChildFrame(PART_CHILD_TEXT), static_cast<FrameNativeSizeMsg*>(param));
}

const char16_t* PartUpgradeDescription(const ItemClient::IItem* item) {
    const Content::IItemDef* suffix = ItemTransmutationSuffixUpgrade(item);
    // No applied suffix is an ordinary case and returns null without an assert.
    if (!suffix)
        return nullptr;
    const Content::IItemUpgradeComponent* component = suffix->GetItemUpgradeComponent();
    ASSERTMSG(component, "suffixUpgradeComponent");
    // A suffix without a component has already been asserted and also ends here, while a component
    // without an upgrade gives null quietly.
    if (!component || !component->GetUpgrade())
        return nullptr;
    // The suffix is passed both as the item and as its own upgrade, so the text describes the
    // component and not the item it is applied to.
    return TextConcatCoded(IsTextEncodeItemName(suffix, nullptr, 1), IsTextEncodeStats(suffix, suffix, false, nullptr));
}

void CPartUpgrade::SetItem(ItemClient::IItem* item) {
    PartCharacterLevel();
    const char16_t* text = PartUpgradeDescription(item);
    // A null description becomes an empty text, so an item without an upgrade still gets a panel
    // of at least the least height.
    PartCreateText(ThisFrame(), PART_CHILD_TEXT, text ? text : u"");
}

void CPartUpgrade::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    PartLayoutText(GetChildFrame(PART_CHILD_TEXT), *static_cast<const FrameSizedMsg*>(param));
}

void CPartUpgrade::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    PartMeasureText(GetChildFrame(PART_CHILD_TEXT), static_cast<FrameNativeSizeMsg*>(param));
}

}  // namespace Ui::ItemTransmutation

// The entry point to give FrameCreate for an art panel; it forwards each message to the class's
// FrameProc.
void PartArtProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemTransmutation::CPartArt::FrameProc(hdr, param, out);
}

void PartStatsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemTransmutation::CPartStats::FrameProc(hdr, param, out);
}

void PartUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemTransmutation::CPartUpgrade::FrameProc(hdr, param, out);
}
