// The rules panel and its rows: one row per rule check of the kind and
// mode, each with a pass or fail icon and its text, under the status line
// and the mode's title.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/NameCreator/NameCreatorInt.h"

#include <algorithm>

// Shows which naming rules a name meets, in a panel that pulls its data from its notify target and
// pushes it into child rows. Setting the mode or calling Refresh reads the kind, the failed flags
// and the vacant count from that owner, turns the kind's rule word into checks, and hides, shows
// or creates a row for each. A row is sent its mode first, then pass or fail, and once created
// rebuilds its icon and text only when one of these changes. The free functions at the top size
// and stack children for the layout handlers, so measuring and placing treat hidden children
// alike.
float NameCreatorLineHeight() {
    return FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
}

Vec2 NameCreatorChildSize(uint32_t childId, float maxWidth) {
    if (!childId || !FrameIsShown(childId))
        return {0, 0};
    return FrameGetNativeSizeFit(childId, {maxWidth, SIZE_LIMIT});
}

// Positions grow upwards, so the child's own position is its lower edge: with top 100 and a child
// 20 high it is placed at y 80, and 80 is the answer. Nothing stops the result from going below 0
// when the frame is too short for its children.
float NameCreatorPlaceBelow(uint32_t childId, float top, float maxWidth) {
    const Vec2 size = NameCreatorChildSize(childId, maxWidth);
    if (size.x <= 0 && size.y <= 0)
        return top;
    const float width = std::min(size.x, maxWidth);
    FrameSetPosAndSize(childId, {0, top - size.y}, {width, size.y});
    return top - size.y;
}

namespace Ui {

namespace {

constexpr uint32_t NAME_RULES_ICON_SHADER = 1;
constexpr float NAME_RULE_ROW_GAP = 4;

// Status texts.
constexpr uint32_t NAME_RULES_TEXT_TOO_LONG = 47946;
constexpr uint32_t NAME_RULES_TEXT_VACANT = 47404;  // n1 the characters left
constexpr uint32_t NAME_RULES_TEXT_FULL = 46589;
// Titles by mode.
constexpr uint32_t s_nameRulesTitleTexts[NAME_MODES] = {49789, 46590, 47588, 49306, 46636};

class CNameRuleRow final : public TFrame<CNameRuleRow, INameRuleRow> {
public:
    void OnCreate(const NameRuleRowParam* param) {
        ASSERTMSG(param, "msg.createParam");
        if (!param)
            return;
        m_check = param->check;
        m_creatorType = param->creatorType;
        const uint32_t self = ThisFrame();
        const CtlImgRecord icon{nullptr, {1, 1}, {0, 0}, {NAME_RULE_ROW_ICON_SIZE, NAME_RULE_ROW_ICON_SIZE}};
        FrameCreate(self, NAME_CREATOR_CONTROL_STYLE, NAME_RULE_ROW_CHILD_ICON, CtlImgFrameProc,
                    const_cast<CtlImgRecord*>(&icon));
        const CtlTextRecord text{};
        FrameCreate(self, NAME_CREATOR_CONTROL_STYLE, NAME_RULE_ROW_CHILD_TEXT, CtlTextFrameProc,
                    const_cast<CtlTextRecord*>(&text));
        // Comes after both children are made, since Refresh looks them up and skips a missing one.
        // The row starts as failed, because m_passed is still 0.
        Refresh();
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        const auto* value = static_cast<const uint32_t*>(param);
        switch (hdr.msgId) {
        case NAME_RULE_ROW_MSG_SET_NAME_MODE:
            // NAME_MODES itself, one past the last mode, is let through: NameRuleRowTextId has a
            // fallback text for it and the length limits come back as 0.
            ASSERTMSG(value && *value <= NAME_MODES, "nameMode <= NAME_MODES");
            if (value && *value <= NAME_MODES && *value != m_nameMode) {
                m_nameMode = *value;
                Refresh();
            }
            return;
        case NAME_RULE_ROW_MSG_SET_PASSED:
            // The panel sends this on each of its refreshes, so an unchanged value must not
            // rebuild the text or invalidate the size again.
            if (value && *value != m_passed) {
                m_passed = *value;
                Refresh();
            }
            return;
        default:
            return;
        }
    }

    // The icon at the left, the text beside it, both centred on the row.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const float iconY = std::max(0.0f, (msg->height - NAME_RULE_ROW_ICON_SIZE) / 2);
        if (const uint32_t icon = GetChildFrame(NAME_RULE_ROW_CHILD_ICON))
            FrameSetPosAndSize(icon, {0, iconY}, {NAME_RULE_ROW_ICON_SIZE, NAME_RULE_ROW_ICON_SIZE});
        const float textX = NAME_RULE_ROW_ICON_SIZE + NAME_RULE_ROW_GAP;
        // The text gets only the width that the icon and the gap leave; the clamp keeps a very
        // narrow row from asking for a negative width.
        const Vec2 text = NameCreatorChildSize(GetChildFrame(NAME_RULE_ROW_CHILD_TEXT), std::max(0.0f, msg->width - textX));
        if (const uint32_t id = GetChildFrame(NAME_RULE_ROW_CHILD_TEXT))
            FrameSetPosAndSize(id, {textX, std::max(0.0f, (msg->height - text.y) / 2)}, text);
    }

    // Uses the same text offset as the sized handler, so the measured width fits what is placed
    // later. The answer can exceed maxWidth when that is smaller than the icon and gap; the panel
    // clamps it.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float textX = NAME_RULE_ROW_ICON_SIZE + NAME_RULE_ROW_GAP;
        const Vec2 text = NameCreatorChildSize(GetChildFrame(NAME_RULE_ROW_CHILD_TEXT), std::max(0.0f, msg->maxWidth - textX));
        msg->answer[0] = textX + text.x;
        msg->answer[1] = std::max(NAME_RULE_ROW_ICON_SIZE, text.y);
    }

    NameRuleRowState GetState() const override {
        return {m_check, m_passed, m_nameMode, m_textId, m_artId, m_refreshes};
    }

private:
    // Derives the art, the text id and the formatted text afresh from the check, kind, mode and
    // pass state, so whoever changes one of those must call it.
    void Refresh() {
        ++m_refreshes;
        const bool passed = m_passed != 0;
        m_artId = passed ? NAME_RULE_ROW_ART_PASSED : NAME_RULE_ROW_ART_FAILED;
        ShowIcon(m_artId);
        m_textId = NameRuleRowTextId(m_check, m_nameMode, m_creatorType, passed);
        uint32_t minChars = 0, maxChars = 0;
        NameCreatorGetLengthLimits(m_creatorType, m_nameMode, &minChars, &maxChars);
        // The minimum check formats the lower limit and every other check the upper one: with
        // limits of 3 and 19, the minimum row is given 3 and the rest 19.
        const uint32_t limit = m_check == RULE_CHECK_MINIMUM_CHARS ? minChars : maxChars;
        if (const uint32_t text = GetChildFrame(NAME_RULE_ROW_CHILD_TEXT))
            CtlTextSetCodedText(text, TextFormat(m_textId, TEXT_PARAM_NUMERIC1, limit, TEXT_PARAM_END));
        // The new text may wrap or measure differently, so the size known for the row no longer
        // holds.
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Sends the image even when no material was found, which replaces the former icon with none.
    // The reference is released only after the send, so the material is still held while the
    // message is handled.
    void ShowIcon(uint32_t art) const {
        const uint32_t icon = GetChildFrame(NAME_RULE_ROW_CHILD_ICON);
        if (!icon)
            return;
        CIGrMaterial* material = UiArtMaterial(art, NAME_RULES_ICON_SHADER);
        const CtlImgRecord record{material, {1, 1}, {0, 0}, {NAME_RULE_ROW_ICON_SIZE, NAME_RULE_ROW_ICON_SIZE}};
        FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, const_cast<CtlImgRecord*>(&record), nullptr);
        if (material)
            GrMaterialRelease(material);
    }

    // Kind and check start one past their last valid value, so neither names a real one until
    // OnCreate has copied the parameters.
    uint32_t m_creatorType = NAME_CREATOR_TYPES;
    uint32_t m_check = RULE_CHECKS;
    uint32_t m_passed = 0;
    uint32_t m_nameMode = NAME_MODE_NONE;
    uint32_t m_textId = 0;
    uint32_t m_artId = 0;
    // Counts Refresh calls, the one in OnCreate included; GetState reports it.
    uint32_t m_refreshes = 0;
};

// Keeps no list of its rows: a row's child code is NAME_RULES_CHILD_FIRST_CHECK plus its check, so
// check 2 is found at the first code plus 2. The loops over these codes rely on that mapping.
class CNameRules final : public TFrame<CNameRules, INameRules> {
public:
    void OnCreate(const void*) {
        const CtlTextRecord text{};
        for (const uint32_t child : {NAME_RULES_CHILD_TITLE, NAME_RULES_CHILD_STATUS})
            FrameCreate(ThisFrame(), NAME_CREATOR_CONTROL_STYLE, child, CtlTextFrameProc,
                        const_cast<CtlTextRecord*>(&text));
    }

    // A mode out of range leaves the former mode and the rows as they were. Setting the current
    // mode again still refreshes.
    void SetNameMode(uint32_t nameMode) override {
        ASSERTMSG(nameMode < NAME_MODES, "nameMode < NAME_MODES");
        if (nameMode >= NAME_MODES)
            return;
        m_nameMode = nameMode;
        Refresh();
    }

    // Reads the owner's results as they stand, so the owner must have updated them before it calls
    // this. Without an owner the display stays unchanged.
    void Refresh() override {
        INameRulesNotify* owner = GetNotifyTarget();
        ASSERT(owner);
        if (!owner)
            return;
        const uint32_t creatorType = owner->GetCreatorType();
        NameRuleCheckRow checks[RULE_CHECKS];
        const uint32_t count = NameCreatorChecksOf(NameCreatorGetRuleFlags(creatorType, m_nameMode), checks);
        bool changed = HideRowsBut(checks, count);
        // The compound assignment calls ShowRow for each check even once changed is true; a
        // short-circuiting test would leave later rows unmade.
        for (uint32_t i = 0; i < count; ++i)
            changed |= ShowRow(checks[i].check, creatorType);
        const uint32_t failed = owner->GetFailedRuleFlags();
        SetStatus(failed, owner->GetVacantCount());
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t row = GetChildFrame(NAME_RULES_CHILD_FIRST_CHECK + checks[i].check);
            ASSERTMSG(row, "childFrameId");
            // One row can stand for several flags. The allowed characters row consumes both the
            // foreign and the digit flag where the rule word has both, so a failure of either one
            // marks it failed.
            const uint32_t passed = (checks[i].consumedFlags & failed) ? 0 : 1;
            if (row)
                FrameSendMsg(row, NAME_RULE_ROW_MSG_SET_PASSED, const_cast<uint32_t*>(&passed), nullptr);
        }
        changed |= SetTitle(creatorType);
        // A new layout is needed only when the set of shown children changed.
        if (changed)
            FrameInvalidateLayout(ThisFrame());
    }

    // The status at the top, a line below it the title, then each shown
    // row half a line below the one before.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        // With a height of 200, a line of 16 and a status and title 16 high each, the status sits
        // at 184, the title at 152 and the first row's top edge is at 144. Rows follow the numeric
        // order of their checks, not the order in which the rule word was read.
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const float line = NameCreatorLineHeight();
        float top = NameCreatorPlaceBelow(GetChildFrame(NAME_RULES_CHILD_STATUS), msg->height, msg->width) - line;
        top = NameCreatorPlaceBelow(GetChildFrame(NAME_RULES_CHILD_TITLE), top, msg->width);
        for (uint32_t code = NAME_RULES_CHILD_FIRST_CHECK; code < CHILD_RULES_CHECK_TERM; ++code) {
            const uint32_t row = GetChildFrame(code);
            if (row && FrameIsShown(row))
                top = NameCreatorPlaceBelow(row, top - line / 2, msg->width);
        }
    }

    // Adds up the same gaps as the sized handler, and the two must change together. With a line,
    // status and title of 16 each and two rows of 20, the height is 48 + 28 + 28 = 104.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float line = NameCreatorLineHeight();
        const Vec2 status = NameCreatorChildSize(GetChildFrame(NAME_RULES_CHILD_STATUS), msg->maxWidth);
        const Vec2 title = NameCreatorChildSize(GetChildFrame(NAME_RULES_CHILD_TITLE), msg->maxWidth);
        float width = std::max(status.x, title.x);
        float height = status.y + line + title.y;
        for (uint32_t code = NAME_RULES_CHILD_FIRST_CHECK; code < CHILD_RULES_CHECK_TERM; ++code) {
            const Vec2 row = NameCreatorChildSize(GetChildFrame(code), msg->maxWidth);
            if (row.y > 0) {
                width = std::max(width, row.x);
                height += line / 2 + row.y;
            }
        }
        msg->answer[0] = std::min(width, msg->maxWidth);
        msg->answer[1] = height;
    }

private:
    // Hides the rows of checks the word does not yield; answers whether
    // one was shown before.
    bool HideRowsBut(const NameRuleCheckRow* checks, uint32_t count) const {
        bool changed = false;
        for (uint32_t code = NAME_RULES_CHILD_FIRST_CHECK; code < CHILD_RULES_CHECK_TERM; ++code) {
            const uint32_t row = GetChildFrame(code);
            // With a count of 0 nothing matches, so every shown row is hidden. Rows are hidden
            // rather than destroyed, and ShowRow can bring them back.
            const bool wanted = std::any_of(checks, checks + count, [code](const NameRuleCheckRow& entry) {
                return entry.check + NAME_RULES_CHILD_FIRST_CHECK == code;
            });
            if (row && !wanted && FrameIsShown(row)) {
                FrameShow(row, false);
                changed = true;
            }
        }
        return changed;
    }

    // Shows the check's row, made when missing; answers whether it was
    // made or hidden before.
    bool ShowRow(uint32_t check, uint32_t creatorType) const {
        ASSERTMSG(check < RULE_CHECKS, "rulesCheck < RULE_CHECKS");
        const uint32_t code = NAME_RULES_CHILD_FIRST_CHECK + check;
        ASSERTMSG(code < CHILD_RULES_CHECK_TERM, "childCode < CHILD_RULES_CHECK_TERM");
        if (code >= CHILD_RULES_CHECK_TERM)
            return false;
        uint32_t row = GetChildFrame(code);
        // Read before the row is shown or created below, as either step would hide the change from
        // the caller.
        const bool changed = !row || !FrameIsShown(row);
        if (row) {
            FrameShow(row, true);
        } else {
            const NameRuleRowParam param{check, creatorType};
            row = FrameCreate(ThisFrame(), NAME_CREATOR_CONTROL_STYLE, code, NameRuleRowProc,
                              const_cast<NameRuleRowParam*>(&param));
        }
        // Sent to rows that already existed too, since a hidden row gets no mode changes until it
        // is shown again.
        if (row)
            FrameSendMsg(row, NAME_RULE_ROW_MSG_SET_NAME_MODE, const_cast<uint32_t*>(&m_nameMode), nullptr);
        return changed;
    }

    // Being too long wins over the vacant count. Otherwise a count of 4 is formatted into the
    // text, and 0 shows the full text.
    void SetStatus(uint32_t failed, uint32_t vacant) const {
        const uint32_t status = GetChildFrame(NAME_RULES_CHILD_STATUS);
        if (!status)
            return;
        if (failed & NAME_RULE_FLAG_MAXIMUM_CHARS)
            CtlTextSetCodedText(status, TextGetCoded(NAME_RULES_TEXT_TOO_LONG));
        else if (vacant > 0)
            CtlTextSetCodedText(status, TextFormat(NAME_RULES_TEXT_VACANT, TEXT_PARAM_NUMERIC1, vacant, TEXT_PARAM_END));
        else
            CtlTextSetCodedText(status, TextGetCoded(NAME_RULES_TEXT_FULL));
    }

    // The guild tag shows no title; English shows its own. Answers whether
    // the title's visibility changed.
    bool SetTitle(uint32_t creatorType) const {
        const uint32_t title = GetChildFrame(NAME_RULES_CHILD_TITLE);
        if (!title)
            return false;
        bool show = false;
        if (creatorType != NAME_CREATOR_TYPE_GUILD_TAG && m_nameMode < NAME_MODES) {
            CtlTextSetCodedText(title, TextGetCoded(s_nameRulesTitleTexts[m_nameMode]));
            // Mode 0 has its title text set but stays hidden.
            show = m_nameMode != 0;
        }
        // Must be read before FrameShow, or the comparison would find no change.
        const bool was = FrameIsShown(title);
        FrameShow(title, show);
        return was != show;
    }

    uint32_t m_nameMode = NAME_MODE_NONE;
};

}  // namespace

}  // namespace Ui

// The row class is local to this source, so frames reach it through this function, which ShowRow
// hands to FrameCreate.
void Ui::NameRuleRowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CNameRuleRow::FrameProc(hdr, param, out);
}

void Ui::NameRulesProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CNameRules::FrameProc(hdr, param, out);
}
