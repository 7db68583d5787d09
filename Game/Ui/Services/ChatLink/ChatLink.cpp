#include "Game/Ui/Services/ChatLink/ChatLink.h"

#include "Engine/Event/Evt.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"

#include <string>

namespace Ui {

namespace {

// Characters of a link typed as plain text, with the terminator.
constexpr size_t CHAT_LINK_TYPED_CHARS = 200;

using FChatLinkEncode = bool (*)(uint32_t id, std::u16string* linkString);

// The plain text of a link: "[" + the link string + "]"; empty when the
// link cannot be built.
std::u16string ChatLinkText(FChatLinkEncode encode, uint32_t id) {
    std::u16string linkString;
    if (!encode(id, &linkString))
        return {};
    return u"[" + linkString + u"]";
}

void ChatLinkInsert(FChatLinkEncode encode, uint32_t id) {
    const std::u16string text = ChatLinkText(encode, id);
    if (!text.empty())
        CtCliContextGet()->InsertText(text.c_str());
}

// The plain text cut to what a typed line holds.
std::u16string ChatLinkLineText(FChatLinkEncode encode, uint32_t id) {
    std::u16string text = ChatLinkText(encode, id);
    if (text.size() >= CHAT_LINK_TYPED_CHARS)
        text.resize(CHAT_LINK_TYPED_CHARS - 1);
    return text;
}

// Types the text into the focused frame as injected characters, as an
// input method types them.
void ChatLinkType(FChatLinkEncode encode, uint32_t id) {
    if (!FrameGetFocus())
        return;
    for (char16_t c : ChatLinkLineText(encode, id)) {
        const uint32_t payload[4] = {c, 0, 1, 0};
        uint32_t stop = 0;
        const EvtRecord record = {0, EVENT_CHAR_INJECTED, sizeof(payload), &stop, nullptr};
        FrameOnCharEvent(&record, payload);
    }
}

// Says the link (cut like a typed one) on the selected tab's target
// channel; nothing without a target that can send.
void ChatLinkSend(FChatLinkEncode encode, uint32_t id) {
    const std::u16string text = ChatLinkLineText(encode, id);
    ChatClient::IChannel* channel = text.empty() ? nullptr : CtCliContextGet()->GetSelectedTargetChannel();
    if (channel && channel->CanSend())
        channel->Send(text.c_str());
}

// 0 for no holder, no item or an item without a definition.
uint32_t ChatLinkItemDefId(const IItemImage* slot) {
    ItemClient::IItem* item = slot ? slot->GetItem() : nullptr;
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->GetDataId() : 0;
}

uint32_t ChatLinkPoiId(const MarkerClient::IMarker* marker) {
    const Content::IPointOfInterestDef* poi = marker ? marker->GetPointOfInterestDef() : nullptr;
    return poi ? poi->GetDataId() : 0;
}

uint32_t ChatLinkSkillId(const IChatLinkSkillSource* source) {
    return source ? source->GetChatLinkSkillId() : 0;
}

}  // namespace

void ChatInsertItemLink(uint32_t itemDefId) {
    ChatLinkInsert(DataLinkEncodeItem, itemDefId);
}

void ChatInsertItemLinkFrom(const IItemImage* slot) {
    if (const uint32_t id = ChatLinkItemDefId(slot))
        ChatInsertItemLink(id);
}

void ChatTypeItemLink(uint32_t itemDefId) {
    ChatLinkType(DataLinkEncodeItem, itemDefId);
}

void ChatTypeItemLinkFrom(const IItemImage* slot) {
    if (const uint32_t id = ChatLinkItemDefId(slot))
        ChatTypeItemLink(id);
}

void ChatSendItemLinkFrom(const IItemImage* slot) {
    if (const uint32_t id = ChatLinkItemDefId(slot))
        ChatLinkSend(DataLinkEncodeItem, id);
}

void ChatInsertMapLink(uint32_t poiId) {
    ChatLinkInsert(DataLinkEncodePoi, poiId);
}

void ChatSendMapLink(uint32_t poiId) {
    ChatLinkSend(DataLinkEncodePoi, poiId);
}

void ChatInsertMapLinkFrom(const MarkerClient::IMarker* marker) {
    if (const uint32_t id = ChatLinkPoiId(marker))
        ChatInsertMapLink(id);
}

void ChatTypeMapLink(uint32_t poiId) {
    ChatLinkType(DataLinkEncodePoi, poiId);
}

void ChatTypeMapLinkFrom(const MarkerClient::IMarker* marker) {
    if (const uint32_t id = ChatLinkPoiId(marker))
        ChatTypeMapLink(id);
}

void ChatInsertSkillLink(uint32_t skillId) {
    ChatLinkInsert(DataLinkEncodeSkill, skillId);
}

void ChatInsertSkillLinkFrom(const IChatLinkSkillSource* source) {
    if (const uint32_t id = ChatLinkSkillId(source))
        ChatInsertSkillLink(id);
}

void ChatTypeSkillLink(uint32_t skillId) {
    ChatLinkType(DataLinkEncodeSkill, skillId);
}

void ChatTypeSkillLinkFrom(const IChatLinkSkillSource* source) {
    if (const uint32_t id = ChatLinkSkillId(source))
        ChatTypeSkillLink(id);
}

}  // namespace Ui
