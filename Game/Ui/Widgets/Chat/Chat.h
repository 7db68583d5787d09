#pragma once
// The chat window of the gameplay screen and its parts: the container
// (tab bar, full and passive log, edit line, view button, first-use hint),
// the tab bar with one widget per tab, the log and its entries, the edit
// line and the four popup menus. The widgets hold no chat data: lines,
// tabs, channels and options live in the chat context (CtCliContextGet),
// whose listeners they are. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace ChatClient {
class IChannel;
class ITab;
}  // namespace ChatClient

namespace Ui::Chat {

// The container's children.
enum : uint32_t {
    CHAT_CHILD_VIEW_BUTTON = 0,
    CHAT_CHILD_TAB_BAR = 1,
    CHAT_CHILD_FULL_LOG = 2,
    CHAT_CHILD_PASSIVE_LOG = 3,
    CHAT_CHILD_EDIT = 4,
    CHAT_CHILD_HINT = 5,
};
// The tab bar's children; a tab's widget is its id + CHAT_TAB_BAR_CHILD_TAB.
enum : uint32_t {
    CHAT_TAB_BAR_CHILD_OPTIONS = 0,
    CHAT_TAB_BAR_CHILD_OPTIONS_MENU = 1,
    CHAT_TAB_BAR_CHILD_TAB = 2,
    CHAT_TAB_BAR_CHILD_SELECT = 100003,
    CHAT_TAB_BAR_CHILD_SELECT_MENU = 100004,
    CHAT_TAB_BAR_CHILD_NEW_TAB = 100005,
};
// A tab widget's children.
enum : uint32_t {
    CHAT_TAB_CHILD_LABEL = 0,
    CHAT_TAB_CHILD_CLOSE = 1,
    CHAT_TAB_CHILD_OPTIONS = 2,
    CHAT_TAB_CHILD_OPTIONS_MENU = 3,
};
// A log's children.
enum : uint32_t {
    CHAT_LOG_CHILD_LIST = 0,
    CHAT_LOG_CHILD_USER_MENU = 1,
};
// The edit line's children.
enum : uint32_t {
    CHAT_EDIT_CHILD_CHANNEL = 0,
    CHAT_EDIT_CHILD_WHISPER = 1,
    CHAT_EDIT_CHILD_FIELD = 2,
    CHAT_EDIT_CHILD_TARGET_MENU = 3,
};
// The chat options menu's children.
enum : uint32_t {
    CHAT_OPTIONS_CHILD_SIZE_LABEL = 0,
    CHAT_OPTIONS_CHILD_SIZE = 1,
    CHAT_OPTIONS_CHILD_FILTER_LABEL = 2,
    CHAT_OPTIONS_CHILD_FILTER = 3,
    CHAT_OPTIONS_CHILD_TIMESTAMPS = 4,
    CHAT_OPTIONS_CHILD_CHANNEL_NAMES = 5,
};
// The tab options menu's children.
enum : uint32_t {
    CHAT_TAB_OPTIONS_CHILD_NAME = 0,
    CHAT_TAB_OPTIONS_CHILD_LIST = 1,
};
// A log's passive style: no scrolling, lines fade out.
inline constexpr uint32_t CHAT_LOG_STYLE_PASSIVE = 0x100;

class IContainer {
protected:
    ~IContainer() = default;
};

class ILogNotify {
public:
    virtual float GetTextIndent(uint32_t logChildCode) = 0;

protected:
    ~ILogNotify() = default;
};

class ILog {
public:
    using Notify = ILogNotify;
    virtual void SetTab(ChatClient::ITab* tab) = 0;
    virtual float GetTextIndent() = 0;
    virtual uint32_t GetEntryCount() const = 0;

protected:
    ~ILog() = default;
};

class ILogEntry {
public:
    virtual void SetLine(uint32_t type, uint64_t time, const char16_t* codedText) = 0;

protected:
    ~ILogEntry() = default;
};

class IEditNotify {
public:
    virtual void OnEditLayoutChanged(uint32_t childCode) = 0;

protected:
    ~IEditNotify() = default;
};

class IEdit {
public:
    using Notify = IEditNotify;
    virtual Vec2 GetEditFieldPos() = 0;

protected:
    ~IEdit() = default;
};

class ITargetMenuNotify {
public:
    virtual void OnTargetSelected(uint32_t childCode, uint32_t kind) = 0;
    virtual void OnTargetChannelSelected(uint32_t childCode, ChatClient::IChannel* channel) = 0;
    virtual void OnNewWhisperChosen(uint32_t childCode) = 0;

protected:
    ~ITargetMenuNotify() = default;
};

class ITargetMenu {
public:
    using Notify = ITargetMenuNotify;
    // What a click on the entry of the code does; the menu then closes.
    virtual void Choose(uint32_t code) = 0;

protected:
    ~ITargetMenu() = default;
};

class IMenuEntryNotify {
public:
    virtual void OnMenuEntryClicked(uint32_t childCode) = 0;

protected:
    ~IMenuEntryNotify() = default;
};

class IMenuEntry {
public:
    using Notify = IMenuEntryNotify;
    virtual void SetDetailText(const char16_t* codedText) = 0;
    virtual void SetText(const char16_t* codedText) = 0;

protected:
    ~IMenuEntry() = default;
};

class ITab {
public:
    virtual void SetTab(ChatClient::ITab* tab) = 0;
    virtual void OpenOptions() = 0;

protected:
    ~ITab() = default;
};

class ITabOptionMenu {
public:
    virtual void SetTab(ChatClient::ITab* tab) = 0;

protected:
    ~ITabOptionMenu() = default;
};

}  // namespace Ui::Chat

// The gameplay scene's child code, style and layer of the chat window.
inline constexpr uint32_t CHAT_SCENE_CHILD = 8;
inline constexpr uint32_t CHAT_SCENE_STYLE = 48;
inline constexpr uint32_t CHAT_SCENE_LAYER = 300009;

// Creates the chat window as the scene's child at its stored place (the
// bottom-left corner at first); its frame id, 0 on failure.
uint32_t ChatContainerCreate(uint32_t sceneFrameId);

void ChatContainerProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatTabBarProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatTabProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatViewBtnProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatLogProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatLogEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatEditProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatSelectMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatTargetMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatMainOptionsMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChatTabOptionMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
