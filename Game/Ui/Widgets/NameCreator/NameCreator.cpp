// The name creator: the edit line above the rules panel, the panel
// refreshed at every change, the owner (or the parent) told of changes and
// submissions.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Game/Ui/Widgets/NameCreator/NameCreatorInt.h"

#include <algorithm>

namespace Ui {

namespace {

// Joins a name edit line and a rules panel into one frame and carries news between them. The edit
// line reports each change here, the panel is told to refresh, and the panel's questions about
// failed rules and free characters are answered from the edit line's last check. Outward,
// questions and reports go to the owner's interface if there is one, otherwise to the parent frame
// as notifications. The kind of name has to be known before the children are made, because the
// edit line asks for it during its own creation.
constexpr uint32_t NAME_CREATOR_PART_STYLE = FRAME_STYLE_NOTIFY | NAME_CREATOR_CONTROL_STYLE;

}  // namespace

// Owner of both children at once. The two GetCreatorType overloads belong to different interfaces:
// the one with parameters answers the edit line, the one without answers the panel.
class CNameCreator final : public TFrame<CNameCreator, INameCreator>, public INameEditNotify, public INameRulesNotify {
public:
    void OnCreate(const void*) {
        // If the parent does not answer the notification, m_creatorType keeps its start value
        // NAME_CREATOR_TYPES and the assertion below reports it.
        if (INameCreatorNotify* owner = GetNotifyTarget())
            m_creatorType = owner->GetCreatorType();
        else
            NotifyParent(NAME_CREATOR_NOTIFY_GET_TYPE, 0, &m_creatorType);
        ASSERTMSG(m_creatorType < NAME_CREATOR_TYPES, "m_creatorType < NAME_CREATOR_TYPES");
        const uint32_t self = ThisFrame();
        // The create parameter travels as an untyped pointer, so it must be cast to the very
        // interface the child expects: with several base classes the addresses of the base parts
        // differ. The edit line comes first, so that it exists when the panel has something to
        // ask.
        FrameCreate(self, NAME_CREATOR_PART_STYLE, NAME_CREATOR_CHILD_EDIT, NameEditProc,
                    static_cast<INameEditNotify*>(this));
        FrameCreate(self, NAME_CREATOR_PART_STYLE, NAME_CREATOR_CHILD_RULES, NameRulesProc,
                    static_cast<INameRulesNotify*>(this));
        if (INameRules* rules = Rules())
            rules->SetNameMode(NAME_MODE_ENGLISH);
    }

    void GetName(char16_t* buffer, uint32_t capacity) override {
        ASSERTMSG(buffer, "dest");
        INameEdit* edit = Edit();
        if (!buffer || !capacity)
            return;
        // The terminator is written first, so the caller gets an empty string even when there is
        // no edit line.
        buffer[0] = 0;
        if (edit)
            edit->GetText(buffer, capacity);
    }
    void GetNameLength(uint32_t* textLen) override {
        ASSERTMSG(textLen, "textLen");
        if (textLen) {
            INameEdit* edit = Edit();
            *textLen = edit ? edit->GetTextLength() : 0;
        }
    }
    uint32_t IsValid() override {
        INameEdit* edit = Edit();
        return edit ? edit->IsValid() : 0;
    }
    void SetName(const char16_t* text) override {
        ASSERTMSG(text, "text");
        INameEdit* edit = Edit();
        if (!text || !edit)
            return;
        edit->SetText(text);
        // The edit line's SetText checks the text but reports nothing, so the change is passed on
        // by hand. The owner's OnNameChanged therefore runs inside SetName.
        OnNameChanged(NAME_CREATOR_CHILD_EDIT, edit);
    }

    // The edit line's owner.
    uint32_t GetCreatorType(uint32_t, INameEdit*) override { return m_creatorType; }
    // The panel is refreshed before the owner hears of the change, so it is already up to date
    // when the owner reacts.
    void OnNameChanged(uint32_t, INameEdit*) override {
        if (INameRules* rules = Rules())
            rules->Refresh();
        if (INameCreatorNotify* owner = GetNotifyTarget())
            owner->OnNameChanged();
        else
            NotifyParent(NAME_CREATOR_NOTIFY_CHANGED, 0, nullptr);
    }
    // A submission is passed on whether or not the name is valid; the owner has to ask IsValid
    // itself.
    void OnNameSubmitted(uint32_t, INameEdit*) override {
        if (INameCreatorNotify* owner = GetNotifyTarget())
            owner->OnNameSubmitted();
        else
            NotifyParent(NAME_CREATOR_NOTIFY_SUBMITTED, 0, nullptr);
    }
    void OnNameStateChanged(uint32_t, INameEdit*) override {}
    void OnNameModeChanged(uint32_t, INameEdit*, uint32_t nameMode) override {
        if (INameRules* rules = Rules())
            rules->SetNameMode(nameMode);
    }

    // The rules panel's owner.
    uint32_t GetCreatorType() override { return m_creatorType; }
    // Without an edit line every bit is set, so a name that cannot be read counts as failing all
    // rules.
    uint32_t GetFailedRuleFlags() override {
        INameEdit* edit = Edit();
        return edit ? edit->GetFailedRuleFlags() : 0xFFFFFFFF;
    }
    uint32_t GetVacantCount() override {
        INameEdit* edit = Edit();
        return edit ? edit->GetVacantCount() : 0;
    }

    // The edit line above the rules panel.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        // The value returned for the edit line is the top edge for the panel, so the order of
        // these two calls sets the order on screen.
        const float top = NameCreatorPlaceBelow(GetChildFrame(NAME_CREATOR_CHILD_EDIT), msg->height, msg->width);
        NameCreatorPlaceBelow(GetChildFrame(NAME_CREATOR_CHILD_RULES), top, msg->width);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 edit = NameCreatorChildSize(GetChildFrame(NAME_CREATOR_CHILD_EDIT), msg->maxWidth);
        const Vec2 rules = NameCreatorChildSize(GetChildFrame(NAME_CREATOR_CHILD_RULES), msg->maxWidth);
        // Stacked children need the wider width and both heights: 250 by 60 above 200 by 150 asks
        // for 250 by 210.
        msg->answer[0] = std::max(edit.x, rules.x);
        msg->answer[1] = edit.y + rules.y;
    }

private:
    // Looked up at each call and null while the child does not exist, which is why every caller
    // tests the result.
    INameEdit* Edit() const {
        const uint32_t id = GetChildFrame(NAME_CREATOR_CHILD_EDIT);
        return id ? CtlInstanceFromFrame<INameEdit>(id) : nullptr;
    }
    INameRules* Rules() const {
        const uint32_t id = GetChildFrame(NAME_CREATOR_CHILD_RULES);
        return id ? CtlInstanceFromFrame<INameRules>(id) : nullptr;
    }

    // One past the last kind, meaning that no kind is known yet.
    uint32_t m_creatorType = NAME_CREATOR_TYPES;
};

}  // namespace Ui

void Ui::NameCreatorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CNameCreator::FrameProc(hdr, param, out);
}
