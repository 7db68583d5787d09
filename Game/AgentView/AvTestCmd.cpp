/*
 * Turns the text of one chat command into calls on the host. RunCommand matches the leading word
 * and hands the remainder to a handler, which compares it with its fixed words and, for effects
 * and models, reads it as a list number or species name. The two file lists are filled through the
 * host on first need and stay as they are until a refresh, so the numbers a user sees printed keep
 * their meaning. Input that a handler can't use ends in help text. AvTestMatchFiles stands apart:
 * it filters and orders archive names without touching any command state.
 */
#include "Game/AgentView/AvTestCmd.h"

#include "Core/Basics/Str.h"

#include <algorithm>

namespace AgentView {

namespace {

enum : unsigned {
    AV_TEST_SPECIES_NAME_CHARS = 256,
    // Buffer sizes count the terminator, so a list entry holds at most 63 visible characters.
    AV_TEST_LIST_ENTRY_CHARS = 64,
    // Length of "target" without its terminator; it serves both as the compare length and as the
    // distance to skip, so it must change with the word.
    AV_TEST_TARGET_CHARS = 6,
};

enum EAvTestWord : uint32_t { AV_TEST_HEAD, AV_TEST_EFFECT, AV_TEST_ENABLE_EFFECTS, AV_TEST_SHAPESHIFT };

// Row order doesn't matter, since the longest matching word wins.
const struct {
    const char16_t* word;
    EAvTestWord id;
} s_avTestWords[] = {
    {u"head", AV_TEST_HEAD},
    {u"effect", AV_TEST_EFFECT},
    {u"enableeffects", AV_TEST_ENABLE_EFFECTS},
    {u"shapeshift", AV_TEST_SHAPESHIFT},
};

// Tried from top to bottom, first hit wins. The bare "Species" stands last, so a definition inside
// a category is preferred to one of the same name directly below Species.
const char16_t* const s_avTestSpeciesCategories[] = {
    u"Species.Cinematic Species",
    u"Species.Diplomacy Species",
    u"Species.Event Species",
    u"Species.Intelligent Creature Species",
    u"Species.Machine Species",
    u"Species.Magical Creature Species",
    u"Species.Natural Creature Species",
    u"Species.NPC Species",
    u"Species.Player Companion Species",
    u"Species.PR Species",
    u"Species.Profession Trainer Species",
    u"Species.QA",
    u"Species.Quest Species",
    u"Species.Test Species",
    u"Species.Transformation Species",
    u"Species",
};

const char16_t AV_TEST_HELP_GENERAL[] =
    u"AgentView commands:\n"
    u"/.av effect               - Play an effect\n"
    u"/.av enableeffects        - Enable or disable effects played by the target\n"
    u"/.av shapeshift           - Change model\n";
const char16_t AV_TEST_HELP_EFFECT[] =
    u"AgentView::Effect\n"
    u"  /.av effect refresh         - Rebuild effect list\n"
    u"  /.av effect #               - Play effect";
const char16_t AV_TEST_HELP_ENABLE_EFFECTS[] =
    u"AgentView::EnableEffects\n"
    u"  /.av enableeffects off      - Disable effects played by the target\n"
    u"  /.av enableeffects on       - Reenable effects played by the target\n";
const char16_t AV_TEST_HELP_SHAPESHIFT[] =
    u"AgentView::Shapeshift\n"
    u"  /.av shapeshift refresh             - Rebuild model list\n"
    u"  /.av shapeshift clear               - Revert model\n"
    u"  /.av shapeshift target clear        - Revert selected target's model\n"
    u"  /.av shapeshift #                   - Apply model to self\n"
    u"  /.av shapeshift Speces Name         - Apply species override to self\n"
    u"  /.av shapeshift target #            - Apply model to selected target\n"
    u"  /.av shapeshift target Species Name - Apply species override to selected target";

// This array and the two after it are indexed by CAvTest::EList: effects at 0, models at 1. A new
// list needs an entry in all three, in enum order.
const char16_t* const s_avTestPatterns[] = {AV_TEST_EFFECT_PATTERN, AV_TEST_MODEL_PATTERN};
const char16_t* const s_avTestListHeaders[] = {u"Effect list:", u"Model list:"};
const uint32_t s_avTestListFlags[] = {AV_TEST_FLAG_EFFECTS_SEARCHED, AV_TEST_FLAG_MODELS_SEARCHED};

const char16_t* AvTestSkipSpaces(const char16_t* text) {
    while (*text == u' ')
        ++text;
    return text;
}

// Compares the whole remainder, so "refresh" matches in any letter case but "refresh " with a
// trailing space does not.
bool AvTestIs(const char16_t* text, const char16_t* word) {
    return !StrCmpI(text, word);
}

// The word the text starts with (the longest that matches), or false.
bool AvTestMatchWord(const char16_t* text, EAvTestWord* id, const char16_t** rest) {
    // Zero doubles as "no match": rest then equals text and id is left untouched.
    size_t best = 0;
    for (const auto& entry : s_avTestWords) {
        const size_t length = std::char_traits<char16_t>::length(entry.word);
        // A prefix compare with no check for a following space: "effect3" runs the effect command
        // with "3" as its argument.
        if (length > best && !StrCmpI(text, entry.word, unsigned(length))) {
            best = length;
            *id = entry.id;
        }
    }
    *rest = text + best;
    return best != 0;
}

// Folder '\' as '/', ASCII letters lower-cased: the form names are compared in.
std::u16string AvTestFold(const std::u16string& text) {
    // One character in gives one character out, so positions and lengths hold for both forms.
    // Letters outside A to Z keep their case.
    std::u16string folded = text;
    for (char16_t& c : folded) {
        if (c == u'\\')
            c = u'/';
        else if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return folded;
}

const char16_t* AvTestFileName(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    // Points into path's own buffer, so the result lasts only as long as that string stays alive
    // and unchanged. A path without a separator is returned whole.
    return path.c_str() + (slash == std::u16string::npos ? 0 : slash + 1);
}

// Search order of two paths relative to the searched folder: at the first
// component where they part, a file comes before a folder, else by name.
bool AvTestSearchesFirst(const std::u16string& a, const std::u16string& b) {
    // Start of the current component in both strings. One index is enough, because the loop goes
    // on only while the components so far were equal.
    size_t at = 0;
    for (;;) {
        const size_t endA = a.find(u'/', at);
        const size_t endB = b.find(u'/', at);
        // An end of npos is passed on as the length and takes the rest of the string.
        const std::u16string partA = a.substr(at, endA == std::u16string::npos ? endA : endA - at);
        const std::u16string partB = b.substr(at, endB == std::u16string::npos ? endB : endB - at);
        const bool fileA = endA == std::u16string::npos;
        const bool fileB = endB == std::u16string::npos;
        // "zed.cvmdl2" against "a/inner.cvmdl2": the first has no slash left and is a file, so it
        // comes first although "a" sorts before "z".
        if (fileA != fileB)
            return fileA;
        // Two equal file names give false here, as the sort's strict ordering demands, and the
        // loop ends. Only equal folder names go on to the next component.
        if (partA != partB || fileA)
            return partA < partB;
        at = endA + 1;
    }
}

}  // namespace

std::vector<std::u16string> AvTestMatchFiles(const char16_t* pattern, const std::vector<std::u16string>& names) {
    const std::u16string folded = AvTestFold(pattern);
    const size_t stars = folded.find(u"**");
    const size_t rootEnd = folded.find(u'/');
    // Both the "**" and a slash before it are needed to cut out the folder; a pattern without them
    // matches nothing.
    if (stars == std::u16string::npos || rootEnd == std::u16string::npos || rootEnd > stars)
        return {};
    const std::u16string folder = folded.substr(rootEnd, stars - rootEnd);  // "/effect/test/"
    const std::u16string ending = folded.substr(stars + 2);
    std::vector<std::pair<std::u16string, const std::u16string*>> found;  // the path below the folder
    for (const std::u16string& name : names) {
        const std::u16string foldedName = AvTestFold(name);
        const size_t at = foldedName.find(folder);
        // The length test keeps the ending from overlapping the folder part, and keeps the
        // subtraction in the compare from going below zero.
        if (at == std::u16string::npos || foldedName.size() < at + folder.size() + ending.size() ||
            foldedName.compare(foldedName.size() - ending.size(), ending.size(), ending))
            continue;
        // Keeps a pointer to the caller's string, so the result can give back the original
        // spelling while the folded form does the sorting.
        found.emplace_back(foldedName.substr(at + folder.size()), &name);
    }
    // Stable, so names that differ only in case or slash direction stay in the order they were
    // given.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return AvTestSearchesFirst(a.first, b.first); });
    std::vector<std::u16string> paths;
    for (const auto& [relative, name] : found)
        paths.push_back(*name);
    return paths;
}

void CAvTest::RunCommand(const char16_t* text) {
    EAvTestWord word = AV_TEST_HEAD;
    const char16_t* rest = nullptr;
    // The null test must come first, as skipping spaces reads the text.
    if (!text || !AvTestMatchWord(AvTestSkipSpaces(text), &word, &rest)) {
        m_host->PrintLine(AV_TEST_HELP_GENERAL);
        return;
    }
    rest = AvTestSkipSpaces(rest);
    switch (word) {
    case AV_TEST_HEAD:
        m_host->EnableHeadTest();
        break;
    case AV_TEST_EFFECT:
        RunEffect(rest);
        break;
    case AV_TEST_ENABLE_EFFECTS:
        RunEnableEffects(rest);
        break;
    case AV_TEST_SHAPESHIFT:
        RunShapeshift(rest);
        break;
    }
}

void CAvTest::RunEffect(const char16_t* rest) {
    // Refresh searches even when the list is already there; the number path below goes through
    // SearchOnce.
    if (AvTestIs(rest, u"refresh")) {
        Search(AV_TEST_LIST_EFFECT);
        PrintList(AV_TEST_LIST_EFFECT);
        return;
    }
    SearchOnce(AV_TEST_LIST_EFFECT);
    const std::vector<std::u16string>& list = m_lists[AV_TEST_LIST_EFFECT];
    // Base 0 takes the prefix into account: "0x2" is 2 and "010" is 8. Text that is no number
    // gives 0, which the range test turns away along with "0".
    const unsigned n = StrToUnsigned(rest, nullptr, 0);
    if (n >= 1 && n <= list.size()) {
        // A valid number without a controlled character does nothing and prints no help.
        if (m_host->GetControlledCharacter())
            m_host->PlayEffectFile(list[n - 1].c_str());
        return;
    }
    m_host->PrintLine(AV_TEST_HELP_EFFECT);
    PrintList(AV_TEST_LIST_EFFECT);
}

void CAvTest::RunEnableEffects(const char16_t* rest) {
    // The selected character is preferred without the word "target" being typed. The result may be
    // null, which matters only once the argument proves valid.
    IAvTestCharacter* character = ChooseCharacter(true);
    const bool on = AvTestIs(rest, u"on");
    if (!on && !AvTestIs(rest, u"off")) {
        m_host->PrintLine(AV_TEST_HELP_ENABLE_EFFECTS);
        return;
    }
    if (character)
        character->SetEffectsEnabled(on);
}

void CAvTest::RunShapeshift(const char16_t* rest) {
    bool target = false;
    // Only the first six characters are compared, so "targetWolf" means Wolf on the target. The
    // match also guarantees that rest + 6 stays within the text.
    if (!StrCmpI(rest, u"target", AV_TEST_TARGET_CHARS)) {
        target = true;
        rest = AvTestSkipSpaces(rest + AV_TEST_TARGET_CHARS);
    }
    if (AvTestIs(rest, u"refresh")) {
        Search(AV_TEST_LIST_MODEL);
        PrintList(AV_TEST_LIST_MODEL);
        return;
    }
    if (AvTestIs(rest, u"clear")) {
        // A selected target only: no fall-back to the controlled character.
        if (IAvTestCharacter* character = target ? m_host->GetSelectedCharacter() : m_host->GetControlledCharacter())
            character->ClearSpeciesOverride();
        return;
    }
    // Comes after the fixed words, so "refresh" and "clear" are not looked up as species names.
    if (ApplyShapeshift(rest, target))
        return;
    SearchOnce(AV_TEST_LIST_MODEL);
    m_host->PrintLine(AV_TEST_HELP_SHAPESHIFT);
    PrintList(AV_TEST_LIST_MODEL);
}

bool CAvTest::ApplyShapeshift(const char16_t* rest, bool target) {
    const unsigned n = StrToUnsigned(rest, nullptr, 0);
    if (n) {
        SearchOnce(AV_TEST_LIST_MODEL);
        const std::vector<std::u16string>& list = m_lists[AV_TEST_LIST_MODEL];
        // A number beyond the list ends here and is not tried as a species name.
        if (n > list.size())
            return false;
        if (IAvTestCharacter* character = ChooseCharacter(target))
            character->SetModelFile(list[n - 1].c_str());
        // True even if no character was there to change: the number was valid, so no help is
        // printed.
        return true;
    }
    for (const char16_t* category : s_avTestSpeciesCategories) {
        char16_t name[AV_TEST_SPECIES_NAME_CHARS];
        // "Wolf" under the seventh category becomes "Kx2.Common.Species.Natural Creature
        // Species.Wolf". The remainder goes in as typed, inner spaces included.
        StrPrintf(name, AV_TEST_SPECIES_NAME_CHARS, u"Kx2.Common.%s.%s", category, rest);
        if (const Content::ISpeciesDef* species = m_host->FindSpecies(name)) {
            if (IAvTestCharacter* character = ChooseCharacter(target))
                character->SetSpeciesOverride(species);
            return true;
        }
    }
    return false;
}

// With target set, an empty selection falls back to the controlled character; null comes back if
// that is missing too.
IAvTestCharacter* CAvTest::ChooseCharacter(bool target) {
    IAvTestCharacter* selected = target ? m_host->GetSelectedCharacter() : nullptr;
    return selected ? selected : m_host->GetControlledCharacter();
}

void CAvTest::Search(EList list) {
    m_lists[list].clear();
    m_host->FindFiles(s_avTestPatterns[list], &m_lists[list]);
    // Set even when nothing was found, so an empty result is not searched again before a refresh.
    m_flags |= s_avTestListFlags[list];
}

void CAvTest::SearchOnce(EList list) {
    if (!(m_flags & s_avTestListFlags[list]))
        Search(list);
}

void CAvTest::PrintList(EList list) {
    // Builds the whole list as one text with line breaks and prints it in a single call.
    std::u16string text = s_avTestListHeaders[list];
    unsigned number = 0;
    for (const std::u16string& path : m_lists[list]) {
        char16_t entry[AV_TEST_LIST_ENTRY_CHARS];
        // The number is the entry's index plus one, which is what the commands accept. "\n  1 - "
        // takes 7 of the 63 characters and leaves 56 for the file name; longer names are cut.
        StrPrintf(entry, AV_TEST_LIST_ENTRY_CHARS, u"\n  %u - %s", ++number, AvTestFileName(path));
        text += entry;
    }
    m_host->PrintLine(text.c_str());
}

}  // namespace AgentView
