/*
 * Gives the conversation client's lettered and numbered values the meaning the window needs. The
 * small accessors each read one value, and the two record builders combine them with direct reads
 * into a ConvResponseInfo. Nothing is kept here, so a later change in the conversation shows only
 * when the caller asks again.
 */
#include "Game/Ui/Widgets/Conversation/ConvModel.h"

using ConversationClient::IConversationInstance;
using ConversationClient::IConversationResponse;

uint32_t ConvStateResponseMode(const IConversationInstance& conversation) {
    return uint32_t(conversation.GetLineValueA());
}

uint32_t ConvStateVoteFlag(const IConversationInstance& conversation) {
    return uint32_t(conversation.GetLineValueB());
}

uint32_t ConvStateCostAmount(const IConversationInstance& conversation) {
    return uint32_t(conversation.GetLineValueD());
}

uint32_t ConvStateCostType(const IConversationInstance& conversation) {
    return uint32_t(conversation.GetLineValueE());
}

uint32_t ConvStateSpeakerAgentId(const IConversationInstance& conversation) {
    return uint32_t(conversation.GetLineValueF());
}

bool ConvStateHasNoLine(const IConversationInstance& conversation) {
    return conversation.IsLineFlag1();
}

bool ConvStateHasNoTimer(const IConversationInstance& conversation) {
    return conversation.IsLineFlag2();
}

bool ConvIsKarmaConversation(const IConversationInstance& conversation) {
    return conversation.GetKind() != 0;
}

// A null line is allowed and gives null, the same answer as a line that names no art.
const char16_t* ConvLinePortraitArtName(const ConversationClient::IConversationLine* line) {
    return line ? line->GetThirdText() : nullptr;
}

uint32_t ConvResponseIcon(const IConversationResponse& response) {
    return uint32_t(response.GetValue4());
}

uint32_t ConvResponsePersonalityType(const IConversationResponse& response) {
    return uint32_t(response.GetValue2());
}

// The values are matched to the fields by position, and many neighbours are uint32_t, so a swapped
// pair would still compile. Keep this order in step with ConvResponseInfo and with the builder
// below.
ConvResponseInfo ConvResponseInfoOf(const IConversationInstance& conversation, const IConversationResponse& response) {
    return {response.GetText(),
            int32_t(response.GetId()),
            response.GetSkillDef(),
            0,
            ConvResponseIcon(response),
            uint32_t(response.GetValue()),
            uint32_t(response.GetVal()),
            ConvResponsePersonalityType(response),
            uint32_t(response.GetValue3()),
            uint32_t(response.GetValueB()),
            uint32_t(response.GetValueC()),
            ConvStateVoteFlag(conversation),
            ConvStateResponseMode(conversation)};
}

// Takes no conversation, so the amounts and the vote flag are 0, the cost type is none, and the
// name kind and mode are fixed.
ConvResponseInfo ConvChosenResponseInfoOf(const IConversationResponse& response) {
    return {response.GetText(),
            int32_t(response.GetId()),
            response.GetSkillDef(),
            0,
            ConvResponseIcon(response),
            0,
            0,
            ConvResponsePersonalityType(response),
            CONV_NAME_KIND_PLAIN,
            0,
            CONV_COST_NONE,
            0,
            CONV_RESPONSE_MODE_REPORTED};
}
