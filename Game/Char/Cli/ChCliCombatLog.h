#pragma once
// The combat log of the character client: one English line for each combat
// event that concerns the player (hits, misses, crowd control, buffs,
// resistances, level-ups, deaths, characters seen and lost), to the chat
// and, when the command line names one, to a text file.
//
// The file is the combatlog parameter taken as a bare file name in the user
// data folder's Logs folder, opened for appending (never through a symbolic
// link, mode 0600); a name with a path, or a file that cannot be opened,
// is refused with one line and the log writes to the chat only.
// Client context thread only.

#include <cstdint>
#include <cstdio>
#include <string>

class IAgent;

namespace ChatClient {
class IContext;
}
namespace Content {
class ISkillDef;
}

namespace CharClient {

class CCharacter;

enum : uint32_t {
    CHAR_RESISTANCES = 16,
    // The chat channel and line kind of the log's lines.
    COMBAT_LOG_CHAT_CHANNEL = 1,
    COMBAT_LOG_CHAT_KIND = 1,
    // A hit's flags.
    COMBAT_LOG_HIT_CRITICAL = 0x01,
    COMBAT_LOG_HIT_FUMBLE = 0x10,
    // A stun of this kind freezes.
    COMBAT_LOG_STUN_FREEZE = 1,
};

class CCombatLog {
public:
    // The client's log: the combatlog parameter's file, the chat client.
    CCombatLog();
    // fileName: a bare name in folder (null or empty: no file).
    CCombatLog(const char16_t* fileName, const std::u16string& folder, ChatClient::IContext* chat);
    // Ends the file's session.
    ~CCombatLog();
    CCombatLog(const CCombatLog&) = delete;
    CCombatLog& operator=(const CCombatLog&) = delete;

    bool HasFile() const { return m_file != nullptr; }
    uint32_t GetDecodeId() const { return m_decodeId; }

    // Lines about the player's own fights (its character's agent or its
    // pet's on either side); a null source agent or skill is named as not
    // known.
    void LogBlock(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill);
    void LogBlowout(const CCharacter* target, IAgent* source);
    void LogBuffApplied(const CCharacter* target, IAgent* source, const Content::ISkillDef* buff);
    // Without a source the buff expired.
    void LogBuffRemoved(const CCharacter* target, IAgent* source, const Content::ISkillDef* buff);
    void LogEvade(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill);
    void LogFloat(const CCharacter* target, IAgent* source);
    void LogHit(IAgent* target, IAgent* source, uint32_t damage, uint32_t flags, const Content::ISkillDef* skill);
    void LogInvulnerable(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill);
    void LogKnockback(const CCharacter* target, IAgent* source);
    void LogKnockdown(const CCharacter* target, IAgent* source);
    void LogMiss(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill);
    // A resistance of CHAR_RESISTANCES or more is asserted and not written.
    void LogResist(const CCharacter* target, IAgent* source, uint32_t resistance);
    void LogSink(const CCharacter* target, IAgent* source);
    void LogStun(const CCharacter* target, IAgent* source, uint32_t kind);
    // Any character's death; characters seen and lost go to the file only.
    void LogDeath(const CCharacter* character);
    void LogVisibilityEntered(const CCharacter* character);
    void LogVisibilityLeft(const CCharacter* character);
    // The controlled character's or its pet's level-ups only.
    void LogLevelUp(const CCharacter* character);

    // The file's line of a decoded message (the decoder's answer).
    void WriteFileText(const char16_t* text);

private:
    void Open(const char16_t* fileName, const std::u16string& folder);
    void WriteRaw(const char* text);
    void WriteLine(const char16_t* codedText, bool fileOnly);
    // The line that build writes, made only when it is written: about
    // target and source when either is the player's; always (to the file
    // only when fileOnly).
    template <class F>
    void WriteFiltered(const IAgent* target, const IAgent* source, F build);
    template <class F>
    void WriteAlways(bool fileOnly, F build);

    FILE* m_file = nullptr;
    ChatClient::IContext* m_chat;
    // Tells the decoder's answers for this log from another's.
    uint32_t m_decodeId;
};

}  // namespace CharClient
