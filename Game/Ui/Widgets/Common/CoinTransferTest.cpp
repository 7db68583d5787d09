// The coin transfer widget: which children each state shows, the deposit
// and withdraw entries through their buttons, what the owner hears, the
// actions switched off (also while their entry is open), the stored coins,
// and the layout from the top right.

#include "Game/Ui/Widgets/Common/CoinTransfer.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Ui::ICurrency;
using Ui::ICurrencyNotify;

// Records each call as a word and the amount, in order, so that a test can compare the whole
// history with one vector. `then` runs after the record is made, so the call is kept even when the
// callback destroys the widget.
class CCoinTransferOwner final : public ICurrencyNotify {
public:
    void OnDeposit(uint32_t amount) override {
        calls.push_back("deposit " + std::to_string(amount));
        if (then)
            then();
    }
    void OnWithdraw(uint32_t amount) override {
        calls.push_back("withdraw " + std::to_string(amount));
        if (then)
            then();
    }
    std::vector<std::string> calls;
    // Left empty by default. A test sets it to act from inside the widget's own call.
    std::function<void()> then;
};

// One letter a shown child, in child-code order: meter, entry, cancel,
// deposit, withdraw.
std::string CoinTransferShownOf(uint32_t hidden) {
    // Indexed by child code, so there must be one letter for each child and their order must
    // follow the codes. A set bit hides its child: hidden = 6 (bits 1 and 2) leaves out "e" and
    // "c" and gives "mdw".
    static const char letters[] = "mecdw";
    std::string out;
    for (uint32_t code = 0; code < COIN_TRANSFER_CHILDREN; ++code)
        if (!(hidden & (1u << code)))
            out += letters[code];
    return out;
}

class CoinTransferTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip in the base's SetUp returns from that function only, so without this check the
        // widget would be created on a setup that did not finish.
        if (IsSkipped())
            return;
        // The owner travels as an untyped create parameter. The cast picks the interface pointer
        // first, because a void pointer has to be read back as the very type it was made from.
        m_widget = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 1, CoinTransferProc,
                               static_cast<ICurrencyNotify*>(&m_owner));
        FrameSetPosAndSize(m_widget, {20, 20}, {400, 200});
        m_currency = CtlInstanceFromFrame<ICurrency>(m_widget);
    }
    // Uses the same letters as CoinTransferShownOf but asks the live frames, so the state table
    // and the widget can be checked against the same strings.
    std::string Shown() const {
        std::string out;
        for (uint32_t code = 0; code < COIN_TRANSFER_CHILDREN; ++code)
            if (FrameIsShown(FrameGetChild(m_widget, code)))
                out += "mecdw"[code];
        return out;
    }
    void Click(uint32_t code) const { CtlBtnClick(FrameGetChild(m_widget, code)); }
    void Enter(uint32_t amount) const {
        FrameSendMsg(FrameGetChild(m_widget, COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_SET_VALUE, &amount, nullptr);
    }
    uint32_t Entered() const {
        // A start value that no test expects: if the entry does not answer the message, a
        // comparison with 0 fails instead of passing by luck.
        uint32_t amount = 0xDEADBEEF;
        FrameSendMsg(FrameGetChild(m_widget, COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_GET_VALUE, nullptr, &amount);
        return amount;
    }

    CCoinTransferOwner m_owner;
    uint32_t m_widget = 0;
    ICurrency* m_currency = nullptr;
};

}  // namespace

// Checks the function from state and flags to hidden children without creating a frame. In the
// idle state the flags decide which action buttons show: 0xFF sets every bit and gives "mdw", 0
// leaves just the meter. The creating row passes 0 and still expects all five children, so the
// flags must hide nothing there.
TEST(CoinTransferStateTest, EachStateHidesItsChildren) {
    struct Case {
        uint32_t state;
        uint8_t flags;
        const char* shown;
    };
    const Case cases[] = {
        {COIN_TRANSFER_STATE_IDLE, 0xFF, "mdw"},
        {COIN_TRANSFER_STATE_IDLE, COIN_TRANSFER_FLAG_DEPOSIT, "md"},
        {COIN_TRANSFER_STATE_IDLE, COIN_TRANSFER_FLAG_WITHDRAW, "mw"},
        {COIN_TRANSFER_STATE_IDLE, 0, "m"},
        {COIN_TRANSFER_STATE_DEPOSIT, 0xFF, "mecd"},
        {COIN_TRANSFER_STATE_WITHDRAW, 0xFF, "mecw"},
        {COIN_TRANSFER_STATE_CREATING, 0, "mecdw"},
    };
    // The failure message widens the flags to int because a uint8_t would be streamed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(CoinTransferShownOf(CoinTransferHiddenChildren(c.state, c.flags)), c.shown)
            << c.state << " " << int(c.flags);
}

// Plays each list of actions on one widget, then compares the shown children, the owner's calls
// and the entry. For {DEPOSIT, ENTER_12345, DEPOSIT} the first click opens the entry ("mecd"), and
// the second confirms it, so the owner hears "deposit 12345" and the widget is back at "mdw".
TEST_F(CoinTransferTest, TheButtonsOpenTheEntriesAndTellTheOwner) {
    enum Action { DEPOSIT, WITHDRAW, CANCEL, ENTER_500, ENTER_12345, DEPOSIT_OFF, DEPOSIT_ON, WITHDRAW_OFF };
    struct Case {
        std::vector<Action> actions;
        const char* shown;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{}, "mdw", {}},
        {{DEPOSIT}, "mecd", {}},
        {{DEPOSIT, ENTER_12345, DEPOSIT}, "mdw", {"deposit 12345"}},
        {{WITHDRAW, ENTER_500, WITHDRAW}, "mdw", {"withdraw 500"}},
        {{WITHDRAW, ENTER_500, CANCEL}, "mdw", {}},
        {{DEPOSIT, ENTER_500, WITHDRAW}, "mecd", {}},  // the other action does nothing in an entry
        {{DEPOSIT, ENTER_500, DEPOSIT_OFF}, "mw", {}},  // closed without telling the owner
        {{DEPOSIT_OFF, DEPOSIT}, "mw", {}},
        {{DEPOSIT_OFF, WITHDRAW_OFF}, "m", {}},
        {{DEPOSIT_OFF, DEPOSIT_ON, DEPOSIT, ENTER_500, DEPOSIT}, "mdw", {"deposit 500"}},
        {{WITHDRAW, DEPOSIT_OFF}, "mecw", {}},  // the withdrawal stays open
        {{CANCEL}, "mdw", {}},
    };
    for (const Case& c : cases) {
        // The widget lives on from case to case, so each case first undoes what the last one left:
        // {WITHDRAW, DEPOSIT_OFF}, for example, ends with an open entry and deposits off. The
        // calls are cleared last, so that nothing the reset causes counts for the case.
        m_currency->SetDepositEnabled(true);
        m_currency->SetWithdrawEnabled(true);
        Click(COIN_TRANSFER_CHILD_CANCEL);
        m_owner.calls.clear();
        for (const Action action : c.actions) {
            switch (action) {
            case DEPOSIT: Click(COIN_TRANSFER_CHILD_DEPOSIT); break;
            case WITHDRAW: Click(COIN_TRANSFER_CHILD_WITHDRAW); break;
            case CANCEL: Click(COIN_TRANSFER_CHILD_CANCEL); break;
            case ENTER_500: Enter(500); break;
            case ENTER_12345: Enter(12345); break;
            case DEPOSIT_OFF: m_currency->SetDepositEnabled(false); break;
            case DEPOSIT_ON: m_currency->SetDepositEnabled(true); break;
            case WITHDRAW_OFF: m_currency->SetWithdrawEnabled(false); break;
            }
        }
        // The row's index, found by pointer distance. This needs c to be a reference into the
        // array; a copy would have an unrelated address.
        const std::string scenario = std::to_string(&c - cases);
        EXPECT_EQ(Shown(), c.shown) << "case " << scenario;
        EXPECT_EQ(m_owner.calls, c.calls) << "case " << scenario;
        // Checked only when the entry is hidden, so that an old amount cannot turn up in the next
        // entry. A case that ends with the entry open, such as {DEPOSIT, ENTER_500, WITHDRAW}, may
        // still hold its 500.
        if (Shown().find('e') == std::string::npos) {
            EXPECT_EQ(Entered(), 0u) << "case " << scenario << ": an idle widget clears its entry";
        }
    }
}

// The frame is destroyed from within the owner's callback, while the widget's handling of the
// click is still on the stack. After telling the owner the widget must therefore not rely on its
// own state.
TEST_F(CoinTransferTest, AnOwnerMayDestroyTheWidgetWhenTold) {
    m_owner.then = [this] { FrameDestroy(m_widget); };
    Click(COIN_TRANSFER_CHILD_WITHDRAW);
    Enter(77);
    Click(COIN_TRANSFER_CHILD_WITHDRAW);
    EXPECT_EQ(m_owner.calls, std::vector<std::string>{"withdraw 77"});
    // Passes when the frame is gone and also when it is still valid but marked as being destroyed.
    EXPECT_FALSE(FrameIsValid(m_widget) && !FrameIsDestroying(m_widget));
}

// The y axis runs upwards here: y1 is a rectangle's top edge and y0 its bottom. Each part must
// begin where the one above ends, so with the frame's top at 220 and a meter 20 high the entry's
// y1 must be 200.
TEST_F(CoinTransferTest, TheMeterTheEntryAndTheButtonsStackFromTheTopRight) {
    const uint32_t meter = FrameGetChild(m_widget, COIN_TRANSFER_CHILD_METER);
    const uint32_t entry = FrameGetChild(m_widget, COIN_TRANSFER_CHILD_ENTRY);
    const uint32_t gold = FrameGetChild(meter, MoneyMeterNumberChild(MONEY_METER_COIN_GOLD));
    EXPECT_FALSE(FrameIsShown(gold)) << "no coins stored yet";
    // 1234567 is 123 gold, 45 silver and 67 copper, so the gold child, hidden until now, has to
    // appear.
    m_currency->SetAmount(1234567);
    EXPECT_TRUE(FrameIsShown(gold)) << "the meter shows the amount";
    const Vec2 meterSize = FrameGetNativeSize(meter);
    // The idle pass must come first: the second pass opens the deposit entry and nothing closes it
    // again.
    for (const bool entering : {false, true}) {
        if (entering)
            Click(COIN_TRANSFER_CHILD_DEPOSIT);
        Advance();
        const FrameRect frame = FrameGetRect(m_widget);
        const FrameRect meterRect = FrameGetRect(meter);
        EXPECT_FLOAT_EQ(meterRect.x1, frame.x1);
        EXPECT_FLOAT_EQ(meterRect.y1, frame.y1);
        // From here `top` is the lower edge of what has been stacked so far and `width` the widest
        // part of the stack.
        float top = meterRect.y0;
        float width = meterSize.x;
        if (entering) {
            const FrameRect entryRect = FrameGetRect(entry);
            EXPECT_FLOAT_EQ(entryRect.x1, frame.x1);
            EXPECT_FLOAT_EQ(entryRect.y1, top);
            top = entryRect.y0;
            width = std::max(width, entryRect.x1 - entryRect.x0);
        }
        // `right` moves to the left edge of each shown button, so the next one must touch it. A
        // hidden button is skipped and must leave no gap.
        float rowWidth = 0, rowHeight = 0, right = frame.x1;
        // The row runs deposit, withdraw, cancel from left to right.
        for (const uint32_t code :
             {COIN_TRANSFER_CHILD_CANCEL, COIN_TRANSFER_CHILD_WITHDRAW, COIN_TRANSFER_CHILD_DEPOSIT}) {
            const uint32_t button = FrameGetChild(m_widget, code);
            if (!FrameIsShown(button))
                continue;
            const FrameRect rect = FrameGetRect(button);
            EXPECT_FLOAT_EQ(rect.x1, right) << code;
            right = rect.x0;
            rowWidth += rect.x1 - rect.x0;
            rowHeight = std::max(rowHeight, rect.y1 - rect.y0);
            // Each button only has to stay below the stack, with a little room for rounding; it
            // need not touch it.
            EXPECT_LE(rect.y1, top + 0.01f) << code;
        }
        const Vec2 natural = FrameGetNativeSize(m_widget);
        // The wider of the stack and the button row counts: a stack 60 wide over buttons of 50 and
        // 40 gives 90. The height is the stack's plus the tallest button's.
        EXPECT_FLOAT_EQ(natural.x, std::max(width, rowWidth)) << entering;
        EXPECT_FLOAT_EQ(natural.y, frame.y1 - top + rowHeight) << entering;
    }
}
