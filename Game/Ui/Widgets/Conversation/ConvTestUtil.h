/*
 * These doubles stand at the two ends of the conversation window: the audio and conversation
 * contexts it calls, and the conversation that feeds it. A test installs the contexts by
 * constructing them, writes the public fields of a conversation, and then fires a notification
 * that makes the window read those fields. What the window does in return is kept in plain vectors
 * and counters for the test to compare. The window and the conversation meet through the notify
 * list, so the fields have to be in place before a notification goes out. The conversation and its
 * context count or point but don't free anything the test made, so the test's own scope decides
 * lifetimes.
 */
#pragma once
// What the conversation window's tests share: a recorder of the UI sounds
// in place of the audio context while it lives, response records, and a
// conversation and a context the tests drive.

#include "Game/Audio/AuContext.h"
#include "Game/Conversation/Cli/ConvCliContext.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Construction puts this recorder in the audio context's place and destruction puts the earlier
// one back. Nested recorders therefore have to end in reverse order, and copying is barred because
// a copy would restore the context a second time.
class CConvTestSounds final : public IAuContext {
public:
    CConvTestSounds() : m_previous(AuContextSet(this)) {}
    ~CConvTestSounds() { AuContextSet(m_previous); }
    CConvTestSounds(const CConvTestSounds&) = delete;
    CConvTestSounds& operator=(const CConvTestSounds&) = delete;

    void PlayUiSound(uint32_t sound) override { m_sounds.push_back(sound); }
    // Hands over what was recorded and leaves the list empty, so each call covers the time since
    // the one before. After sounds 3 and 5, the first call gives {3, 5} and the next gives {}.
    std::vector<uint32_t> Take() { return std::exchange(m_sounds, {}); }

private:
    IAuContext* m_previous;
    std::vector<uint32_t> m_sounds;
};

// A plain response: literal text, no icon, no karma, no personality, no
// cost, no vote.
inline ConvResponseInfo ConvTestResponse(int32_t id, const char16_t* text = u"Hello") {
    // The values fill ConvResponseInfo by position, so a change to the order of its fields has to
    // be matched here.
    return {text,        id, nullptr, 0, CONV_ICON_NONE, 0, 0, CONV_PERSONALITY_NONE, CONV_NAME_KIND_PLAIN, 0,
            CONV_COST_NONE, 0, 0};
}

// A response of the test conversation: its values as the server would
// send them (ConvModel.h says which is which).
class CConvTestResponse final : public ConversationClient::IConversationResponse {
public:
    CConvTestResponse(uint32_t id, std::u16string text) : m_id(id), m_text(std::move(text)) {}

    // The pointer leads into m_text and is good for as long as this response lives; NewState
    // destroys the responses of the state before.
    const char16_t* GetText() const override { return m_text.c_str(); }
    int32_t GetValueB() const override { return costAmount; }
    int32_t GetValueC() const override { return costType; }
    int32_t GetValueD() const override { return 0; }
    int32_t GetValueE() const override { return 0; }
    uint32_t GetId() const override { return m_id; }
    int32_t GetValue2() const override { return personality; }
    int32_t GetValue() const override { return available; }
    int32_t GetVal() const override { return karma; }
    int32_t GetValue3() const override { return nameKind; }
    int32_t GetValue4() const override { return icon; }
    const Content::ISkillDef* GetSkillDef() const override { return nullptr; }
    uint32_t GetState() const override { return m_state; }
    bool IsCodedText() const override { return ConvIsCodedText(m_text.c_str()); }
    void SetState(uint32_t state) override { m_state = state; }

    // The window copies these into a record when it fills its list. On a first line that happens
    // inside NewState, before a test can change them; to start with other values, fill the
    // conversation's responses by hand and call NotifyLineFinished.
    int32_t costAmount = 0;
    int32_t costType = CONV_COST_NONE;
    int32_t personality = CONV_PERSONALITY_NONE;
    int32_t available = 0;
    int32_t karma = 0;
    int32_t nameKind = CONV_NAME_KIND_PLAIN;
    int32_t icon = CONV_ICON_NONE;

private:
    uint32_t m_id;
    std::u16string m_text;
    uint32_t m_state = 0;
};

class CConvTestLine final : public ConversationClient::IConversationLine {
public:
    const char16_t* GetText() const override { return text.c_str(); }
    const char16_t* GetSpeakerName() const override { return speaker.c_str(); }
    // An empty name is reported as null, unlike the text and the speaker, which give an empty
    // string.
    const char16_t* GetThirdText() const override { return artName.empty() ? nullptr : artName.c_str(); }

    std::u16string text = u"Well met, traveller.";
    std::u16string speaker = u"Warden Oskel";
    std::u16string artName;
};

// A conversation the test drives: it sets the state's values and tells
// the listeners what the server would; it records the player's choices.
class CConvTestConversation final : public ConversationClient::IConversationInstance {
public:
    // The count is kept for inspection and nothing is deleted at zero, since the test owns the
    // object.
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }
    uint32_t GetSourceId() const override { return 0; }
    uint32_t GetHandle() const override { return handle; }
    uint32_t GetLineId() const override { return 1; }
    // The setters that take server records do nothing here; a test writes the public fields
    // instead.
    void SetLine(const ConversationClient::ConversationLineRecord&) override {}
    void AddResponse(const ConversationClient::ConversationResponseRecord&) override {}
    void FinishLine(uint32_t) override {}
    void SetPromptResponse(const ConversationClient::ConversationPromptRecord&) override {}
    void SetSelectedResponse(int32_t) override {}
    void ChooseResponse(uint32_t responseId) override { chosen.push_back(responseId); }
    void SetResponseState(uint32_t, uint32_t) override {}
    int32_t GetLineValueB() const override { return voteFlag; }
    int32_t GetLineValueA() const override { return responseMode; }
    uint32_t GetLineDuration() const override { return durationMs; }
    uint32_t GetTimeLeft() const override { return timeLeftMs; }
    float Tick(uint32_t ms) override {
        // Taking the smaller of the two keeps the unsigned value from wrapping: 300 ms left and a
        // tick of 500 leaves 0.
        timeLeftMs -= std::min(ms, timeLeftMs);
        // A line without a duration answers 0 and avoids the division. With a duration of 1000 and
        // 750 left, a tick of 250 gives 500 / 1000 = 0.5.
        return durationMs ? float(timeLeftMs) / float(durationMs) : 0.0f;
    }
    const ConversationClient::IConversationLine* GetLine() const override { return &line; }
    const ConversationClient::IConversationResponse* GetPromptResponse() const override { return prompt.get(); }
    uint32_t GetResponseCount() const override { return uint32_t(responses.size()); }
    ConversationClient::IConversationResponse* GetResponse(uint32_t index) const override {
        // An index past the end gives null, which the window's loop over the responses skips.
        return index < responses.size() ? responses[index].get() : nullptr;
    }
    int32_t GetLineValueF() const override { return speakerAgentId; }
    const char16_t* GetTitle() const override { return nullptr; }
    int32_t GetLineValueD() const override { return costAmount; }
    int32_t GetLineValueE() const override { return costType; }
    void NotifyEnding() override {
        ForEach([this](ConversationClient::IConversationNotify* n) { n->OnConversationEnding(this); });
    }
    bool HasResponseWithVal() const override {
        return std::any_of(responses.begin(), responses.end(), [](const auto& r) { return r->GetVal() != 0; });
    }
    bool IsLineFlag1() const override { return false; }
    uint32_t GetKind() const override { return kind; }
    bool IsLineFlag2() const override { return noTimer; }
    void NotifyResponse(int32_t value) override {
        ForEach([this, value](ConversationClient::IConversationNotify* n) { n->OnPromptResponse(this, value); });
    }
    void NotifyLineFinished() override {
        ForEach([this](ConversationClient::IConversationNotify* n) { n->OnLineFinished(this); });
    }
    int32_t GetSelectedResponse() const override { return -1; }
    bool IsLineFinished() const override { return true; }
    // There is no test for duplicates: a listener added twice is called twice and counted twice by
    // Listeners, while one RemoveNotify drops both entries.
    void AddNotify(ConversationClient::IConversationNotify* notify) override { m_notifies.push_back(notify); }
    void RemoveNotify(ConversationClient::IConversationNotify* notify) override { std::erase(m_notifies, notify); }

    // A new state of the line's duration with responses of these ids.
    void NewState(uint32_t duration, std::initializer_list<uint32_t> ids) {
        durationMs = duration;
        // The time left starts 250 ms below the duration: 10000 gives 9750. A duration of 250 or
        // less gives 0, where a bare subtraction could wrap.
        timeLeftMs = duration > 250 ? duration - 250 : 0;
        // The prompt is held apart from the responses and survives this, so a test that wants a
        // state without a previous choice has to reset it.
        responses.clear();
        // The text ends in the id's last digit, so ids 2 and 12 both read "Answer 2"; tell them
        // apart by id.
        for (const uint32_t id : ids)
            responses.push_back(std::make_unique<CConvTestResponse>(id, u"Answer " + std::u16string(1, u'0' + id % 10)));
        // Comes last because listeners read the duration and the responses from inside the
        // callback.
        NotifyLineFinished();
    }
    // Reports a selection as if it came from outside; chosen is left alone, as it holds what the
    // window itself asked for.
    void Select(int32_t id) {
        ForEach([this, id](ConversationClient::IConversationNotify* n) { n->OnResponseSelected(this, id); });
    }
    size_t Listeners() const { return m_notifies.size(); }

    uint32_t handle = 812;
    int32_t voteFlag = 0;
    int32_t responseMode = 0;
    int32_t costAmount = 0;
    int32_t costType = CONV_COST_NONE;
    int32_t speakerAgentId = 0;
    uint32_t kind = 0;
    bool noTimer = false;
    uint32_t durationMs = 0;
    uint32_t timeLeftMs = 0;
    CConvTestLine line;
    std::unique_ptr<CConvTestResponse> prompt;
    std::vector<std::unique_ptr<CConvTestResponse>> responses;
    std::vector<uint32_t> chosen;

private:
    // Goes through a copy of the list, so a listener may add or remove itself during its callback
    // without upsetting the loop. A listener removed by another in the same round is still called
    // and has to stay alive until the round ends.
    template <class F>
    void ForEach(F f) {
        const std::vector<ConversationClient::IConversationNotify*> notifies = m_notifies;
        for (ConversationClient::IConversationNotify* notify : notifies)
            f(notify);
    }

    // The first reference stands for the test. Once a window has taken and released its own,
    // GetRefCount is back at 1.
    uint32_t m_refs = 1;
    std::vector<ConversationClient::IConversationNotify*> m_notifies;
};

// The thread's conversation context while it lives: it records what the
// window asks of it.
class CConvTestContext final : public ConversationClient::IContext {
public:
    // The destructor sets the context to null and not to an earlier one, so these don't nest as
    // the sound recorders do.
    CConvTestContext() { ConvCliContextSet(this); }
    ~CConvTestContext() { ConvCliContextSet(nullptr); }
    CConvTestContext(const CConvTestContext&) = delete;
    CConvTestContext& operator=(const CConvTestContext&) = delete;

    void PromotePending() override { ++promoted; }
    ConversationClient::IConversationInstance* StartConversation(uint32_t, uint32_t, uint32_t, uint32_t,
                                                                 const char16_t*) override {
        return nullptr;
    }
    // Noting the handle is all that happens. The test calls NotifyEnding on the conversation
    // itself to carry the closing on.
    void EndConversation(uint32_t handle) override { ended.push_back(handle); }
    ConversationClient::IConversationInstance* GetConversation() const override { return current; }
    bool HasConversation() const override { return current != nullptr; }
    ConversationClient::IConversationInstance* FindConversation(uint32_t) override { return nullptr; }
    void AddNotify(ConversationClient::IConversationContextNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(ConversationClient::IConversationContextNotify* notify) override {
        std::erase(notifies, notify);
    }
    void EndAll() override {}

    // Makes the conversation current and tells the listeners.
    void Start(ConversationClient::IConversationInstance* conversation) {
        // Set before the loop, so that a listener asking GetConversation from its callback already
        // gets this one. No reference is taken.
        current = conversation;
        for (ConversationClient::IConversationContextNotify* notify : notifies)
            notify->OnConversationStarted(conversation);
    }

    ConversationClient::IConversationInstance* current = nullptr;
    std::vector<ConversationClient::IConversationContextNotify*> notifies;
    std::vector<uint32_t> ended;
    uint32_t promoted = 0;
};
