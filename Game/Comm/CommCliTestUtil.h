/*
 * Stands in for the client on both sides of the command processor: one class answers its questions
 * and records its requests, the other catches the messages meant for the server. Tests set the
 * host's public fields, run a command and compare the strings returned by Take, which also empties
 * the record. Both classes hook into global state in their constructors and unhook in their
 * destructors. They therefore have to outlive the commands under test, and one of each can be
 * active at a time.
 */
#pragma once
// The chat commands' tests: a host that writes what the commands asked of
// it as lines ("invite Bob", "status 3", "line 4/4 ..."), with the
// account, selection, map and chat channels the test sets, and the
// messages 76 the processor sent.

#include "Core/Common/Guid.h"
#include "Engine/Text/Text.h"
#include "Game/Comm/CommCliHost.h"
#include "Game/Comm/CommCliMsg.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Makes UTF-16 text printable for comparisons: units from 0x80 up become '?', so a character
// stored as a surrogate pair gives two of them. Null gives an empty string.
inline std::string CommTestNarrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

class CCommTestHost final : public ICommCliHost {
public:
    CCommTestHost() { CommCliHostSet(this); }
    // Clears the global host so that no command reaches a destroyed object.
    ~CCommTestHost() { CommCliHostSet(nullptr); }

    bool IsStaffAccount() override { return staff; }
    uint32_t GetSelectionAgentId() override { return selectionAgentId; }
    bool GetSelectedPlayerUser(Guid* userId) override {
        // Without a selection userId is left as it was, so callers have to look at the result
        // first.
        if (!hasSelectedPlayer)
            return false;
        *userId = selectedUser;
        return true;
    }
    bool IsPvpMap() override { return pvpMap; }
    bool IsPvpLobby() override { return pvpLobby; }

    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) override {
        // The text arrives coded; rendering it gives readable forms such as "49787(l1='answer')"
        // for the expected strings.
        Write("line " + std::to_string(channel) + "/" + std::to_string(displayType) + " " +
              ErrorTestRender(codedText));
    }
    void SendChannel(uint32_t channel, const char16_t* text) override {
        Write("send " + std::to_string(channel) + " " + CommTestNarrow(text));
    }
    const char16_t* GetChannelLine(uint32_t channel, uint32_t index) override {
        const auto found = lines.find(channel);
        // Null marks the end of a channel's lines, and a channel that was never filled reads as
        // one with no lines.
        return found != lines.end() && index < found->second.size() ? found->second[index].c_str() : nullptr;
    }
    const char16_t* GetChannelName(uint32_t channel) override {
        // The string is kept in the map so that the returned pointer outlives the call. Adding
        // another channel doesn't move it, because map nodes stay in place; asking for the same
        // channel again assigns it anew.
        names[channel] = TextGetCoded(600 + channel);  // rendered "600", "601" ...
        return names[channel].c_str();
    }

    // The overloads write different forms, "invite Bob" against "invite id 42", so a test can tell
    // a typed name from a selected player.
    void InviteToParty(const char16_t* userName) override { Write("invite " + CommTestNarrow(userName)); }
    void InviteToParty(const Guid& userId) override { Write("invite id " + std::to_string(userId.data1)); }
    void JoinParty(const char16_t* userName) override { Write("join " + CommTestNarrow(userName)); }
    void JoinParty(const Guid& userId) override { Write("join id " + std::to_string(userId.data1)); }
    void LeaveParty() override { Write("leave"); }
    // The value is written even when there is no client user; the result alone says whether it
    // counts.
    bool GetStatus(uint32_t* value) override {
        *value = status;
        return hasClientUser;
    }
    void SetStatus(uint32_t value) override {
        // Stored as well as recorded, so the next GetStatus sees the change and a toggle can be
        // tested.
        status = value;
        Write("status " + std::to_string(value));
    }
    void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) override {
        Write("debug " + CommTestNarrow(text));
        std::u16string answer = u"answer";
        // Leaves room for the terminator: the six letters of "answer" need chars of at least 7 to
        // fit whole, and chars must be at least 1 for the subtraction to hold.
        answer.resize(std::min<size_t>(answer.size(), chars - 1));
        std::copy(answer.begin(), answer.end(), out);
        out[answer.size()] = 0;
    }
    void EnumRemovable(uint32_t kind, FRemovable visit, void* context) override {
        // Indexing the map makes an empty list for a kind the test didn't set, so such a kind gets
        // no visits.
        for (const auto& [removable, reasons] : removables[kind])
            visit(context, removable, reasons.c_str());
    }

    void OpenBugReport() override { Write("bug report"); }
    void OpenAddress(const char* address) override { Write(std::string("open ") + address); }
    void ToggleLod() override { Write("lod"); }
    void Return() override { Write("return"); }

    // Hands over the calls recorded so far and leaves an empty list, so each check sees what
    // happened since the last one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void Write(const std::string& call) { calls.push_back(call); }

    bool staff = false;
    uint32_t selectionAgentId = 0;
    bool hasSelectedPlayer = false;
    Guid selectedUser = {};
    bool pvpMap = false;
    bool pvpLobby = false;
    // True by default, so that status commands work unless a test takes the user away.
    bool hasClientUser = true;
    uint32_t status = 2;
    std::map<uint32_t, std::vector<std::u16string>> lines;
    std::map<uint32_t, std::u16string> names;
    // Keyed by kind; each pair holds the removable flag and the reasons text, in the order they
    // are visited.
    std::map<uint32_t, std::vector<std::pair<bool, std::u16string>>> removables;
    std::vector<std::string> calls;
};

// The messages 76 sent while it lives, as "76 <agent id> <text>" lines.
class CCommTestMessages {
public:
    CCommTestMessages() {
        // Set before the sender is installed, because Catch writes through this pointer without
        // checking it; the destructor undoes the two steps in reverse.
        s_sent = &m_sent;
        CommCliMsgSetSender(Catch);
    }
    ~CCommTestMessages() {
        CommCliMsgSetSender(nullptr);
        s_sent = nullptr;
    }
    std::vector<std::string> Take() { return std::exchange(m_sent, {}); }

private:
    static void Catch(const CommCliMsgServerCommand& record) {
        // The text is copied into a string at once, since the record points into a buffer that
        // lives only as long as the send.
        s_sent->push_back(std::to_string(record.msgId) + " " + std::to_string(record.agentId) + " " +
                          CommTestNarrow(record.text));
    }

    // The sender is a plain function pointer without a context argument, so the list has to be
    // reached through a static. A second instance would take over the messages of the first.
    static inline std::vector<std::string>* s_sent = nullptr;
    std::vector<std::string> m_sent;
};
