/*
 * Shows a portal user's profession and level as a badge: a plate with a symbol child and a text
 * child. SetUser, or a portal notification about the same user, starts a refresh that reads both
 * values, sets the text and sends the icon number to the symbol frame by message. The symbol frame
 * stores the number and repaints. Icon numbers count from 1, and a table leads from professions to
 * them.
 */
#include "Game/Ui/Widgets/Party/PtyIcon.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Ui/Widgets/User/UsrData.h"

namespace {

// The icons' art: four party symbols, then the profession symbols.
constexpr uint32_t PTY_ICON_FILES[PTY_ICONS] = {
    157011,
    157012,
    157010,
    157013,
    AGENT_STATUS_PROFESSION_ICON_ART_2,
    AGENT_STATUS_PROFESSION_ICON_ART_1,
    AGENT_STATUS_PROFESSION_ICON_ART_4,
    AGENT_STATUS_PROFESSION_ICON_ART_5,
    AGENT_STATUS_PROFESSION_ICON_ART_8,
    AGENT_STATUS_PROFESSION_ICON_ART_7,
    AGENT_STATUS_PROFESSION_ICON_ART_6,
    AGENT_STATUS_PROFESSION_ICON_ART_3,
};
// The icon of each profession 0..8.
constexpr uint32_t PTY_ICON_OF_PROFESSION[] = {PTY_ICON_NONE, 6, 5, 12, 7, 8, 11, 10, 9};

constexpr Vec2 PTY_ICON_ART_SIZE = {32, 32};
constexpr FrameRect PTY_ICON_IN_ART = {4, 4, 28, 28};
constexpr uint32_t PTY_BADGE_CHILD_STYLE = 16;
constexpr int32_t PTY_BADGE_TEXT_STYLE = 6;
constexpr uint32_t PTY_BADGE_TEXT_FLAGS = 0x10;
constexpr uint32_t PTY_BADGE_PLATE_SHADER = 1;

}  // namespace

// Icon numbers start at 1 and the table at 0, so icon 6 reads entry 5. Anything outside 1 to
// PTY_ICONS gives 0, which the painting code takes as no file.
uint32_t PartyIconFile(uint32_t icon) {
    return icon >= 1 && icon <= PTY_ICONS ? PTY_ICON_FILES[icon - 1] : 0;
}

uint32_t PartyIconFromProfession(uint32_t profession) {
    // The table covers 0 to 8. Profession 1 gives icon 6 and so the file
    // AGENT_STATUS_PROFESSION_ICON_ART_1; profession 3 gives icon 12 and so ART_3. Profession 0
    // has no symbol and is not logged, while 9 or more is logged and gets none.
    if (profession >= std::size(PTY_ICON_OF_PROFESSION)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: party: profession %u of a portal user has no symbol", profession);
        return PTY_ICON_NONE;
    }
    return PTY_ICON_OF_PROFESSION[profession];
}

namespace Ui::Party {

class CPartyIcon final : public TFrame<CPartyIcon, IPartyIcon> {
public:
    void OnCreate(const void*) {}

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != PTY_ICON_MSG_SET_ICON)
            return;
        // The number is copied during the message, so a sender may pass the address of a local. A
        // null parameter clears the symbol.
        m_icon = param ? *static_cast<const uint32_t*>(param) : PTY_ICON_NONE;
        FrameEnableMouse(ThisFrame(), 0);
        FrameInvalidate(ThisFrame());
    }

    // The central 24 of the 32 pixels fill the frame.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_icon == PTY_ICON_NONE)
            return;
        const uint32_t file = PartyIconFile(m_icon);
        ASSERTMSG(file, "No valid case for switch variable 'icon'");
        // Reached with no file when the number is neither PTY_ICON_NONE nor in the table; nothing
        // is drawn then.
        if (!file)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Four pixels are cut from each side of the art, so the texture runs from 4 / 32 = 0.125
        // to 28 / 32 = 0.875 both ways.
        params.SetTextureRectAll(UiRectToUv(PTY_ICON_ART_SIZE, PTY_ICON_IN_ART));
        UiArtDrawQuad(ThisFrame(), file, PTY_ICON_SHADER, PTY_ICON_ART_SIZE, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    uint32_t GetIcon() const override { return m_icon; }

private:
    uint32_t m_icon = PTY_ICON_NONE;
};

class CProfessionLevelFrame final : public TFrame<CProfessionLevelFrame, IProfessionLevelFrame>,
                                    public PortalClient::IContextNotify {
public:
    // The badge is registered for its whole life. The destructor asks for the context again, so
    // the same portal context must still be installed when the frame is destroyed.
    CProfessionLevelFrame() { PlCliContextGet()->AddNotify(this); }
    ~CProfessionLevelFrame() { PlCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // Both children are created here because Refresh and the sized handler find them by their
        // codes.
        FrameCreate(self, PTY_BADGE_CHILD_STYLE, PTY_BADGE_CHILD_ICON, PartyIconProc, nullptr);
        const uint32_t level = FrameCreate(self, PTY_BADGE_CHILD_STYLE, PTY_BADGE_CHILD_LEVEL, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(level, PTY_BADGE_TEXT_STYLE);
        // The flags travel as the pointer's value itself, not as an address to read from.
        FrameSendMsg(level, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(PTY_BADGE_TEXT_FLAGS)),
                     nullptr);
        // Hidden until a refresh finds a level other than 0.
        FrameShow(level, false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), PTY_BADGE_ART_PLATE, PTY_BADGE_PLATE_SHADER, {PTY_BADGE_SIZE, PTY_BADGE_SIZE},
                      params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    // The symbol at the top centre at its fixed size, the level at the
    // bottom centre.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const uint32_t level = GetChildFrame(PTY_BADGE_CHILD_LEVEL);
        const Vec2 levelSize = FrameGetNativeSize(level);
        // Vertical positions count from the bottom, so 0 puts the level at the lower edge and the
        // height less the icon size puts the symbol at the top. Across, a frame 40 wide with a
        // text 14 wide places it at (40 - 14) / 2 = 13.
        FrameSetPosAndSize(level, {(msg->width - levelSize.x) / 2, 0}, levelSize);
        FrameSetPosAndSize(GetChildFrame(PTY_BADGE_CHILD_ICON),
                           {(msg->width - PTY_BADGE_ICON_SIZE) / 2, msg->height - PTY_BADGE_ICON_SIZE},
                           {PTY_BADGE_ICON_SIZE, PTY_BADGE_ICON_SIZE});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = PTY_BADGE_SIZE;
    }

    void SetUser(PortalClient::IUser* user) override {
        // Setting the same user again does nothing; later changes of that user arrive through the
        // notifications.
        if (user == m_user)
            return;
        m_user = user;
        Refresh();
    }

    // PortalClient::IContextNotify
    void OnUserCraftValueA(PortalClient::IUser* user) override { RefreshFor(user); }
    void OnUserCraftValueB(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    void RefreshFor(PortalClient::IUser* user) {
        // The context reports changes of other users too, so only the badge's own user leads to a
        // refresh.
        if (user && user == m_user)
            Refresh();
    }
    void Refresh() {
        if (!m_user)
            return;
        const uint32_t levelValue = User::UserGetLevel(m_user);
        const uint32_t level = GetChildFrame(PTY_BADGE_CHILD_LEVEL);
        CtlTextSetCodedText(level, TextFormat(PTY_BADGE_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, levelValue, TEXT_PARAM_END));
        // Level 0 is not shown; the text is set all the same but stays hidden.
        FrameShow(level, levelValue != 0);
        uint32_t icon = PartyIconFromProfession(User::UserGetProfession(m_user));
        // The address of a local is enough, because the icon frame copies the number while it
        // handles the message.
        FrameSendMsg(GetChildFrame(PTY_BADGE_CHILD_ICON), PTY_ICON_MSG_SET_ICON, &icon, nullptr);
        // A new level can change the width of the text, say from 9 to 10, and the sized handler
        // centres the text by its natural size.
        FrameInvalidateNativeSize(level);
    }

    // Not owned; it is also compared with the user that each notification names.
    PortalClient::IUser* m_user = nullptr;
};

}  // namespace Ui::Party

void PartyIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CPartyIcon::FrameProc(hdr, param, out);
}

void PartyProfessionLevelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CProfessionLevelFrame::FrameProc(hdr, param, out);
}
