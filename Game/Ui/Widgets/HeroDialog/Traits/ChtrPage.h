#pragma once
// The traits page: the second view of the hero window's skills and traits
// page. Under a header with the title, the unspent trait points and (on a
// competitive lobby map only) a refund button, it lists the trait lines of
// the controlled player's profession one under the other. It rebuilds
// itself when the profession changes and drops everything when the
// character's core stats or its trait manager go. Opening it clears the
// hero window's trait alert. The skills page creates it with
// CharacterTraitsPageProc (no create parameter). Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    CHTR_PAGE_CHILD_TITLE = 0,
    CHTR_PAGE_CHILD_POINTS = 1,
    CHTR_PAGE_CHILD_REFUND = 2,
    CHTR_PAGE_CHILD_LINE_FIRST = 3,

    CHTR_PAGE_TEXT_TITLE = 49675,
    CHTR_PAGE_TEXT_STYLE_TITLE = 9,
    CHTR_PAGE_INSET_LEFT = 6,
    CHTR_PAGE_INSET_TOP = 14,

    CHTR_REFUND_CHILD_BUTTON = 0,
    CHTR_REFUND_CHILD_LABEL = 1,
    CHTR_REFUND_ART = 155036,
    CHTR_REFUND_TEXT = 49787,
    CHTR_REFUND_TEXT_STYLE = 6,
};

// The refund label's literal (tag 7 of its coded text).
inline constexpr const char16_t* CHTR_REFUND_LITERAL = u"Refund Traits";

namespace Ui {

class ICharacterTraitsPage {
public:
    // Null empties the page.
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~ICharacterTraitsPage() = default;
};

class IChtrTraitsRefund {
protected:
    ~IChtrTraitsRefund() = default;
};

namespace CharacterTraits {

class CCharacterTraitsPage final : public TFrame<CCharacterTraitsPage, ICharacterTraitsPage>,
                                   public CharClient::ICoreStatsNotify,
                                   public CharClient::ITraitMgrNotify {
public:
    ~CCharacterTraitsPage();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetCharacter(CharClient::CCharacter* character) override;
    CharClient::CCharacter* GetCharacter() const override { return m_character; }

    // ICoreStatsNotify
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t previousProfession) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    // ITraitMgrNotify
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;

private:
    void Build();
    void DestroyChildren() const;
    void Unsubscribe();
    void Forget();

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    uint32_t m_lineCount = 0;
};

class CChtrTraitsRefund final : public TFrame<CChtrTraitsRefund, IChtrTraitsRefund>, public ICtlTextNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // ICtlTextNotify: the label reports nothing the button needs.
    void OnTextMouse(uint32_t childCode, const CtlTextMouseMsg& msg) override;
    void OnTextHover(uint32_t childCode, const CtlTextHoverMsg& msg) override;
    void OnTextEdited(uint32_t childCode, TFArray<char16_t>* text) override;
    void OnTextReplaced(uint32_t childCode, uint32_t key) override;
};

}  // namespace CharacterTraits
}  // namespace Ui

void CharacterTraitsPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void ChtrTraitsRefundProc(const FrameMsgHdr* hdr, void* param, void* out);
