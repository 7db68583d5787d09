/*
 * Turns combat events into lines of coded text and sends them to the chat and, if one is open, to
 * a session file. Each Log method hands a lambda to WriteFiltered or WriteAlways, directly or
 * through a helper for a shared word order; these decide whether the line is wanted before it is
 * built. WriteLine then gives the coded line to the chat at once, while the file's copy goes
 * through the asynchronous text decoder. The answer comes back to CombatLogDecoded, which finds
 * the log by decode id in a thread-local list, so a log must be created, used and destroyed on one
 * thread.
 */
#include "Game/Char/Cli/ChCliCombatLog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCodedLine.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Param/Param.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

namespace CharClient {

namespace {

enum : uint32_t {
    // The 100-nanosecond clock's units in a second and in a minute.
    COMBAT_LOG_TICKS_PER_SECOND = 10000000,
};

// Indexed by the resistance number passed to LogResist, so the order is part of the meaning: 0 is
// Bleeding, 3 is Burning, 15 is Weakness. The assert below checks the count only; a swapped pair
// would still compile.
const char16_t* const s_resistanceNames[] = {
    u"Bleeding", u"Blindness", u"Blowout", u"Burning",    u"Chilled",    u"Cripple",       u"Daze",     u"Float",
    u"Immobilize", u"Knockback", u"Knockdown", u"Poison", u"Sink", u"Stun", u"Vulnerability", u"Weakness",
};
static_assert(std::size(s_resistanceNames) == CHAR_RESISTANCES);

// The logs with a file on this thread, so that the decoder's answers find
// theirs.
thread_local std::vector<CCombatLog*> s_combatLogsWithFile;
// Each constructed log takes the next number, with or without a file, so two logs on one thread
// don't share an id until the counter wraps.
thread_local uint32_t s_combatLogNextDecodeId = 1;

// Widens byte by byte without decoding UTF-8, so it is right for ASCII only, such as the ids and
// time stamps built here.
std::u16string CombatLogWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The controlled character's agent, or its pet's.
bool CombatLogIsPlayers(const IAgent* agent) {
    // Null counts as not the player's, so an event with an unknown source is still logged when its
    // target is the player's.
    if (!agent)
        return false;
    // Asked for on every call rather than kept, so a change of controlled character or pet takes
    // effect with the next event.
    const CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    if (!controlled)
        return false;
    if (controlled->GetAgent() == agent)
        return true;
    const CKennel* kennel = controlled->GetKennel();
    const CCharacter* pet = kennel ? kennel->GetActivePet() : nullptr;
    return pet && pet->GetAgent() == agent;
}

// " (<agent id>)", with " F" for the player's own.
void CombatLogAppendAgentId(CCodedLine* line, const IAgent* agent) {
    // For agent 57 this gives " (57 F)" if it is the player's and " (57)" otherwise. The leading
    // space is part of the text, so callers add none.
    const std::string id =
        " (" + std::to_string(agent->GetAgentId()) + (CombatLogIsPlayers(agent) ? " F" : "") + ")";
    line->Text(CombatLogWide(id).c_str());
}

// A player's own name wins, then a name override, then the coded name. The first two are plain
// text and go in with Text; the last is already coded and must go in with Coded for the decoder to
// resolve it.
void CombatLogAppendCharacter(CCodedLine* line, const CCharacter* character) {
    if (CPlayer* player = character->GetPlayer())
        line->Text(player->GetName());
    else if (!character->GetNameOverride().empty())
        line->Text(character->GetNameOverride().c_str());
    else
        line->Coded(character->GetCodedName().c_str());
    CombatLogAppendAgentId(line, character->GetAgent());
}

// A character's name; a gadget's and an attack target's come with the
// gadget client, so they are the id alone until then.
void CombatLogAppendAgent(CCodedLine* line, const IAgent* agent) {
    if (!agent) {
        line->Text(u"[Source Agent Not Known]");
        return;
    }
    if (agent->GetType() == AGENT_TYPE_CHAR) {
        // A character agent without a character object is asserted, then falls through to the bare
        // id, so the line is still written.
        const CCharacter* character = CharClientContext()->GetCharacterAny(agent->GetAgentId());
        ASSERTMSG(character, "character");
        if (character) {
            CombatLogAppendCharacter(line, character);
            return;
        }
    }
    CombatLogAppendAgentId(line, agent);
}

// Prefers the coded text name, which the decoder resolves, and falls back to the definition's
// plain name; a definition with neither adds nothing to the line.
void CombatLogAppendSkill(CCodedLine* line, const Content::ISkillDef* skill) {
    if (!skill)
        line->Text(u"[Skill Not Known]");
    else if (skill->GetTextName())
        line->Coded(TextGetCoded(skill->GetTextName()));
    else
        line->Text(skill->GetName().GetStr() ? skill->GetName().GetStr() : u"");
}

// A bare file name: no folder part, not "." or "..".
bool CombatLogIsBareName(const char16_t* name) {
    // Backslashes are refused as well as slashes. An empty name would pass, but the constructor
    // doesn't call Open with one.
    const std::u16string text = name;
    return text.find_first_of(u"/\\") == std::u16string::npos && text != u"." && text != u"..";
}

std::string CombatLogUtf8(const char16_t* text) {
    const size_t chars = StrLen(text);
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair makes four from two
    // units), plus the terminator: 5 units get 16 bytes. The resize below cuts the string back to
    // the bytes really written.
    std::string out(chars * 3 + 1, '\0');
    StrUnicodeToUtf8(out.data(), text, unsigned(out.size()), unsigned(chars + 1));
    out.resize(strlen(out.c_str()));
    return out;
}

// Matches by id instead of holding a pointer to the log, so an answer whose log has left the list
// is dropped.
void CombatLogDecoded(uint32_t decodeId, const char16_t* text) {
    for (CCombatLog* log : s_combatLogsWithFile) {
        if (log->HasFile() && log->GetDecodeId() == decodeId)
            log->WriteFileText(text);
    }
}

// "[hh:mm:ss.sss] " of the local time of day.
std::u16string CombatLogTimeStamp() {
    const uint64_t local = TimeFileTimeToLocal(TimeGetFileTime());
    TimeDate date;
    TimeFileTimeToDate(&date, local);
    // The remainder within the minute keeps the fraction that the stamp's seconds need: 75,000,000
    // ticks divide to 7.5 and print as "07.500", the width of 6 counting the point.
    const uint64_t ticksOfMinute = local % (uint64_t(COMBAT_LOG_TICKS_PER_SECOND) * 60);
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "[%02u:%02u:%06.3f] ", date.hour, date.minute,
             double(ticksOfMinute) / double(COMBAT_LOG_TICKS_PER_SECOND));
    return CombatLogWide(stamp);
}

std::u16string CombatLogFolder() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(std::size(folder), folder);
    return std::u16string(folder) + u"/Logs";
}

}  // namespace

CCombatLog::CCombatLog() : CCombatLog(ParamGetString(PARAM_STRING_COMBATLOG), CombatLogFolder(), CtCliContextGet()) {}

// The chat pointer is kept, not owned, and may be null, in which case lines go to the file alone.
// The members are set before Open runs, because a successful Open puts this log in the list the
// decoder's answers are matched against.
CCombatLog::CCombatLog(const char16_t* fileName, const std::u16string& folder, ChatClient::IContext* chat)
    : m_chat(chat), m_decodeId(s_combatLogNextDecodeId++) {
    if (fileName && *fileName)
        Open(fileName, folder);
}

CCombatLog::~CCombatLog() {
    // Without a file the log was never listed and never asked the decoder for anything, so there
    // is nothing to undo.
    if (!m_file)
        return;
    // Cancelled under the same function and id that WriteLine used, while the file is still open
    // and the log still listed; the closing line and the fclose come only after that.
    TextDecodeCancel(CombatLogDecoded, m_decodeId);
    WriteRaw("Session ended.");
    fclose(m_file);
    m_file = nullptr;
    std::erase(s_combatLogsWithFile, this);
}

// The folder is made when missing; neither it nor the file is reached
// through a symbolic link.
void CCombatLog::Open(const char16_t* fileName, const std::u16string& folder) {
    if (!CombatLogIsBareName(fileName)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Combat log: %s is not a bare file name, no file written", fileName);
        return;
    }
    const std::string folderPath = CombatLogUtf8(folder.c_str());
    // The result is ignored on purpose: the call fails when the folder already exists, and a real
    // failure shows in the open below. Only the last path part is made, so the user data folder
    // must exist.
    mkdir(folderPath.c_str(), 0700);
    const int dir = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Opened relative to the folder's descriptor, so the file lands in the very folder just
    // checked, even if its path is renamed in between. A failed folder open carries on as -1 to
    // the one error path below.
    const int file = dir < 0 ? -1
                             : openat(dir, CombatLogUtf8(fileName).c_str(),
                                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (dir >= 0)
        close(dir);
    // On success the stream owns the descriptor and fclose releases it; on failure the descriptor
    // is still ours and is closed by hand.
    m_file = file < 0 ? nullptr : fdopen(file, "a");
    if (!m_file) {
        if (file >= 0)
            close(file);
        LogMsg(LOG_SEVERITY_ERROR, u"Combat log: %s cannot be opened in the log folder, no file written", fileName);
        return;
    }
    // Only logs with an open file are listed; the destructor takes the entry out again, or the
    // list would keep a dangling pointer.
    s_combatLogsWithFile.push_back(this);
    TimeDate now;
    TimeFileTimeToDate(&now, TimeFileTimeToLocal(TimeGetFileTime()));
    char line[64];
    snprintf(line, sizeof(line), "Session started - %02u/%02u/%u %02u:%02u:%02u", now.month, now.day, now.year,
             now.hour, now.minute, now.second);
    WriteRaw(line);
}

// Needs an open file; callers check. The flush after each line means that lines already written
// survive if the process ends abruptly.
void CCombatLog::WriteRaw(const char* text) {
    fputs(text, m_file);
    fputc('\n', m_file);
    fflush(m_file);
}

void CCombatLog::WriteFileText(const char16_t* text) {
    if (m_file)
        WriteRaw(CombatLogUtf8(text).c_str());
}

void CCombatLog::WriteLine(const char16_t* codedText, bool fileOnly) {
    // The chat gets the coded text without a time stamp, and gets it whether or not there is a
    // file.
    if (!fileOnly && m_chat)
        m_chat->AddLine(COMBAT_LOG_CHAT_CHANNEL, COMBAT_LOG_CHAT_KIND, codedText, nullptr, nullptr);
    if (!m_file)
        return;
    CCodedLine line;
    // The stamp is taken now and decoded along with the line, so it shows when the event was
    // logged, not when the decoder answered.
    line.Text(CombatLogTimeStamp().c_str()).Coded(codedText);
    TextDecodeAsync(line.Words(), CombatLogDecoded, m_decodeId);
}

template <class F>
void CCombatLog::WriteFiltered(const IAgent* target, const IAgent* source, F build) {
    // One side is enough. The test comes before build, so fights between others cost no text work.
    if (!CombatLogIsPlayers(target) && !CombatLogIsPlayers(source))
        return;
    CCodedLine line;
    // Runs before this method returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    build(line);
    WriteLine(line.Words(), false);
}

template <class F>
void CCombatLog::WriteAlways(bool fileOnly, F build) {
    // A file-only line without a file has nowhere to go, so it isn't built; other lines still go
    // on to the chat.
    if (fileOnly && !m_file)
        return;
    CCodedLine line;
    build(line);
    WriteLine(line.Words(), fileOnly);
}

// "<source><verb><target>".
void CCombatLog::WriteSourceOnTarget(const CCharacter* target, IAgent* source, const char16_t* verb) {
    ASSERTMSG(target, "targetChar");
    // Tested apart from the assert, so the event is dropped even where execution continues past
    // it.
    if (!target)
        return;
    // The verb brings its own spaces: " floats " gives "Mira (12 F) floats Wolf (40)".
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        CombatLogAppendAgent(&line, source);
        line.Text(verb);
        CombatLogAppendCharacter(&line, target);
    });
}

// "<target><verb><source>'s <skill>".
void CCombatLog::WriteTargetAgainstSkill(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill,
                                         const char16_t* verb) {
    ASSERTMSG(target, "targetChar");
    if (!target)
        return;
    // The target is the subject here, as in "Wolf (40) evades Mira (12 F)'s Slash"; the possessive
    // follows the id, not the name.
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, target);
        line.Text(verb);
        CombatLogAppendAgent(&line, source);
        line.Text(u"'s ");
        CombatLogAppendSkill(&line, skill);
    });
}

void CCombatLog::LogBlock(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill) {
    WriteTargetAgainstSkill(target, source, skill, u" blocks ");
}

void CCombatLog::LogBlowout(const CCharacter* target, IAgent* source) {
    WriteSourceOnTarget(target, source, u" blows out ");
}

void CCombatLog::LogBuffApplied(const CCharacter* target, IAgent* source, const Content::ISkillDef* buff) {
    ASSERTMSG(target, "targetChar");
    if (!target)
        return;
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        CombatLogAppendAgent(&line, source);
        line.Text(u" applies ");
        CombatLogAppendSkill(&line, buff);
        line.Text(u" to ");
        CombatLogAppendCharacter(&line, target);
    });
}

void CCombatLog::LogBuffRemoved(const CCharacter* target, IAgent* source, const Content::ISkillDef* buff) {
    ASSERTMSG(target, "targetChar");
    if (!target)
        return;
    // With no source the filter rests on the target alone, so only expiries on the player's
    // character or pet are logged.
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        if (source) {
            CombatLogAppendAgent(&line, source);
            line.Text(u" removes ");
            CombatLogAppendSkill(&line, buff);
            line.Text(u" from ");
        } else {
            CombatLogAppendSkill(&line, buff);
            line.Text(u" has expired on ");
        }
        CombatLogAppendCharacter(&line, target);
    });
}

void CCombatLog::LogEvade(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill) {
    WriteTargetAgainstSkill(target, source, skill, u" evades ");
}

void CCombatLog::LogFloat(const CCharacter* target, IAgent* source) {
    WriteSourceOnTarget(target, source, u" floats ");
}

// Takes agents on both sides, not characters, so a target that isn't a character can be logged
// too, by its id alone.
void CCombatLog::LogHit(IAgent* target, IAgent* source, uint32_t damage, uint32_t flags,
                        const Content::ISkillDef* skill) {
    ASSERTMSG(target, "targetAgent");
    if (!target)
        return;
    WriteFiltered(target, source, [&](CCodedLine& line) {
        CombatLogAppendAgent(&line, source);
        line.Text(u" hits ");
        CombatLogAppendAgent(&line, target);
        line.Text(u" for ").Number(damage).Text(u" damage using ");
        CombatLogAppendSkill(&line, skill);
        // Critical is tested first, so flags of 0x11, with both bits set, write only CRITICAL!.
        if (flags & COMBAT_LOG_HIT_CRITICAL)
            line.Text(u" CRITICAL!");
        else if (flags & COMBAT_LOG_HIT_FUMBLE)
            line.Text(u" FUMBLE!");
    });
}

// The verb opens with a possessive that attaches to the target: "Wolf (40)'s invulnerability
// absorbs Mira (12 F)'s Slash".
void CCombatLog::LogInvulnerable(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill) {
    WriteTargetAgainstSkill(target, source, skill, u"'s invulnerability absorbs ");
}

void CCombatLog::LogKnockback(const CCharacter* target, IAgent* source) {
    WriteSourceOnTarget(target, source, u" knocksback ");
}

void CCombatLog::LogKnockdown(const CCharacter* target, IAgent* source) {
    WriteSourceOnTarget(target, source, u" knocksdown ");
}

void CCombatLog::LogMiss(const CCharacter* target, IAgent* source, const Content::ISkillDef* skill) {
    ASSERTMSG(target, "targetChar");
    if (!target)
        return;
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        CombatLogAppendAgent(&line, source);
        line.Text(u" misses ");
        CombatLogAppendCharacter(&line, target);
        line.Text(u" with ");
        CombatLogAppendSkill(&line, skill);
    });
}

void CCombatLog::LogResist(const CCharacter* target, IAgent* source, uint32_t resistance) {
    ASSERTMSG(target, "targetChar");
    ASSERTMSG(resistance < CHAR_RESISTANCES, "resistance < CHAR_RESISTANCES");
    // Guards the name table: 15 is the last valid index, and 16 would read past its end.
    if (!target || resistance >= CHAR_RESISTANCES)
        return;
    WriteFiltered(target->GetAgent(), source, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, target);
        line.Text(u" resists ").Text(s_resistanceNames[resistance]).Text(u" from ");
        CombatLogAppendAgent(&line, source);
    });
}

void CCombatLog::LogSink(const CCharacter* target, IAgent* source) {
    WriteSourceOnTarget(target, source, u" sinks ");
}

// Any kind other than COMBAT_LOG_STUN_FREEZE is written as a plain stun.
void CCombatLog::LogStun(const CCharacter* target, IAgent* source, uint32_t kind) {
    WriteSourceOnTarget(target, source, kind == COMBAT_LOG_STUN_FREEZE ? u" freezes " : u" stuns ");
}

void CCombatLog::LogDeath(const CCharacter* character) {
    ASSERTMSG(character, "character");
    if (!character)
        return;
    // Not filtered by player, so the deaths of others reach the chat as well as the file.
    WriteAlways(false, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, character);
        line.Text(u" has died.");
    });
}

void CCombatLog::LogVisibilityEntered(const CCharacter* character) {
    ASSERTMSG(character, "character");
    if (!character)
        return;
    const CCoreStats* stats = character->GetCoreStats();
    WriteAlways(true, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, character);
        // A character without core stats is written as level 0 rather than skipped.
        line.Text(u" has entered your visibility. [Level ").Number(stats ? stats->GetLevel() : 0).Text(u"]");
    });
}

void CCombatLog::LogVisibilityLeft(const CCharacter* character) {
    ASSERTMSG(character, "character");
    if (!character)
        return;
    WriteAlways(true, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, character);
        line.Text(u" has left your visibility.");
    });
}

void CCombatLog::LogLevelUp(const CCharacter* character) {
    ASSERTMSG(character, "character");
    // WriteAlways has no player filter, so the check is made here.
    if (!character || !CombatLogIsPlayers(character->GetAgent()))
        return;
    const CCoreStats* stats = character->GetCoreStats();
    WriteAlways(false, [&](CCodedLine& line) {
        CombatLogAppendCharacter(&line, character);
        // The level is read from the stats during this call, so they must already hold the new
        // level when the event is logged.
        line.Text(u" has become level ").Number(stats ? stats->GetLevel() : 0);
    });
}

}  // namespace CharClient
