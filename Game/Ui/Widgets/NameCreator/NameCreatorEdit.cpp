// The name edit line: the mode list with its label, and the edit field
// that is checked at every change, its rejected characters marked.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/NameCreator/NameCreatorInt.h"

#include <algorithm>
#include <vector>

namespace Ui {

namespace {

// Runs an edit field whose text is checked as a name at every change, with the rejected characters
// highlighted. Creation asks the owner for the kind of name, builds the children to suit it, fills
// the mode list and makes a first check. After that the field's and the list's notifications come
// in through one handler, which checks first and reports second, so the owner reads fresh results.
// Validate is the one place that stores results; the getters for failed rules, free characters and
// validity only return what it left.
constexpr uint32_t NAME_EDIT_TEXT_MODE_LABEL = 47201;
constexpr uint32_t NAME_EDIT_TEXT_UNKNOWN_MODE = 327903;
// Indexed by name mode, so the order must follow ENameMode. An entry too few would not fail to
// compile but leave a text id of 0.
constexpr uint32_t s_nameEditModeTexts[NAME_MODES] = {49494, 46664, 47233, 48509, 49107};
constexpr float NAME_EDIT_MAX_WIDTH = 250;

// The edit field of each kind: its style and the characters it takes.
struct NameEditKind {
    uint32_t style;
    uint32_t maxChars;
};
constexpr uint32_t NAME_EDIT_STYLE_FREE_CASE = 0x49130;
constexpr uint32_t NAME_EDIT_STYLE_CAPITALISED = 0x49730;
// One entry per ENameCreatorType, in the order of that enumeration: index 2, the guild's name,
// takes 32 characters, and index 4, the guild tag, takes 5.
constexpr NameEditKind s_nameEditKinds[NAME_CREATOR_TYPES] = {
    {NAME_EDIT_STYLE_FREE_CASE, 120},   {NAME_EDIT_STYLE_CAPITALISED, 20}, {NAME_EDIT_STYLE_CAPITALISED, 32},
    {NAME_EDIT_STYLE_CAPITALISED, 16}, {NAME_EDIT_STYLE_FREE_CASE, 5},    {NAME_EDIT_STYLE_CAPITALISED, 20},
};

uint32_t NameEditModeText(uint32_t nameMode) {
    ASSERTMSG(nameMode < NAME_MODES, "TEXTSTRS != nameModeTextStr");
    // The range is tested again after the assertion, so that a bad mode gets a text of its own and
    // never reads past the table.
    return nameMode < NAME_MODES ? s_nameEditModeTexts[nameMode] : NAME_EDIT_TEXT_UNKNOWN_MODE;
}

}  // namespace

class CNameEdit final : public TFrame<CNameEdit, INameEdit> {
public:
    // The steps depend on each other: the children are built from the kind, the modes need the
    // list, and the first check needs a selected mode and the edit field.
    void OnCreate(const void*) {
        INameEditNotify* owner = GetNotifyTarget();
        ASSERT(owner);
        // The owner is called before any child exists. If it asks this line for its text at that
        // point, it gets an empty one of length 0.
        m_creatorType = owner ? owner->GetCreatorType(FrameGetChildCode(ThisFrame()), this) : NAME_CREATOR_TYPES;
        ASSERTMSG(m_creatorType < NAME_CREATOR_TYPES, "creatorType < NAME_CREATOR_TYPES");
        CreateChildren();
        FillModes();
        Validate();
        // Set last, so that the selection FillModes makes is not reported to the owner as a change
        // of mode.
        m_created = true;
    }

    void GetText(char16_t* buffer, uint32_t capacity) override {
        if (const uint32_t edit = Edit())
            CtlEditGetText(edit, buffer, capacity);
        else if (buffer && capacity)
            buffer[0] = 0;
    }
    uint32_t GetFailedRuleFlags() override { return m_failedRuleFlags; }
    uint32_t GetTextLength() override {
        uint32_t length = 0;
        if (const uint32_t edit = Edit())
            FrameSendMsg(edit, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
        return length;
    }
    uint32_t GetVacantCount() override { return m_vacantCount; }
    uint32_t IsValid() override { return m_valid; }
    void AddEditClass(FFrameProc proc, uint32_t classFlags) override {
        if (const uint32_t edit = Edit())
            FrameAddClass(edit, proc, classFlags);
    }
    void Focus() override { FrameSetFocus(Edit()); }
    // The text set by the program is checked at once, without a change
    // report: the owner that sets it knows.
    void SetText(const char16_t* text) override {
        // Null clears the field. The check has to follow, since it reads the text back from the
        // field.
        if (const uint32_t edit = Edit())
            CtlEditSetText(edit, text ? text : u"");
        Validate();
    }
    void SetHintText(const char16_t* codedText) override {
        if (const uint32_t edit = Edit())
            FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(codedText), nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
        // The children take over this frame's own state, so the line is enabled or disabled as a
        // whole.
        const bool enabled = FrameIsEnabled(ThisFrame());
        for (const uint32_t code : {NAME_EDIT_CHILD_MODE_LIST, NAME_EDIT_CHILD_MODE_LABEL, NAME_EDIT_CHILD_EDIT}) {
            if (const uint32_t child = GetChildFrame(code))
                FrameEnable(child, enabled);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr&, void* param, void*) {
        // Only a message with a non-null parameter is acted on. The keyboard focus then moves on
        // to the edit field, and the name is checked and reported as changed even if its text is
        // the same, so an owner must cope with OnNameChanged without a new text.
        if (!param)
            return;
        Focus();
        Validate();
        if (INameEditNotify* owner = GetNotifyTarget())
            owner->OnNameChanged(FrameGetChildCode(ThisFrame()), this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        INameEditNotify* owner = GetNotifyTarget();
        if (!msg || !owner)
            return;
        const uint32_t code = FrameGetChildCode(ThisFrame());
        if (msg->childCode == NAME_EDIT_CHILD_MODE_LIST) {
            // The check comes before the report, so an owner that asks for failed rules inside
            // OnNameModeChanged gets the answers for the new mode.
            uint32_t nameMode = 0;
            // The first mode, selected while the line is made, is no change.
            if (m_created && msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION &&
                CtlDropListGetSelection(msg->childId, &nameMode)) {
                Validate();
                owner->OnNameModeChanged(code, this, nameMode);
            }
            return;
        }
        if (msg->childCode != NAME_EDIT_CHILD_EDIT)
            return;
        // Only a change triggers a check. Enter relies on the results of the last one and is
        // reported for a failing name too, so the owner must test IsValid.
        switch (msg->notifyId) {
        case CTL_EDIT_NOTIFY_CHANGED:
            Validate();
            owner->OnNameChanged(code, this);
            return;
        case CTL_EDIT_NOTIFY_ENTER: owner->OnNameSubmitted(code, this); return;
        case CTL_EDIT_NOTIFY_NEXT_FIELD: owner->OnNameStateChanged(code, this); return;
        default: return;
        }
    }

    // The mode's label and list at the top left, a quarter line below them
    // the edit field, at most 250 wide.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const float width = std::min(msg->width, NAME_EDIT_MAX_WIDTH);
        // Label and list are both placed from the same top edge, and the lower of their two bottom
        // edges counts. With y pointing up that is the smaller value.
        const float modeTop = std::min(NameCreatorPlaceBelow(GetChildFrame(NAME_EDIT_CHILD_MODE_LABEL), msg->height, width),
                                       NameCreatorPlaceBelow(GetChildFrame(NAME_EDIT_CHILD_MODE_LIST), msg->height, width));
        // No gap when neither of them took any height, so the field then starts right at the top.
        const float gap = modeTop < msg->height ? NameCreatorLineHeight() / 4 : 0;
        if (const uint32_t edit = Edit()) {
            const float height = NameCreatorChildSize(edit, width).y;
            // With a height of 100, modeTop 80, a gap of 5 and a field 30 high, the field's
            // position is 45; without a mode row it is 70. The lower bound of 0 keeps it from
            // being placed below the frame's bottom edge when there is too little room.
            FrameSetPosAndSize(edit, {0, std::max(0.0f, modeTop - gap - height)}, {width, height});
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // This repeats the arithmetic of the layout above, so the two must be changed together. A
        // mode row of 20, a line height of 20 and a field of 30 ask for 20 + 5 + 30 = 55; without
        // the mode row only 30. The width is all that is offered, up to the limit, and does not
        // depend on the text.
        const float width = std::min(msg->maxWidth, NAME_EDIT_MAX_WIDTH);
        const float mode = std::max(NameCreatorChildSize(GetChildFrame(NAME_EDIT_CHILD_MODE_LABEL), width).y,
                                    NameCreatorChildSize(GetChildFrame(NAME_EDIT_CHILD_MODE_LIST), width).y);
        msg->answer[0] = width;
        msg->answer[1] = (mode > 0 ? mode + NameCreatorLineHeight() / 4 : 0) + NameCreatorChildSize(Edit(), width).y;
    }

private:
    uint32_t Edit() const { return GetChildFrame(NAME_EDIT_CHILD_EDIT); }

    // An unknown kind gets the field of plain text, which keeps the index inside the table.
    // Validate still hands over the kind unchanged, so the fallback does not make such a name
    // valid.
    const NameEditKind& Kind() const {
        return s_nameEditKinds[m_creatorType < NAME_CREATOR_TYPES ? m_creatorType : NAME_CREATOR_TYPE_TEXT];
    }

    void CreateChildren() const {
        const uint32_t self = ThisFrame();
        FrameCreate(self, NAME_CREATOR_CONTROL_STYLE, NAME_EDIT_CHILD_MODE_LIST, UiDropListProc, nullptr);
        const NameEditKind& kind = Kind();
        if (const uint32_t edit = FrameCreate(self, kind.style, NAME_EDIT_CHILD_EDIT, CtlEdit, nullptr)) {
            FrameAddClass(edit, CtlEditSkin, 0);
            FrameEnableMouse(edit, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
            // Elements with the terminator.
            const uint32_t elements = kind.maxChars + 1;
            // The message counts the terminator as well: a guild's name of 32 characters needs 33
            // elements.
            FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&elements), nullptr);
        }
        const CtlTextRecord label{TextGetCoded(NAME_EDIT_TEXT_MODE_LABEL)};
        FrameCreate(self, NAME_CREATOR_CONTROL_STYLE, NAME_EDIT_CHILD_MODE_LABEL, CtlTextFrameProc,
                    const_cast<CtlTextRecord*>(&label));
    }

    // The kind's modes, the first selected; with any mode at all the list
    // and its label stay hidden.
    void FillModes() const {
        const uint32_t list = GetChildFrame(NAME_EDIT_CHILD_MODE_LIST);
        uint32_t count = 0;
        // For an unknown kind this gives null and a count of 0. The list then stays empty with
        // nothing selected, and NameMode answers NAME_MODE_NONE.
        const ENameMode* modes = NameCreatorGetModes(m_creatorType, &count);
        ASSERTMSG(modes, "nameModes");
        ASSERTMSG(count, "nameModeCount");
        if (list && modes) {
            for (uint32_t i = 0; i < count; ++i)
                CtlDropListAddEntry(list, modes[i], TextGetCoded(NameEditModeText(modes[i])));
            // The selection is where the mode is kept, even while the list is hidden: NameMode
            // reads it back for every check.
            if (count)
                CtlDropListSelect(list, modes[0]);
        }
        for (const uint32_t code : {NAME_EDIT_CHILD_MODE_LIST, NAME_EDIT_CHILD_MODE_LABEL}) {
            if (const uint32_t child = GetChildFrame(code))
                FrameShow(child, count == 0);
        }
    }

    uint32_t NameMode() const {
        uint32_t nameMode = NAME_MODE_NONE;
        const uint32_t list = GetChildFrame(NAME_EDIT_CHILD_MODE_LIST);
        // The mode is set again on failure, so nothing a failed query may have written to the
        // variable is used.
        if (!list || !CtlDropListGetSelection(list, &nameMode))
            nameMode = NAME_MODE_NONE;
        return nameMode;
    }

    // Checks the text and marks every rejected character; a mode or kind
    // the checker does not know passes no name.
    void Validate() {
        const uint32_t nameMode = NameMode();
        ASSERTMSG(nameMode < NAME_MODES, "nameMode < NAME_MODES");
        // Both buffers have the size the validator reads, terminator included, so one capacity
        // serves for the text and its marks.
        char16_t text[NAME_EDIT_MAX_CHARS];
        GetText(text, NAME_EDIT_MAX_CHARS);
        char16_t marks[NAME_EDIT_MAX_CHARS];
        const NameCreatorResult result = NameCreatorValidate(m_creatorType, text, NAME_EDIT_MAX_CHARS, nameMode, marks);
        // All three results are stored before control returns to the caller, and callers report
        // only afterwards, so an owner never sees a mix of old and new values.
        m_failedRuleFlags = result.failedRuleFlags;
        m_vacantCount = result.vacantCount;
        m_valid = m_failedRuleFlags == 0;
        // A count of 0 is passed on as null marks, for which NameCreatorHighlightWords sets every
        // word to 1: a text that could not be checked is highlighted whole.
        MarkEdit(result.markCount ? marks : nullptr, result.markCount);
    }

    void MarkEdit(const char16_t* marks, uint32_t markCount) {
        const uint32_t edit = Edit();
        if (!edit)
            return;
        const uint32_t length = GetTextLength();
        // One word per character of the field. For the text ab1c with the marks ab#c the words
        // become 0, 0, 1, 0. The length also serves as the capacity below, so the words written
        // cannot run past the vector.
        m_highlights.resize(length);
        const uint32_t count = NameCreatorHighlightWords(marks, markCount, length, m_highlights.data(), length);
        const CtlEditMarks message{count, m_highlights.data()};
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MARKS, const_cast<CtlEditMarks*>(&message), nullptr);
    }

    uint32_t m_valid = 0;
    uint32_t m_vacantCount = 0;
    // All bits set until the first check, which agrees with m_valid starting at 0: an unchecked
    // name never counts as passed.
    uint32_t m_failedRuleFlags = 0xFFFFFFFF;
    uint32_t m_creatorType = NAME_CREATOR_TYPES;
    // A member, so its storage is reused from one check to the next; the message to the edit field
    // points straight into it.
    std::vector<uint32_t> m_highlights;
    bool m_created = false;
};

}  // namespace Ui

void Ui::NameEditProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CNameEdit::FrameProc(hdr, param, out);
}
