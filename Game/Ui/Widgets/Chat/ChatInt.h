#pragma once
// What the chat window's widgets share: text styles by text size, the
// unseen-channel test, the menu background, the two-column row layout, and
// the window's pure rules (size limits, hit elements, fades, the passive
// lines' fading, which tabs the bar drops, the edit line's slash words and
// name filter). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <string>

namespace ChatClient {
class IChannel;
}

namespace Ui::Chat {

class IMenuEntryNotify;

// The window's size limits.
inline constexpr Vec2 CHAT_MIN_SIZE = {350, 190};
inline constexpr Vec2 CHAT_MAX_SIZE = {500, 480};
// The mouse masks of an active and an inactive window.
inline constexpr uint32_t CHAT_MOUSE_ACTIVE = 0x11;
inline constexpr uint32_t CHAT_MOUSE_BUTTONS = 0x17;
// The popups' style and layer.
inline constexpr uint32_t CHAT_MENU_STYLE = 149;
inline constexpr uint32_t CHAT_MENU_LAYER = 10;
// A whisper conversation's entry in the target menu.
inline constexpr uint32_t FLAG_INSTANCE = 0x80000000u;
// The largest texts the edit line reads.
inline constexpr uint32_t CHAT_EDIT_MAX_CHARS = 200;
inline constexpr uint32_t CHAT_WHISPER_NAME_MAX_CHARS = 72;
// The log's entry limit.
inline constexpr uint32_t CHAT_LOG_MAX_ENTRIES = 200;
// The most tabs the new-tab button allows.
inline constexpr uint32_t CHAT_TABS_MAX = 5;

// The chat window's texts.
enum : uint32_t {
    CHAT_TEXT_OPTIONS = 296015,
    CHAT_TEXT_MORE_TABS = 296016,
    CHAT_TEXT_NEW_TAB = 296017,
    CHAT_TEXT_TAB_OPTIONS = 296018,
    CHAT_TEXT_CLOSE_TAB = 296019,
    CHAT_TEXT_VIEW_BUTTON = 296020,
    CHAT_TEXT_SIZE_FIRST = 296021,  // small, medium, large
    CHAT_TEXT_FILTER_LABEL = 296024,
    CHAT_TEXT_FILTER_FIRST = 296025,  // off, mild, strict
    CHAT_TEXT_TIMESTAMPS = 296028,
    CHAT_TEXT_CHANNEL_NAMES = 296029,
    CHAT_TEXT_NEW_WHISPER = 296030,
    CHAT_TEXT_WHISPER_WITH = 296031,  // %str1%: the partner's name
    CHAT_TEXT_CANNOT_SEND = 296032,
    CHAT_TEXT_NOT_IN_GUILD = 296033,
    CHAT_TEXT_NOT_IN_PARTY = 296034,
    CHAT_TEXT_NOT_IN_SQUAD = 296035,
    CHAT_TEXT_NOT_IN_TEAM = 296036,
    CHAT_TEXT_NO_REPLY = 296037,
    CHAT_TEXT_PLACEHOLDER = 296038,
    CHAT_TEXT_COLORED = 296039,    // %str1%: "#RRGGBB", %str2%: coded text
    CHAT_TEXT_TIMESTAMP = 296040,  // %str1%: "#RRGGBB", %str2%: the time
    CHAT_TEXT_SEPARATOR = 296041,
    CHAT_TEXT_LITERAL = 49787,  // %str1% as it stands
    CHAT_TEXT_TARGET_TIP = 296042,
    CHAT_TEXT_CHANNEL_BUTTON = 296043,  // %str1%: the channel's coded label
};
// The literal text of the no-channel error of a kind without its own.
inline constexpr char16_t CHAT_TEXT_NOT_A_MEMBER_LITERAL[] = u"You are not a member of that channel.";

// The "#RRGGBB" markup of an ARGB colour.
std::u16string ChatIntColorMarkup(uint32_t argb);
// The coded text in the colour.
const char16_t* ChatIntColored(uint32_t argb, const char16_t* codedText);
// The coded name of a channel kind (its number for an unknown kind).
const char16_t* ChatIntChannelName(uint32_t kind);
// A colour with its saturation scaled and the alpha given.
uint32_t ChatIntDesaturate(uint32_t argb, float saturation, uint32_t alpha);

// Text style by the chat text size: 0 gives 6, 1 gives 3, 2 gives 5; any
// other size asserts and gives 6.
int32_t ChatIntTextStyle(uint32_t textSize);
// The channel can send and the selected tab does not show it.
bool ChatIntIsUnseenChannel(const ChatClient::IChannel* channel);
// The popup menus' background over rect, with its edge.
void ChatIntDrawMenuBackground(uint32_t frameId, const FrameRect& rect);
// Rows of two columns from the top of rect down: pairs of frames (left,
// right) of a list ended by a 0 pair; each row takes the taller frame's
// height plus rowGap. Incomplete pairs assert and end the walk.
void ChatIntLayoutPairs(const FrameRect* rect, float columnGap, float rowGap, const uint32_t* frameIds,
                        uint32_t count);

// A frame's rectangle in its parent's coordinates.
FrameRect ChatIntLocalRect(uint32_t frameId);
// A size within the window's limits.
Vec2 ChatIntClampSize(Vec2 size);
// The hit element of a point (x, y) in a w x h window: 4 the top-right grip
// of a low window, 5 the bottom-right grip of another, 11 the top strip that
// moves the window, else 0.
uint32_t ChatIntHitElement(float x, float y, float w, float h, bool lowWindow);
// The cursor shown over a hit element.
uint32_t ChatIntCursorOf(uint32_t element);

// The opacities the window's parts take from the chat fade and the focus
// fade.
struct ChatFades {
    float tabBar;
    float edit;
    float fullLog;
    float passiveLog;
};
ChatFades ChatIntFades(float chatFade, float focusFade);

// A passive line's opacity at an age in seconds; negative once it is gone.
float ChatIntPassiveOpacity(double ageSeconds);

// Which of the tabs (in order, their widths) the bar keeps in the width:
// returns the kept range [first, last) of count tabs; tabs are dropped from
// the end, or from the front while the last kept one is the selected tab.
struct ChatTabRange {
    uint32_t first;
    uint32_t last;
};
ChatTabRange ChatIntKeptTabs(const float* widths, uint32_t count, uint32_t selected, float available);

// A whisper name keeps digits, letters, spaces and colons; lastAllowed
// tells whether the name's last character was one of them.
std::u16string ChatIntFilterName(const char16_t* name, bool* lastAllowed);

// The selection and target menus: their entries (children) stacked from
// the top inside a 2-pixel inset, 5 apart; the natural size of that stack
// (at least 125 wide).
void ChatIntStackEntries(uint32_t menuFrameId, float width, float height);
Vec2 ChatIntStackSize(uint32_t menuFrameId);
// The look and layout that the selection and target menus share: a base of
// the menu class, whose frame messages it answers.
class CChatListMenuLook {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*);
};
// A menu entry of the code and coded text under the menu, told to owner.
uint32_t ChatIntAddEntry(uint32_t menuFrameId, IMenuEntryNotify* owner, uint32_t code, const char16_t* codedText);

// Whether the view button shows its highlight (a blink is on).
bool ChatViewBtnIsHighlighted(uint32_t frameId);

}  // namespace Ui::Chat
