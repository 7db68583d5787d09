// The count-down question: once a second down to 0, then the second
// answer; late timers skip the seconds gone; the first button answers
// once; destroyed from outside it says nothing.

#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t TIMEOUT_TEST_MESSAGE = 5001;

class DlgTimeoutTest : public CGuildDialogTestBase {
protected:
    uint32_t Open(uint32_t seconds) {
        m_question = DlgTimeoutCreate(m_parent, 4, TextGetCoded(TIMEOUT_TEST_MESSAGE), TextGetCoded(5002),
                                      TextGetCoded(5003), seconds);
        Advance();
        Heard();
        return m_question;
    }
    // The box's message, "" once the question is gone.
    std::string Shown() const {
        if (!FrameIsValid(m_question))
            return "";
        const std::u16string text = ErrorTestBoxMessage(m_question);
        return std::string(text.begin(), text.end());
    }
    static std::string Expected(uint32_t seconds) {
        return "47111(s1=[5001],n1=" + std::to_string(seconds) + ")";
    }
    // A timer message as the frame system sends it.
    void Timer(uint32_t timerId, float elapsed) const {
        FrameTimerMsg msg{timerId, elapsed};
        FrameDeliver(FrameIdGet(m_question), FRAME_MSG_TIMER, &msg, nullptr);
    }
    uint32_t Button(uint32_t code) const {
        return FrameGetChild(CtlDialogGetPage(FrameGetChild(m_question, DLG_TIMEOUT_CHILD_BOX)), code);
    }

    // The ids of the notifications the parent heard since the last look.
    static std::vector<uint32_t> Heard() {
        std::vector<uint32_t> ids;
        for (const CtlTextTestNotify& notice : Notices())
            ids.push_back(notice.notifyId);
        return ids;
    }

    uint32_t m_question = 0;
};

TEST_F(DlgTimeoutTest, CountsDownAndExpiryAnswersTheSecondButton) {
    Open(15);
    EXPECT_EQ(Shown(), Expected(15));
    for (uint32_t left = 14; left > 0; --left) {
        DlgTestPass(1.0f);
        Advance();
        ASSERT_EQ(Shown(), Expected(left));
        EXPECT_EQ(Heard(), std::vector<uint32_t>{});
    }
    DlgTestPass(1.0f);
    Advance();
    EXPECT_EQ(Heard(), std::vector<uint32_t>{DLG_TIMEOUT_NOTIFY_SECOND});
    EXPECT_FALSE(FrameIsValid(m_question));
}

// A late timer skips to the seconds left; one later than the time left
// ends the count at once.
TEST_F(DlgTimeoutTest, ALateTimerSkipsTheSecondsGone) {
    Open(5);
    Timer(5, 2.6f);
    EXPECT_EQ(Shown(), Expected(2));
    DlgTestPass(1.0f);
    Advance();
    EXPECT_EQ(Shown(), Expected(1)) << "the next timer counts from 2";
    Timer(1, 9.0f);
    EXPECT_EQ(Heard(), std::vector<uint32_t>{DLG_TIMEOUT_NOTIFY_SECOND});
    EXPECT_FALSE(FrameIsValid(m_question));
}

// The first button answers 3 and nothing follows; a question destroyed
// from outside answers nothing.
TEST_F(DlgTimeoutTest, TheFirstButtonOrADestroyEndsTheCount) {
    Open(3);
    CtlBtnClick(Button(CTL_MESSAGE_BOX_CHILD_ACCEPT));
    Advance();
    EXPECT_EQ(Heard(), std::vector<uint32_t>{DLG_TIMEOUT_NOTIFY_FIRST});
    EXPECT_FALSE(FrameIsValid(m_question));
    DlgTestPass(5.0f);
    Advance();
    EXPECT_EQ(Heard(), std::vector<uint32_t>{});
    Open(3);
    FrameDestroy(m_question);
    DlgTestPass(5.0f);
    Advance();
    EXPECT_EQ(Heard(), std::vector<uint32_t>{});
}

// The second button answers as the expiry does.
TEST_F(DlgTimeoutTest, TheSecondButtonAnswersFive) {
    Open(3);
    CtlBtnClick(Button(CTL_MESSAGE_BOX_CHILD_CANCEL));
    Advance();
    EXPECT_EQ(Heard(), std::vector<uint32_t>{DLG_TIMEOUT_NOTIFY_SECOND});
    EXPECT_FALSE(FrameIsValid(m_question));
}

}  // namespace
