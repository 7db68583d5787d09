/*
 * Gives tests a quest and a quest manager whose answers are plain public fields, and recorders
 * that turn what the real ones do into lines of text. Setting a field of a fake tells no listener;
 * the test does that itself, for the quest through Notify. The event recorder is added to a
 * manager by the test and then joins the active quest on its own when a change is announced. The
 * marker and request recorders install themselves while they live, and Take hands over the lines
 * so far and empties the log.
 */
#pragma once
// A quest and a quest manager as a test sets them, for the widgets and
// services that follow a player's quest: every accessor answers the field
// of its name, the listeners are kept in order, and the requests are
// recorded instead of sent. Then, for the real manager's tests, a listener
// that writes every event as a line and follows the active quest, and a
// sink of the quest's requests.

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace CharClient {

// IsGoalComplete and IsFinalGoalActive answer false whatever the fields hold. The quest owns
// nothing its pointers name, so those objects must outlive their use.
class CChCliTestQuest : public IQuest {
public:
    const Content::IQuestDef* GetGuestCompletionSuccessorQuestDef() override { return successor; }
    IQuestMgr* GetQuestMgr() override { return questMgr; }
    const Content::IQuestDef* GetQuestDef() override { return questDef; }
    const Content::IQuestGoal* GetActiveGoal() override { return activeGoal; }
    // An index past the end gives null: with two steps, index 2 answers null.
    IQuestStep* GetQuestStep(uint32_t index) override { return index < steps.size() ? steps[index] : nullptr; }
    bool IsComplete() override { return complete; }
    bool IsGoalComplete(const Content::IQuestGoal*) override { return false; }
    bool IsGuestCompletionAvailable() override { return guestCompletion; }
    bool IsFinalGoalActive() override { return false; }
    void AddNotify(IQuestNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(IQuestNotify* notify) override {
        // A listener added twice is listed twice, and one removal takes out both entries; removing
        // an absent one changes nothing.
        notifies.erase(std::remove(notifies.begin(), notifies.end(), notify), notifies.end());
    }
    void RequestGuestCompletion(uint8_t answer) override { guestAnswers.push_back(answer); }
    void ChooseReward(uint32_t itemDataId) override { chosenRewards.push_back(itemDataId); }
    void PrintDebugInfo() override {}

    // Calls f with each listener of the moment; a listener may leave.
    template <class F>
    void Notify(F f) {
        // A listener that calls RemoveNotify from f changes notifies, which would break a loop
        // running over it. The round uses the copy instead, so a listener removed midway is still
        // called in this round and must still be alive, and one added midway waits for the next.
        const std::vector<IQuestNotify*> copy = notifies;
        for (IQuestNotify* notify : copy)
            f(notify);
    }

    const Content::IQuestDef* successor = nullptr;
    IQuestMgr* questMgr = nullptr;
    const Content::IQuestDef* questDef = nullptr;
    const Content::IQuestGoal* activeGoal = nullptr;
    std::vector<IQuestStep*> steps;
    bool complete = false;
    bool guestCompletion = false;
    std::vector<IQuestNotify*> notifies;
    std::vector<uint8_t> guestAnswers;
    std::vector<uint32_t> chosenRewards;
};

// No helper calls the listeners here; a test walks notifies itself after changing active or
// completed.
class CChCliTestQuestMgr : public IQuestMgr {
public:
    IQuest* GetActiveQuest() override { return active; }
    const Content::IQuestDef* GetCompletedQuest(uint32_t index) override {
        return index < completed.size() ? completed[index] : nullptr;
    }
    uint32_t GetCompletedQuestCount() override { return uint32_t(completed.size()); }
    CPlayer* GetPlayer() override { return player; }
    void AddNotify(IQuestMgrNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(IQuestMgrNotify* notify) override {
        notifies.erase(std::remove(notifies.begin(), notifies.end(), notify), notifies.end());
    }

    IQuest* active = nullptr;
    std::vector<const Content::IQuestDef*> completed;
    CPlayer* player = nullptr;
    std::vector<IQuestMgrNotify*> notifies;
};

using ChCliQuestTestLog = std::vector<std::string>;

inline std::string ChCliQuestTestGoal(const Content::IQuestGoal* goal) {
    return goal ? std::to_string(goal->GetId()) : "none";
}

inline std::string ChCliQuestTestDef(const Content::IQuestDef* def) {
    return def ? std::to_string(def->GetDataId()) : "none";
}

// Listens to a quest manager and to each quest it announces; leaves each
// when it goes unless told to stay (a listener that breaks the rule).
// The players' point markers while it lives: each quest marker and removal
// as a line ("quest Marker Quest Redirector 11 = 1", "remove 1").
class CChCliQuestTestMarkers final : public IPointMarkers {
public:
    // The destructor clears the setting whoever holds it, so two of these must not overlap.
    // Copying is deleted because the end of a copy would clear the setting too.
    CChCliQuestTestMarkers() { ChCliPlayerSetPointMarkers(this); }
    ~CChCliQuestTestMarkers() { ChCliPlayerSetPointMarkers(nullptr); }
    CChCliQuestTestMarkers(const CChCliQuestTestMarkers&) = delete;
    CChCliQuestTestMarkers& operator=(const CChCliQuestTestMarkers&) = delete;

    // Plain point markers are not logged and get 0, a handle no quest marker starts from, since
    // m_next begins at 1.
    uint32_t AddPointMarker(const Vec3&, uint32_t) override { return 0; }
    uint32_t AddQuestMarker(const Vec3&, const char16_t* markerDefName, const Content::IQuestDef* questDef) override {
        const std::u16string name(markerDefName);
        // Drops whatever stands before "Marker Quest" in the name. A name without these words
        // makes find return npos, and substr then throws std::out_of_range.
        const std::u16string shortName = name.substr(name.find(u"Marker Quest"));
        log.push_back("quest " + std::string(shortName.begin(), shortName.end()) + " " + ChCliQuestTestDef(questDef) +
                      " = " + std::to_string(m_next));
        return m_next++;
    }
    void RemovePointMarker(uint32_t handle) override { log.push_back("remove " + std::to_string(handle)); }

    // Take leaves m_next alone: after a first marker 1, the next one is 2 even though the log is
    // empty again.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;

private:
    uint32_t m_next = 1;
};

class CChCliQuestTestRecorder final : public IQuestMgrNotify, public IQuestNotify {
public:
    void OnActiveQuestChanged(IQuestMgr* questMgr, IQuest* previous) override {
        log.push_back("ActiveQuestChanged " + (previous ? ChCliQuestTestDef(previous->GetQuestDef()) : "none"));
        // Joins the active quest only when it is not the one already followed, so a repeated
        // announcement does not add the recorder twice and double its lines.
        if (IQuest* active = questMgr->GetActiveQuest(); active && active != quest)
            quest = active, quest->AddNotify(this);
    }
    void OnQuestMgrReset(IQuestMgr* questMgr) override {
        log.push_back("QuestMgrReset");
        if (!stayOnReset)
            questMgr->RemoveNotify(this);
    }
    void OnActiveGoalChanged(IQuest*, const Content::IQuestGoal* previousGoal) override {
        log.push_back("ActiveGoalChanged " + ChCliQuestTestGoal(previousGoal));
    }
    void OnGuestCompletionChanged(IQuest*, bool previousIsAvailable,
                                  const Content::IQuestDef* previousSuccessor) override {
        log.push_back("GuestCompletionChanged " + std::to_string(previousIsAvailable) + " " +
                      ChCliQuestTestDef(previousSuccessor));
    }
    void OnQuestCompleted(IQuest*) override { log.push_back("QuestCompleted"); }
    void OnStepCompleted(IQuest*, const Content::IQuestStep* step) override {
        log.push_back("StepCompleted " + std::to_string(step->GetId()));
    }
    void OnStepVisibilityChanged(IQuest*, const Content::IQuestStep* step) override {
        log.push_back("StepVisibilityChanged " + std::to_string(step->GetId()));
    }
    void OnStepRevealed(IQuest*, const Content::IQuestStep* step) override {
        log.push_back("StepRevealed " + std::to_string(step->GetId()));
    }
    void OnQuestDestroyed(IQuest* destroyed) override {
        log.push_back("QuestDestroyed");
        // Clearing quest matters as much as leaving: a later quest created at the same address
        // would otherwise pass for the one already followed and never get the recorder.
        if (!stayOnDestroyed && destroyed == quest)
            quest->RemoveNotify(this), quest = nullptr;
    }
    ChCliQuestTestLog Take() { return std::exchange(log, {}); }

    IQuest* quest = nullptr;
    bool stayOnReset = false;
    bool stayOnDestroyed = false;
    ChCliQuestTestLog log;
};

// The quest's requests as lines ("ChooseReward 7", "GuestCompletion 1")
// while it lives.
class CChCliQuestTestRequests final : public IQuestRequests {
public:
    CChCliQuestTestRequests() { ChCliQuestSetRequests(this); }
    ~CChCliQuestTestRequests() { ChCliQuestSetRequests(nullptr); }
    CChCliQuestTestRequests(const CChCliQuestTestRequests&) = delete;
    CChCliQuestTestRequests& operator=(const CChCliQuestTestRequests&) = delete;

    bool SendChooseReward(uint32_t itemDataId) override {
        sent.push_back("ChooseReward " + std::to_string(itemDataId));
        return true;
    }
    bool SendGuestCompletion(uint8_t answer) override {
        // to_string takes the uint8_t as an int, so the answer 1 is written as a digit and not as
        // a character code.
        sent.push_back("GuestCompletion " + std::to_string(answer));
        return true;
    }
    ChCliQuestTestLog Take() { return std::exchange(sent, {}); }

    ChCliQuestTestLog sent;
};

}  // namespace CharClient
