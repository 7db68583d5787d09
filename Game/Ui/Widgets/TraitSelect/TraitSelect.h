#pragma once
// The trait selection grid: a pop-up grid of trait icons (the common grid
// select) from which the player picks a trait for a trait slot. Each cell
// is a trait entry that shows one trait with the trait icon and the skill
// tool tip; a click on an available cell tells the owner which trait was
// chosen (a null trait for the empty entry). The owner creates it as a
// child (TraitSelectProc, its ITraitSelectNotify as notify target), fills
// it once with SetTitle and AddEntry and destroys it when a trait was
// chosen or the pop-up closes. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"

#include <cstdint>

namespace Content {
class ITraitDef;
}
namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    TRAIT_SELECT_STYLE = 0x95,
    TRAIT_SELECT_CHILD_GRID = 0,
    TRAIT_SELECT_GRID_STYLE = 0xB0,
    TRAIT_SELECT_ENTRY_CHILD_IMAGE = 0,
    TRAIT_SELECT_ENTRY_CHILD_TOOLTIP = 1,
    TRAIT_SELECT_ENTRY_MOUSE_MASK = 23,
};

namespace Ui {

class ITraitSelectNotify {
public:
    // The trait of the chosen entry (null for the empty entry) and the
    // opaque value it was added with.
    virtual void OnTraitSelected(uint32_t selectFrameId, const Content::ITraitDef* traitDef, uint32_t opaque) = 0;

protected:
    ~ITraitSelectNotify() = default;
};

class ITraitSelect {
public:
    using Notify = ITraitSelectNotify;
    // One cell: the trait (null: the empty choice), the character whose
    // tool tip it shows, the value handed back when it is chosen, whether
    // it is available (highlighted unless current), unavailable (greyed,
    // never reports) and the current choice.
    virtual void AddEntry(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque,
                          bool available, bool unavailable, bool isCurrent) = 0;
    // A coded text, or null.
    virtual void SetTitle(const char16_t* codedTitle) = 0;
    // The cells added so far.
    virtual uint32_t GetEntryCount() const = 0;

protected:
    ~ITraitSelect() = default;
};

namespace TraitSelect {

class ITraitEntry {
public:
    virtual void SetTrait(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque,
                          bool highlight, bool unavailable) = 0;
    virtual const Content::ITraitDef* GetTrait() const = 0;
    virtual uint32_t GetOpaque() const = 0;
    virtual bool IsUnavailable() const = 0;

protected:
    ~ITraitEntry() = default;
};

class CTraitSelect final : public TFrame<CTraitSelect, ITraitSelect>, public IGridSelectNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void AddEntry(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque, bool available,
                  bool unavailable, bool isCurrent) override;
    void SetTitle(const char16_t* codedTitle) override;
    uint32_t GetEntryCount() const override { return m_entryCount; }

    // IGridSelectNotify
    void OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) override;

private:
    IGridSelect* Grid() const;

    uint32_t m_entryCount = 0;
};

class CTraitEntry final : public TFrame<CTraitEntry, ITraitEntry> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetTrait(const Content::ITraitDef* traitDef, CharClient::CCharacter* owner, uint32_t opaque, bool highlight,
                  bool unavailable) override;
    const Content::ITraitDef* GetTrait() const override { return m_wrapper.GetTrait(); }
    uint32_t GetOpaque() const override { return m_opaque; }
    bool IsUnavailable() const override { return m_unavailable; }

private:
    void ShowInToolTip() const;

    CharClient::CCharacter* m_owner = nullptr;
    bool m_unavailable = false;
    CTraitToSkillDefWrapper m_wrapper;
    uint32_t m_opaque = 0;
};

}  // namespace TraitSelect
}  // namespace Ui

void TraitSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
void TraitSelectEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
