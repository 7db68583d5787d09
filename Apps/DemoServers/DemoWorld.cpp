/*
 * Reads the demo servers' world description from text into a DemoWorld, writes it back as text,
 * and changes accounts in memory. DemoWorldLoad reads a bounded file and hands it to
 * DemoWorldParse, which feeds a line reader one line at a time and replaces the caller's world
 * once the whole text has passed. World settings come before the first account section, and lines
 * after a section header belong to that account. DemoWorldFormat writes in the same order and
 * leaves out values at their defaults, so its text and the parsers have to change together. The
 * functions that edit accounts touch the world in memory alone; DemoWorldSave puts it on disk by
 * way of a temporary file and a rename.
 */
#include "Apps/DemoServers/DemoWorld.h"

#include "Apps/DemoServers/DemoGuildWorld.h"
#include "Apps/DemoServers/DemoQuest.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Services/BigInt/BigInt.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/Srp/SrpShared.h"
#include "Services/Srp2/Srp2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr char DEMO_WORLD_HEADER[] =
    "# The demo servers' world description (docs/demo-servers.md). Salts and\n"
    "# verifiers are SRP's (RFC 5054, 1024-bit group); add or change an account\n"
    "# with: DemoServers --world <this file> --add-account <name>\n";

// Two lower-case digits a byte, high half first: 0xA7 becomes "a7". DemoWorldFromHex reads this
// back, so salts, verifiers, configs and the content key survive a save and a load unchanged.
std::string DemoWorldHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The digit's value from 0 to 15 in either letter case, or -1. The result is a signed int so that
// the caller can tell a bad character from a value.
int DemoWorldDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Empty text and an odd count of digits are refused before the output is touched. A bad digit
// further on leaves the bytes read so far in the output, so a caller that must keep its old value
// on failure reads into a local first, as DemoWorldParseContentKey does.
bool DemoWorldFromHex(const std::string& text, std::vector<uint8_t>* bytes) {
    if (text.empty() || text.size() % 2)
        return false;
    bytes->clear();
    for (size_t at = 0; at < text.size(); at += 2) {
        const int high = DemoWorldDigit(text[at]);
        const int low = DemoWorldDigit(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        // With "a7" the high digit is 10 and the low one 7, so the byte is 10 * 16 + 7 = 167.
        bytes->push_back(uint8_t(high << 4 | low));
    }
    return true;
}

std::string DemoWorldTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return a text of blanks alone would hand npos to substr as its start, which
    // throws.
    if (first == std::string::npos)
        return std::string();
    // Text that is not all blanks has a last such character too, so this search cannot come back
    // empty. The carriage return among the blanks is what lets files with CRLF line ends parse.
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Printable ASCII without spaces and the section's brackets, or any byte
// of a longer UTF-8 sequence.
bool DemoWorldNameAllowed(const std::string& name) {
    if (name.empty() || name.size() > DEMO_WORLD_NAME_BYTES)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Plain char may be signed, and a byte of 0x80 or more would then compare as negative and
        // fail the test for UTF-8 bytes.
        const auto byte = uint8_t(c);
        // Brackets would confuse the section header the name is written into. Whether the high
        // bytes form whole UTF-8 sequences is not looked at here.
        return byte >= 0x80 || (byte > 0x20 && byte < 0x7F && c != '[' && c != ']' && c != '#');
    });
}

// 1 < verifier < N.
bool DemoWorldVerifierInGroup(const std::vector<uint8_t>& verifier) {
    // The length is bounded before the big number is built. Leading zero bytes count towards the
    // limit, though they do not change the value.
    if (verifier.empty() || verifier.size() > DEMO_WORLD_VERIFIER_BYTES)
        return false;
    // The description holds the verifier with its most significant byte first, while the number is
    // built from the least significant byte, hence the reversed copy.
    std::vector<uint8_t> little(verifier.rbegin(), verifier.rend());
    const CBigInt value(unsigned(little.size()), little.data());
    return value.Compare(1u) > 0 && value.Compare(SrpGroupPrime()) < 0;
}

// Runs once an account's lines are all read, because its keys may come in any order. The first
// rule broken gives the reason, and the reason is left alone when the account passes. The slot
// rule needs the slots settled beforehand, which CDemoWorldReader::Finish does just before the
// call.
bool DemoWorldCheckAccount(const DemoAccount& account, std::string* reason) {
    // A scripted player never signs in: it needs no salt or verifier.
    if (account.salt.empty() && !account.scripted)
        *reason = "account " + account.name + " has no salt";
    else if (account.verifier.empty() && !account.scripted)
        *reason = "account " + account.name + " has no verifier";
    else if (DemoGuidIsZero(account.userId))
        *reason = "account " + account.name + " has no user-id";
    else if (account.characters.size() > account.slots)
        *reason = "account " + account.name + " has " + std::to_string(account.characters.size()) +
                  " characters in " + std::to_string(account.slots) + " slots";
    else
        return true;
    return false;
}

// The lines of one character: the name starts it, its fields follow.
bool DemoWorldTakeCharacterField(DemoAccount* account, const std::string& key, const std::string& value,
                                 std::string* reason) {
    // A character line opens a new entry at the back of the list, and the field lines after it go
    // to that entry until the next character line. That makes the order of lines inside an account
    // matter for characters.
    if (key == "character") {
        std::u16string name;
        if (account->characters.size() >= DEMO_WORLD_CHARACTERS || !DemoCharacterNameFromText(value, &name)) {
            *reason = "character is empty, longer than 19 characters, not whole UTF-8, spaced at an end, or one too many";
            return false;
        }
        // The search uses the converted UTF-16 name, the form in which names are stored, and
        // compares it exactly, so names that differ in letter case are two characters.
        if (account->FindCharacter(name)) {
            *reason = "character " + value + " stands twice";
            return false;
        }
        account->characters.push_back(DemoCharacterMake(name));
        return true;
    }
    if (account->characters.empty()) {
        *reason = key + " before the account's first character";
        return false;
    }
    return DemoCharacterTakeField(&account->characters.back(), key, value, reason);
}

// One decimal digit or more, nothing else.
bool DemoWorldDigits(const std::string& text) {
    // The test for emptiness is needed because all_of is true for an empty range, and std::stoul
    // and std::stoull throw on empty text. Signs and blanks are refused here too, which those
    // functions would otherwise take.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most ten digits from min to max.
bool DemoWorldNumber(const std::string& value, unsigned min, unsigned max, unsigned* number) {
    // Ten digits are enough for the largest 32-bit value, 4294967295, and far too few to overflow
    // the 64-bit parse, so stoull cannot throw. Leading zeros count: "0000000005" is 5, while
    // eleven digits are refused whatever their value. The output is written on success alone.
    if (value.size() > 10 || !DemoWorldDigits(value))
        return false;
    const unsigned long long parsed = std::stoull(value);
    if (parsed < min || parsed > max)
        return false;
    *number = unsigned(parsed);
    return true;
}

// A place from the start point: x and y each from -6144 to 6144.
bool DemoWorldCoordinates(const std::string& x, const std::string& y, float* xValue, float* yValue) {
    // Both words go through the same steps, x before y. A value is stored before it is checked, so
    // a refusal can leave one or both outputs changed; the parsers here pass the fields of a local
    // copy for that reason.
    for (auto [word, value] : {std::pair{&x, xValue}, std::pair{&y, yValue}}) {
        char* end = nullptr;
        if (word->size() > 16)
            return false;
        *value = std::strtof(word->c_str(), &end);
        // The end pointer must stand at the terminator, so "12a" is refused. The comparison is
        // written as a negated "within the limit" because NaN, which strtof accepts as a word,
        // fails every ordered comparison and would slip past a plain "greater than" test. Infinity
        // fails as well.
        if (*end || !(std::fabs(*value) <= DEMO_CHARACTER_POSITION_MAX))
            return false;
    }
    return true;
}

// Letters, digits, '.', '-' and '_': a name the portal's addresses and
// scopes take as it stands.
bool DemoWorldPortalNameAllowed(const std::string& name) {
    return !name.empty() && name.size() <= DEMO_WORLD_PORTAL_NAME_BYTES &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The cast matters: isalnum is undefined for negative values other than EOF, and a
               // plain char can hold one.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
           });
}

// The account's portal-name, friend and scripted lines.
bool DemoWorldTakeSocialField(DemoAccount* account, const std::string& key, const std::string& value,
                              std::string* reason) {
    if (key == "portal-name") {
        if (!DemoWorldPortalNameAllowed(value)) {
            *reason = "portal-name is 1 to 32 letters, digits, '.', '-' or '_'";
            return false;
        }
        account->portalName = value;
        return true;
    }
    if (key == "friend") {
        // Whether the named account exists cannot be asked yet, since its section may come later
        // in the text. DemoWorldCheckFriends settles that at the end; here the form, the account
        // itself, the limit and repeats are checked.
        if (!DemoWorldNameAllowed(value) || value == account->name ||
            account->friends.size() >= DEMO_WORLD_FRIENDS ||
            std::find(account->friends.begin(), account->friends.end(), value) != account->friends.end()) {
            *reason = "friend names another account, at most 16 of them, each once";
            return false;
        }
        account->friends.push_back(value);
        return true;
    }
    // DemoWorldTakeField passes just three keys to this function, and the other two have returned
    // above, so what is left is the scripted line. A new key sent here needs its own branch before
    // this point.
    if (value != "yes" && value != "no") {
        *reason = "scripted is yes or no";
        return false;
    }
    account->scripted = value == "yes";
    return true;
}

// Every friend line names an account of the world.
// The event's creatures stand as many times as it counts them, and only
// with an event.
bool DemoWorldCheckEvent(const DemoWorld& world, std::string* reason) {
    const DemoWorldEvent& event = world.event;
    // An id of 0 stands for "no event", which works because DemoWorldParseEvent takes ids from 1
    // up.
    if (!event.id && !event.creatures.empty()) {
        *reason = "event-creature without an event line";
        return false;
    }
    // An event line that counts 3 creatures with two event-creature lines is refused. The check
    // waits for the end of the text because the lines may stand in any order among the world's
    // settings.
    if (event.id && event.creatures.size() != event.count) {
        *reason = "the event counts " + std::to_string(event.count) + " creatures, " +
                  std::to_string(event.creatures.size()) + " event-creature lines stand";
        return false;
    }
    return true;
}

// The kick warning is of the hollow the entrance leads into.
bool DemoWorldCheckInstance(const DemoWorld& world, std::string* reason) {
    // A kick time of 0 means no kick line was read, as DemoWorldParseInstanceKick refuses 0 for
    // it.
    if (world.instance.kickMs && !world.instance.placed) {
        *reason = "instance-kick without an instance-entrance line";
        return false;
    }
    return true;
}

// Runs after the last line, when the list of accounts is complete, so an account may name a friend
// whose section stands below its own. Friendship is not required to be mutual.
bool DemoWorldCheckFriends(const DemoWorld& world, std::string* reason) {
    for (const DemoAccount& account : world.accounts) {
        for (const std::string& name : account.friends) {
            if (!world.Find(name)) {
                *reason = "account " + account.name + ": friend " + name + " is no account of the description";
                return false;
            }
        }
    }
    return true;
}

// One "key = value" line of an account section.
bool DemoWorldTakeField(DemoAccount* account, const std::string& key, const std::string& value,
                        std::string* reason) {
    // This key gets a refusal of its own rather than the one for unknown keys, so that whoever
    // wrote the line learns how to give the account a password.
    if (key == "password") {
        *reason = "a clear password is refused: give the account a salt and verifier with --add-account";
        return false;
    }
    if (key == "user-id") {
        // The zero GUID is refused even though it is well formed, because DemoWorldCheckAccount
        // takes it to mean that no user-id line was read.
        if (!GuidFromStr(value.c_str(), &account->userId) || DemoGuidIsZero(account->userId)) {
            *reason = "user-id is no GUID";
            return false;
        }
        return true;
    }
    if (key == "salt") {
        // A second salt line replaces the first, as DemoWorldFromHex clears its output. The same
        // holds for the verifier and config lines, and a repeated slots or terms line overwrites
        // the earlier number.
        if (!DemoWorldFromHex(value, &account->salt) || account->salt.size() > DEMO_WORLD_SALT_MAX_BYTES) {
            *reason = "salt is no hex text of 1 to 64 bytes";
            return false;
        }
        return true;
    }
    if (key == "verifier") {
        // The range check runs on the decoded bytes, so the hex test has to come first. It keeps
        // out values such as 0 and 1 that no password could usefully stand behind.
        if (!DemoWorldFromHex(value, &account->verifier) || !DemoWorldVerifierInGroup(account->verifier)) {
            *reason = "verifier is no hex number between 1 and the group's prime";
            return false;
        }
        return true;
    }
    if (key == "slots") {
        if (!DemoWorldNumber(value, DEMO_WORLD_SLOTS_MIN, DEMO_WORLD_SLOTS_MAX, &account->slots)) {
            *reason = "slots is a number from 5 to 64";
            return false;
        }
        return true;
    }
    if (key == "terms") {
        if (!DemoWorldNumber(value, 0, 255, &account->terms)) {
            *reason = "terms is a number from 0 to 255";
            return false;
        }
        return true;
    }
    if (key == "config") {
        if (!DemoWorldFromHex(value, &account->config) || account->config.size() > DEMO_WORLD_CONFIG_MAX_BYTES) {
            *reason = "config is no hex text of 1 to 1024 bytes";
            return false;
        }
        return true;
    }
    if (key == "portal-name" || key == "friend" || key == "scripted")
        return DemoWorldTakeSocialField(account, key, value, reason);
    // The keys of other modules are asked for after the account's own, so a key handled above
    // cannot be taken over by them. Guild keys go before character keys, which need a character
    // line ahead of them.
    if (DemoGuildWorldIsField(key))
        return DemoGuildWorldTakeField(account, key, value, reason);
    if (key == "character" || DemoCharacterIsField(key))
        return DemoWorldTakeCharacterField(account, key, value, reason);
    *reason = "unknown key " + key.substr(0, 32);
    return false;
}

// Turns lines into a DemoWorld while remembering which section it is in. Until the first section
// header a line is a world setting; after it a line belongs to the account m_account points at.
// The owner calls Line for each line in order, stops at the first false, and calls Finish once
// after the last. A refusal can leave the world half filled, which is why DemoWorldParse gives it
// a scratch one.
class CDemoWorldReader {
public:
    explicit CDemoWorldReader(DemoWorld* world) : m_world(world) {}

    bool Line(const std::string& raw, std::string* reason) {
        const std::string line = DemoWorldTrim(raw);
        // A '#' opens a comment at the start of a line alone. One after a value stays part of the
        // value, so "coins = 5 # few" is refused as a number.
        if (line.empty() || line[0] == '#')
            return true;
        if (line.front() == '[')
            return Section(line, reason);
        // The split is at the first '=', so a value may hold further ones.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            *reason = "neither a section nor \"key = value\"";
            return false;
        }
        const std::string key = DemoWorldTrim(line.substr(0, equals));
        const std::string value = DemoWorldTrim(line.substr(equals + 1));
        // From the first section on this branch is closed, so a world setting placed below an
        // account is read as an account's key. DemoWorldFormat therefore writes the world's
        // settings first.
        if (!m_account)
            return WorldField(key, value, reason);
        // Remembered apart from the number itself, because an account with a slots line is held to
        // it, while one without gets its slots from its characters in Finish.
        m_slotsGiven = m_slotsGiven || key == "slots";
        return DemoWorldTakeField(m_account, key, value, reason);
    }
    // Checks the last section. Without a slots line an account has as many
    // slots as characters, at least the five every account has.
    bool Finish(std::string* reason) {
        // A description without accounts has nothing to check here. The same return serves the
        // first section header, which has no section before it.
        if (!m_account)
            return true;
        // Seven characters without a slots line give 7 slots, and two give 5. With "slots = 5" the
        // seven characters are refused by the check below instead of raising the number.
        if (!m_slotsGiven)
            m_account->slots = std::max<unsigned>(DEMO_WORLD_SLOTS_MIN, unsigned(m_account->characters.size()));
        return DemoWorldCheckAccount(*m_account, reason);
    }

private:
    // A setting of the whole world, before the first section.
    bool WorldField(const std::string& key, const std::string& value, std::string* reason) {
        // Keys are compared one after another, and each handler refuses a second line of its own
        // kind or one past its limit. A new setting needs a branch here, a way to notice repeats,
        // and a matching line in DemoWorldFormat so that saving does not lose it.
        if (key == "game-hold")
            return GameHold(value, reason);
        if (key == "withhold-finalize")
            return WithholdFinalize(value, reason);
        if (key == "time-of-day")
            return TimeOfDayField(value, reason);
        if (key == "hurt-player")
            return HurtPlayer(value, reason);
        if (key == "downed-time")
            return DownedTime(value, reason);
        if (key == "creature")
            return Creature(value, reason);
        if (key == "creature-ranged")
            return CreatureRanged(value, reason);
        if (key == "item")
            return Item(value, reason);
        if (key == "vendor")
            return Vendor(value, reason);
        if (key == "coins")
            return Coins(value, reason);
        if (key == "creature-loot")
            return YesOrNo("creature-loot", value, &m_creatureLootGiven, &m_world->creatureLoot, reason);
        if (key == "quest")
            return Quest(value, reason);
        if (key == "event")
            return Event(value, reason);
        if (key == "event-creature")
            return EventCreature(value, reason);
        if (key == "instance-entrance")
            return InstanceEntrance(value, reason);
        if (key == "instance-kick")
            return InstanceKick(value, reason);
        if (key == "reveal-sector")
            return Reveal("reveal-sector", value, &m_world->worldMap.sectors, reason);
        if (key == "reveal-poi")
            return Reveal("reveal-poi", value, &m_world->worldMap.pointsOfInterest, reason);
        if (key == "party-ping")
            return PartyPing(value, reason);
        if (key == "story-npc")
            return StoryNpc(value, reason);
        if (key == "map-cinematic")
            return MapCinematic(value, reason);
        // The three reward keys share one handler. They differ in the parser passed in, the field
        // it fills and the text of the refusal.
        if (key == "reward-poi")
            return Reward(key, value, DemoWorldParseRewardPoi, &m_world->rewards.poi,
                          "the milliseconds after the first move from 0 to 99999 and a point of interest from 1 to 31",
                          reason);
        if (key == "reward-item")
            return Reward(key, value, DemoWorldParseRewardItem, &m_world->rewards.item,
                          "the milliseconds after the first move from 0 to 99999, the data id of one of the demo "
                          "content's items and the coins from 0 to 2000000000",
                          reason);
        if (key == "reward-level")
            return Reward(key, value, DemoWorldParseRewardLevel, &m_world->rewards.level,
                          "the milliseconds after the first move from 0 to 99999 and a level from 2 to 80", reason);
        if (key == "achievements")
            return YesOrNo(key, value, &m_achievementsGiven, &m_world->accountSide.achievements, reason);
        if (key == "collections")
            return YesOrNo(key, value, &m_collectionsGiven, &m_world->accountSide.collections, reason);
        if (key == "account-vault")
            return AccountVault(value, reason);
        if (key == "banker")
            return Banker(value, reason);
        if (key == "survey")
            return Survey(value, reason);
        if (key == "biography")
            return Biography(value, reason);
        // Whatever has not matched by now and is not the content key ends here, account keys such
        // as salt included.
        if (key != "content-key") {
            *reason = "a field before the first [account <name>]";
            return false;
        }
        if (!m_world->contentKey.empty()) {
            *reason = "content-key stands twice";
            return false;
        }
        if (!DemoWorldParseContentKey(value, &m_world->contentKey)) {
            *reason = "content-key is no hex text of 32 bytes";
            return false;
        }
        return true;
    }

    bool GameHold(const std::string& value, std::string* reason) {
        // A flag is needed because the value cannot show that the line was read: 0 is a valid
        // hold.
        if (m_gameHoldGiven) {
            *reason = "game-hold stands twice";
            return false;
        }
        if (!DemoWorldNumber(value, 0, DEMO_WORLD_GAME_HOLD_MAX_MS, &m_world->gameHoldMs)) {
            *reason = "game-hold is a number of milliseconds from 0 to 60000";
            return false;
        }
        m_gameHoldGiven = true;
        return true;
    }

    bool WithholdFinalize(const std::string& value, std::string* reason) {
        return YesOrNo("withhold-finalize", value, &m_withholdGiven, &m_world->withholdFinalize, reason);
    }

    // A setting of yes or no, at most once.
    static bool YesOrNo(const std::string& key, const std::string& value, bool* given, bool* setting,
                        std::string* reason) {
        // The flag belongs to the caller and is kept apart from the setting, since "no" leaves the
        // setting false, and a repeat after it would otherwise go unnoticed.
        if (*given) {
            *reason = key + " stands twice";
            return false;
        }
        if (value != "yes" && value != "no") {
            *reason = key + " is yes or no";
            return false;
        }
        *setting = value == "yes";
        *given = true;
        return true;
    }

    bool TimeOfDayField(const std::string& value, std::string* reason) {
        if (m_timeOfDayGiven) {
            *reason = "time-of-day stands twice";
            return false;
        }
        if (!DemoWorldParseTimeOfDay(value, &m_world->timeOfDayMinutes)) {
            *reason = "time-of-day is a time from 0:00 to 23:59";
            return false;
        }
        m_timeOfDayGiven = true;
        return true;
    }

    // "<amount> <period ms>".
    bool HurtPlayer(const std::string& value, std::string* reason) {
        if (m_hurtGiven) {
            *reason = "hurt-player stands twice";
            return false;
        }
        // The creatures and the steady hurt exclude each other. The lines may come in either
        // order, so Creature and EventCreature test the flag set below, and this looks for
        // creatures already read.
        if (!m_world->creatures.empty() || !m_world->event.creatures.empty()) {
            *reason = "hurt-player and creature both hurt the player; one of them only";
            return false;
        }
        // Without a blank substr takes the whole value as the amount and the period stays empty,
        // which DemoWorldNumber refuses. Trimming the rest allows several blanks between the two
        // numbers.
        const size_t space = value.find(' ');
        const std::string amount = value.substr(0, space);
        const std::string period = space == std::string::npos ? "" : DemoWorldTrim(value.substr(space + 1));
        if (!DemoWorldNumber(amount, 1, DEMO_WORLD_HURT_AMOUNT_MAX, &m_world->hurt.amount) ||
            !DemoWorldNumber(period, DEMO_WORLD_HURT_PERIOD_MIN_MS, DEMO_WORLD_HURT_PERIOD_MAX_MS,
                             &m_world->hurt.periodMs)) {
            // The amount may already have been stored when the period fails. An amount of 0 means
            // the player is not hurt, so clearing it undoes a half-read line.
            m_world->hurt.amount = 0;
            *reason = "hurt-player is an amount from 1 to 10000 and a period of 100 to 60000 milliseconds";
            return false;
        }
        m_hurtGiven = true;
        return true;
    }

    // "<name> <x> <y> <health> <damage> <period ms>".
    bool Creature(const std::string& value, std::string* reason) {
        // The limit is tested before the line is parsed, so one line too many is reported as such
        // even if it is malformed as well.
        if (m_world->creatures.size() >= DEMO_WORLD_CREATURES_MAX) {
            *reason = "creature stands more than " + std::to_string(DEMO_WORLD_CREATURES_MAX) + " times";
            return false;
        }
        if (m_hurtGiven) {
            *reason = "hurt-player and creature both hurt the player; one of them only";
            return false;
        }
        DemoWorldCreature creature;
        if (!DemoWorldParseCreature(value, &creature)) {
            *reason = "creature is a name of 1 to 19 letters, digits or '-', x y from -6144 to 6144, a health "
                      "from 1 to 99999, a damage from 1 to 10000 and a period of 100 to 60000 milliseconds";
            return false;
        }
        m_world->creatures.push_back(creature);
        return true;
    }

    bool Quest(const std::string& value, std::string* reason) {
        if (m_world->questId) {
            *reason = "quest stands twice";
            return false;
        }
        // The lowest and highest value allowed are the same, so this id is the sole one accepted.
        // A parsed number is stored directly, and a questId of 0 keeps meaning that no quest was
        // given.
        if (!DemoWorldNumber(value, DEMO_QUEST_DATA_ID, DEMO_QUEST_DATA_ID, &m_world->questId)) {
            *reason = "quest is the data id of the demo content's quest, " + std::to_string(DEMO_QUEST_DATA_ID);
            return false;
        }
        return true;
    }

    // "<event id> <x> <y> <radius> <count>".
    bool Event(const std::string& value, std::string* reason) {
        if (m_world->event.id) {
            *reason = "event stands twice";
            return false;
        }
        DemoWorldEvent event;
        if (!DemoWorldParseEvent(value, &event)) {
            *reason = "event is an id from 1 to 99999, x y from -6144 to 6144, a radius from 1 to 6144 and a "
                      "count of creatures from 1 to 4";
            return false;
        }
        // Event-creature lines may stand above the event line and are then already in the world's
        // event. The freshly parsed event has an empty list, so the creatures are moved into it
        // before it replaces the old one; without this step they would be lost.
        event.creatures = std::move(m_world->event.creatures);
        m_world->event = std::move(event);
        return true;
    }

    // A creature the event counts, as a creature line.
    bool EventCreature(const std::string& value, std::string* reason) {
        if (m_world->event.creatures.size() >= DEMO_WORLD_EVENT_CREATURES_MAX) {
            *reason = "event-creature stands more than " + std::to_string(DEMO_WORLD_EVENT_CREATURES_MAX) + " times";
            return false;
        }
        if (m_hurtGiven) {
            *reason = "hurt-player and creature both hurt the player; one of them only";
            return false;
        }
        DemoWorldCreature creature;
        if (!DemoWorldParseCreature(value, &creature)) {
            *reason = "event-creature is a creature line's name, x y, health, damage and period";
            return false;
        }
        m_world->event.creatures.push_back(creature);
        return true;
    }

    bool InstanceEntrance(const std::string& value, std::string* reason) {
        // The placed mark, set by the parser on success, doubles as the test for a repeated line,
        // so no flag is kept in this class. The handlers for the vendor, the story NPC, the banker
        // and the ping work in the same way.
        if (m_world->instance.placed) {
            *reason = "instance-entrance stands twice";
            return false;
        }
        if (!DemoWorldParseInstanceEntrance(value, &m_world->instance)) {
            *reason = "instance-entrance is x y from -6144 to 6144 and a radius from 1 to 6144";
            return false;
        }
        return true;
    }

    // "<id> <x> <y> <radius>" of a place the player discovers.
    bool Reveal(const char* key, const std::string& value, std::vector<DemoWorldReveal>* reveals,
                std::string* reason) {
        // The caller passes the list for its key, and both the limit and the search for repeated
        // ids apply to that list alone. A sector and a point of interest may therefore share an
        // id.
        if (reveals->size() >= DEMO_WORLD_REVEALS_MAX) {
            *reason = std::string(key) + " stands more than " + std::to_string(DEMO_WORLD_REVEALS_MAX) + " times";
            return false;
        }
        DemoWorldReveal reveal;
        if (!DemoWorldParseReveal(value, &reveal)) {
            *reason = std::string(key) + " is an id from 1 to " + std::to_string(DEMO_WORLD_REVEAL_ID_MAX) +
                      ", x y from -6144 to 6144 and a radius from 1 to 6144";
            return false;
        }
        for (const DemoWorldReveal& other : *reveals) {
            if (other.id == reveal.id) {
                *reason = std::string(key) + " names " + std::to_string(reveal.id) + " twice";
                return false;
            }
        }
        reveals->push_back(reveal);
        return true;
    }

    bool Reward(const std::string& key, const std::string& value,
                bool (*parse)(const std::string&, DemoWorldReward*), DemoWorldReward* reward, const char* wanted,
                std::string* reason) {
        if (reward->placed) {
            *reason = key + " stands twice";
            return false;
        }
        // The parser writes the reward on success alone, setting its placed mark with it, and that
        // mark is what the test above looks for on a second line.
        if (!parse(value, reward)) {
            *reason = key + " is " + wanted;
            return false;
        }
        return true;
    }

    bool PartyPing(const std::string& value, std::string* reason) {
        if (m_world->worldMap.ping.placed) {
            *reason = "party-ping stands twice";
            return false;
        }
        if (!DemoWorldParsePing(value, &m_world->worldMap.ping)) {
            *reason = "party-ping is the milliseconds after the entry from 0 to " +
                      std::to_string(DEMO_WORLD_PING_MAX_MS) + " and x y from -6144 to 6144";
            return false;
        }
        return true;
    }

    bool StoryNpc(const std::string& value, std::string* reason) {
        if (m_world->story.npc.placed) {
            *reason = "story-npc stands twice";
            return false;
        }
        // A place given by x and y alone is the same format for the vendor, the story NPC and the
        // banker, so all three use one parser and differ in their messages.
        if (!DemoWorldParseVendor(value, &m_world->story.npc)) {
            *reason = "story-npc is x y from -6144 to 6144";
            return false;
        }
        return true;
    }

    bool AccountVault(const std::string& value, std::string* reason) {
        if (m_world->accountSide.vaultPlaced) {
            *reason = "account-vault stands twice";
            return false;
        }
        if (!DemoWorldParseAccountVault(value, &m_world->accountSide)) {
            *reason = "account-vault is the vault's coins and the account value, each from 0 to 1000000000";
            return false;
        }
        return true;
    }

    bool Banker(const std::string& value, std::string* reason) {
        if (m_world->accountSide.banker.placed) {
            *reason = "banker stands twice";
            return false;
        }
        if (!DemoWorldParseVendor(value, &m_world->accountSide.banker)) {
            *reason = "banker is x y from -6144 to 6144";
            return false;
        }
        return true;
    }

    bool Survey(const std::string& value, std::string* reason) {
        if (m_world->accountSide.surveyPlaced) {
            *reason = "survey stands twice";
            return false;
        }
        if (!DemoWorldParseSurvey(value, &m_world->accountSide)) {
            *reason = "survey is the milliseconds after the entry from 0 to 99999";
            return false;
        }
        return true;
    }

    bool Biography(const std::string& value, std::string* reason) {
        // An accepted biography has at least one answer, so a filled list is proof enough that the
        // line was read before.
        if (!m_world->accountSide.biography.empty()) {
            *reason = "biography stands twice";
            return false;
        }
        if (!DemoWorldParseBiography(value, &m_world->accountSide)) {
            *reason = "biography is 1 to 32 answer ids, each from 1 to 255";
            return false;
        }
        return true;
    }

    bool MapCinematic(const std::string& value, std::string* reason) {
        if (m_world->story.tourPlaced) {
            *reason = "map-cinematic stands twice";
            return false;
        }
        if (!DemoWorldParseMapCinematic(value, &m_world->story)) {
            *reason = "map-cinematic is the milliseconds after the entry and, once closed, to its replay, each from 0 "
                      "to " +
                      std::to_string(DEMO_WORLD_PING_MAX_MS);
            return false;
        }
        return true;
    }

    bool InstanceKick(const std::string& value, std::string* reason) {
        if (m_instanceKickGiven) {
            *reason = "instance-kick stands twice";
            return false;
        }
        // The entrance line sets other fields of the same struct, so its placed mark says nothing
        // about this line. Whether there is an entrance at all is asked by DemoWorldCheckInstance
        // after the last line.
        m_instanceKickGiven = true;
        if (!DemoWorldParseInstanceKick(value, &m_world->instance)) {
            *reason = "instance-kick is the milliseconds to the kick warning from 1 to 99999 and to its end from 0 "
                      "to 99999";
            return false;
        }
        return true;
    }

    bool CreatureRanged(const std::string& value, std::string* reason) {
        return YesOrNo("creature-ranged", value, &m_creatureRangedGiven, &m_world->creatureRanged, reason);
    }

    // "<item id> <x> <y>".
    bool Item(const std::string& value, std::string* reason) {
        if (m_world->items.size() >= DEMO_WORLD_ITEMS_MAX) {
            *reason = "item stands more than " + std::to_string(DEMO_WORLD_ITEMS_MAX) + " times before the first section";
            return false;
        }
        DemoWorldItem item;
        if (!DemoWorldParseItem(value, &item)) {
            *reason = "item is the data id of one of the demo content's items and x y from -6144 to 6144";
            return false;
        }
        m_world->items.push_back(item);
        return true;
    }

    // "<x> <y>".
    bool Vendor(const std::string& value, std::string* reason) {
        if (m_world->vendor.placed) {
            *reason = "vendor stands twice";
            return false;
        }
        if (!DemoWorldParseVendor(value, &m_world->vendor)) {
            *reason = "vendor is x y from -6144 to 6144";
            return false;
        }
        return true;
    }

    bool Coins(const std::string& value, std::string* reason) {
        if (m_coinsGiven) {
            *reason = "coins stands twice";
            return false;
        }
        // The number goes straight into the world, and 0 is allowed, so the flag and not the value
        // tells a second line from the first.
        if (!DemoWorldNumber(value, 0, DEMO_WORLD_COINS_MAX, &m_world->coins)) {
            *reason = "coins is a number from 0 to 2000000000";
            return false;
        }
        m_coinsGiven = true;
        return true;
    }

    bool DownedTime(const std::string& value, std::string* reason) {
        if (m_downedTimeGiven) {
            *reason = "downed-time stands twice";
            return false;
        }
        // Stored beside the hurt amount and period but read from a key of its own, so it can be
        // set without a hurt-player line.
        if (!DemoWorldNumber(value, 0, DEMO_WORLD_DOWNED_TIME_MAX_MS, &m_world->hurt.downedMs)) {
            *reason = "downed-time is a number of milliseconds from 0 to 60000";
            return false;
        }
        m_downedTimeGiven = true;
        return true;
    }

    bool Section(const std::string& line, std::string* reason) {
        // A new header closes the account before it, and that account is checked now. A missing
        // salt, for example, is thus reported at the line of the next header, or at the last line
        // of the text for the final account.
        if (!Finish(reason))
            return false;
        const std::string prefix = "[account ";
        // The prefix ends in a blank and the line is already trimmed, so a line that passes both
        // tests has at least one character after the prefix. That keeps the length computed below
        // from wrapping under zero.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != ']') {
            *reason = "a section is \"[account <name>]\"";
            return false;
        }
        // For "[account ann]" the line has 13 characters and the prefix 9, so 13 - 9 - 1 = 3
        // characters from position 9 give "ann". Extra blanks around the name are trimmed, and an
        // empty name is refused next.
        const std::string name = DemoWorldTrim(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        if (!DemoWorldNameAllowed(name)) {
            *reason = "an account name is 1 to 63 bytes of UTF-8 without spaces, '#', '[' or ']'";
            return false;
        }
        if (m_world->Find(name)) {
            *reason = "account " + name + " stands twice";
            return false;
        }
        if (m_world->accounts.size() >= DEMO_WORLD_ACCOUNTS) {
            *reason = "more than 1024 accounts";
            return false;
        }
        m_world->accounts.push_back(DemoAccount{});
        // Adding to the vector can move its elements, so the pointer is taken after push_back. The
        // old pointer may be dangling by then, which is why Finish runs at the top of this method
        // and not later.
        m_account = &m_world->accounts.back();
        m_account->name = name;
        // Reset for the new account; otherwise a slots line of an earlier account would keep
        // Finish from working out this one's slots.
        m_slotsGiven = false;
        return true;
    }

    // Borrowed, not owned: the world must outlive the reader, and nothing else may change its
    // accounts while lines are being read.
    DemoWorld* m_world;
    // The account of the current section, inside m_world's vector, or null before the first
    // section. Line uses it to choose between world settings and account fields.
    DemoAccount* m_account = nullptr;
    bool m_slotsGiven = false;
    // The flags from here on mark world settings that have been read and whose stored value cannot
    // show it, as a valid value may equal the initial one.
    bool m_gameHoldGiven = false;
    bool m_withholdGiven = false;
    bool m_timeOfDayGiven = false;
    bool m_hurtGiven = false;
    bool m_downedTimeGiven = false;
    bool m_creatureRangedGiven = false;
    bool m_coinsGiven = false;
    bool m_creatureLootGiven = false;
    bool m_instanceKickGiven = false;
    bool m_achievementsGiven = false;
    bool m_collectionsGiven = false;
};

}  // namespace

bool DemoGuidEqual(const Guid& a, const Guid& b) {
    // Compares the objects byte by byte, which is right as long as Guid has no padding between its
    // fields.
    return memcmp(&a, &b, sizeof(Guid)) == 0;
}

bool DemoGuidIsZero(const Guid& guid) {
    return DemoGuidEqual(guid, Guid{});
}

// The pointer leads into the account's own vector and holds until characters are added or removed.
// Null means no character has exactly this name.
const DemoCharacter* DemoAccount::FindCharacter(const std::u16string& character) const {
    for (const DemoCharacter& entry : characters) {
        if (entry.name == character)
            return &entry;
    }
    return nullptr;
}

// Exact comparison, letter case included, unlike DemoWorldFindPortalUser. The pointer leads into
// the accounts and is no longer good once an account is added.
const DemoAccount* DemoWorld::Find(const std::string& name) const {
    for (const DemoAccount& account : accounts) {
        if (account.name == name)
            return &account;
    }
    return nullptr;
}

std::string DemoWorldPortalName(const DemoAccount& account) {
    // Without a portal-name line the part of the account name before the first '@' serves, so
    // "ann@demo" gives "ann". A name without '@' is taken whole, since find returns npos and
    // substr stops at the end.
    return account.portalName.empty() ? account.name.substr(0, account.name.find('@')) : account.portalName;
}

const DemoAccount* DemoWorldScripted(const DemoWorld& world) {
    for (const DemoAccount& account : world.accounts) {
        // The first scripted account in file order wins. One without characters is passed over, so
        // a caller that gets an account can rely on it having at least one.
        if (account.scripted && !account.characters.empty())
            return &account;
    }
    return nullptr;
}

namespace {

bool DemoWorldSameLetters(const std::string& a, const std::string& b) {
    // The sizes are compared first because equal reads as many characters of b as a has. Case is
    // folded a byte at a time, so this is meant for ASCII letters and does not fold the characters
    // of multi-byte UTF-8 sequences.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const DemoAccount* DemoWorldFindPortalUser(const DemoWorld& world, const Guid& userId, const std::string& name) {
    const std::string scope = "kx2:";
    // The scope prefix is dropped whatever its letter case: "KX2:Ann" becomes "Ann". A name
    // shorter than the prefix fails on size, so the second substr is reached with a long enough
    // name and cannot throw.
    const std::string bare = DemoWorldSameLetters(name.substr(0, scope.size()), scope) ? name.substr(scope.size()) : name;
    for (const DemoAccount& account : world.accounts) {
        // A user id that is not zero decides alone. If no account has it the result is null, even
        // when the name would have matched one.
        if (!DemoGuidIsZero(userId)) {
            if (DemoGuidEqual(account.userId, userId))
                return &account;
            continue;
        }
        // An empty name has to stop here, because an account name that begins with '@' gives an
        // empty portal name and would match it.
        if (bare.empty())
            return nullptr;
        if (DemoWorldSameLetters(DemoWorldPortalName(account), bare))
            return &account;
        // Character names are tried account by account, right after that account's portal name. An
        // earlier account's character therefore wins over a later account's portal name of the
        // same spelling.
        for (const DemoCharacter& character : account.characters) {
            if (DemoWorldSameLetters(DemoCharacterNameText(character.name), bare))
                return &account;
        }
    }
    return nullptr;
}

bool DemoWorldParseContentKey(const std::string& text, std::vector<uint8_t>* key) {
    std::vector<uint8_t> bytes;
    // Decoded into a local, so the caller's key stays as it was when the text is malformed or has
    // the wrong length.
    if (!DemoWorldFromHex(DemoWorldTrim(text), &bytes) || bytes.size() != DEMO_WORLD_CONTENT_KEY_BYTES)
        return false;
    *key = std::move(bytes);
    return true;
}

bool DemoWorldParse(const std::string& text, DemoWorld* world, std::string* error) {
    // Everything is read into this scratch world and moved out at the very end. On any refusal the
    // caller's world is unchanged and the error names a line.
    DemoWorld read;
    CDemoWorldReader reader(&read);
    std::istringstream lines(text);
    std::string line;
    unsigned number = 0;
    std::string reason;
    while (std::getline(lines, line)) {
        // Counted before the line is read, so the first line is 1. Blank and comment lines count
        // too, which keeps the numbers in step with an editor's.
        ++number;
        if (!reader.Line(line, &reason)) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // The checks of the whole description report at its last line, as every
    // refusal names a line.
    if (!reader.Finish(&reason) || !DemoWorldCheckEvent(read, &reason) || !DemoWorldCheckInstance(read, &reason) ||
        !DemoWorldCheckFriends(read, &reason) || !DemoGuildWorldCheck(read, &reason)) {
        *error = "line " + std::to_string(number) + ": " + reason;
        return false;
    }
    *world = std::move(read);
    return true;
}

bool DemoWorldParseTimeOfDay(const std::string& text, unsigned* minutes) {
    const size_t colon = text.find(':');
    // The hour has one or two digits and the minutes exactly two: "7:05" has its colon at 1 and a
    // size of 4. "7:5" and "007:05" fail here.
    if (colon == std::string::npos || colon < 1 || colon > 2 || text.size() != colon + 3)
        return false;
    const std::string hour = text.substr(0, colon);
    const std::string minute = text.substr(colon + 1);
    if (!DemoWorldDigits(hour) || !DemoWorldDigits(minute))
        return false;
    const unsigned h = unsigned(std::stoul(hour));
    const unsigned m = unsigned(std::stoul(minute));
    if (h > 23 || m > 59)
        return false;
    *minutes = h * 60 + m;
    return true;
}

bool DemoWorldParseCreature(const std::string& text, DemoWorldCreature* creature) {
    std::istringstream words(text);
    std::string name, x, y, health, damage, period, more;
    // Reading one more word has to fail: that is how extra words at the end of the line are
    // refused. The other parsers of several words use the same test.
    if (!(words >> name >> x >> y >> health >> damage >> period) || (words >> more))
        return false;
    if (name.empty() || name.size() > DEMO_WORLD_CREATURE_NAME_BYTES ||
        !std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '-'; }))
        return false;
    // Filled apart and copied over at the end, so a value out of range halfway through leaves the
    // caller's creature as it was.
    DemoWorldCreature read;
    read.name = name;
    if (!DemoWorldCoordinates(x, y, &read.x, &read.y) ||
        !DemoWorldNumber(health, 1, DEMO_WORLD_CREATURE_HEALTH_MAX, &read.health) ||
        !DemoWorldNumber(damage, 1, DEMO_WORLD_HURT_AMOUNT_MAX, &read.damage) ||
        !DemoWorldNumber(period, DEMO_WORLD_HURT_PERIOD_MIN_MS, DEMO_WORLD_HURT_PERIOD_MAX_MS, &read.periodMs))
        return false;
    *creature = read;
    return true;
}

bool DemoWorldParseItem(const std::string& text, DemoWorldItem* item) {
    std::istringstream words(text);
    std::string id, x, y, more;
    if (!(words >> id >> x >> y) || (words >> more))
        return false;
    DemoWorldItem read;
    // The id must be in range and known to the demo content. The lookup uses read.itemId, so it
    // has to stand after the number was parsed.
    if (!DemoWorldNumber(id, 1, UINT32_MAX, &read.itemId) || !DemoItemFindId(read.itemId) ||
        !DemoWorldCoordinates(x, y, &read.x, &read.y))
        return false;
    *item = read;
    return true;
}

bool DemoWorldParseEvent(const std::string& text, DemoWorldEvent* event) {
    std::istringstream words(text);
    std::string id, x, y, radius, count, more;
    if (!(words >> id >> x >> y >> radius >> count) || (words >> more))
        return false;
    // The list of creatures in this local is empty and overwrites the caller's on success. A
    // caller that has gathered creatures already must carry them over, as the reader's Event
    // method does.
    DemoWorldEvent read;
    if (!DemoWorldNumber(id, 1, DEMO_WORLD_EVENT_ID_MAX, &read.id) || !DemoWorldCoordinates(x, y, &read.x, &read.y) ||
        !DemoWorldNumber(radius, 1, DEMO_WORLD_EVENT_RADIUS_MAX, &read.radius) ||
        !DemoWorldNumber(count, 1, DEMO_WORLD_EVENT_CREATURES_MAX, &read.count))
        return false;
    *event = read;
    return true;
}

std::string DemoWorldEventText(const DemoWorldEvent& event) {
    char text[80];
    // Nine significant digits are enough to bring a float back exactly, so saving and loading do
    // not shift positions. Such a number takes at most 15 characters, which makes the longest line
    // here 64 characters and a terminator, within the buffer.
    std::snprintf(text, sizeof(text), "%u %.9g %.9g %u %u", event.id, double(event.x), double(event.y), event.radius,
                  event.count);
    return text;
}

bool DemoWorldParseInstanceEntrance(const std::string& text, DemoWorldInstance* instance) {
    std::istringstream words(text);
    std::string x, y, radius, more;
    if (!(words >> x >> y >> radius) || (words >> more))
        return false;
    // Starts from the caller's instance rather than an empty one, because the kick times in the
    // same struct may have been read from an earlier line and must survive.
    DemoWorldInstance read = *instance;
    if (!DemoWorldCoordinates(x, y, &read.x, &read.y) ||
        !DemoWorldNumber(radius, 1, DEMO_WORLD_INSTANCE_RADIUS_MAX, &read.radius))
        return false;
    read.placed = true;
    *instance = read;
    return true;
}

bool DemoWorldParseInstanceKick(const std::string& text, DemoWorldInstance* instance) {
    std::istringstream words(text);
    // The second word is optional. When there is none the stream fails before it touches the
    // string, so "0" stays: "5000" gives a kick at 5000 ms and an end of 0, and "5000 3000" sets
    // both.
    std::string kick, end = "0", more;
    if (!(words >> kick))
        return false;
    words >> end;
    if (words >> more)
        return false;
    // A copy of the caller's instance, so that the entrance's place, radius and placed mark are
    // kept whichever of the two lines comes first.
    DemoWorldInstance read = *instance;
    if (!DemoWorldNumber(kick, 1, DEMO_WORLD_INSTANCE_KICK_MAX_MS, &read.kickMs) ||
        !DemoWorldNumber(end, 0, DEMO_WORLD_INSTANCE_KICK_MAX_MS, &read.kickEndMs))
        return false;
    *instance = read;
    return true;
}

std::string DemoWorldInstanceEntranceText(const DemoWorldInstance& instance) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g %.9g %u", double(instance.x), double(instance.y), instance.radius);
    return text;
}

std::string DemoWorldInstanceKickText(const DemoWorldInstance& instance) {
    // Writes both numbers even when the end is 0; the parser reads that the same as a line with
    // one number.
    return std::to_string(instance.kickMs) + " " + std::to_string(instance.kickEndMs);
}

bool DemoWorldParseReveal(const std::string& text, DemoWorldReveal* reveal) {
    std::istringstream words(text);
    std::string id, x, y, radius, more;
    if (!(words >> id >> x >> y >> radius) || (words >> more))
        return false;
    DemoWorldReveal read;
    // DemoWorldNumber writes through a pointer to unsigned, so the id passes through a local of
    // that type and is assigned once it is known to be in range.
    unsigned number = 0;
    if (!DemoWorldNumber(id, 1, DEMO_WORLD_REVEAL_ID_MAX, &number) || !DemoWorldCoordinates(x, y, &read.x, &read.y) ||
        !DemoWorldNumber(radius, 1, DEMO_WORLD_REVEAL_RADIUS_MAX, &read.radius))
        return false;
    read.id = number;
    *reveal = read;
    return true;
}

std::string DemoWorldRevealText(const DemoWorldReveal& reveal) {
    char text[64];
    std::snprintf(text, sizeof(text), "%u %.9g %.9g %u", reveal.id, double(reveal.x), double(reveal.y), reveal.radius);
    return text;
}

bool DemoWorldParsePing(const std::string& text, DemoWorldPing* ping) {
    std::istringstream words(text);
    std::string after, x, y, more;
    if (!(words >> after >> x >> y) || (words >> more))
        return false;
    DemoWorldPing read;
    // A delay of 0 is valid, so it cannot stand for "no ping". The placed mark set below does
    // that, both for the reader's test for repeats and for DemoWorldFormat.
    if (!DemoWorldNumber(after, 0, DEMO_WORLD_PING_MAX_MS, &read.afterMs) ||
        !DemoWorldCoordinates(x, y, &read.x, &read.y))
        return false;
    read.placed = true;
    *ping = read;
    return true;
}

std::string DemoWorldPingText(const DemoWorldPing& ping) {
    char text[64];
    std::snprintf(text, sizeof(text), "%u %.9g %.9g", ping.afterMs, double(ping.x), double(ping.y));
    return text;
}

namespace {

// "<ms> <what>" and, with coins, "<coins>" after it; what from 1 to most
// (and, when given, a test of its own).
bool DemoWorldParseReward(const std::string& text, unsigned leastWhat, unsigned mostWhat, bool (*known)(uint32_t),
                          bool withCoins, DemoWorldReward* reward) {
    std::istringstream words(text);
    std::string after, what, coins, more;
    // The coins are read just when the caller wants them. For a reward without coins a third word
    // lands in the last test and is refused; for one with coins a missing third word is.
    if (!(words >> after >> what) || (withCoins && !(words >> coins)) || (words >> more))
        return false;
    DemoWorldReward read;
    unsigned number = 0;
    // The extra test, when there is one, gets the number after its range was checked. Any failure
    // leaves the caller's reward alone, its placed mark included.
    if (!DemoWorldNumber(after, 0, DEMO_WORLD_REWARD_MAX_MS, &read.afterMs) ||
        !DemoWorldNumber(what, leastWhat, mostWhat, &number) || (known && !known(number)) ||
        (withCoins && !DemoWorldNumber(coins, 0, DEMO_WORLD_COINS_MAX, &read.coins)))
        return false;
    read.what = number;
    read.placed = true;
    *reward = read;
    return true;
}

// Turns the item lookup into the yes-or-no function that DemoWorldParseReward takes as its extra
// test.
bool DemoWorldIsDemoItem(uint32_t itemId) {
    return DemoItemFindId(itemId) != nullptr;
}

}  // namespace

bool DemoWorldParseRewardPoi(const std::string& text, DemoWorldReward* reward) {
    return DemoWorldParseReward(text, 1, DEMO_WORLD_REVEAL_ID_MAX, nullptr, false, reward);
}

bool DemoWorldParseRewardItem(const std::string& text, DemoWorldReward* reward) {
    // The range lets any id above 0 through, so the lookup in the demo content does the real
    // choosing here.
    return DemoWorldParseReward(text, 1, UINT32_MAX, DemoWorldIsDemoItem, true, reward);
}

bool DemoWorldParseRewardLevel(const std::string& text, DemoWorldReward* reward) {
    // Levels start at 2, since this reward raises the character to the level given.
    return DemoWorldParseReward(text, 2, DEMO_WORLD_REWARD_LEVEL_MAX, nullptr, false, reward);
}

std::string DemoWorldRewardText(const DemoWorldReward& reward, bool withCoins) {
    // The flag has to match the one the reward's parser uses: with coins for the item, without for
    // the point of interest and the level. Otherwise the written line would be refused when it is
    // read again.
    return std::to_string(reward.afterMs) + " " + std::to_string(reward.what) +
           (withCoins ? " " + std::to_string(reward.coins) : std::string());
}

bool DemoWorldParseVendor(const std::string& text, DemoWorldVendor* vendor) {
    std::istringstream words(text);
    std::string x, y, more;
    DemoWorldVendor read;
    if (!(words >> x >> y) || (words >> more) || !DemoWorldCoordinates(x, y, &read.x, &read.y))
        return false;
    read.placed = true;
    *vendor = read;
    return true;
}

bool DemoWorldParseAccountVault(const std::string& text, DemoWorldAccountSide* side) {
    std::istringstream words(text);
    std::string coins, value, more;
    unsigned coinsRead = 0, valueRead = 0;
    if (!(words >> coins >> value) || (words >> more) ||
        !DemoWorldNumber(coins, 0, DEMO_WORLD_VAULT_COINS_MAX, &coinsRead) ||
        !DemoWorldNumber(value, 0, DEMO_WORLD_ACCOUNT_VALUE_MAX, &valueRead))
        return false;
    // The struct also holds the banker, the survey and other settings from their own lines. The
    // fields are therefore set one by one, and not before both numbers have been accepted.
    side->vaultPlaced = true;
    side->vaultCoins = coinsRead;
    side->accountValue = valueRead;
    return true;
}

bool DemoWorldParseSurvey(const std::string& text, DemoWorldAccountSide* side) {
    std::istringstream words(text);
    std::string ms, more;
    unsigned msRead = 0;
    if (!(words >> ms) || (words >> more) || !DemoWorldNumber(ms, 0, DEMO_WORLD_SURVEY_MAX_MS, &msRead))
        return false;
    // The mark is needed beside the time because a survey after 0 milliseconds is a valid setting.
    side->surveyPlaced = true;
    side->surveyMs = msRead;
    return true;
}

bool DemoWorldParseBiography(const std::string& text, DemoWorldAccountSide* side) {
    std::istringstream words(text);
    std::vector<uint8_t> answers;
    for (std::string word; words >> word;) {
        unsigned answer = 0;
        // Tested before the answer is added, so a full list refuses the next word and the list
        // cannot outgrow the limit. Repeated ids are accepted and their order is kept.
        if (answers.size() == DEMO_WORLD_BIOGRAPHY_ANSWERS_MAX ||
            !DemoWorldNumber(word, 1, DEMO_WORLD_BIOGRAPHY_ANSWER_MAX, &answer))
            return false;
        answers.push_back(uint8_t(answer));
    }
    if (answers.empty())
        return false;
    side->biography = answers;
    return true;
}

std::string DemoWorldAccountVaultText(const DemoWorldAccountSide& side) {
    return std::to_string(side.vaultCoins) + " " + std::to_string(side.accountValue);
}

bool DemoWorldParseMapCinematic(const std::string& text, DemoWorldStory* story) {
    std::istringstream words(text);
    // As with the kick line, the second number may be left out and is then 0, which the written
    // description explains as no replay.
    std::string after, replay = "0", more;
    if (!(words >> after))
        return false;
    words >> replay;
    if (words >> more)
        return false;
    // The story NPC lives in the same struct and is read from its own line, so the copy starts
    // from what is already there.
    DemoWorldStory read = *story;
    if (!DemoWorldNumber(after, 0, DEMO_WORLD_PING_MAX_MS, &read.tourMs) ||
        !DemoWorldNumber(replay, 0, DEMO_WORLD_PING_MAX_MS, &read.replayMs))
        return false;
    read.tourPlaced = true;
    *story = read;
    return true;
}

std::string DemoWorldMapCinematicText(const DemoWorldStory& story) {
    return std::to_string(story.tourMs) + " " + std::to_string(story.replayMs);
}

std::string DemoWorldVendorText(const DemoWorldVendor& vendor) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.9g %.9g", double(vendor.x), double(vendor.y));
    return text;
}

std::string DemoWorldItemText(const DemoWorldItem& item) {
    char text[64];
    std::snprintf(text, sizeof(text), "%u %.9g %.9g", item.itemId, double(item.x), double(item.y));
    return text;
}

std::string DemoWorldCreatureText(const DemoWorldCreature& creature) {
    char text[160];
    // The two floats, three numbers and blanks take at most 65 characters beside the name, which
    // leaves room for a much longer name than the refusal text allows. If the name's limit grows,
    // this buffer has to be looked at too, as snprintf cuts off what does not fit.
    std::snprintf(text, sizeof(text), "%s %.9g %.9g %u %u %u", creature.name.c_str(), double(creature.x),
                  double(creature.y), creature.health, creature.damage, creature.periodMs);
    return text;
}

std::string DemoWorldTimeOfDayText(unsigned minutes) {
    char text[8];
    // The hour gets two digits, so 425 is written as "07:05", which DemoWorldParseTimeOfDay also
    // takes. Minutes past a day wrap: 1500 gives "01:00".
    std::snprintf(text, sizeof(text), "%02u:%02u", (minutes / 60) % 24, minutes % 60);
    return text;
}

namespace {

// The account's side's lines, each only when it stands.
std::string DemoWorldAccountSideText(const DemoWorldAccountSide& side) {
    // The comparison with a default value decides whether the heading is written at all. A new
    // field of the struct must take part in it, or a world that sets just that field would lose it
    // on saving.
    if (side == DemoWorldAccountSide{})
        return {};
    std::string text = "\n# The account's side (docs/demo-achievements.md): the achievements, the collections, "
                       "the vault's coins and the account value, the banker (x y from the start point), the "
                       "survey (milliseconds after the player's entry), the biography's answer ids.\n";
    if (side.achievements)
        text += "achievements = yes\n";
    if (side.collections)
        text += "collections = yes\n";
    if (side.vaultPlaced)
        text += "account-vault = " + DemoWorldAccountVaultText(side) + "\n";
    if (side.banker.placed)
        text += "banker = " + DemoWorldVendorText(side.banker) + "\n";
    if (side.surveyPlaced)
        text += "survey = " + std::to_string(side.surveyMs) + "\n";
    if (!side.biography.empty()) {
        text += "biography =";
        for (const uint8_t answer : side.biography)
            text += " " + std::to_string(answer);
        text += "\n";
    }
    return text;
}

}  // namespace

// Builds the text from the world's values alone, so comments that someone wrote into a loaded file
// are not carried over. Settings at their default are left out and come back as defaults on
// reading. The world's settings must stay ahead of the accounts, because the reader takes them in
// no other place.
std::string DemoWorldFormat(const DemoWorld& world) {
    std::string text = DEMO_WORLD_HEADER;
    if (!world.contentKey.empty())
        text += "\n# The key the content packs are enciphered under, handed out at login.\ncontent-key = " +
                DemoWorldHex(world.contentKey) + "\n";
    if (world.gameHoldMs)
        text += "\n# Milliseconds the game server holds a loaded player before the game.\ngame-hold = " +
                std::to_string(world.gameHoldMs) + "\n";
    if (world.withholdFinalize)
        text += "\n# The game server leaves out the finalization of the player's character.\n"
                "withhold-finalize = yes\n";
    if (world.timeOfDayMinutes != DEMO_WORLD_TIME_OF_DAY_DEFAULT)
        text += "\n# The game clock the game server gives the player on the map.\ntime-of-day = " +
                DemoWorldTimeOfDayText(world.timeOfDayMinutes) + "\n";
    if (world.hurt.amount)
        text += "\n# The game server hurts the player's character: amount, period in milliseconds.\nhurt-player = " +
                std::to_string(world.hurt.amount) + " " + std::to_string(world.hurt.periodMs) + "\n";
    if (!world.creatures.empty())
        text += "\n# The creatures: name, x y from the start point, health, damage, period in milliseconds.\n";
    for (const DemoWorldCreature& creature : world.creatures)
        text += "creature = " + DemoWorldCreatureText(creature) + "\n";
    if (world.creatureRanged)
        text += "\n# The creatures strike from afar, with missiles.\ncreature-ranged = yes\n";
    if (!world.items.empty())
        text += "\n# The items on the ground: the item's data id, x y from the start point.\n";
    for (const DemoWorldItem& item : world.items)
        text += "item = " + DemoWorldItemText(item) + "\n";
    if (world.vendor.placed)
        text += "\n# The vendor near the start point: x y from it.\nvendor = " + DemoWorldVendorText(world.vendor) + "\n";
    if (world.coins)
        text += "\n# The coins of the player's character on map 15.\ncoins = " + std::to_string(world.coins) + "\n";
    if (world.creatureLoot)
        text += "\n# A defeated creature drops its loot.\ncreature-loot = yes\n";
    if (world.questId)
        text += "\n# The story quest of the player's character on map 15.\nquest = " + std::to_string(world.questId) +
                "\n";
    if (world.event.id)
        text += "\n# The dynamic event: id, x y of its centre from the start point, radius, creatures it counts.\n"
                "event = " +
                DemoWorldEventText(world.event) + "\n";
    // These lines are not tied to the event line above, but the parser refuses them without one. A
    // world built in code needs an event id, and a count equal to the number of creatures, for its
    // text to load again.
    for (const DemoWorldCreature& creature : world.event.creatures)
        text += "event-creature = " + DemoWorldCreatureText(creature) + "\n";
    if (world.instance.placed)
        text += "\n# The hollow's entrance on map 15's terrace: x y from the start point, the radius of its "
                "reach.\ninstance-entrance = " +
                DemoWorldInstanceEntranceText(world.instance) + "\n";
    // No blank line goes before this comment, as it continues the entrance's block. A kick without
    // a placed entrance would be written here but refused on reading.
    if (world.instance.kickMs)
        text += "# Milliseconds from the entry into the hollow to its kick warning, and from it to its end (0: "
                "none).\ninstance-kick = " +
                DemoWorldInstanceKickText(world.instance) + "\n";
    // Both lists share one heading, so it is written when either has entries, and the lines of
    // both follow it.
    if (!world.worldMap.sectors.empty() || !world.worldMap.pointsOfInterest.empty())
        text += "\n# Places of map 15 the player discovers by walking into them: the sector's or point of "
                "interest's id, x y of the centre from the start point, the radius.\n";
    for (const DemoWorldReveal& reveal : world.worldMap.sectors)
        text += "reveal-sector = " + DemoWorldRevealText(reveal) + "\n";
    for (const DemoWorldReveal& reveal : world.worldMap.pointsOfInterest)
        text += "reveal-poi = " + DemoWorldRevealText(reveal) + "\n";
    if (world.worldMap.ping.placed)
        text += "\n# The party member's ping: milliseconds after the entry, x y from the start point.\n"
                "party-ping = " +
                DemoWorldPingText(world.worldMap.ping) + "\n";
    if (world.story.npc.placed)
        text += "\n# The watch captain near the start point: x y from it.\nstory-npc = " +
                DemoWorldVendorText(world.story.npc) + "\n";
    if (world.story.tourPlaced)
        text += "\n# The map cinematic: milliseconds after the entry, and after its close to its replay (0: "
                "none).\nmap-cinematic = " +
                DemoWorldMapCinematicText(world.story) + "\n";
    const DemoWorldRewards& rewards = world.rewards;
    if (rewards.poi.placed || rewards.item.placed || rewards.level.placed)
        text += "\n# The rewards: milliseconds after the player's first move, then the point of interest "
                "discovered, the item and coins granted, the level raised to.\n";
    if (rewards.poi.placed)
        text += "reward-poi = " + DemoWorldRewardText(rewards.poi, false) + "\n";
    if (rewards.item.placed)
        text += "reward-item = " + DemoWorldRewardText(rewards.item, true) + "\n";
    if (rewards.level.placed)
        text += "reward-level = " + DemoWorldRewardText(rewards.level, false) + "\n";
    text += DemoWorldAccountSideText(world.accountSide);
    // Compared with the default and not with 0, because 0 is a value the downed-time line may give
    // and has to be kept.
    if (world.hurt.downedMs != DEMO_WORLD_DOWNED_TIME_DEFAULT_MS)
        text += "\n# Milliseconds the player's character stays downed before its defeat.\ndowned-time = " +
                std::to_string(world.hurt.downedMs) + "\n";
    for (const DemoAccount& account : world.accounts) {
        char id[40];
        GuidFormat(id, sizeof(id), account.userId);
        text += "\n[account " + account.name + "]\nuser-id = " + id + "\n";
        // A scripted account may have no salt or verifier. An empty "salt =" line would be refused
        // as hex text, so the line is left out altogether.
        if (!account.salt.empty())
            text += "salt = " + DemoWorldHex(account.salt) + "\n";
        if (!account.verifier.empty())
            text += "verifier = " + DemoWorldHex(account.verifier) + "\n";
        if (!account.portalName.empty())
            text += "portal-name = " + account.portalName + "\n";
        for (const std::string& name : account.friends)
            text += "friend = " + name + "\n";
        if (account.scripted)
            text += "scripted = yes\n";
        text += DemoGuildWorldFormat(account);
        // Leaving out the lowest number is lossless: an account within its 5 slots has at most 5
        // characters, and Finish gives it 5 again. Any other number has to be written, or an
        // account with 9 slots and 2 characters would come back with 5.
        if (account.slots != DEMO_WORLD_SLOTS_MIN)
            text += "slots = " + std::to_string(account.slots) + "\n";
        if (account.terms != DEMO_WORLD_TERMS_CURRENT)
            text += "terms = " + std::to_string(account.terms) + "\n";
        if (!account.config.empty())
            text += "config = " + DemoWorldHex(account.config) + "\n";
        // The characters come last, each with its own fields, since the reader hands character
        // fields to the character line most recently read.
        for (const DemoCharacter& character : account.characters)
            text += DemoCharacterFormat(character);
    }
    return text;
}

bool DemoWorldLoad(const std::string& path, DemoWorld* world, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    // One byte more than the limit is asked for: a file of exactly the limit fills all but that
    // byte and passes, while a larger one fills it and is refused without being read whole.
    std::string text(DEMO_WORLD_FILE_BYTES + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer makes read set the stream's fail state, which is expected
    // here; gcount tells how much arrived.
    text.resize(size_t(file.gcount()));
    if (text.size() > DEMO_WORLD_FILE_BYTES) {
        *error = path + ": larger than 1 MiB";
        return false;
    }
    std::string reason;
    // The parser replaces the world on success alone, so a running server that loads a broken file
    // keeps the world it had.
    if (!DemoWorldParse(text, world, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    return true;
}

bool DemoWorldSave(const std::string& path, const DemoWorld& world, std::string* error) {
    // The text is built whole before any file is opened, so the new file is complete before it
    // takes the old one's place.
    const std::string text = DemoWorldFormat(world);
    // A temporary name of this write's own beside the file, made by the
    // system and readable by the owner alone: the servers' writes and
    // --add-account's may run at once, and none writes into another's.
    std::string temporary = path + ".XXXXXX";
    // The six X characters are replaced in the string itself, which is why the name is not const
    // and can be used for the rename later. The close-on-exec flag keeps child processes from
    // inheriting the descriptor.
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    bool written = file >= 0;
    for (size_t at = 0; written && at < text.size();) {
        // A write may take fewer bytes than asked for, so the loop goes on from where the last one
        // ended until all are out or one fails.
        const ssize_t n = write(file, text.data() + at, text.size() - at);
        written = n > 0;
        at += written ? size_t(n) : 0;
    }
    // The data is pushed to the disk before the rename. Otherwise a crash could leave the new name
    // pointing at a file whose contents had not been stored yet.
    written = written && fsync(file) == 0;
    if (file >= 0)
        written = close(file) == 0 && written;
    // A rename within one directory swaps the file in a single step, so a reader opening the path
    // finds the old text or the new one and no mixture. It also means the saved file has the
    // temporary's permissions.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot be written (" + std::strerror(errno) + ")";
        if (file >= 0)
            unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> DemoWorldVerifier(const std::string& user, const std::string& password,
                                       const std::vector<uint8_t>& salt) {
    // The verifier is computed from the user name, the password and the salt together. An account
    // renamed by hand in the file would therefore need its password set again.
    const std::unique_ptr<ISrp2Client> srp(CSrp2ClientCreate(CryptRandomFill));
    // The password goes in with its length, while the user name ends at its first zero byte.
    srp->SetCredentials(user.c_str(), password.data(), int(password.size()));
    TFArray<uint8_t> verifier;
    srp->CreateVerifierWithSalt(verifier, salt.data(), unsigned(salt.size()));
    return std::vector<uint8_t>(verifier.Ptr(), verifier.Ptr() + verifier.Count());
}

bool DemoWorldSetPassword(DemoWorld* world, const std::string& name, const std::string& password,
                          const std::u16string& character, std::string* error) {
    // All arguments are checked before the world is touched. What can still fail after that is a
    // new account in a full world, and that is refused before anything is added.
    if (!DemoWorldNameAllowed(name)) {
        *error = "an account name is 1 to 63 bytes of UTF-8 without spaces, '#', '[' or ']'";
        return false;
    }
    if (password.empty() || password.size() > DEMO_WORLD_PASSWORD_BYTES) {
        *error = "a password is 1 to 63 bytes";
        return false;
    }
    std::u16string checked;
    // The name is turned into text and back so that it meets the same rules as a character line in
    // the file. The converted copy serves the check alone; the name given is what gets stored.
    if (!character.empty() && !DemoCharacterNameFromText(DemoCharacterNameText(character), &checked)) {
        *error = "a character name is 1 to 19 characters";
        return false;
    }
    auto found = std::find_if(world->accounts.begin(), world->accounts.end(),
                              [&](const DemoAccount& account) { return account.name == name; });
    if (found == world->accounts.end()) {
        if (world->accounts.size() >= DEMO_WORLD_ACCOUNTS) {
            *error = "the world holds 1024 accounts";
            return false;
        }
        DemoAccount account;
        account.name = name;
        // Draws again in the unlikely case of all zeros, because a zero id means "none" to
        // DemoWorldCheckAccount and the saved account could not be loaded.
        while (DemoGuidIsZero(account.userId))
            CryptRandomFill(sizeof(account.userId), &account.userId);
        world->accounts.push_back(account);
        // Taken anew after push_back, which may move the accounts and make the earlier iterator
        // invalid.
        found = world->accounts.end() - 1;
    }
    // No name, a name the account already has, or a full list of characters leaves the list alone,
    // and the password is set all the same. Setting a new password for an existing account thus
    // keeps its characters.
    if (!character.empty() && found->characters.size() < DEMO_WORLD_CHARACTERS && !found->FindCharacter(character)) {
        found->characters.push_back(DemoCharacterMake(character));
        // Grows the slots with the characters, as the reader refuses more characters than slots: a
        // sixth character in 5 slots makes 6.
        found->slots = std::max(found->slots, unsigned(found->characters.size()));
    }
    // A fresh salt is drawn each time, so setting the same password twice gives different
    // verifiers. The salt must be filled before the next step, and both are stored together
    // because neither works with another's partner.
    found->salt.assign(DEMO_WORLD_SALT_BYTES, 0);
    CryptRandomFill(DEMO_WORLD_SALT_BYTES, found->salt.data());
    found->verifier = DemoWorldVerifier(name, password, found->salt);
    return true;
}

// Returns false if there is no such account and leaves the world alone. The version is stored as
// given; the terms line reads back from 0 to 255, so callers should stay within that.
bool DemoWorldAcceptTerms(DemoWorld* world, const std::string& account, unsigned version) {
    for (DemoAccount& entry : world->accounts) {
        if (entry.name == account) {
            entry.terms = version;
            return true;
        }
    }
    return false;
}

bool DemoWorldKeepConfig(DemoWorld* world, const std::string& account, const std::vector<uint8_t>& config) {
    // The same limit the config line has on reading, so a config kept here can be loaded again
    // after a save. An empty one is accepted and simply leaves the line out of the file.
    if (config.size() > DEMO_WORLD_CONFIG_MAX_BYTES)
        return false;
    for (DemoAccount& entry : world->accounts) {
        if (entry.name == account) {
            entry.config = config;
            return true;
        }
    }
    return false;
}

bool DemoWorldAddCharacter(DemoWorld* world, const std::string& account, const DemoCharacter& character) {
    for (DemoAccount& entry : world->accounts) {
        if (entry.name != account)
            continue;
        // A second character of the same name would make the saved description fail as a repeat,
        // so it is refused and the account stays as it was.
        if (entry.FindCharacter(character.name))
            return false;
        entry.characters.push_back(character);
        // An account with free slots keeps its number; one that is full gains a slot, which keeps
        // the rule that characters fit their slots.
        entry.slots = std::max<unsigned>(entry.slots, unsigned(entry.characters.size()));
        return true;
    }
    return false;
}

bool DemoWorldDeleteCharacter(DemoWorld* world, const std::string& account, const std::u16string& character) {
    for (DemoAccount& entry : world->accounts) {
        if (entry.name != account)
            continue;
        const auto found = std::find_if(entry.characters.begin(), entry.characters.end(),
                                        [&](const DemoCharacter& c) { return c.name == character; });
        if (found == entry.characters.end())
            return false;
        // The slots stay as they are, so the place can be filled again. Pointers from
        // FindCharacter to this character or a later one are no longer good after this.
        entry.characters.erase(found);
        return true;
    }
    return false;
}
