#pragma once
// The three panels the transmutation dialog shows under each of its two
// items: the art panel (the item's image and name), the stats panel (its
// statistics) and the upgrade panel (its suffix upgrade). Each is a
// clickable flat panel that lights under the cursor; a completed click
// tells the notify target given at creation (frame style with
// FRAME_STYLE_NOTIFY, the target as create parameter) the panel's child
// code. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

namespace Ui::ItemTransmutation {

class IPartArtNotify {
public:
    virtual void OnPartClicked(uint32_t childCode) = 0;

protected:
    ~IPartArtNotify() = default;
};
class IPartStatsNotify {
public:
    virtual void OnPartClicked(uint32_t childCode) = 0;

protected:
    ~IPartStatsNotify() = default;
};
class IPartUpgradeNotify {
public:
    virtual void OnPartClicked(uint32_t childCode) = 0;

protected:
    ~IPartUpgradeNotify() = default;
};

// Each panel's one operation: the item it shows, once.
class IPartArt {
public:
    using Notify = IPartArtNotify;
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IPartArt() = default;
};
class IPartStats {
public:
    using Notify = IPartStatsNotify;
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IPartStats() = default;
};
class IPartUpgrade {
public:
    using Notify = IPartUpgradeNotify;
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IPartUpgrade() = default;
};

enum : uint32_t {
    PART_CHILD_IMAGE = 0,
    PART_CHILD_NAME = 1,
    PART_CHILD_TEXT = 0,
    PART_MOUSE = 0x17,
};
inline constexpr uint32_t PART_COLOR = 0xFF666666;
inline constexpr uint32_t PART_COLOR_HOVER = 0xFF576657;
inline constexpr float PART_IMAGE_SIZE = 64;
inline constexpr float PART_MIN_HEIGHT = 32;

// What the three panels share: the look, the hover and the click.
template <class C, class I>
class TPartPanel : public TFrame<C, I> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*);

private:
    bool m_hover = false;
};

class CPartArt final : public TPartPanel<CPartArt, IPartArt> {
public:
    using TPartPanel::OnMsg;
    void SetItem(ItemClient::IItem* item) override;
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
};

class CPartStats final : public TPartPanel<CPartStats, IPartStats> {
public:
    using TPartPanel::OnMsg;
    void SetItem(ItemClient::IItem* item) override;
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
};

class CPartUpgrade final : public TPartPanel<CPartUpgrade, IPartUpgrade> {
public:
    using TPartPanel::OnMsg;
    void SetItem(ItemClient::IItem* item) override;
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
};

// The upgrade panel's text of an item: none without an applied upgrade
// whose component carries a bonus.
const char16_t* PartUpgradeDescription(const ItemClient::IItem* item);

}  // namespace Ui::ItemTransmutation

void PartArtProc(const FrameMsgHdr* hdr, void* param, void* out);
void PartStatsProc(const FrameMsgHdr* hdr, void* param, void* out);
void PartUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out);
