#pragma once
// One slot of the character select list: the character's map picture, a
// live portrait of its dressed model, its level and profession icon, and
// its name as a tool tip; or an empty slot. The list adds entries to its
// selection grid (CharSelectItemProc) and makes itself their notify
// target. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Model/IModel.h"
#include "Game/Char/Composite.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"

#include <cstdint>
#include <memory>

namespace Ui {

enum : uint32_t {
    CHAR_SELECT_ITEM_CHILD_LEVEL = 0,
    CHAR_SELECT_ITEM_CHILD_ICON = 1,
    CHAR_SELECT_ITEM_CHILD_TOOLTIP = 2,
};

inline constexpr uint32_t CHAR_SELECT_ITEM_STYLE = 0x10;
inline constexpr uint32_t CHAR_SELECT_PORTRAIT_SIZE = 128;
inline constexpr float CHAR_SELECT_ITEM_WIPE_SECONDS = 0.3f;
// The coded text that shows its first number (the level).
inline constexpr uint32_t CHAR_SELECT_TEXT_NUMBER = 49780;
inline constexpr float CHAR_SELECT_ICON_SIZE = 32;
// The sizes of an entry's art: the map picture, the selected and hover
// frames, the level badge.
inline constexpr Vec2 CHAR_SELECT_MAP_ART = {128, 128};
inline constexpr Vec2 CHAR_SELECT_FRAME_ART = {128, 128};
inline constexpr Vec2 CHAR_SELECT_BADGE_ART = {32, 64};

// The entries' art (archive file ids): the map picture of a map without
// one and the art of a character's badge (32 x 64), the selection and the
// hover frame (128 x 128).
enum : uint32_t {
    CHAR_SELECT_ART_DEFAULT_MAP = 155220,
    CHAR_SELECT_ART_BADGE = 155221,
    CHAR_SELECT_ART_SELECTED = 155222,
    CHAR_SELECT_ART_HOVER = 155223,
};

class CCharSelectItem;

class ICharSelectItemNotify {
public:
    virtual void OnItemClick(CCharSelectItem* entry, bool doubleClick) = 0;

protected:
    ~ICharSelectItemNotify() = default;
};

class ICharSelectItem {
public:
    using Notify = ICharSelectItemNotify;

    virtual void SetCharacter(const GcCharacter& record) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetEmpty() = 0;

protected:
    ~ICharSelectItem() = default;
};

class CCharSelectItem final : public TFrame<CCharSelectItem, ICharSelectItem>,
                              public IModelNotify,
                              public ICtlTextNotify {
public:
    ~CCharSelectItem();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetCharacter(const GcCharacter& record) override;
    void SetSelected(bool selected) override;
    void SetEmpty() override;

    // The character's name; empty for an empty slot.
    const char16_t* GetName() const { return m_name; }
    const CharSelectSummary& GetSummary() const { return m_summary; }
    IComposite* GetComposite() const { return m_composite; }
    const WipeTransition& GetSelectionWipe() const { return m_selectionWipe; }
    CCharAppearancePortrait* GetPortrait() const { return m_portrait.get(); }

    // IModelNotify: a model that finished loading gets the guild's emblem
    // and is drawn again.
    void OnModelLoaded(IModel* model) override;
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    // ICtlTextNotify: nothing to do.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

private:
    // Lets go of the composite, no longer listening to its model.
    void DropComposite();
    void RenderPortrait();
    // The art file over rect on the layer; quarterTurn turns the art a
    // quarter turn (the map pictures).
    void DrawArt(const char16_t* file, Vec2 artSize, const FrameRect& rect, uint32_t layer, bool quarterTurn) const;
    // A selection or hover frame, growing in from its inset as the wipe
    // shows it.
    void DrawFrameArt(uint32_t art, const FrameRect& rect, const WipeTransition& wipe) const;

    CharSelectSummary m_summary = {};
    char16_t m_name[GC_CHAR_NAME_CHARS] = {};
    IComposite* m_composite = nullptr;
    WipeTransition m_hoverWipe = {};
    WipeTransition m_selectionWipe = {};
    std::unique_ptr<CCharAppearancePortrait> m_portrait;
};

}  // namespace Ui

void CharSelectItemProc(const FrameMsgHdr* hdr, void* param, void* out);
