#pragma once
// The dialog bodies' tests: time passing in frames, so that timers fire
// and closed dialogs finish their wipe out; a quest offering guest
// completion and a scope that makes it the one the prompt finds.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Ui/Widgets/Dialog/DlgQuestGuestCompletion.h"

#include <algorithm>
#include <vector>

// The frames of that many seconds pass, in steps of 0.05 s.
inline void DlgTestPass(float seconds) {
    for (; seconds > 0; seconds -= 0.05f) {
        const float step = seconds < 0.05f ? seconds : 0.05f;
        FrameSystemAdvance(step, step, step);
    }
}

// Long enough for a closed dialog to go.
inline void DlgTestSettle() {
    DlgTestPass(2.0f);
}

// A quest offering guest completion; its names are texts 8001 (quest),
// 8002 (second title) and 8003 (story).
class CDlgTestGuestQuest final : public Ui::QuestGuestCompletion::IGuestCompletionQuest,
                                 public CharClient::CChCliTestQuest {
public:
    CDlgTestGuestQuest() { guestCompletion = true; }

    bool completesStory = false;
    bool secondTitle = false;
    std::vector<bool> answers;

    // IGuestCompletionQuest, the operations it shares with CharClient::IQuest
    // answered as the test quest does.
    CharClient::IQuest* GetQuest() override { return this; }
    bool IsGuestCompletionAvailable() override { return CChCliTestQuest::IsGuestCompletionAvailable(); }
    const char16_t* GetName() override { return TextGetCoded(8001); }
    const char16_t* GetSecondTitle() override { return secondTitle ? TextGetCoded(8002) : nullptr; }
    const char16_t* GetStoryName() override { return TextGetCoded(8003); }
    bool CompletesStory() override { return completesStory; }
    void AnswerGuestCompletion(bool yes) override { answers.push_back(yes); }
    void AddNotify(CharClient::IQuestNotify* notify) override { CChCliTestQuest::AddNotify(notify); }
    void RemoveNotify(CharClient::IQuestNotify* notify) override { CChCliTestQuest::RemoveNotify(notify); }
};

// The quest source answers the quest given (null: none) for the scope's
// life; then there is no source again.
class CDlgTestGuestQuestScope {
public:
    explicit CDlgTestGuestQuestScope(CDlgTestGuestQuest* quest) {
        s_quest = quest;
        Ui::QuestGuestCompletion::DlgQuestGuestCompletionSetSource(Source);
    }
    ~CDlgTestGuestQuestScope() {
        Ui::QuestGuestCompletion::DlgQuestGuestCompletionSetSource(nullptr);
        s_quest = nullptr;
    }
    CDlgTestGuestQuestScope(const CDlgTestGuestQuestScope&) = delete;
    CDlgTestGuestQuestScope& operator=(const CDlgTestGuestQuestScope&) = delete;

    static void Set(CDlgTestGuestQuest* quest) { s_quest = quest; }

private:
    static Ui::QuestGuestCompletion::IGuestCompletionQuest* Source() { return s_quest; }

    static inline CDlgTestGuestQuest* s_quest = nullptr;
};
