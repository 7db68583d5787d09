#pragma once
// The appearance doll grid of a doll-button option (face, hair style,
// beard, ears, body type, skin pattern): one small live portrait of the
// character per candidate value; clicking a doll chooses its value. The
// grid shows as many columns and rows as fit the screen (capped by the
// option's content), pages sideways with two arrows and glides between
// pages with the edge columns fading. It is child 1 of an option row of the
// settings panel, whose row is its owner (ICharAppearanceDollButtonsNotify,
// given as the notify target). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollLayout.h"

#include <cstdint>
#include <vector>

namespace Content {
class ICharCreateConfigDef;
class ICharCreateConfigOption;
}  // namespace Content

namespace Ui::CharAppearance {

// The option row that owns a grid.
class ICharAppearanceDollButtonsNotify {
public:
    // The appearance record being edited.
    virtual void GetAppearanceData(::CharAppearance* out) = 0;
    virtual void OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                   uint32_t variation) = 0;

protected:
    ~ICharAppearanceDollButtonsNotify() = default;
};

class ICharAppearanceDollButtons {
public:
    using Notify = ICharAppearanceDollButtonsNotify;
    // Once: the option must be a doll-button option and the grid empty.
    virtual void SetOption(const Content::ICharCreateConfigOption* option) = 0;
    // Gives every doll its appearance again and marks the current one.
    virtual void Refresh() = 0;

protected:
    ~ICharAppearanceDollButtons() = default;
};

// Dolls to their grid.
class ICharAppearanceDollNotify {
public:
    virtual uint32_t GetAdjustmentType() = 0;
    virtual void OnDollClicked(uint32_t childCode, uint32_t value, uint32_t variation) = 0;

protected:
    ~ICharAppearanceDollNotify() = default;
};

// Arrows to their grid: child code 1 pages left, 2 right.
class IDollPickerScrollButtonNotify {
public:
    virtual void OnScroll(uint32_t childCode) = 0;

protected:
    ~IDollPickerScrollButtonNotify() = default;
};

class ICharAppearanceDoll {
public:
    using Notify = ICharAppearanceDollNotify;
    virtual Vec2 GetSize() = 0;
    // The record with the doll's candidate applied.
    virtual void SetAppearance(const ::CharAppearance& record, uint32_t value, uint32_t variation) = 0;
    // Wipes the selection highlight in or out.
    virtual void SetSelected(bool selected) = 0;
    // Dolls outside the visible window are not live: their composite stops
    // updating.
    virtual void SetLive(bool live) = 0;
    virtual bool IsLive() const = 0;
    // Whether the selection highlight is wiping in or shown.
    virtual bool IsSelected() const = 0;
    // The candidate the doll stands for.
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetVariation() const = 0;

protected:
    ~ICharAppearanceDoll() = default;
};

// Child codes of the grid.
enum : uint32_t {
    DOLL_BUTTONS_CHILD_LEFT = 1,
    DOLL_BUTTONS_CHILD_RIGHT = 2,
    DOLL_BUTTONS_CHILD_FIRST_DOLL = 256,
};
// The style of the arrows and dolls: notify target as create parameter,
// sizes reported to the grid.
inline constexpr uint32_t DOLL_BUTTONS_CHILD_STYLE = 176;
inline constexpr float DOLL_BUTTONS_SCROLL_SMOOTH_TIME = 0.25f;
// The UI sound of a doll's click.
inline constexpr uint32_t DOLL_CLICK_SOUND = 23;

// The candidates an option offers for a race and sex, in grid order; the
// face and hair tokens laid out over the rows. raceSex is the composite's
// race/sex token, config the race and sex's creation configuration (may be
// null: no body types, faces or hair styles).
std::vector<CharAppearanceDollEntry> CharAppearanceDollEntriesOf(uint32_t adjustmentType, uint64_t raceSex,
                                                                 const Content::ICharCreateConfigDef* config,
                                                                 uint32_t rows);

class CCharAppearanceDollButtons final : public TFrame<CCharAppearanceDollButtons, ICharAppearanceDollButtons>,
                                         public ICharAppearanceDollNotify,
                                         public IDollPickerScrollButtonNotify {
public:
    void SetOption(const Content::ICharCreateConfigOption* option) override;
    void Refresh() override;

    uint32_t GetAdjustmentType() override;
    void OnDollClicked(uint32_t childCode, uint32_t value, uint32_t variation) override;
    void OnScroll(uint32_t childCode) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    uint32_t GetVisibleColumns() const { return m_columns; }
    uint32_t GetVisibleRows() const { return m_rows; }
    float GetScrollTarget() const { return m_scroll.target; }
    float GetScroll() const { return m_scroll.value; }
    uint32_t GetEntryCount() const { return m_entryCount; }

private:
    Vec2 DollSize() const;
    bool UpdateVisibleCounts();
    void PlaceArrows(Vec2 size);
    void LayOutDolls();
    void SelectDoll(uint32_t childCode);
    uint32_t Doll(uint32_t index) const;

    const Content::ICharCreateConfigOption* m_option = nullptr;
    uint32_t m_race = 5;
    uint32_t m_sex = 3;
    uint32_t m_entryCount = 0;
    MathSmoothDampState m_scroll = {DOLL_BUTTONS_SCROLL_SMOOTH_TIME, 0, 0, 0};
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
};

}  // namespace Ui::CharAppearance

void CharAppearanceDollButtonsProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharAppearanceDollProc(const FrameMsgHdr* hdr, void* param, void* out);
void DollPickerScrollButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
