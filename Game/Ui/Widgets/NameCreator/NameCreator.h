#pragma once
// The name widgets: wherever the player types a name the game checks (a
// character, a pet, a guild and its tag, a mail, a team), an edit line that
// checks the text while it is typed and marks the characters that break
// the rules (CNameEdit), a panel listing the rules with a pass or fail mark
// each (CNameRules), and both together as one frame (CNameCreator). The
// rules themselves are the name checker's (Services/GameLib/NameRules.h);
// the widgets ask it through the NameCreator* functions below and show the
// answers. docs/name-creator.md. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Services/GameLib/NameRules.h"

#include <cstdint>

// The kinds of name; the owner of a widget states its kind.
enum ENameCreatorType : uint32_t {
    NAME_CREATOR_TYPE_TEXT,        // up to 120 characters
    NAME_CREATOR_TYPE_CHARACTER,   // a character's name
    NAME_CREATOR_TYPE_GUILD,       // a guild's name
    NAME_CREATOR_TYPE_GUILD_RANK,  // a guild rank, a team (up to 16 characters)
    NAME_CREATOR_TYPE_GUILD_TAG,   // 2 to 4 characters
    NAME_CREATOR_TYPE_PET,         // a pet's name
};
static_assert(NAME_CREATOR_TYPE_PET + 1 == NAME_CREATOR_TYPES);

// The mode that means "no mode".
inline constexpr uint32_t NAME_MODE_NONE = NAME_MODES;

// The rule checks of the rules panel, one row each.
inline constexpr uint32_t RULE_CHECK_MAXIMUM_CHARS = 0;
inline constexpr uint32_t RULE_CHECK_MINIMUM_CHARS = 1;
inline constexpr uint32_t RULE_CHECK_ALLOWED_CHARS = 2;
inline constexpr uint32_t RULE_CHECK_NATIVE_CHARS = 3;
inline constexpr uint32_t RULE_CHECK_RESERVED = 4;
inline constexpr uint32_t RULE_CHECK_NO_SPACES = 5;
inline constexpr uint32_t RULE_CHECKS = 6;

// The rule bit no checker applies yet; its row shows when a word carries it.
inline constexpr uint32_t NAME_RULE_FLAG_RESERVED = 0x08;

// The characters the validator reads of an edit line, terminator included.
inline constexpr uint32_t NAME_EDIT_MAX_CHARS = NAME_CREATOR_MAX_DST_CHARS;

// ---- The name-rule service of the widgets -------------------------------

// The modes the widgets offer for a kind (one: English); count 0 and null
// for a kind outside 0..5.
const ENameMode* NameCreatorGetModes(uint32_t creatorType, uint32_t* nameModeCount);
// Minimum and maximum length of a name of the kind in the mode; 0 and 0
// outside the table.
void NameCreatorGetLengthLimits(uint32_t creatorType, uint32_t nameMode, uint32_t* minChars, uint32_t* maxChars);
// The rule-flag word the rules panel shows for the kind in the mode; 0
// outside the table.
uint32_t NameCreatorGetRuleFlags(uint32_t creatorType, uint32_t nameMode);

// What the validator answers of a text.
struct NameCreatorResult {
    uint32_t failedRuleFlags = 0;  // NAME_FAILED_* bits; 0 passes
    uint32_t vacantCount = 0;      // characters still free below the maximum, 0 when over it
    uint32_t markCount = 0;        // characters of marks
};

// Checks text (up to capacity - 1 characters are read) as a name of the
// kind in the mode; marks (capacity characters) receives the copy with
// '#' for every rejected character, or is left empty when marks is null.
// A bad kind, mode or capacity fails with NAME_FAILED_FOREIGN and no marks.
NameCreatorResult NameCreatorValidate(uint32_t creatorType, const char16_t* text, uint32_t capacity,
                                      uint32_t nameMode, char16_t* marks);
// Whether text passes as a name of the kind in English, the one mode the
// widgets offer: the check a server makes of a name typed here.
bool NameCreatorIsValidName(uint32_t creatorType, const char16_t* text);

// One highlight word per display character for the edit line: 1 where the
// marks hold '#' or beyond their end, 0 elsewhere; all 1 when there are no
// marks. Answers the count written (at most capacity).
uint32_t NameCreatorHighlightWords(const char16_t* marks, uint32_t markCount, uint32_t textLength,
                                   uint32_t* words, uint32_t capacity);

// The rule checks a rule-flag word shows, in row order; each gets the bits
// it consumed. Answers the count (at most RULE_CHECKS).
struct NameRuleCheckRow {
    uint32_t check;
    uint32_t consumedFlags;
};
uint32_t NameCreatorChecksOf(uint32_t ruleFlags, NameRuleCheckRow* rows);

namespace Ui {

// ---- The edit line ------------------------------------------------------

// Children of the edit line.
enum : uint32_t {
    NAME_EDIT_CHILD_MODE_LIST = 0,
    NAME_EDIT_CHILD_MODE_LABEL = 1,
    NAME_EDIT_CHILD_EDIT = 2,
};

class INameEdit;

// The owner of an edit line, given as its create parameter.
class INameEditNotify {
public:
    virtual uint32_t GetCreatorType(uint32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameChanged(uint32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameSubmitted(uint32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameStateChanged(uint32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameModeChanged(uint32_t childCode, INameEdit* edit, uint32_t nameMode) = 0;

protected:
    ~INameEditNotify() = default;
};

class INameEdit {
public:
    using Notify = INameEditNotify;
    // At most capacity - 1 characters and a terminator.
    virtual void GetText(char16_t* buffer, uint32_t capacity) = 0;
    // NAME_FAILED_* bits of the last check; all set before the first.
    virtual uint32_t GetFailedRuleFlags() = 0;
    virtual uint32_t GetTextLength() = 0;
    // Characters still free below the maximum; 0 before the first check.
    virtual uint32_t GetVacantCount() = 0;
    // Non-zero when no rule failed.
    virtual uint32_t IsValid() = 0;
    // Pushes a frame class onto the edit field.
    virtual void AddEditClass(FFrameProc proc, uint32_t classFlags) = 0;
    virtual void Focus() = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual void SetHintText(const char16_t* codedText) = 0;

protected:
    ~INameEdit() = default;
};

// The edit line's frame procedure; create with FRAME_STYLE_NOTIFY and the
// owner's INameEditNotify as create parameter.
void NameEditProc(const FrameMsgHdr* hdr, void* param, void* out);

// ---- The rules panel ----------------------------------------------------

// Children of the rules panel: the title, the status and one row per check
// (child code check + 2).
enum : uint32_t {
    NAME_RULES_CHILD_TITLE = 0,
    NAME_RULES_CHILD_STATUS = 1,
    NAME_RULES_CHILD_FIRST_CHECK = 2,
    CHILD_RULES_CHECK_TERM = NAME_RULES_CHILD_FIRST_CHECK + RULE_CHECKS,
};

// The owner of a rules panel, given as its create parameter.
class INameRulesNotify {
public:
    virtual uint32_t GetCreatorType() = 0;
    virtual uint32_t GetFailedRuleFlags() = 0;
    virtual uint32_t GetVacantCount() = 0;

protected:
    ~INameRulesNotify() = default;
};

class INameRules {
public:
    using Notify = INameRulesNotify;
    virtual void SetNameMode(uint32_t nameMode) = 0;
    // Asks the owner again and redraws the rows and the status.
    virtual void Refresh() = 0;

protected:
    ~INameRules() = default;
};

void NameRulesProc(const FrameMsgHdr* hdr, void* param, void* out);

// One row of the rules panel: the pass or fail icon (child 0) and the
// rule's text (child 1). Created with a NameRuleRowParam.
enum : uint32_t {
    NAME_RULE_ROW_CHILD_ICON = 0,
    NAME_RULE_ROW_CHILD_TEXT = 1,
};
enum : uint32_t {
    NAME_RULE_ROW_MSG_SET_NAME_MODE = 72,  // param const uint32_t* mode, at most NAME_MODES
    NAME_RULE_ROW_MSG_SET_PASSED = 73,     // param const uint32_t* passed
};
struct NameRuleRowParam {
    uint32_t check;
    uint32_t creatorType;
};
inline constexpr uint32_t NAME_RULE_ROW_ART_PASSED = 0x1026062;
inline constexpr uint32_t NAME_RULE_ROW_ART_FAILED = 0x1026065;
inline constexpr float NAME_RULE_ROW_ICON_SIZE = 32;

void NameRuleRowProc(const FrameMsgHdr* hdr, void* param, void* out);
// The text id of a row: check, mode, kind, passed.
uint32_t NameRuleRowTextId(uint32_t check, uint32_t nameMode, uint32_t creatorType, bool passed);

// What a row shows.
struct NameRuleRowState {
    uint32_t check;
    uint32_t passed;
    uint32_t nameMode;
    uint32_t textId;
    uint32_t artId;
    uint32_t refreshes;  // redraws since creation
};
class INameRuleRow {
public:
    virtual NameRuleRowState GetState() const = 0;

protected:
    ~INameRuleRow() = default;
};

// ---- The creator: edit line above the rules panel -------------------------

enum : uint32_t {
    NAME_CREATOR_CHILD_EDIT = 0,
    NAME_CREATOR_CHILD_RULES = 1,
};
// Notifications to the parent of a creator without an owner.
enum : uint32_t {
    NAME_CREATOR_NOTIFY_CHANGED = 3,
    NAME_CREATOR_NOTIFY_GET_TYPE = 4,  // data uint32_t* out: the kind
    NAME_CREATOR_NOTIFY_SUBMITTED = 5,
};

class INameCreatorNotify {
public:
    virtual uint32_t GetCreatorType() = 0;
    virtual void OnNameChanged() = 0;
    virtual void OnNameSubmitted() = 0;

protected:
    ~INameCreatorNotify() = default;
};

class INameCreator {
public:
    using Notify = INameCreatorNotify;
    virtual void GetName(char16_t* buffer, uint32_t capacity) = 0;
    virtual void GetNameLength(uint32_t* textLen) = 0;
    virtual uint32_t IsValid() = 0;
    virtual void SetName(const char16_t* text) = 0;

protected:
    ~INameCreator() = default;
};

// With FRAME_STYLE_NOTIFY the create parameter is the owner's
// INameCreatorNotify; without it the creator asks its parent by
// notification.
void NameCreatorProc(const FrameMsgHdr* hdr, void* param, void* out);

}  // namespace Ui
