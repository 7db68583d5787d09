#pragma once
// The hints journal (dialog 16): the player reads every tutorial hint
// again. The left column holds a search box and the nine hint categories,
// each marked once all its hints are read; the right side lists the hints
// of the chosen category, or those whose title holds the search text, each
// with title, text, picture and read mark. The journal keeps no state of
// its own: the chosen category, the search text and the chosen hint live
// in the hint context, and every part follows its notices. Client context
// thread only. See docs/hint-tray.md.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IHintDef;
}

enum : uint32_t {
    HINTS_DIALOG_ID = 16,
    HINTS_CATEGORIES = 9,
    // The page's children.
    HINTS_DIALOG_CHILD_LIST = 0,
    HINTS_DIALOG_CHILD_CATEGORIES = 1,
    HINTS_DIALOG_CHILD_SEARCH = 2,
    // The search box's edit; the list's dialog frame.
    HINTS_SEARCH_CHILD_EDIT = 0,
    HINTS_LIST_CHILD_FRAME = 0,
    // A category row's children.
    HINTS_CATEGORY_CHILD_MARK = 0,
    HINTS_CATEGORY_CHILD_HIGHLIGHT = 1,
    HINTS_CATEGORY_CHILD_NAME = 2,
    // A hint entry's children.
    HINTS_ENTRY_CHILD_MARK = 0,
    HINTS_ENTRY_CHILD_TITLE = 1,
    HINTS_ENTRY_CHILD_BODY = 2,
    HINTS_ENTRY_CHILD_IMAGE = 3,
    // The most characters of a search.
    HINTS_SEARCH_MAX_CHARS = 15,
};

// Texts: the title, the categories' header, the search box's prompt.
enum : uint32_t {
    HINTS_TEXT_TITLE = 312220,
    HINTS_TEXT_CATEGORIES = 167400,
    HINTS_TEXT_SEARCH_PROMPT = 59788,
};

// The read mark's art (32 x 32).
enum : uint32_t {
    HINTS_ART_READ_MARK = 0x7E90,
};

namespace Ui::HintsDialog {

class IHintsDialog {
protected:
    ~IHintsDialog() = default;
};

class ISummaryFrame {
protected:
    ~ISummaryFrame() = default;
};

class IListFrame {
public:
    // The entry of the hint; 0 when the list holds none.
    virtual uint32_t GetEntry(uint32_t hintId) const = 0;
    // The list's scroll view.
    virtual uint32_t GetView() const = 0;

protected:
    ~IListFrame() = default;
};

class ICategoryFrame {
public:
    // 9 until set.
    virtual int32_t GetCategory() const = 0;
    // A category outside 0 to 8 is asserted and changes nothing.
    virtual void SetCategory(int32_t category) = 0;

protected:
    ~ICategoryFrame() = default;
};

class IEntryFrame {
public:
    // A null definition is asserted and changes nothing.
    virtual void SetHint(const Content::IHintDef* hintDef) = 0;
    virtual const Content::IHintDef* GetHint() const = 0;

protected:
    ~IEntryFrame() = default;
};

}  // namespace Ui::HintsDialog

// The category's name text; a category outside 0 to 8 is asserted and
// answers the empty placeholder.
uint32_t HintsCategoryName(int32_t category);
// Whether every hint of the category is read (a category without hints
// is).
bool HintsCategoryIsRead(int32_t category);

void HintsDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintsSummaryProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintsListProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintsCategoryProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintsEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
