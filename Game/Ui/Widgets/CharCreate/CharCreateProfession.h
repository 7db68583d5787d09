#pragma once
// The profession step of character creation (child code 2): the eight
// player professions as icons, two to a column, and a panel describing the
// chosen one. Picking a profession stores it in the creation context and
// rebuilds the shown character; a double click also completes the step.
// The cut-scene behind the step is driven through the step contract's
// stage hooks. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

class CIGrMaterial;

namespace Ui {

class ICharCreateProfession : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;

protected:
    ~ICharCreateProfession() = default;
};

}  // namespace Ui

namespace Ui::CharCreate {

enum : uint32_t {
    CHAR_CREATE_PROFESSION_CHILD_SELECTOR = 0,
    CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION = 1,
    CHAR_CREATE_DESCRIPTION_CHILD_NAME = 0,
    CHAR_CREATE_DESCRIPTION_CHILD_TEXT = 1,
    // The value that stands for "no profession yet".
    CHAR_CREATE_PROFESSION_UNSET = 10,
    CHAR_CREATE_PROFESSION_FIRST = 1,
    CHAR_CREATE_PROFESSION_LAST = 8,
};

// The description of profession 1..8 is text CHAR_CREATE_TEXT_PROFESSION_FIRST
// + profession - 1; the tool tip of a profession not offered is its own text.
enum : uint32_t {
    CHAR_CREATE_TEXT_PROFESSION_FIRST = 52881,
    CHAR_CREATE_TEXT_PROFESSION_UNAVAILABLE = 52889,
};
// The description text of a profession; 0 for the professions without one
// (0, 9 and out of range).
uint32_t CharCreateProfessionDescriptionText(uint32_t profession);

// The selector's layout order, in pairs stacked in one column; professions
// 0 and 9 have no frames and are skipped.
inline constexpr uint32_t CHAR_CREATE_PROFESSION_LAYOUT[] = {6, 4, 2, 8, 1, 5, 3, 7, 0, 9};
inline constexpr float CHAR_CREATE_PROFESSION_ICON_SIZE = 128;
// The art by archive file id: the icon atlas and its selected look (4 x 2
// cells of the icon size) and the description's panel.
inline constexpr uint32_t CHAR_CREATE_PROFESSION_ART_ATLAS = 1843000;
inline constexpr uint32_t CHAR_CREATE_PROFESSION_ART_ATLAS_SELECTED = 1843001;
inline constexpr uint32_t CHAR_CREATE_PROFESSION_ART_PANEL = 1843002;
inline constexpr Vec2 CHAR_CREATE_PROFESSION_ATLAS_SIZE = {512, 256};
inline constexpr Vec2 CHAR_CREATE_PROFESSION_PANEL_SIZE = {256, 256};
inline constexpr float CHAR_CREATE_PROFESSION_COLUMN_GAP = 15;
inline constexpr float CHAR_CREATE_SELECTOR_WIDTH = 574;
inline constexpr float CHAR_CREATE_SELECTOR_HEIGHT = 470;

// The atlas cell of a profession's icon (4 columns, 2 rows from the top);
// professions outside 0..9 use the empty cell 7.
uint32_t CharCreateProfessionIconCell(uint32_t profession);
// The icon's texture window in the 512 x 256 atlas: u0, v0, u1, v1 in 0..1.
void CharCreateProfessionIconWindow(uint32_t profession, float window[4]);
// The darkening byte the icon material reads from the green channel:
// 0.75 disabled, 0 under the pointer, 0.2 otherwise, times 255.
uint32_t CharCreateProfessionIconColor(bool enabled, bool hovered);

// A text control child of the steps (style 0x30) with its coded text (null:
// none yet), text style, format flags and ARGB colour; its frame id.
uint32_t CharCreateTextCreate(uint32_t parent, uint32_t childCode, const char16_t* codedText, int32_t textStyle,
                              uint32_t formatFlags, uint32_t color);

// The rectangle scaled by scale about its centre.
FrameRect CharCreateRectScaleAboutCenter(const FrameRect& rect, float scale);
// The emblem materials of professions 0..9: the emblem art with its hue
// turned by the profession's; released and cleared again.
void CharCreateMakeProfessionEmblems(CIGrMaterial* emblems[CHAR_CREATE_PROFESSION_UNSET]);
void CharCreateReleaseProfessionEmblems(CIGrMaterial* emblems[CHAR_CREATE_PROFESSION_UNSET]);
// The profession's emblem over rect on the layer, with that alpha (0..255);
// nothing for a profession past the table or without its material.
void CharCreateDrawProfessionEmblem(uint32_t frameId, CIGrMaterial* const emblems[CHAR_CREATE_PROFESSION_UNSET],
                                    uint32_t profession, const FrameRect& rect, uint32_t alpha, uint32_t layer);

class IProfessionSelectorNotify {
public:
    virtual void OnProfessionPicked(uint32_t profession, bool doubleClick) = 0;
    // Sets the selected look of the step's cut-scene to the context's race and sex.
    virtual void RefreshLook() = 0;

protected:
    ~IProfessionSelectorNotify() = default;
};

class IProfessionSelector {
public:
    using Notify = IProfessionSelectorNotify;

protected:
    ~IProfessionSelector() = default;
};

class IProfSelectionFrameNotify {
public:
    virtual void OnProfSelectionClick(uint32_t profession, bool doubleClick) = 0;

protected:
    ~IProfSelectionFrameNotify() = default;
};

class IProfSelectionFrame {
public:
    using Notify = IProfSelectionFrameNotify;
    virtual void SetProfession(uint32_t profession) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IProfSelectionFrame() = default;
};

class IDescriptionNotify {
protected:
    ~IDescriptionNotify() = default;
};

class IDescription {
public:
    using Notify = IDescriptionNotify;
    // Shows the name and description of the context's profession.
    virtual void Refresh() = 0;

protected:
    ~IDescription() = default;
};

class CCharCreateProfession final : public TFrame<CCharCreateProfession, ICharCreateProfession>,
                                    public IProfessionSelectorNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnProfessionPicked(uint32_t profession, bool doubleClick) override;
    void RefreshLook() override;
};

class CProfessionSelector final : public TFrame<CProfessionSelector, IProfessionSelector>,
                                  public IProfSelectionFrameNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnProfSelectionClick(uint32_t profession, bool doubleClick) override;
};

class CProfSelectionFrame final : public TFrame<CProfSelectionFrame, IProfSelectionFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetProfession(uint32_t profession) override;
    void SetSelected(bool selected) override;

    bool IsSelected() const { return m_selected; }
    uint32_t GetProfession() const { return m_profession; }
    float GetHighlight() const { return m_highlight.value; }

private:
    bool m_selected = false;
    bool m_hovered = false;
    uint32_t m_profession = CHAR_CREATE_PROFESSION_UNSET;
    MathSmoothDampState m_highlight{1.0f, 0, 0, 0};
};

class CDescription final : public TFrame<CDescription, IDescription> {
public:
    CDescription() = default;
    ~CDescription();
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void Refresh() override;

    float GetFade() const { return m_fade.value; }

private:
    MathSmoothDampState m_fade{0.5f, 0, 1, 0};
    CIGrMaterial* m_emblems[CHAR_CREATE_PROFESSION_UNSET] = {};
};

}  // namespace Ui::CharCreate

// The step's frame procedure (the scene creates it with its notify target).
void CharCreateProfessionProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateProfessionSelectorProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateProfSelectionFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateDescriptionProc(const FrameMsgHdr* hdr, void* param, void* out);
