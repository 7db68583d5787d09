#include "Game/Ui/Services/ChatLink/ChatLink.h"

namespace Ui {

void ChatInsertItemLink(uint32_t) {}
void ChatInsertItemLinkFrom(const IItemImage*) {}
void ChatTypeItemLink(uint32_t) {}
void ChatTypeItemLinkFrom(const IItemImage*) {}
void ChatInsertMapLink(uint32_t) {}
void ChatInsertMapLinkFrom(const MarkerClient::IMarker*) {}
void ChatTypeMapLink(uint32_t) {}
void ChatTypeMapLinkFrom(const MarkerClient::IMarker*) {}
void ChatInsertSkillLink(uint32_t) {}
void ChatInsertSkillLinkFrom(const IChatLinkSkillSource*) {}
void ChatTypeSkillLink(uint32_t) {}
void ChatTypeSkillLinkFrom(const IChatLinkSkillSource*) {}

}  // namespace Ui
