#pragma once
// The quick-launch tray's inside: the common life of its buttons (the face
// filling the button, the enabled state passed to it, the published
// anchor points, the natural size and the click) as one template, the
// buttons' looks, and the badged buttons' classes. Client context thread
// only.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Hint/HintContext.h"
#include "Game/Mail/Cli/MailCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Ui/Widgets/QuickLaunch/QlFace.h"
#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"

#include <cstdint>

namespace Ui::QuickLaunch {

enum : uint32_t {
    // Texts of the faces' labels.
    QL_TEXT_HERO = 47855,
    QL_TEXT_INVENTORY = 49244,
    QL_TEXT_CONTACTS = 18135,
    QL_TEXT_MAIL = 46582,
    QL_TEXT_COMMERCE = 47883,
    QL_TEXT_MENU = 49181,
    QL_TEXT_LITERAL = 49787,  // %str1% as it stands
    QL_TEXT_HINTS = 312220,
    // The game controls the tool tips name.
    QL_CONTROL_MENU = 152,
    QL_CONTROL_COMMERCE = 154,
    QL_CONTROL_CONTACTS = 155,
    QL_CONTROL_HERO = 157,
    QL_CONTROL_INVENTORY = 158,
    // The faces' style that only shows the key.
    QL_FACE_STYLE = 0,
    QL_FACE_STYLE_KEY_SHOWN = CTL_BTN_ICON_STYLE_KEY_SHOWN_ONLY,
    // The marker's style.
    QL_MARKER_STYLE = 16,
};

// The bug report's label.
inline constexpr const char16_t* QL_BUG_REPORT_LABEL = u"File a Bug Report";
// Every face's art: 32 x 32, all of it.
inline constexpr Vec2 QL_FACE_ART = {32, 32};
inline constexpr FrameRect QL_FACE_RECT = {0, 0, 32, 32};
inline constexpr Vec2 QL_MARKER_ART = {32, 32};
// How far a badge reaches past the button's bottom-right corner.
inline constexpr float QL_BADGE_REACH = 5;
// The mail button's attention stands this much left of and above its centre.
inline constexpr Vec2 QL_MAIL_ATTENTION_OFFSET = {-0.5f, 0.5f};
// A parcel's new mail waits this long before the button pulses.
inline constexpr float QL_MAIL_PULSE_DELAY = 1.5f;
// Bit 7 of a new parcel's flags picks the timer (0 plays the sound).
inline constexpr uint32_t QL_MAIL_TIMER_BIT = 7;

// A button: its face (child, style, layer, look), whether the face fills it
// by margins, and the anchor points it publishes (QUICK_LAUNCH_ANCHOR_NONE
// for none).
struct ButtonSpec {
    uint32_t faceChild;
    uint32_t faceStyle;
    int32_t faceLayer;
    FaceLook look;
    bool byMargins;
    uint32_t anchors[2];
};

// The common life of a tray button. C gives SPEC, OnClick() and, when it
// has more children to place, PlaceChildren(sized). Base is TCtlInstance<C>
// or TFrame<C, I>.
template <class C, class Base = TCtlInstance<C>>
class TQlButton : public Base {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        if (const uint32_t face = Face())
            FrameEnable(face, static_cast<const C*>(this)->FaceEnabled());
        UpdateAnchors();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void*, void*) { UpdateAnchors(); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const Vec2 centre = QuickLaunchCentre(*static_cast<const FrameMovedMsg*>(param));
        for (const uint32_t anchor : C::SPEC.anchors)
            if (anchor != QUICK_LAUNCH_ANCHOR_NONE)
                AnchorPointSetFromFrame(this->ThisFrame(), anchor, centre);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto& sized = *static_cast<const FrameSizedMsg*>(param);
        if (C::SPEC.byMargins)
            QuickLaunchFillWithFaceByMargins(this->ThisFrame(), C::SPEC.faceChild, sized);
        else
            QuickLaunchFillWithFace(this->ThisFrame(), C::SPEC.faceChild, sized);
        static_cast<C*>(this)->PlaceChildren(sized);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        QuickLaunchAnswerSize(param, QuickLaunchFaceSize(C::SPEC.look));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode == C::SPEC.faceChild && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            static_cast<C*>(this)->OnClick();
    }

    void PlaceChildren(const FrameSizedMsg&) {}
    bool FaceEnabled() const { return FrameIsEnabled(this->ThisFrame()); }

protected:
    TQlButton() = default;
    ~TQlButton() { SetAnchorsUsable(false); }

    // The face with its row's look (the coded label and key when given),
    // the anchor points usable.
    void CreateFace(const char16_t* codedLabel = nullptr, uint32_t key = C::SPEC.look.key) {
        FaceLook look = C::SPEC.look;
        look.key = key;
        const uint32_t face =
            QuickLaunchCreateFace(this->ThisFrame(), C::SPEC.faceChild, C::SPEC.faceStyle, look, codedLabel);
        if (face && C::SPEC.faceLayer)
            FrameSetLayer(face, C::SPEC.faceLayer);
        SetAnchorsUsable(true);
    }
    uint32_t Face() const { return this->GetChildFrame(C::SPEC.faceChild); }

private:
    void UpdateAnchors() const {
        const uint32_t self = this->ThisFrame();
        SetAnchorsUsable(FrameIsEnabled(self) && FrameIsVisible(self));
    }
    static void SetAnchorsUsable(bool usable) {
        for (const uint32_t anchor : C::SPEC.anchors)
            if (anchor != QUICK_LAUNCH_ANCHOR_NONE)
                AnchorPointSetFlags(anchor, usable ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u);
    }
};

// A spec of the common art rectangle.
constexpr ButtonSpec QlSpec(uint32_t faceChild, uint32_t faceStyle, int32_t faceLayer, uint32_t normal,
                            uint32_t hover, uint32_t pressed, uint32_t disabled, uint32_t label, uint32_t key,
                            bool byMargins, uint32_t anchor, uint32_t anchor2 = QUICK_LAUNCH_ANCHOR_NONE) {
    return {faceChild, faceStyle, faceLayer, {QL_FACE_ART, QL_FACE_RECT, {normal, hover, pressed, disabled}, label, key},
            byMargins, {anchor, anchor2}};
}

// ---- Badges ---------------------------------------------------------------------

// A badge (alert icon) as the button's child of the code on the layer; its id.
uint32_t QlCreateBadge(uint32_t button, uint32_t childCode, int32_t layer);
// The badge at the button's bottom-right corner, reaching past it.
void QlPlaceBadge(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized);
// The attention animation (child 0), new, centred on the button plus offset.
void QlPulse(uint32_t button, uint32_t style, int32_t layer, Vec2 offset = {0, 0});
// The attention animation goes (the button's dialog opened).
void QlEndPulse(uint32_t button);
// The attention animation's point at the button's centre plus offset.
void QlPlaceAttention(uint32_t button, const FrameSizedMsg& sized, Vec2 offset = {0, 0});
// The mail badge's limit: "UI Mail Count High"; a negative value asserts
// "valueInt >= 0" and counts as 0.
uint32_t QlMailCountHigh();

// ---- The badged buttons ----------------------------------------------------------

class CBtnHero final : public TQlButton<CBtnHero, TFrame<CBtnHero, IBtnHero>>,
                       public CharClient::ITraitMgrNotify,
                       public CharClient::ISkillMgrNotify,
                       public IPrefNotify {
public:
    static constexpr ButtonSpec SPEC =
        QlSpec(1, QL_FACE_STYLE, 1, 157085, 157086, 157087, 157085, QL_TEXT_HERO, QL_CONTROL_HERO, false,
               QUICK_LAUNCH_ANCHOR_HERO);
    static constexpr uint32_t CHILD_BADGE = 2;

    ~CBtnHero();
    void OnCreate(const void*);
    void OnClick();
    void PlaceChildren(const FrameSizedMsg& sized);

    // CharClient::ISkillMgrNotify
    void OnSkillPointsChanged(CharClient::ISkillMgr* skillMgr, uint32_t skillPoints) override;
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override;
    // CharClient::ITraitMgrNotify
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;
    void OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) override;
    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;

private:
    void Pulse() const;
    // The badge shows, and the HUD brightens, while the trait tab's alert is set.
    void UpdateAlert() const;

    CharClient::ISkillMgr* m_skillMgr = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
};

class CBtnInventory final : public TQlButton<CBtnInventory>, public CharClient::IInventoryNotify {
public:
    static constexpr ButtonSpec SPEC =
        QlSpec(0, QL_FACE_STYLE, 0, 157098, 157099, 157100, 157098, QL_TEXT_INVENTORY, QL_CONTROL_INVENTORY, false,
               QUICK_LAUNCH_ANCHOR_INVENTORY, QUICK_LAUNCH_ANCHOR_INVENTORY_2);

    ~CBtnInventory();
    void OnCreate(const void*);
    void OnClick();
    void PlaceChildren(const FrameSizedMsg& sized);

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t, uint32_t) override {
        UpdateMarker();
    }
    void OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t) override { UpdateMarker(); }
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;

private:
    void UpdateMarker() const;

    CharClient::IInventory* m_invReg = nullptr;
};

class CBtnContacts final : public TQlButton<CBtnContacts, TFrame<CBtnContacts, IBtnContacts>>,
                           public PortalClient::IContextNotify {
public:
    static constexpr ButtonSpec SPEC = QlSpec(0, QL_FACE_STYLE, 0, 157112, 157113, 157114, 157115, QL_TEXT_CONTACTS,
                                              QL_CONTROL_CONTACTS, true, QUICK_LAUNCH_ANCHOR_NONE);
    static constexpr uint32_t CHILD_BADGE = 1;

    ~CBtnContacts();
    void OnCreate(const void*);
    void OnClick();
    void PlaceChildren(const FrameSizedMsg& sized);
    // Only while a user is signed in.
    bool FaceEnabled() const;

    // PortalClient::IContextNotify: the contact list or a contact's user changed.
    void OnContactAdded(PortalClient::IContact*) override { Count(); }
    void OnContactRemoved(PortalClient::IContact*) override { Count(); }
    void OnContactUpdated(PortalClient::IContact*) override { Count(); }
    void OnUserAdded(PortalClient::IUser*) override { Count(); }
    void OnUserRemoved(PortalClient::IUser*) override { Count(); }
    void OnUserStatusChanged(PortalClient::IUser*) override { Count(); }

private:
    void Count() const;
};

class CBtnMail final : public TQlButton<CBtnMail, TFrame<CBtnMail, IBtnMail>>,
                       public MailClient::IContextNotify,
                       public Ui::IDialogMgrNotify {
public:
    using TQlButton::OnMsg;
    static constexpr ButtonSpec SPEC = QlSpec(1, QL_FACE_STYLE, 1, 103862, 157106, 157107, 157108, QL_TEXT_MAIL,
                                              CTL_BTN_ICON_NO_KEY, true, QUICK_LAUNCH_ANCHOR_MAIL);
    static constexpr uint32_t CHILD_BADGE = 2;

    ~CBtnMail();
    void OnCreate(const void*);
    void OnClick();
    void PlaceChildren(const FrameSizedMsg& sized);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnParcelAdded(MailClient::IParcel* parcel) override;
    void OnParcelRemoved(MailClient::IParcel*, uint32_t) override { Count(); }
    void OnParcelRead(MailClient::IParcel*) override { Count(); }
    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override;
    void OnDialogClosed(uint32_t) override {}

private:
    void Count() const;

    MailClient::IContext* m_mail = nullptr;
};

// The hints journal's button; the tray's table never shows it.
class CBtnHint final : public TQlButton<CBtnHint, TFrame<CBtnHint, IBtnHint>>,
                       public HintClient::IHintContextNotify,
                       public Ui::IDialogMgrNotify {
public:
    static constexpr ButtonSpec SPEC = QlSpec(1, QL_FACE_STYLE, 0, 157095, 157097, 157096, 157095, QL_TEXT_HINTS,
                                              CTL_BTN_ICON_NO_KEY, true, QUICK_LAUNCH_ANCHOR_NONE);
    static constexpr uint32_t CHILD_BADGE = 2;

    ~CBtnHint();
    void OnCreate(const void*);
    void OnClick();
    void PlaceChildren(const FrameSizedMsg& sized);

    // HintClient::IHintContextNotify
    void OnHintShown(uint32_t hintIndex) override;
    void OnHintContextDestroyed() override;
    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override;
    void OnDialogClosed(uint32_t) override {}

private:
    HintClient::IContext* m_hints = nullptr;
};

}  // namespace Ui::QuickLaunch
