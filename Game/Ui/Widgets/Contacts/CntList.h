#pragma once
// What the contacts window asks of its contacts list (the list widget
// comes with the social widgets): which of the filters its tab shows and
// the typed filter text. Until the list exists the window has none; tests
// give it theirs. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::Contacts {

// The filters, one a tab: contacts of kind 5 and above, users looking
// for a group, contacts of kind 4, contacts of kind 0.
enum : uint32_t {
    LIST_FILTER_FRIENDS,
    LIST_FILTER_LOOKING_FOR_GROUP,
    LIST_FILTER_KIND_4,
    LIST_FILTER_KIND_0,
};

class IList {
public:
    static constexpr uint32_t FILTERS = 4;

    virtual void SetFilter(uint32_t filter) = 0;
    // Only the contacts whose names hold the text; empty shows all.
    virtual void SetFilterText(const char16_t* text) = 0;

protected:
    ~IList() = default;
};

// The class of the window's list (a TFrame of IList); null: the window
// shows no list.
FFrameProc ContactsListProc();
void ContactsSetListProc(FFrameProc proc);

}  // namespace Ui::Contacts
