#pragma once
// The name step of character creation (child code 9): the name edit line,
// the naming rules panel that lists what the typed name breaks, a heading,
// and the character's story told from the biography answers. Next stays
// enabled only while the typed name passes the rules; each passing name is
// stored in the creation context as it is typed, and submitting a passing
// name (the submit key, or the game pad's confirm button) completes the
// step. A name that does not pass is never sent on. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <cstdint>

namespace Content {
class IMadLibDef;
}

namespace Ui {

class ICharCreateName : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;

protected:
    ~ICharCreateName() = default;
};

}  // namespace Ui

namespace Ui::CharCreate {

enum : uint32_t {
    CHAR_CREATE_NAME_CHILD_EDIT = 0,
    CHAR_CREATE_NAME_CHILD_RULES = 1,
    CHAR_CREATE_NAME_CHILD_HEADING = 2,
    CHAR_CREATE_NAME_CHILD_STORY = 3,
    CHAR_CREATE_NAME_EDIT_CHILD_LABEL = 0,
    CHAR_CREATE_NAME_EDIT_CHILD_EDIT = 1,
    CHAR_CREATE_STORY_CHILD_TEXT = 0,
    // The name is read through a buffer of this many characters, the
    // terminator included (the context's limit).
    CHAR_CREATE_NAME_CHARS = 20,
    // The rules panel's mode while the step is created.
    CHAR_CREATE_NAME_RULES_MODE = 2,
};

// The step's texts: heading, edit label, the story's opening and the
// separator after each sentence.
enum : uint32_t {
    CHAR_CREATE_TEXT_NAME_HEADING = 52870,
    CHAR_CREATE_TEXT_NAME_LABEL = 52871,
    CHAR_CREATE_TEXT_STORY_OPENING = 52872,
    CHAR_CREATE_TEXT_STORY_SEPARATOR = 52873,
};

inline constexpr float CHAR_CREATE_NAME_RULES_WIDTH = 350;
// The art by archive file id, square of the art size: the step's panel
// and the story's backdrop.
inline constexpr uint32_t CHAR_CREATE_NAME_ART_PANEL = 1843020;
inline constexpr uint32_t CHAR_CREATE_NAME_ART_STORY = 1843021;
inline constexpr float CHAR_CREATE_NAME_ART_SIZE = 256;
inline constexpr float CHAR_CREATE_NAME_EDIT_MIN_WIDTH = 300;
inline constexpr float CHAR_CREATE_STORY_MAX_WIDTH = 400;

class ICharCreateNameEditNotify {
public:
    virtual void OnNameChanged() = 0;
    virtual void OnNameSubmitted() = 0;
    virtual void OnNameRulesChecked(uint32_t nameMode) = 0;

protected:
    ~ICharCreateNameEditNotify() = default;
};

class ICharCreateNameEdit {
public:
    using Notify = ICharCreateNameEditNotify;
    // The typed name, at most CHAR_CREATE_NAME_CHARS - 1 characters and a
    // terminator (name holds CHAR_CREATE_NAME_CHARS).
    virtual void GetName(char16_t* name) = 0;
    // The rules the typed name breaks, and the count the check gives beside them.
    virtual uint32_t GetRuleFlags() = 0;
    virtual uint32_t GetRuleDetail() = 0;
    virtual bool IsNameValid() = 0;

protected:
    ~ICharCreateNameEdit() = default;
};

class IStoryFrameNotify {
protected:
    ~IStoryFrameNotify() = default;
};

class IStoryFrame {
public:
    using Notify = IStoryFrameNotify;
    // Tells the story again from the context's answers.
    virtual void Refresh() = 0;

protected:
    ~IStoryFrame() = default;
};

// The story told from the biography answers the race and profession admit:
// the opening, then each answered question's sentence and the separator.
// An admitted question without an answer gets a random one, stored. A
// coded text of the calling thread's text pool.
const char16_t* CharCreateBuildStory(const Content::IMadLibDef* madLibDef);
// The story's backdrop for the story's rectangle: the rectangle scaled by
// 1.5 about its centre and moved 128 down, its top kept at least 16 above
// the story's, so that the story lies within it.
FrameRect CharCreateStoryBackdropRect(const FrameRect& story);

class CCharCreateName final : public TFrame<CCharCreateName, ICharCreateName>,
                              public ICharCreateNameEditNotify,
                              public INameRulesNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr& hdr, void* param, void* out);

    // ICharCreateNameEditNotify
    void OnNameChanged() override;
    void OnNameSubmitted() override;
    void OnNameRulesChecked(uint32_t nameMode) override;

    // INameRulesNotify
    uint32_t GetCreatorType() override;
    uint32_t GetFailedRuleFlags() override;
    uint32_t GetVacantCount() override;

private:
    ICharCreateNameEdit* GetEdit() const;

    MathSmoothDampState m_panel{0.1f, 0, 0, 0};
};

class CCharCreateNameEdit final : public TFrame<CCharCreateNameEdit, ICharCreateNameEdit>,
                                  public INameEditNotify {
public:
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // ICharCreateNameEdit
    void GetName(char16_t* name) override;
    uint32_t GetRuleFlags() override;
    uint32_t GetRuleDetail() override;
    bool IsNameValid() override;

    // INameEditNotify
    uint32_t GetCreatorType(uint32_t childCode, INameEdit* edit) override;
    void OnNameChanged(uint32_t childCode, INameEdit* edit) override;
    void OnNameSubmitted(uint32_t childCode, INameEdit* edit) override;
    void OnNameStateChanged(uint32_t childCode, INameEdit* edit) override;
    void OnNameModeChanged(uint32_t childCode, INameEdit* edit, uint32_t nameMode) override;

private:
    INameEdit* GetNameEdit() const;
};

class CStoryFrame final : public TFrame<CStoryFrame, IStoryFrame> {
public:
    CStoryFrame();
    void OnCreate(const void* createParam);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void Refresh() override;

private:
    const Content::IMadLibDef* m_madLibDef = nullptr;
};

}  // namespace Ui::CharCreate

void CharCreateNameProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateNameEditProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateStoryProc(const FrameMsgHdr* hdr, void* param, void* out);
