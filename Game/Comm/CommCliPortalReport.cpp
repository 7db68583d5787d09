/*
 * Answers the portal client command by its first word: a debug query passed to the host, a count
 * of the host's objects grouped by reason, or the usage text. Each branch ends in one line on the
 * feedback channel, sent through the same filter for characters a literal can't hold. The counting
 * runs through a callback: the host visits its objects and the callback tallies them in a struct
 * that lives for one kind.
 */
#include "Game/Comm/CommCliActions.h"

#include "Core/Basics/Str.h"
#include "Engine/Text/Text.h"

#include <map>

namespace {

constexpr uint32_t COMM_REPORT_TEXT_PIECE = 49787;
constexpr unsigned COMM_REPORT_LINE_CHARS = 512;
constexpr unsigned COMM_DEBUG_ANSWER_CHARS = 4096;

const char16_t COMM_PORTAL_USAGE[] =
    u"Usage:\n     \\.portalClient enum channels\\groups\\users num\n     \\.portalClient refs";

// The objects of one kind counted by their reasons text.
struct CommRemovableCounts {
    // Counts removable and held objects alike, so it equals the sum of the counts in byReason.
    uint32_t total = 0;
    std::map<std::u16string, uint32_t> byReason;
};

// The context must be the CommRemovableCounts given to EnumRemovable. Reasons are ignored for a
// removable object, and null reasons on a held one are counted under the empty string.
void CommCountRemovable(void* context, bool removable, const char16_t* reasons) {
    auto* counts = static_cast<CommRemovableCounts*>(context);
    ++counts->total;
    ++counts->byReason[removable ? u"Removable" : (reasons ? reasons : u"")];
}

// The presence of text decides the arguments, so the format must agree: "%s" then "%u" with text,
// a single "%u" when text is null.
void CommAppend(std::u16string* report, const char16_t* format, const char16_t* text, uint32_t count) {
    char16_t line[COMM_REPORT_LINE_CHARS];
    if (text)
        StrPrintf(line, COMM_REPORT_LINE_CHARS, format, text, count);
    else
        StrPrintf(line, COMM_REPORT_LINE_CHARS, format, count);
    report->append(line);
}

std::u16string CommRemovableReport(ICommCliHost& host) {
    // Indexed by the kind number passed to EnumRemovable, so the order is fixed: 0 users, 1
    // channels, 2 groups.
    static const char16_t* const s_sections[] = {u"  Users (%u):\n", u"  Channels (%u):\n", u"  Groups (%u):\n"};
    std::u16string report = u"Portal Client Status:\n";
    for (uint32_t kind = 0; kind < 3; ++kind) {
        // Fresh for each kind; declared outside the loop, it would carry the users' counts into
        // the channels.
        CommRemovableCounts counts;
        host.EnumRemovable(kind, CommCountRemovable, &counts);
        // The heading needs the total, so it is written after the enumeration. One removable and
        // two "watched" users give "Users (3)", then "Removable: 1" and "watched: 2", in the map's
        // sorted key order.
        CommAppend(&report, s_sections[kind], nullptr, counts.total);
        for (const auto& [reason, count] : counts.byReason)
            CommAppend(&report, u"    %s: %u\n", reason.c_str(), count);
        report.append(u"\n");
    }
    return report;
}

// A literal shown on the feedback channel; characters no literal may hold
// are dropped first.
void CommFeedbackLiteral(ICommCliHost& host, std::u16string text) {
    // Each character is tested alone as a one-character string, so one bad character costs itself
    // and not the whole text. The text is a by-value copy, which leaves the caller's string
    // unchanged.
    std::erase_if(text, [](char16_t c) { return !TextValidateLiteral(std::u16string(1, c).c_str()); });
    host.AddLine(COMM_CHAT_CHANNEL_FEEDBACK, COMM_CHAT_DISPLAY_FEEDBACK,
                 TextFormat(COMM_REPORT_TEXT_PIECE, TEXT_PARAM_LITERAL1, text.c_str(), TEXT_PARAM_END));
}

}  // namespace

void CommCliPortalReport(ICommCliHost& host, const char16_t* rest) {
    // Compares four characters, so whatever follows the word is left for the debug command.
    if (StrCmpI(rest, u"enum", 4) == 0) {
        const char16_t* command = rest + 4;
        // Skips the single separator: "Enum users 5" passes on "users 5". A bare "enum" stops at
        // its terminator and passes on an empty command, as stepping further would leave the
        // string.
        if (*command)
            ++command;
        // Cleared first, so a host that writes nothing yields an empty answer and not stack
        // contents.
        char16_t answer[COMM_DEBUG_ANSWER_CHARS] = {};
        host.DebugCommand(command, answer, COMM_DEBUG_ANSWER_CHARS);
        // Ends the answer inside the buffer even if the host filled it to the last character.
        answer[COMM_DEBUG_ANSWER_CHARS - 1] = 0;
        CommFeedbackLiteral(host, answer);
        return;
    }
    // No length is given here, so the whole rest has to be "refs"; extra words lead to the usage
    // text.
    if (StrCmpI(rest, u"refs") == 0) {
        CommFeedbackLiteral(host, CommRemovableReport(host));
        return;
    }
    CommFeedbackLiteral(host, COMM_PORTAL_USAGE);
}
