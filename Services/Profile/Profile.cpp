/*
 * Turns UTF-16 initialisation text into nested hash tables and answers lookups from them.
 * ProfileParseText checks the byte order mark and feeds the text unit by unit to a CProfileParser,
 * a state machine that gathers names and values and files them through FindOrAddSection,
 * FindOrAddKey and SetValue. The getters go the other way, through ProfileFindValue from section
 * to key to value index. Parsing must come before reading, and the strings handed out belong to
 * the profile, so they last until its final DecRef or until a later parse replaces them.
 */
#include "Services/Profile/Profile.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr char16_t PROFILE_BYTE_ORDER_MARK = 0xFEFF;
constexpr unsigned PROFILE_VALUE_GROW_SIZE = 64;

// Blank, tab and the line ends.
bool ProfileIsWhite(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

bool ProfileIsLineEnd(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

// The C library's white space, which may follow a number.
bool ProfileIsSpace(char16_t unit) {
    // The range from tab to carriage return takes in vertical tab and form feed, which
    // ProfileIsWhite does not. The parser therefore keeps those two as value text, yet they pass
    // without a log entry after a number.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// A growing run of text with a count of the white-space units at its end.
class CProfileText {
public:
    void Clear() {
        m_units.Trim(0);
        m_trailing = 0;
    }
    // trailingWhite: the unit counts as trailing white space.
    void Append(char16_t unit, bool trailingWhite) {
        m_units.Add(unit);
        // A unit that is not trailing white space sets the count back to zero, so blanks inside a
        // text are kept. For "x y " the count ends at 1 and the cut length is 3.
        m_trailing = trailingWhite ? m_trailing + 1 : 0;
    }
    unsigned Count() const { return m_units.Count(); }
    const char16_t* Ptr() const { return m_units.Ptr(); }
    unsigned Length(bool cutTrailing) const {
        return cutTrailing ? m_units.Count() - m_trailing : m_units.Count();
    }
    // The text, cut or not, as a terminated string; the run is then spent.
    const char16_t* Terminated(bool cutTrailing) {
        m_units.Trim(Length(cutTrailing));
        // The terminator becomes part of the run, so Clear must come before the next Append.
        // StepLine does this for m_name whenever a new name starts.
        m_units.Add(0);
        return m_units.Ptr();
    }

private:
    TFArray<char16_t> m_units;
    unsigned m_trailing = 0;
};

// LINE is the state between entries, at the start of a line or just after a section header.
// COMMENT runs to the line end.
enum ProfileParseState {
    PROFILE_PARSE_LINE,
    PROFILE_PARSE_COMMENT,
    PROFILE_PARSE_SECTION,
    PROFILE_PARSE_KEY,
    PROFILE_PARSE_VALUE,
};

// One pass over a text whose byte order mark has been checked.
class CProfileParser {
public:
    // Keys met before a header need a section to go to, so each parse starts in the one with the
    // empty name, also when the profile has been parsed before.
    explicit CProfileParser(IProfile::Profile* profile)
        : m_profile(profile), m_section(profile->FindOrAddSection(u"")) {}

    void Step(char16_t unit, char16_t previous) {
        // A semicolon opens a comment only at the start of the text or after white space. "5
        // ;note" gives 5, while "5;note" is kept whole. Quoted text ignores this flag.
        const bool commentStart =
            unit == u';' && (previous == PROFILE_BYTE_ORDER_MARK || ProfileIsWhite(previous));
        switch (m_state) {
            case PROFILE_PARSE_LINE:
                StepLine(unit, commentStart);
                break;
            case PROFILE_PARSE_COMMENT:
                if (ProfileIsLineEnd(unit))
                    m_state = PROFILE_PARSE_LINE;
                break;
            case PROFILE_PARSE_SECTION:
                StepSection(unit);
                break;
            case PROFILE_PARSE_KEY:
                StepKey(unit, commentStart);
                break;
            case PROFILE_PARSE_VALUE:
                StepValue(unit, commentStart);
                break;
        }
    }

    // The text ended: a key or value still open is kept as it stands.
    void Finish() {
        // No blanks are cut here, unlike at a line end. A section header still open at the end
        // adds nothing, and neither does an empty last value.
        if (m_state == PROFILE_PARSE_KEY)
            EndKey(false);
        else if (m_state == PROFILE_PARSE_VALUE && m_value.Count())
            StoreValue(false);
    }

private:
    void StepLine(char16_t unit, bool commentStart) {
        if (commentStart) {
            m_state = PROFILE_PARSE_COMMENT;
        } else if (unit == u'[') {
            m_name.Clear();
            m_state = PROFILE_PARSE_SECTION;
        } else if (!ProfileIsWhite(unit)) {
            // The first unit goes into the name unexamined, so a line "=starts" gives a key whose
            // name begins with the equals sign.
            m_name.Clear();
            m_name.Append(unit, false);
            m_state = PROFILE_PARSE_KEY;
        }
    }

    void StepSection(char16_t unit) {
        // A line end closes a header as well as the bracket does. The state then goes back to
        // LINE, not to a skip of the rest, so "[S] k=2" sets k in S.
        if (unit == u']' || ProfileIsLineEnd(unit)) {
            m_section = m_profile->FindOrAddSection(m_name.Terminated(false));
            m_state = PROFILE_PARSE_LINE;
        } else {
            m_name.Append(unit, false);
        }
    }

    void StepKey(char16_t unit, bool commentStart) {
        if (commentStart || ProfileIsLineEnd(unit)) {
            // A key is added even when no equals sign follows, and it then has no values.
            EndKey(true);
            m_state = commentStart ? PROFILE_PARSE_COMMENT : PROFILE_PARSE_LINE;
        } else if (unit == u'=') {
            EndKey(true);
            m_value.Clear();
            // Values count from 0 again for each key line, so a repeated key overwrites from its
            // first index and keeps the later values it had.
            m_index = 0;
            m_quoted = false;
            m_state = PROFILE_PARSE_VALUE;
        } else {
            m_name.Append(unit, ProfileIsWhite(unit));
        }
    }

    void StepValue(char16_t unit, bool commentStart) {
        // Quotes are tested first and are never stored. They may open and close in mid-value:
        // q"uo"ted becomes quoted.
        if (unit == u'"') {
            m_quoted = !m_quoted;
        } else if (m_quoted) {
            // Within quotes line ends, commas and semicolons are plain text, except that carriage
            // returns are dropped. White space is added as not trailing, which protects it from
            // the cut.
            if (unit != u'\r')
                m_value.Append(unit, false);
        } else if (commentStart || ProfileIsLineEnd(unit)) {
            // Nothing is stored for an empty value at a line end, so "a = 1," sets index 0 alone.
            // The comma below stores even an empty value, so ",x" puts x at index 1.
            if (m_value.Count())
                StoreValue(true);
            m_state = commentStart ? PROFILE_PARSE_COMMENT : PROFILE_PARSE_LINE;
        } else if (unit == u',') {
            StoreValue(true);
        } else if (!ProfileIsWhite(unit)) {
            m_value.Append(unit, false);
        } else if (m_value.Count()) {
            // Blanks ahead of the value are skipped because the run is still empty. Later ones are
            // added provisionally and cut if nothing follows them.
            m_value.Append(unit, true);
        }
    }

    void EndKey(bool cutTrailing) {
        m_key = m_section->FindOrAddKey(m_name.Terminated(cutTrailing));
    }

    void StoreValue(bool cutTrailing) {
        // m_key is set by now, since the VALUE state is entered only after EndKey. The length is
        // passed along because the run has no terminator.
        m_key->SetValue(m_index++, m_value.Ptr(), m_value.Length(cutTrailing));
        m_value.Clear();
    }

    IProfile::Profile* m_profile;
    IProfile::Section* m_section;
    IProfile::Key* m_key = nullptr;
    ProfileParseState m_state = PROFILE_PARSE_LINE;
    CProfileText m_name;  // section name or key
    CProfileText m_value;
    unsigned m_index = 0;
    bool m_quoted = false;
};

void ProfileParseText(IProfile::Profile* profile, const char16_t* cur) {
    ASSERT(cur);
    if (!cur || !*cur)
        return;
    if (*cur != PROFILE_BYTE_ORDER_MARK) {
        LogMsg(LOG_SEVERITY_ERROR, "Profile: Invalid unicode file");
        return;
    }
    // The parser is made after the mark is checked because its constructor already adds the
    // empty-named section. Rejected text so leaves the profile untouched.
    CProfileParser parser(profile);
    // The loop starts one past the mark, so cur[-1] is valid for the first unit too and lets a
    // semicolon there open a comment.
    for (++cur; *cur; ++cur)
        parser.Step(*cur, cur[-1]);
    parser.Finish();
}

// The value at index of the key, or null.
const char16_t* ProfileFindValue(IProfile::Profile* profile, const char16_t* sectionStr,
                                 const char16_t* keyStr, unsigned index) {
    ASSERT(profile);
    ASSERT(sectionStr);
    ASSERT(keyStr);
    if (!profile || !sectionStr || !keyStr)
        return nullptr;
    const IProfile::Section* section = profile->FindSection(sectionStr);
    const IProfile::Key* key = section ? section->FindKey(keyStr) : nullptr;
    return key ? key->Value(index) : nullptr;
}

void* ProfileAlloc(size_t bytes, unsigned category) {
    return MemAlloc(MEM_ARENA_DEFAULT, ArrayBytes(bytes, 1), 0, false, __FILE__, __LINE__, category,
                    0);
}

// The entry of table named name, or null.
template <class T>
T* ProfileFind(const THashTable<T, IProfile::NameKey>& table, const char16_t* name) {
    return table.Find(IProfile::NamePtr(name));
}

// The entry of table named name, added when absent.
template <class T>
T* ProfileFindOrAdd(THashTable<T, IProfile::NameKey>& table, const char16_t* name) {
    T* entry = ProfileFind(table, name);
    if (!entry) {
        entry = new T(name);
        // From here the table holds the entry, and the Destroy call in the owner's destructor
        // disposes of it.
        table.Add(entry);
    }
    return entry;
}

}  // namespace

namespace IProfile {

// ---------------------------------------------------------------------------
// Key

Key::Key(const char16_t* name) : NameKey(name) {
    m_values.SetGrowSize(PROFILE_VALUE_GROW_SIZE);
}

Key::~Key() {
    for (char16_t* value : m_values)
        MemFree(value);
}

const char16_t* Key::Value(unsigned index) const {
    return index < m_values.Count() ? m_values[index] : nullptr;
}

void Key::SetValue(unsigned index, const char16_t* text, unsigned count) {
    // The copy is made before the old value is freed, so text may even point into the value being
    // replaced.
    auto* copy = static_cast<char16_t*>(
        ProfileAlloc((size_t(count) + 1) * sizeof(char16_t), MEM_CATEGORY_SERVICES));
    if (count)
        MemCopy(copy, text, size_t(count) * sizeof(char16_t));
    copy[count] = 0;
    // Fills the gap up to index with null. With one value stored and index 3, slots 1 to 3 are
    // added and slot 3 is then set, while 1 and 2 read as missing.
    for (unsigned old = m_values.Count(); old <= index; ++old)
        m_values.Add(nullptr);
    MemFree(m_values[index]);
    m_values[index] = copy;
}

void* Key::operator new(size_t bytes) {
    return ProfileAlloc(bytes, MEM_CATEGORY_SERVICES);
}

void Key::operator delete(void* address) {
    MemFree(address);
}

// ---------------------------------------------------------------------------
// Section

Section::Section(const char16_t* name) : NameKey(name) {
    m_keys.Init();
}

Section::~Section() {
    m_keys.Destroy();
}

Key* Section::FindKey(const char16_t* name) const {
    return ProfileFind(m_keys, name);
}

Key* Section::FindOrAddKey(const char16_t* name) {
    return ProfileFindOrAdd(m_keys, name);
}

void* Section::operator new(size_t bytes) {
    return ProfileAlloc(bytes, MEM_CATEGORY_SERVICES);
}

void Section::operator delete(void* address) {
    MemFree(address);
}

// ---------------------------------------------------------------------------
// Profile

Profile::Profile() {
    m_sections.Init();
}

Profile::~Profile() {
    m_sections.Destroy();
}

Section* Profile::FindSection(const char16_t* name) const {
    return ProfileFind(m_sections, name);
}

Section* Profile::FindOrAddSection(const char16_t* name) {
    return ProfileFindOrAdd(m_sections, name);
}

void* Profile::operator new(size_t bytes) {
    return ProfileAlloc(bytes, MEM_CATEGORY_PLATFORM);
}

void Profile::operator delete(void* address) {
    MemFree(address);
}

}  // namespace IProfile

IProfile::Profile* ProfileCreate() {
    auto* profile = new IProfile::Profile;
    // The object starts without a reference. This one is the caller's, to be given back with
    // DecRef.
    profile->IncRef();
    return profile;
}

void ProfileParse(IProfile::Profile* prof, const char16_t* buffer) {
    ASSERT(prof);
    ASSERT(buffer);
    if (prof && buffer)
        ProfileParseText(prof, buffer);
}

uint32_t ProfileGetUnsigned(IProfile::Profile* profile, const char16_t* sectionStr,
                            const char16_t* keyStr, uint32_t defaultValue, unsigned index) {
    const char16_t* value = ProfileFindValue(profile, sectionStr, keyStr, index);
    // A missing value answers the default silently. One stored empty goes on to the number
    // reading, finds no digits and is logged as an error.
    if (!value)
        return defaultValue;
    const char16_t* end;
    const uint32_t number = StrToUnsigned(value, &end, 0);
    // StrToUnsigned leaves end at the start when it read no number. For "12abc" it stops at the a,
    // and 12 is answered with a log entry.
    if (end == value) {
        LogMsg(LOG_SEVERITY_ERROR, u"The profile string [%s]:%s:'%s' is not a valid %s.",
               sectionStr, keyStr, value, u"unsigned integer");
        return defaultValue;
    }
    while (*end && ProfileIsSpace(*end))
        ++end;
    if (*end) {
        LogMsg(LOG_SEVERITY_PERF,
               u"The profile string [%s]:%s:'%s' contains trailing non-whitespace characters.",
               sectionStr, keyStr, value);
    }
    return number;
}

const char16_t* ProfileGetString(IProfile::Profile* profile, const char16_t* sectionStr,
                                 const char16_t* keyStr, const char16_t* defaultValue,
                                 unsigned index) {
    const char16_t* value = ProfileFindValue(profile, sectionStr, keyStr, index);
    // An empty stored value counts as missing here, so a caller can't tell ",x" at index 0 from an
    // absent key.
    return value && *value ? value : defaultValue;
}
