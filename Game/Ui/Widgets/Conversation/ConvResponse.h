#pragma once
// The conversation window's response list and its parts: the list (a
// background and one item per response, stacked from the top), the item
// (icon, optional vote count, text, tool tip and attention animation), the
// icon, the vote count and the tool tip's content. The window drives the
// list with control messages and hears the player's choice by child
// notifications; the list drives its items the same way. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <cstdint>

// The list's control messages.
enum : uint32_t {
    CONV_LIST_MSG_ADD = 72,      // param const ConvResponseInfo*
    CONV_LIST_MSG_DISABLE = 73,  // every item greyed and deaf to the mouse
    CONV_LIST_MSG_REPORT = 74,   // param const ConvResponseInfo*: the item of that id reports its place
    CONV_LIST_MSG_FADE = 75,     // param const ConvFadePair*
    CONV_LIST_MSG_SELECT = 76,   // param const int32_t*: the server's selection
    CONV_LIST_MSG_VOTES = 77,    // param const ConvResponseVotes*
};

// The list's notifications to its parent.
enum : uint32_t {
    CONV_LIST_NOTIFY_CLOSE = 3,
    CONV_LIST_NOTIFY_CHOOSE = 4,    // data ConvResponseChoice*
    CONV_LIST_NOTIFY_POSITION = 5,  // data ConvResponseInfo* whose frameId is the item's
};

// The item's control messages and notifications to the list.
enum : uint32_t {
    CONV_ITEM_MSG_REPORT = 72,    // param const ConvResponseInfo*
    CONV_ITEM_MSG_HOVER = 73,     // param const uint32_t*: the hover flag
    CONV_ITEM_MSG_RESET = 74,
    CONV_ITEM_MSG_CHOOSE = 75,
    CONV_ITEM_MSG_SET_DATA = 76,  // param const ConvResponseInfo*
    CONV_ITEM_MSG_VOTES = 77,     // param const uint32_t*
    CONV_ITEM_MSG_MARK = 78,
    CONV_ITEM_NOTIFY_CHOOSE = 3,    // data ConvResponseChoice*
    CONV_ITEM_NOTIFY_POSITION = 4,  // data ConvResponseInfo*
};

// The icon's and the vote count's control messages.
enum : uint32_t {
    CONV_ICON_MSG_LIT = 72,     // param const uint32_t*
    CONV_ICON_MSG_SELECT = 73,  // param const uint32_t*: icon 0..24
    CONV_ICON_MSG_BADGE = 74,   // param const uint32_t*
    CONV_VOTE_MSG_GET = 72,     // out uint32_t*
    CONV_VOTE_MSG_SET = 73,     // param const uint32_t*
    CONV_TOOLTIP_MSG_SET = 72,  // param const ConvResponseTooltipParams*
};

// Children of the list, an item and the tool tip's content.
enum : uint32_t {
    CONV_LIST_CHILD_BACKGROUND = 0,
    CONV_ITEM_CHILD_ICON = 0,
    CONV_ITEM_CHILD_VOTES = 1,
    CONV_ITEM_CHILD_TEXT = 2,
    CONV_ITEM_CHILD_TOOL_TIP = 3,
    CONV_ITEM_CHILD_ATTENTION = 4,
    CONV_TOOLTIP_CHILD_TEXT = 0,
    CONV_TOOLTIP_CHILD_KARMA = 1,
    CONV_TOOLTIP_CHILD_ASPECT = 2,
};

struct ConvResponseVotes {
    int32_t responseId;
    uint32_t votes;
};

// The tool tip's create parameter: a coded text or null, a karma amount and
// a personality type (9 none).
struct ConvResponseTooltipParams {
    const char16_t* text;
    uint32_t karmaAmount;
    uint32_t personalityType;
};

inline constexpr float CONV_ITEM_WIDTH = 512;
// The art sizes the parts draw by: the icons and the karma badge, the
// items' bars, the list's tile.
inline constexpr Vec2 CONV_ICON_ART_SIZE = {64, 64};
inline constexpr Vec2 CONV_ITEM_ART_SIZE = {512, 64};
inline constexpr float CONV_LIST_BACKGROUND_TILE = 1024;
inline constexpr float CONV_ICON_SIZE = 48;
inline constexpr float CONV_LIST_MAX_WIDTH = 512;

// An item's child code in the list: ids 0..9999 take id + 1, ids
// -10000..-1 take id + 20002 (the rule: id + 1 when the id taken unsigned
// is below 10000).
uint32_t ConvResponseChildCode(int32_t responseId);
// Whether a child code of the list is an item; 0 is the background.
bool ConvResponseIsItemCode(uint32_t childCode);
// The response id of an item's child code.
int32_t ConvResponseIdFromCode(uint32_t childCode);
// The items' opacity for the list's fades: they show in the second half.
float ConvResponseItemOpacity(float fadeIn, float fadeOut);
// Whether the player can afford the cost with what the controlled
// character holds (cost type 0 coins, 1 karma); a cost of type 2 or of 0
// is always affordable.
bool ConvResponseIsAffordable(uint32_t costType, uint32_t costAmount);
// Whether a response with a personality is locked for lack of karma.
bool ConvResponseIsLocked(uint32_t personalityType, uint32_t availableAmount, uint32_t karmaAmount);

void ConvResponseListProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvResponseProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvResponseIconProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvResponseVoteProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvResponseTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui::Conversation {

class CConversationResponseListFrame final : public TCtlInstance<CConversationResponseListFrame>, public IPrefNotify {
public:
    CConversationResponseListFrame();
    ~CConversationResponseListFrame();
    CConversationResponseListFrame(const CConversationResponseListFrame&) = delete;
    CConversationResponseListFrame& operator=(const CConversationResponseListFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;

    int32_t GetHighlight() const { return m_highlight; }
    float GetItemOpacity() const { return m_itemOpacity; }

private:
    // The items in child order.
    template <class F>
    void ForEachItem(F&& f) const;
    void AddItem(const ConvResponseInfo& info);
    void Fade(const ConvFadePair& fades);
    void Select(int32_t responseId);
    void RefreshHighlight();
    void OnItemChosen(const FrameNotifyMsg& notify);

    float m_fadeIn = 0;
    float m_fadeOut = 0;
    float m_itemOpacity = 0;
    int32_t m_highlight = -1;
};

class CConversationResponseFrame final : public TCtlInstance<CConversationResponseFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    int32_t GetResponseId() const { return m_responseId; }
    bool IsLocked() const { return m_locked; }
    bool IsAffordable() const { return m_affordable; }
    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }
    bool IsChosen() const { return m_chosen; }
    // Whether the server's values were all in their ranges; an item with a
    // bad one shows no icon and plays no sound.
    bool IsValid() const { return m_valid; }

private:
    void SetData(const ConvResponseInfo& info);
    void Hover(bool hovered);
    void Choose();
    void Reset();
    void Mark();
    void SetTextColor(uint32_t color) const;
    void PlaySound(uint32_t sound) const;
    bool CanPress() const { return !m_locked && m_affordable; }

    int32_t m_responseId = 0;
    const Content::ISkillDef* m_contentDef = nullptr;
    uint32_t m_availableAmount = 0;
    uint32_t m_karmaAmount = 0;
    uint32_t m_personalityType = CONV_PERSONALITY_NONE;
    bool m_locked = false;
    uint32_t m_costAmount = 0;
    uint32_t m_costType = CONV_COST_NONE;
    uint32_t m_voteFlag = 0;
    uint32_t m_responseMode = CONV_RESPONSE_MODE_REPORTED;
    bool m_affordable = true;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_chosen = false;
    bool m_valid = true;
};

class CConversationResponseIconFrame final : public TCtlInstance<CConversationResponseIconFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // The art file of the selected icon; 0 for none.
    uint32_t GetArt() const { return m_art; }
    bool IsLit() const { return m_lit; }
    bool HasBadge() const { return m_badge; }

private:
    bool m_lit = true;
    bool m_badge = false;
    uint32_t m_art = 0;
};

class CConversationResponseVoteFrame final : public TCtlInstance<CConversationResponseVoteFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetVotes() const { return m_votes; }

private:
    uint32_t m_votes = 0;
};

class CConversationResponseTooltipFrame final : public TCtlInstance<CConversationResponseTooltipFrame> {
public:
    void OnCreate(const ConvResponseTooltipParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

private:
    void Build(const ConvResponseTooltipParams& params);
};

}  // namespace Ui::Conversation
