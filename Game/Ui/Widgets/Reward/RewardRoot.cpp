/*
 * Builds the reward window's content as a tree of frames and carries it from reveal to accept. The
 * root makes the item list and accept button invisible at creation, while the title, numbers and
 * background come when the window sets them. Either the cinematic's notification or the root's
 * timer for the illustration fades the content in. Separately, the item list reports a complete
 * choice, which shows the button, and a click then travels from button to root to window with the
 * chosen item's id. The character's inventory also calls in, and its overflow state enables or
 * disables the choice.
 */
#include "Game/Ui/Widgets/Reward/RewardRoot.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Reward/RewardItems.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

using Ui::Reward::RewardAnswerSize;
using Ui::Reward::RewardSizedRect;

enum : uint32_t {
    // This is REWARD_PLAIN_STYLE plus FRAME_STYLE_NOTIFY. The item list is created with it and
    // receives the root's notify interface as its creation parameter.
    REWARD_PART_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_PLAIN_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_MONEY_STYLE = REWARD_PLAIN_STYLE | MONEY_METER_STYLE_FIT | MONEY_METER_STYLE_LARGE,
    REWARD_EXPERIENCE_STYLE = REWARD_PLAIN_STYLE | COUNT_METER_STYLE_LARGE_ICON,
    REWARD_ACCEPT_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    // The background is put on layer 0, so the content keeps its place over it even when the
    // background is created or replaced later.
    REWARD_CONTENT_LAYER = 2,
};
constexpr int32_t REWARD_TITLE_TEXT_STYLE = 19;
constexpr int32_t REWARD_NUMBER_TEXT_STYLE = 11;
constexpr int32_t REWARD_ACCEPT_TEXT_STYLE = 11;
constexpr uint32_t REWARD_ACCEPT_TEXT_FLAGS = 0x40;
constexpr uint32_t REWARD_WHITE = 0xFFFFFFFF;
constexpr Vec2 REWARD_NUMBERS_BACKDROP_SIZE = {512, 64};
// AddNotify and RemoveNotify both get this name, so a registration and its removal match.
constexpr const char* REWARD_INVENTORY_MODULE = "RewardRoot";

// A zero id, meaning the child does not exist, counts as an empty size. Callers can therefore add
// sizes or take their maximum without testing each child first.
Vec2 RewardNativeOf(uint32_t frameId) {
    return frameId ? FrameGetNativeSize(frameId) : Vec2{0, 0};
}

// The art centred in the painted rectangle at its size.
void RewardDrawCentred(uint32_t frameId, uint32_t fileId, Vec2 art, const FramePaintMsg& paint, uint32_t layer) {
    // Only the centre depends on the painted rectangle; the art's size is passed on unchanged. A
    // rectangle at x0 = 10 with width 300 gives a centre x of 160.
    const Vec2 centre = {paint.x0 + paint.width / 2, paint.y0 + paint.height / 2};
    Ui::Reward::RewardDrawArt(frameId, fileId, art, Ui::Reward::RewardRectAround(centre, art), layer);
}

// A meter of the amount with its label; null when it could not be made.
void RewardMakeMeter(uint32_t parent, uint32_t style, uint32_t code, FFrameProc proc, uint32_t amount,
                     uint32_t label) {
    // The style and proc decide whether this is a money or a count meter. Both kinds are then set
    // up with the same three messages, so a proc passed here has to understand the MONEY_METER
    // ones.
    const uint32_t meter = FrameCreate(parent, style, code, proc, nullptr);
    if (!meter)
        return;
    // The amount and the style are sent by address and live only until this function returns, so
    // the meter has to copy the values while it handles the message.
    int32_t textStyle = REWARD_NUMBER_TEXT_STYLE;
    FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, &amount, nullptr);
    FrameSendMsg(meter, MONEY_METER_MSG_SET_TEXT_STYLE, &textStyle, nullptr);
    FrameSendMsg(meter, MONEY_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(label)), nullptr);
}

}  // namespace

namespace Ui::Reward {

// ---- The cinematic background ----

class CBackgroundFrame final : public TCtlInstance<CBackgroundFrame>, public Cinema::INotify {
public:
    // The scene was given this frame as its INotify, so it is stopped before the frame lets go of
    // its reference.
    ~CBackgroundFrame() {
        if (!m_scene)
            return;
        m_scene->Stop();
        m_scene->Release();
    }

    // A scene that cannot be made or loaded reveals the content at once.
    void OnCreate(const void*) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(REWARD_SCENE_FILE, path);
        // The scene gets this object before m_scene is assigned. A callback made from inside the
        // call would still see a null m_scene, which is why OnSceneReady tests it.
        m_scene = CinemaContextInUse()->CreateSceneFromFile(path, this);
        if (!m_scene)
            ReportIntroDone();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        RewardAnswerSize(param, REWARD_BACKGROUND_SIZE);
    }

    // This plays the scene on from where its intro stopped. It does not touch m_started, which
    // concerns the automatic first start alone.
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId == REWARD_BACKGROUND_MSG_PLAY && m_scene)
            m_scene->Play(0.0f);
    }

    // Cinema::INotify: loaded, it starts; its first stop ends the intro.
    void OnSceneReady() override {
        // m_started lets the automatic start happen once. A later ready callback must not play the
        // scene again, because after the intro it waits for REWARD_BACKGROUND_MSG_PLAY.
        if (m_scene && m_scene->IsLoaded() && !m_started && !m_scene->IsPlaying()) {
            m_started = true;
            m_scene->Play(0.0f);
        }
    }
    // A pause, an end and a failed load all count as the end of the intro. The failure has to be
    // reported too, since the root's content stays at opacity 0 until this notification arrives.
    void OnScenePaused() override { ReportIntroDone(); }
    void OnSceneEnded() override { ReportIntroDone(); }
    void OnSceneLoadFailed() override { ReportIntroDone(); }

private:
    void ReportIntroDone() {
        // The scene stops again after the outro. Without this latch that second stop would notify
        // the root and run the content's fade once more.
        if (m_introDone)
            return;
        m_introDone = true;
        NotifyParent(FRAME_NOTIFY_EX, 0, nullptr);
    }

    Cinema::IScene* m_scene = nullptr;
    bool m_started = false;
    bool m_introDone = false;
};

// ---- Coins and experience ----

class CRewardNumerical final : public TFrame<CRewardNumerical, IRewardNumerical> {
public:
    void Set(uint32_t coins, uint32_t experience) override {
        // The meters are rebuilt on every call, so an amount that has become zero leaves no old
        // meter behind. An amount of zero gets no meter and takes no room in the layout.
        FrameDestroyChildren(ThisFrame());
        if (coins > 0)
            RewardMakeMeter(ThisFrame(), REWARD_MONEY_STYLE, REWARD_NUMBERS_CHILD_COINS, MoneyMeterProc, coins,
                            REWARD_TEXT_COINS);
        if (experience > 0)
            RewardMakeMeter(ThisFrame(), REWARD_EXPERIENCE_STYLE, REWARD_NUMBERS_CHILD_EXPERIENCE, RewardMeterProc,
                            experience, REWARD_TEXT_EXPERIENCE);
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        RewardDrawCentred(ThisFrame(), REWARD_ART_NUMBERS_BACKDROP, REWARD_NUMBERS_BACKDROP_SIZE,
                          *static_cast<const FramePaintMsg*>(param), 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const FrameRect rect = RewardSizedRect(param);
        const Vec2 size = Native();
        // The pair is centred as one block. With an experience meter 60 wide and a coin meter 100
        // wide, Native gives 60 + 100 + 32 = 192, so in a 512 wide rectangle experience starts at
        // 160 and coins at 160 + 60 + 32 = 252.
        float x = rect.x0 + ((rect.x1 - rect.x0) - size.x) / 2;
        // The order of this list sets the order from left to right, whichever meter was created
        // first. Each one is centred vertically by its own height.
        for (const uint32_t code : {REWARD_NUMBERS_CHILD_EXPERIENCE, REWARD_NUMBERS_CHILD_COINS}) {
            const uint32_t child = GetChildFrame(code);
            if (!child)
                continue;
            const Vec2 native = FrameGetNativeSize(child);
            FrameSetPosAndSize(child, {x, rect.y0 + ((rect.y1 - rect.y0) - native.y) / 2}, native);
            x += native.x + REWARD_NUMBERS_SPACING;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        RewardAnswerSize(param, Native());
    }

private:
    Vec2 Native() const {
        const uint32_t experience = GetChildFrame(REWARD_NUMBERS_CHILD_EXPERIENCE);
        const uint32_t coins = GetChildFrame(REWARD_NUMBERS_CHILD_COINS);
        const Vec2 a = RewardNativeOf(experience);
        const Vec2 b = RewardNativeOf(coins);
        // The spacing counts only between two meters, so a single one is centred exactly. The
        // height is that of the taller meter.
        return {a.x + b.x + (experience && coins ? REWARD_NUMBERS_SPACING : 0), std::max(a.y, b.y)};
    }
};

// ---- The accept button ----

class CAcceptButton final : public TCtlInstance<CAcceptButton> {
public:
    // The caption leaves the mouse to the button: over it, it would take
    // the button's clicks.
    void OnCreate(const void*) {
        // The record is a local, so the text control has to take what it needs from it during
        // FrameCreate.
        CtlTextRecord record{TextGetCoded(REWARD_TEXT_ACCEPT)};
        const uint32_t caption =
            FrameCreate(ThisFrame(), REWARD_PLAIN_STYLE, REWARD_ACCEPT_CHILD_CAPTION, CtlTextFrameProc, &record);
        if (ICtlText* text = caption ? CtlInstanceFromFrame<ICtlText>(caption) : nullptr) {
            text->SetStyle(REWARD_ACCEPT_TEXT_STYLE);
            text->SetTextFlags(REWARD_ACCEPT_TEXT_FLAGS);
            FrameEnableMouse(caption, 0);
        }
        FrameEnableMouse(ThisFrame(), REWARD_ACCEPT_MOUSE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const bool hovered = FrameIsMouseOver(ThisFrame());
        // The pressed art needs both the press and the mouse over the button. Away from the mouse
        // the plain art is drawn, whatever m_pressed says.
        const uint32_t art = !hovered ? REWARD_ART_ACCEPT : m_pressed ? REWARD_ART_ACCEPT_PRESSED
                                                                      : REWARD_ART_ACCEPT_HOVERED;
        RewardDrawCentred(ThisFrame(), art, REWARD_ACCEPT_SIZE, *static_cast<const FramePaintMsg*>(param), 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (mouse && mouse->button == 0)
            SetPressed(true);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param means the mouse has left. Dropping the press here means that pressing,
        // dragging off and releasing does not accept the reward. The repaint below is needed in
        // both directions, because the art depends on the hover.
        if (!param)
            SetPressed(false);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // A release counts only after a press that began on this button and was not dropped since.
        // One with flag set is passed over and leaves the press standing.
        if (!m_pressed || (mouse && mouse->flag))
            return;
        // The press is cleared before the root is told, because the root disables the button while
        // it handles the notification.
        SetPressed(false);
        AuPlayUiSound(REWARD_SOUND_ACCEPT);
        NotifyParent(FRAME_NOTIFY_EX, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = RewardSizedRect(param);
        if (const uint32_t caption = GetChildFrame(REWARD_ACCEPT_CHILD_CAPTION))
            FrameSetMargins(caption, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        RewardAnswerSize(param, REWARD_ACCEPT_SIZE);
    }

private:
    void SetPressed(bool pressed) {
        m_pressed = pressed;
        FrameInvalidate(ThisFrame());
    }

    bool m_pressed = false;
};

// ---- The content ----

class CRewardRoot final : public TFrame<CRewardRoot, IRewardRoot>,
                          public IRewardItemsNotify,
                          public CharClient::IInventoryNotify {
public:
    // This takes the root off the inventory's notify list; otherwise the inventory would go on
    // calling a destroyed object.
    ~CRewardRoot() { SetInventory(nullptr); }

    void OnCreate(const void*) {
        // The creation parameter is an untyped pointer and the class has several bases. Converting
        // to IRewardItemsNotify first passes the address of that base, which can differ from the
        // address of the whole object.
        IRewardItemsNotify* notify = this;
        const uint32_t items = FrameCreate(ThisFrame(), REWARD_PART_STYLE, REWARD_ROOT_CHILD_ITEMS, RewardItemsProc,
                                           notify);
        HideForReveal(items);
        const uint32_t accept =
            FrameCreate(ThisFrame(), REWARD_PLAIN_STYLE, REWARD_ROOT_CHILD_ACCEPT, RewardAcceptButtonProc, nullptr);
        HideForReveal(accept);
        // This is apart from the opacity set by HideForReveal. The button stays hidden through the
        // reveal until OnChoiceReady shows it.
        if (accept)
            FrameShow(accept, false);
        AuPlayUiSound(REWARD_SOUND_OPEN);
        CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
        ASSERTMSG(character, "character");
        SetInventory(character ? character->GetInventory() : nullptr);
        // The inventory only reports changes from here on, so an overflow that already exists has
        // to be read once. It comes after both children are made, as EnableChoice acts on existing
        // frames.
        if (m_inventory && m_inventory->HasOverflowItems())
            EnableChoice(false);
    }

    void AddGuaranteedItem(const Content::IItemDef* itemDef, uint32_t count) override {
        if (IRewardItems* items = Items())
            items->AddGuaranteedItem(itemDef, count);
    }

    void AddSelectableItem(const Content::IItemDef* itemDef, uint32_t count) override {
        if (IRewardItems* items = Items())
            items->AddSelectableItem(itemDef, count);
    }

    void PlayOutro() override {
        // Only the cinematic frame handles the play message, so for an illustration or no
        // background this does nothing.
        if (m_background == REWARD_BACKGROUND_CINEMATIC)
            if (const uint32_t background = GetChildFrame(REWARD_ROOT_CHILD_BACKGROUND))
                FrameSendMsg(background, REWARD_BACKGROUND_MSG_PLAY, nullptr, nullptr);
    }

    void GetRewardIcons(RewardIcons* outRewards) const override {
        ASSERTMSG(outRewards, "outRewards");
        const IRewardItems* items = Items();
        if (!outRewards || !items)
            return;
        items->GetGuaranteedIcons(outRewards);
        items->GetSelectedIcon(outRewards);
    }

    void FinishItems() override {
        if (IRewardItems* items = Items())
            items->FinishItems();
    }

    void SetBackground(uint32_t kind) override {
        // Both kinds use the same child code, so the old background has to go before a new one
        // takes its place.
        if (const uint32_t old = GetChildFrame(REWARD_ROOT_CHILD_BACKGROUND))
            FrameDestroy(old);
        switch (kind) {
        case REWARD_BACKGROUND_ILLUSTRATION:
        case REWARD_BACKGROUND_CINEMATIC: break;
        default: ASSERT_SWITCH_DEFAULT(type); return;
        }
        // The cinematic may report its intro at once; the kind is known by then.
        m_background = kind;
        const uint32_t background = kind == REWARD_BACKGROUND_ILLUSTRATION
                                        ? CreateIllustration()
                                        : FrameCreate(ThisFrame(), REWARD_PLAIN_STYLE, REWARD_ROOT_CHILD_BACKGROUND,
                                                      RewardBackgroundProc, nullptr);
        if (!background)
            return;
        FrameSetLayer(background, 0);
        FrameEnableMouse(background, 0);
    }

    void SetTitle(const char16_t* codedText) override {
        uint32_t title = GetChildFrame(REWARD_ROOT_CHILD_TITLE);
        // Only a newly made title is hidden for the reveal. Changing the text of an existing one
        // leaves its opacity alone, so it does not vanish after the content has been revealed. A
        // title first set after the reveal stays invisible until the next Reveal.
        if (!title) {
            CtlTextRecord record{codedText};
            title = FrameCreate(ThisFrame(), REWARD_PLAIN_STYLE, REWARD_ROOT_CHILD_TITLE, CtlTextFrameProc, &record);
            HideForReveal(title);
            if (ICtlText* text = title ? CtlInstanceFromFrame<ICtlText>(title) : nullptr) {
                text->SetStyle(REWARD_TITLE_TEXT_STYLE);
                text->SetTextColor(REWARD_WHITE);
            }
            return;
        }
        CtlTextSetCodedText(title, codedText);
    }

    void SetNumbers(uint32_t experience, uint32_t coins) override {
        uint32_t numbers = GetChildFrame(REWARD_ROOT_CHILD_NUMBERS);
        // With nothing to show, the frame itself is removed rather than emptied, so the layout
        // drops its height and also the gap above it.
        if (!experience && !coins) {
            if (numbers)
                FrameDestroy(numbers);
            return;
        }
        if (!numbers) {
            numbers = FrameCreate(ThisFrame(), REWARD_PART_STYLE, REWARD_ROOT_CHILD_NUMBERS, RewardNumericalProc,
                                  nullptr);
            HideForReveal(numbers);
        }
        // The argument order changes here: this method takes experience first, while Set takes
        // coins first.
        if (IRewardNumerical* meter = numbers ? CtlInstanceFromFrame<IRewardNumerical>(numbers) : nullptr)
            meter->Set(coins, experience);
    }

    // IRewardItemsNotify
    void OnChoiceReady(uint32_t) override {
        // Being shown, enabled and opaque are three separate states of the button. This sets the
        // first, EnableChoice the second and Reveal the third, and they can change in any order.
        if (const uint32_t accept = GetChildFrame(REWARD_ROOT_CHILD_ACCEPT))
            FrameShow(accept, true);
    }

    // CharClient::IInventoryNotify
    void OnOverflowChanged(CharClient::CCharacter* owner, bool full) override {
        ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == owner,
                  "m_inventory->GetOwnerCharacter() == character");
        // Room in the inventory has to do both things. If only the button were enabled again, the
        // next click would find m_accepted still set, tell the window nothing and disable the
        // choice once more.
        EnableChoice(!full);
        if (!full)
            m_accepted = false;
    }
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override {
        ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == owner,
                  "m_inventory->GetOwnerCharacter() == character");
        // The removal goes through the inventory while it is still calling, and clears the pointer
        // so that the destructor does not use it later.
        SetInventory(nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notice = static_cast<const FrameNotifyMsg*>(param);
        // Child codes tell the senders apart. Only the background and the accept button are acted
        // on; the item list reports through IRewardItemsNotify instead.
        if (!notice || notice->notifyId != FRAME_NOTIFY_EX)
            return;
        if (notice->childCode == REWARD_ROOT_CHILD_BACKGROUND)
            Reveal();
        else if (notice->childCode == REWARD_ROOT_CHILD_ACCEPT)
            Accept();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        if (timer && timer->timerId == REWARD_ROOT_TIMER_REVEAL)
            Reveal();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const FrameRect rect = RewardSizedRect(param);
        const float width = rect.x1 - rect.x0;
        // Centres a child horizontally with its upper edge the given distance below the top of the
        // rectangle, and returns its height so the next part can be stacked under it. Y grows
        // upwards: with y1 = 800, a distance of 390 and a height of 100, the child's y is 800 -
        // 390 - 100 = 310. A missing child returns 0.
        auto place = [&](uint32_t code, float top) {
            const uint32_t child = GetChildFrame(code);
            if (!child)
                return 0.0f;
            const Vec2 size = FrameGetNativeSize(child);
            FrameSetPosAndSize(child, {rect.x0 + (width - size.x) / 2, rect.y1 - top - size.y}, size);
            return size.y;
        };
        place(REWARD_ROOT_CHILD_BACKGROUND, 0);
        place(REWARD_ROOT_CHILD_TITLE, REWARD_TITLE_TOP);
        // From here top is the running distance to the lower edge of the last part. Items 100 high
        // give 490; numbers 64 high are placed at 500 and give 564; the accept button is then
        // placed at 594.
        float top = REWARD_ITEMS_TOP + place(REWARD_ROOT_CHILD_ITEMS, REWARD_ITEMS_TOP);
        if (GetChildFrame(REWARD_ROOT_CHILD_NUMBERS))
            top += REWARD_NUMBERS_GAP + place(REWARD_ROOT_CHILD_NUMBERS, top + REWARD_NUMBERS_GAP);
        place(REWARD_ROOT_CHILD_ACCEPT, top + REWARD_ACCEPT_GAP);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t numbers = GetChildFrame(REWARD_ROOT_CHILD_NUMBERS);
        const uint32_t accept = GetChildFrame(REWARD_ROOT_CHILD_ACCEPT);
        float width = 0;
        for (const uint32_t code : {REWARD_ROOT_CHILD_ITEMS, REWARD_ROOT_CHILD_NUMBERS, REWARD_ROOT_CHILD_ACCEPT,
                                    REWARD_ROOT_CHILD_BACKGROUND})
            width = std::max(width, RewardNativeOf(GetChildFrame(code)).x);
        // Items 100 high, numbers 64 high and an accept button 64 high give 300 + 100 + 10 + 64 +
        // 30 + 64 = 568. The background counts towards the width only, and the title towards
        // neither.
        float height = REWARD_ROOT_NATURAL_TOP + RewardNativeOf(GetChildFrame(REWARD_ROOT_CHILD_ITEMS)).y;
        if (numbers)
            height += REWARD_NUMBERS_GAP + RewardNativeOf(numbers).y;
        if (accept)
            height += REWARD_ACCEPT_GAP + RewardNativeOf(accept).y;
        RewardAnswerSize(param, {width, height});
    }

private:
    IRewardItems* Items() const {
        const uint32_t items = GetChildFrame(REWARD_ROOT_CHILD_ITEMS);
        return items ? CtlInstanceFromFrame<IRewardItems>(items) : nullptr;
    }

    static void HideForReveal(uint32_t child) {
        if (!child)
            return;
        FrameSetLayer(child, REWARD_CONTENT_LAYER);
        FrameSetOpacity(child, 0);
    }

    uint32_t CreateIllustration() {
        const uint32_t image = FrameCreate(ThisFrame(), REWARD_PART_STYLE, REWARD_ROOT_CHILD_BACKGROUND,
                                           SimpleImageFrameProc, nullptr);
        if (ISimpleImageFrame* picture = image ? CtlInstanceFromFrame<ISimpleImageFrame>(image) : nullptr) {
            const CUiArtName name(REWARD_ART_ILLUSTRATION);
            const float art[2] = {REWARD_BACKGROUND_SIZE.x, REWARD_BACKGROUND_SIZE.y};
            picture->SetImageFull(name.Get(), art);
        }
        if (image)
            FrameFade(image, FRAME_FADE_FROM_SOURCE, 0, 1, REWARD_ILLUSTRATION_FADE_SECONDS);
        // The timer runs as long as the fade, so the content starts to appear when the picture is
        // fully in. It is set even when the image could not be created, since nothing else reveals
        // the content for this kind.
        FrameSetTimer(ThisFrame(), REWARD_ROOT_TIMER_REVEAL, REWARD_ILLUSTRATION_FADE_SECONDS);
        return image;
    }

    void Reveal() const {
        // This relies on the child codes being consecutive, from the accept button at 1 to the
        // numbers at 4. The background at 0 is left out, and a new content child needs a code
        // inside this range to be revealed.
        for (uint32_t code = REWARD_ROOT_CHILD_ACCEPT; code <= REWARD_ROOT_CHILD_NUMBERS; ++code)
            if (const uint32_t child = GetChildFrame(code))
                FrameFade(child, FRAME_FADE_FROM_SOURCE, 0, 1, REWARD_REVEAL_SECONDS);
    }

    // Only the first accept is told; a full inventory's is refused by the
    // window and may be repeated once the inventory has room again.
    void Accept() {
        const IRewardItems* items = Items();
        const Content::IItemDef* chosen = items ? items->GetSelectedItem() : nullptr;
        // An id of 0 tells the window that no item was chosen, for example when there is nothing
        // to select.
        const uint32_t selection = chosen ? chosen->GetDataId() : 0;
        if (!m_accepted) {
            // Set before the window is told, so that an accept arriving during that call is not
            // reported a second time.
            m_accepted = true;
            NotifyTarget(&IRewardRootNotify::OnRewardAccepted, selection);
        }
        // The item list is disabled along with the button, so the selection cannot move away from
        // the one just reported.
        EnableChoice(false);
    }

    void EnableChoice(bool enable) const {
        for (const uint32_t code : {REWARD_ROOT_CHILD_ITEMS, REWARD_ROOT_CHILD_ACCEPT})
            if (const uint32_t child = GetChildFrame(code))
                FrameEnable(child, enable);
    }

    void SetInventory(CharClient::CInventory* inventory) {
        // Every change of inventory goes through here, which keeps one registration at a time. The
        // old inventory is left before the pointer is replaced, and null simply unregisters.
        if (m_inventory)
            m_inventory->RemoveNotify(this, REWARD_INVENTORY_MODULE);
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->AddNotify(this, REWARD_INVENTORY_MODULE);
    }

    uint32_t m_background = REWARD_BACKGROUND_NONE;
    bool m_accepted = false;
    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace Ui::Reward

// The classes are defined here alone, so these procs are how other code creates the frames. Their
// methods are then reached through the interfaces that CtlInstanceFromFrame returns.
void RewardRootProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardRoot::FrameProc(hdr, param, out);
}

void RewardNumericalProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardNumerical::FrameProc(hdr, param, out);
}

void RewardAcceptButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CAcceptButton::FrameProc(hdr, param, out);
}

void RewardBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CBackgroundFrame::FrameProc(hdr, param, out);
}
