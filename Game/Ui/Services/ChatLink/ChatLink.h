#pragma once
// Chat-link insertion: widgets put a chat link to what they show into
// chat. The Insert forms append the link to the chat input; the Type forms
// type it, as plain text, into the text entry that has the focus (nothing
// when none has). A link that cannot be built (an id the content does not
// know) and a null holder or object are dropped silently. Client context
// thread only.

#include <cstdint>

namespace MarkerClient {
class IMarker;
}

namespace Ui {

class IItemImage;

// Something a widget shows that reports a skill (a skill bar slot, a buff).
class IChatLinkSkillSource {
public:
    // 0 when it shows none.
    virtual uint32_t GetChatLinkSkillId() const = 0;

protected:
    ~IChatLinkSkillSource() = default;
};

// Items: the item definition id; the From forms the item of a holder.
void ChatInsertItemLink(uint32_t itemDefId);
void ChatInsertItemLinkFrom(const IItemImage* slot);
void ChatTypeItemLink(uint32_t itemDefId);
void ChatTypeItemLinkFrom(const IItemImage* slot);
// Says the holder's item link (cut like a typed link) on the selected
// tab's target channel; nothing without a target that can send.
void ChatSendItemLinkFrom(const IItemImage* slot);

// Map points: the point-of-interest id; the From forms a marker's point.
void ChatInsertMapLink(uint32_t poiId);
// Says the point's link as ChatSendItemLinkFrom says an item's.
void ChatSendMapLink(uint32_t poiId);
void ChatInsertMapLinkFrom(const MarkerClient::IMarker* marker);
void ChatTypeMapLink(uint32_t poiId);
void ChatTypeMapLinkFrom(const MarkerClient::IMarker* marker);

// Skills: the skill id; the From forms the skill an object reports.
void ChatInsertSkillLink(uint32_t skillId);
void ChatInsertSkillLinkFrom(const IChatLinkSkillSource* source);
void ChatTypeSkillLink(uint32_t skillId);
void ChatTypeSkillLinkFrom(const IChatLinkSkillSource* source);

}  // namespace Ui
