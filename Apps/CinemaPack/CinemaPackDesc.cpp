// The description reader: one statement a line; groups belong to the last
// sequence, tracks to the last group, keys to the last track and entries to
// the last text (docs/cinema-pack.md).

#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/SoundPack/SoundPack.h"
#include "Apps/ToolFiles.h"

#include "Core/Basics/Str.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Gr/GrImage.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

namespace {

// The words of content types, in type order.
const char* const s_contentTypeWords[Cinema::CONTENT_TYPES] = {
    "ambientlight", "audio", "camera", "cameraselector", "cameratarget", "colorfilter", "directionallight", "framing",
    "image",        "model", "screeneffects", "script", "text", "uimarker", "volume",
};

// A skip point: a script-event key whose first flag byte is 3.
constexpr uint8_t CINEMA_PACK_SKIP_FLAGS1 = 3;

// UTF-8 text never needs more UTF-16 units than it has bytes, so its size plus one for the
// terminator is enough. The string is then cut to the returned count.
std::u16string CinemaPackWide(const std::string& utf8) {
    std::u16string wide(utf8.size() + 1, u'\0');
    wide.resize(StrUtf8ToUnicode(wide.data(), utf8.c_str(), unsigned(wide.size())));
    return wide;
}

// "file:N" names archive file N by its file-id path; other names are UTF-8.
std::u16string CinemaPackFileName(const std::string& text) {
    // rfind limited to position 0 can match only at the start, so this is a prefix test: "a
    // file:3" stays an ordinary name.
    return text.rfind("file:", 0) == 0 ? ToolFileName(text) : CinemaPackWide(text);
}

// The words of one line, read in order; "#" at the start of a word begins a
// comment.
class CCinemaPackLine {
public:
    // Words are kept as offsets, not copies, so that Rest and RestOfLine can return the text with
    // its inner spacing. "group g1 camera # x" gives {0,5}, {6,8} and {9,15}; in "a#b" the "#" is
    // inside a word and stays part of it.
    explicit CCinemaPackLine(const std::string& text) : m_text(text) {
        for (size_t at = text.find_first_not_of(" \t\r"); at != std::string::npos && text[at] != '#';
             at = text.find_first_not_of(" \t\r", at)) {
            // The last word may have no blank after it; find_first_of then returns npos, the
            // largest size_t, and min turns it into the line's end.
            const size_t end = std::min(text.find_first_of(" \t\r", at), text.size());
            m_words.push_back({at, end});
            at = end;
        }
    }
    bool Empty() const { return m_words.empty(); }
    // Needs a line that is not Empty, which Read and Script check first.
    std::string Keyword() const { return WordAt(0); }
    bool AtEnd() const { return m_next >= m_words.size(); }

    // False at the end of the line, with *word left as it was.
    bool Word(std::string* word) {
        if (AtEnd())
            return false;
        *word = WordAt(m_next++);
        return true;
    }
    // The word is consumed even when it is not a number, so a failed read cannot be retried as
    // another type.
    bool Number(uint32_t limit, uint32_t* value) {
        return !AtEnd() && ToolReadNumber(WordAt(m_next++), limit, value);
    }
    bool Float(float* value) {
        if (AtEnd())
            return false;
        const std::string word = WordAt(m_next++);
        char* end = nullptr;
        *value = std::strtof(word.c_str(), &end);
        // The whole word must be a number, and it must be finite: "nan", "inf" and an overflowing
        // "1e39" are refused. The time order of keys relies on this, as NaN compares false with
        // everything.
        return !*end && std::isfinite(*value);
    }
    // A token name; "-" for none.
    bool Token(uint64_t* value) {
        std::string word;
        if (!Word(&word))
            return false;
        *value = word == "-" ? 0 : Token64FromStr(word.c_str());
        return true;
    }
    // The words not read yet as written, up to a comment.
    std::string Rest() const {
        return AtEnd() ? std::string()
                       : m_text.substr(m_words[m_next].first, m_words.back().second - m_words[m_next].first);
    }
    // The same with a "#" and all after it: a text runs to the line's end.
    std::string RestOfLine() const {
        // For "entry 0 Room #4" Rest would stop at "Room", while this gives "Room #4". A text that
        // starts with "#" left no word behind, so the result is empty.
        if (AtEnd())
            return std::string();
        // Cuts trailing blanks and the "\r" of a Windows line end. A word is known to exist here,
        // so the search cannot come back empty.
        const size_t last = m_text.find_last_not_of(" \t\r");
        return m_text.substr(m_words[m_next].first, last + 1 - m_words[m_next].first);
    }

private:
    std::string WordAt(size_t index) const {
        return m_text.substr(m_words[index].first, m_words[index].second - m_words[index].first);
    }

    std::string m_text;
    // Ascending and without overlap; a comment adds no entry.
    std::vector<std::pair<size_t, size_t>> m_words;  // first and past-the-end offsets
    // Starts past the keyword, which Keyword reads without consuming.
    size_t m_next = 1;
};

// Builds the scene in place, one line at a time, with pointers to the elements that later lines
// add to. Each statement handler checks that its parent pointer is set, reads its words, requires
// the line to end, and only then appends. The first fault ends the reading, and the scene keeps
// what was read until then.
class CCinemaPackReader {
public:
    CCinemaPackReader(SCinemaPackScene* scene, std::string* error) : m_scene(scene), m_error(error) {}
    bool Read(const std::vector<std::string>& lines);

private:
    // Returns false in every case, so a handler can report and leave in one return statement.
    bool Fail(const std::string& what) {
        *m_error = "line " + std::to_string(m_line) + ": " + what;
        return false;
    }
    bool Statement(CCinemaPackLine& line);
    bool SceneStatement(CCinemaPackLine& line);
    bool Sequence(CCinemaPackLine& line);
    bool SequenceField(CCinemaPackLine& line);
    bool Group(CCinemaPackLine& line);
    bool Property(CCinemaPackLine& line);
    // curve, step or trigger: the track's key kind.
    bool Track(CCinemaPackLine& line);
    bool Key(CCinemaPackLine& line);
    bool Skip(CCinemaPackLine& line);
    bool FileName(CCinemaPackLine& line);
    bool AmbientLight(CCinemaPackLine& line);
    bool Text(CCinemaPackLine& line);
    bool Entry(CCinemaPackLine& line);
    bool Image(CCinemaPackLine& line);
    // The script block from its "{" line to the "}" that closes it.
    bool Script(CCinemaPackLine& line, const std::vector<std::string>& lines, size_t* index);
    bool NewResourceName(const char* kind, uint64_t name);
    bool CurveKey(CCinemaPackLine& line);
    bool StepKey(CCinemaPackLine& line);
    bool TriggerKey(CCinemaPackLine& line);
    // Keys of a track come in time order (equal times fire together).
    template <class TKey>
    bool AppendKey(std::vector<TKey>* keys, const TKey& key) {
        // Comparing with the last key is enough because the list is already in order. Times 0,
        // 1.5, 1.5 are accepted; a 1.0 after them is refused.
        if (!keys->empty() && key.time < keys->back().time)
            return Fail("keys must come in time order");
        keys->push_back(key);
        return true;
    }

    SCinemaPackScene* m_scene;
    std::string* m_error;
    unsigned m_line = 0;
    // These four point into the scene's vectors, and growing a vector may move its elements.
    // Whatever appends to one of these vectors must therefore set the matching pointer again and
    // clear those below it.
    SCinemaPackSequence* m_sequence = nullptr;
    SCinemaPackGroup* m_group = nullptr;
    SCinemaPackTrack* m_track = nullptr;
    SCinemaPackTextResource* m_text = nullptr;
    // The kind is part of the entry, so a script and a text may share a name. The empty name "-"
    // counts too: a second one of the same kind is refused.
    std::set<std::pair<std::string, uint64_t>> m_names;  // kind, name: each named once
};

// Script moves the index on to its closing line, so the loop goes on with the line after the
// block.
bool CCinemaPackReader::Read(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        m_line = unsigned(i + 1);
        CCinemaPackLine line(lines[i]);
        if (line.Empty())
            continue;
        const bool read = line.Keyword() == "script" ? Script(line, lines, &i) : Statement(line);
        if (!read)
            return false;
    }
    // A word is never empty, so an empty name means that no scene statement was read. The fault is
    // reported on the last line.
    if (m_scene->name.empty()) {
        m_line = unsigned(lines.size());
        return Fail("no scene statement");
    }
    return true;
}

bool CCinemaPackReader::Statement(CCinemaPackLine& line) {
    using FStatement = bool (CCinemaPackReader::*)(CCinemaPackLine&);
    // "script" is not in the table because it needs the lines after its own; Read handles it.
    // Handlers listed under several words read the keyword again to tell them apart.
    static const std::pair<const char*, FStatement> s_statements[] = {
        {"scene", &CCinemaPackReader::SceneStatement},   {"start", &CCinemaPackReader::SceneStatement},
        {"crc", &CCinemaPackReader::SceneStatement},     {"sequence", &CCinemaPackReader::Sequence},
        {"playscript", &CCinemaPackReader::SequenceField}, {"updatescript", &CCinemaPackReader::SequenceField},
        {"environment", &CCinemaPackReader::SequenceField}, {"map", &CCinemaPackReader::SequenceField},
        {"clientmap", &CCinemaPackReader::SequenceField}, {"flags", &CCinemaPackReader::SequenceField},
        {"group", &CCinemaPackReader::Group},            {"prop", &CCinemaPackReader::Property},
        {"curve", &CCinemaPackReader::Track},            {"step", &CCinemaPackReader::Track},
        {"trigger", &CCinemaPackReader::Track},          {"key", &CCinemaPackReader::Key},
        {"skip", &CCinemaPackReader::Skip},              {"filename", &CCinemaPackReader::FileName},
        {"ambientlight", &CCinemaPackReader::AmbientLight}, {"text", &CCinemaPackReader::Text},
        {"entry", &CCinemaPackReader::Entry},            {"image", &CCinemaPackReader::Image},
    };
    const std::string word = line.Keyword();
    for (const auto& [name, statement] : s_statements)
        if (word == name)
            return (this->*statement)(line);
    return Fail("cannot read \"" + word + "\"");
}

bool CCinemaPackReader::Sequence(CCinemaPackLine& line) {
    SCinemaPackSequence sequence;
    // A length of 0 is allowed, a negative one is not.
    if (!line.Token(&sequence.name) || !line.Float(&sequence.length) || sequence.length < 0.0f || !line.AtEnd())
        return Fail("sequence <name> <length in seconds>");
    if (!NewResourceName("sequence", sequence.name))
        return false;
    m_scene->sequences.push_back(std::move(sequence));
    m_sequence = &m_scene->sequences.back();
    // Without this a prop or key placed before the next group statement would still go to a group
    // or track of the previous sequence.
    m_group = nullptr;
    m_track = nullptr;
    return true;
}

bool CCinemaPackReader::SceneStatement(CCinemaPackLine& line) {
    const std::string word = line.Keyword();
    if (word == "scene") {
        if (!m_scene->name.empty())
            return Fail("scene given twice");
        if (!line.Word(&m_scene->name) || (!line.AtEnd() && !line.Number(ARCHIVE_FILE_ID_MAX, &m_scene->fileId)) ||
            !line.AtEnd())
            return Fail("scene <file name> [archive file id]");
        return true;
    }
    // The name is stored without a lookup, so start may stand before the sequence it names.
    if (word == "start")
        return line.Token(&m_scene->startingSequence) && line.AtEnd() ? true : Fail("start <sequence>");
    return line.Number(UINT32_MAX, &m_scene->crc) && line.AtEnd() ? true : Fail("crc <number>");
}

// A field given again replaces the earlier value.
bool CCinemaPackReader::SequenceField(CCinemaPackLine& line) {
    const std::string word = line.Keyword();
    if (!m_sequence)
        return Fail(word + " outside a sequence");
    if (word == "playscript" || word == "updatescript") {
        uint64_t* token = word == "playscript" ? &m_sequence->playScript : &m_sequence->updateScript;
        return line.Token(token) && line.AtEnd() ? true : Fail(word + " <script>");
    }
    if (word == "flags")
        return line.Number(UINT32_MAX, &m_sequence->flags) && line.AtEnd() ? true : Fail("flags <number>");
    // Taken as the rest of the line so that names may contain blanks. Only environment understands
    // the "file:N" form; the two maps are stored as plain text.
    const std::string rest = line.Rest();
    if (rest.empty())
        return Fail(word + " needs a name");
    if (word == "environment")
        m_sequence->environmentMap = CinemaPackFileName(rest);
    else
        (word == "map" ? m_sequence->map : m_sequence->clientMap) = CinemaPackWide(rest);
    return true;
}

bool CCinemaPackReader::Group(CCinemaPackLine& line) {
    if (!m_sequence)
        return Fail("group outside a sequence");
    SCinemaPackGroup group;
    std::string type;
    if (!line.Token(&group.name) || !line.Word(&type) || (!line.AtEnd() && !line.Number(UINT32_MAX, &group.flags)) ||
        !line.AtEnd())
        return Fail("group <name> <content type> [flags]");
    // CONTENT_TYPES itself stands for not found. A word gives its index in the table, "image" 8
    // for instance; if no word matches, the type may be given as a number below CONTENT_TYPES.
    uint32_t number = Cinema::CONTENT_TYPES;
    for (uint32_t i = 0; i < Cinema::CONTENT_TYPES; ++i)
        if (type == s_contentTypeWords[i])
            number = i;
    if (number == Cinema::CONTENT_TYPES && (!ToolReadNumber(type, Cinema::CONTENT_TYPES - 1, &number)))
        return Fail("no content type \"" + type + "\"");
    // Group names need to be unique only within their sequence, so they are not entered in
    // m_names.
    for (const SCinemaPackGroup& other : m_sequence->groups)
        if (other.name == group.name)
            return Fail("the sequence has a group of that name");
    group.type = uint8_t(number);
    m_sequence->groups.push_back(std::move(group));
    m_group = &m_sequence->groups.back();
    // Keys must not reach a track of the previous group.
    m_track = nullptr;
    return true;
}

bool CCinemaPackReader::Property(CCinemaPackLine& line) {
    if (!m_group)
        return Fail("prop outside a group");
    SCinemaPackProperty property;
    uint32_t type = 0;
    std::string kind;
    // The value is required for each kind, so a line that ends after the kind is refused here.
    if (!line.Number(0xFF, &type) || !line.Word(&kind) || line.AtEnd())
        return Fail("prop <id> token|int|float|path <value>");
    property.type = uint8_t(type);
    bool read = false;
    if (kind == "token") {
        read = line.Token(&property.value) && line.AtEnd();
    } else if (kind == "int") {
        std::string word;
        char* end = nullptr;
        read = line.Word(&word) && line.AtEnd();
        // Base 0 takes decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. The range
        // covers both signed and unsigned 32-bit numbers.
        const long long number = std::strtoll(word.c_str(), &end, 0);
        read = read && !*end && number >= INT32_MIN && number <= UINT32_MAX;
        // Negative numbers keep their 32-bit pattern and are not sign-extended into the 64-bit
        // value: -1 is stored as 0xFFFFFFFF.
        property.value = uint32_t(number);
    } else if (kind == "float") {
        float value = 0.0f;
        read = line.Float(&value) && line.AtEnd();
        uint32_t bits = 0;
        // The value holds the float's bit pattern, not a converted number: 1.0 is stored as
        // 0x3F800000.
        std::memcpy(&bits, &value, sizeof(bits));
        property.value = bits;
    } else if (kind == "path") {
        // Only path fills this field; value stays 0.
        property.path = CinemaPackFileName(line.Rest());
        read = true;
    }
    if (!read)
        return Fail("prop <id> token|int|float|path <value>");
    // The id alone decides, so the same id with another kind is refused as well.
    for (const SCinemaPackProperty& other : m_group->props)
        if (other.type == property.type)
            return Fail("the group has property " + std::to_string(type));
    m_group->props.push_back(std::move(property));
    return true;
}

bool CCinemaPackReader::Track(CCinemaPackLine& line) {
    const std::string word = line.Keyword();
    const Cinema::ETrackKind kind = word == "curve"  ? Cinema::ETrackKind::CURVE
                                    : word == "step" ? Cinema::ETrackKind::STEP
                                                     : Cinema::ETrackKind::TRIGGER;
    if (!m_group)
        return Fail(word + " outside a group");
    SCinemaPackTrack track;
    uint32_t type = 0;
    if (!line.Number(0xFF, &type) || (!line.AtEnd() && !line.Token(&track.name)) || !line.AtEnd())
        return Fail(word + " <track property> [name]");
    const Cinema::STrackProperty* property = Cinema::TrackPropertyGet(type);
    if (!property)
        return Fail("no track property " + std::to_string(type));
    // The keyword must agree with the property's own kind. Key relies on this, since it picks the
    // key array from the property and not from the keyword.
    if (property->kind != kind)
        return Fail("track property " + std::to_string(type) + " takes no " + word + " keys");
    track.type = uint8_t(type);
    m_group->tracks.push_back(std::move(track));
    m_track = &m_group->tracks.back();
    return true;
}

bool CCinemaPackReader::Key(CCinemaPackLine& line) {
    if (!m_track)
        return Fail("key outside a track");
    // Track has refused types without a property, so the lookup finds one for its tracks. For a
    // track made by Skip it relies on TRACK_SCRIPT_EVENTS being a known property.
    switch (Cinema::TrackPropertyGet(m_track->type)->kind) {
    case Cinema::ETrackKind::CURVE: return CurveKey(line);
    case Cinema::ETrackKind::STEP: return StepKey(line);
    default: return TriggerKey(line);
    }
}

bool CCinemaPackReader::CurveKey(CCinemaPackLine& line) {
    Cinema::CurveKeyDataV33 key = {};
    // The tangents come as a pair: with neither they stay 0, with only one the line is refused.
    const bool read = line.Float(&key.time) && line.Float(&key.value) &&
                      (line.AtEnd() || (line.Float(&key.inTangent) && line.Float(&key.outTangent))) && line.AtEnd();
    return read ? AppendKey(&m_track->curveKeys, key) : Fail("key <time> <value> [<in tangent> <out tangent>]");
}

bool CCinemaPackReader::StepKey(CCinemaPackLine& line) {
    Cinema::FlagKeyDataV33 key = {};
    const bool read = line.Float(&key.time) && line.Float(&key.value) && line.AtEnd();
    return read ? AppendKey(&m_track->flagKeys, key) : Fail("key <time> <value>");
}

// time, four flag bytes, two tokens, four values; those left out are 0.
bool CCinemaPackReader::TriggerKey(CCinemaPackLine& line) {
    Cinema::TriggerKeyDataV33 key = {};
    // The key's fields are byte-packed: read into locals.
    float time = 0.0f;
    uint32_t flags[4] = {};
    uint64_t tokens[2] = {};
    float values[4] = {};
    bool read = line.Float(&time);
    // Fields are told apart by position alone, so a token needs all four flags before it. "key 2.5
    // 3 0 0 0 fade" sets flags1 to 3 and token1 to fade; in "key 2.5 3 fade" the word is read as
    // the second flag and fails.
    for (unsigned i = 0; read && i < 4 && !line.AtEnd(); ++i)
        read = line.Number(0xFF, &flags[i]);
    // token1 may stand alone, but values need both tokens before them; "-" fills an unused one.
    read = read && (line.AtEnd() || line.Token(&tokens[0])) && (line.AtEnd() || line.Token(&tokens[1]));
    for (unsigned i = 0; read && i < 4 && !line.AtEnd(); ++i)
        read = line.Float(&values[i]);
    if (!read || !line.AtEnd())
        return Fail("key <time> [flags1..4] [token1 token2] [value1..4]");
    key.time = time;
    key.token1 = tokens[0];
    key.token2 = tokens[1];
    key.flags1 = uint8_t(flags[0]);
    key.flags2 = uint8_t(flags[1]);
    key.flags3 = uint8_t(flags[2]);
    key.flags4 = uint8_t(flags[3]);
    key.value1 = values[0];
    key.value2 = values[1];
    key.value3 = values[2];
    key.value4 = values[3];
    return AppendKey(&m_track->triggerKeys, key);
}

// A skip point joins the script group's first script-event track (made
// when the group has none).
bool CCinemaPackReader::Skip(CCinemaPackLine& line) {
    if (!m_group || m_group->type != Cinema::CONTENT_SCRIPT)
        return Fail("skip outside a script group");
    Cinema::TriggerKeyDataV33 key = {};
    if (!line.Float(&key.time) || !line.AtEnd())
        return Fail("skip <time>");
    key.flags1 = CINEMA_PACK_SKIP_FLAGS1;
    SCinemaPackTrack* events = nullptr;
    // The first match is kept, so skip points gather in one track even if the group has several
    // script-event tracks.
    for (SCinemaPackTrack& track : m_group->tracks)
        if (!events && track.type == Cinema::TRACK_SCRIPT_EVENTS)
            events = &track;
    if (!events) {
        // Growing the vector may move the group's tracks and leave m_track pointing at freed
        // memory, so m_track is set to the new track. Key lines that follow then add to it. When
        // the track already existed, m_track is not changed.
        m_group->tracks.emplace_back();
        events = &m_group->tracks.back();
        events->type = Cinema::TRACK_SCRIPT_EVENTS;
        m_track = events;
    }
    // Skip points share the time order of the track's other keys, so one earlier than the last
    // event is refused.
    return AppendKey(&events->triggerKeys, key);
}

bool CCinemaPackReader::NewResourceName(const char* kind, uint64_t name) {
    // insert reports through second whether the pair was new, so checking and recording are one
    // step.
    return m_names.insert({kind, name}).second ? true : Fail(std::string("a second ") + kind + " of that name");
}

bool CCinemaPackReader::FileName(CCinemaPackLine& line) {
    SCinemaPackFileName fileName;
    // AtEnd must be false here, as the file name is the rest of the line and may contain blanks.
    if (!line.Token(&fileName.name) || line.AtEnd())
        return Fail("filename <name> <file name>");
    fileName.fileName = CinemaPackFileName(line.Rest());
    if (!NewResourceName("filename", fileName.name))
        return false;
    m_scene->fileNames.push_back(std::move(fileName));
    return true;
}

// Four colours, each an intensity and an RGB colour (stored blue first).
bool CCinemaPackReader::AmbientLight(CCinemaPackLine& line) {
    // The record's fields are byte-packed: read into locals.
    Cinema::AmbientLightDataV33 light = {};
    uint64_t name = 0;
    bool read = line.Token(&name);
    light.name = name;
    for (Cinema::ColorDefDataV33* color :
         {&light.ambientGroundColor, &light.ambientSkyColor, &light.fillColor, &light.hemisphericalColor}) {
        uint32_t rgb = 0;
        float intensity = 0.0f;
        // After a failed read the remaining colours are skipped by the short circuit; the loop
        // still runs on, but the record is dropped below.
        read = read && line.Float(&intensity) && line.Number(0xFFFFFF, &rgb);
        color->intensity = intensity;
        // The lowest byte goes first: 0x112233 is stored as 0x33, 0x22, 0x11.
        for (unsigned i = 0; i < 3; ++i)
            color->color[i] = uint8_t(rgb >> (8 * i));
    }
    if (!read || !line.AtEnd())
        return Fail("ambientlight <name> then ground, sky, fill and hemispherical: <intensity> <0xRRGGBB>");
    if (!NewResourceName("ambientlight", light.name))
        return false;
    m_scene->ambientLights.push_back(light);
    return true;
}

bool CCinemaPackReader::Text(CCinemaPackLine& line) {
    SCinemaPackTextResource text;
    if (!line.Token(&text.name) || !line.Number(UINT32_MAX, &text.index) ||
        (!line.AtEnd() && !line.Number(UINT32_MAX, &text.voiceId)) || !line.AtEnd())
        return Fail("text <name> <text index> [voice id]");
    if (!NewResourceName("text", text.name))
        return false;
    m_scene->texts.push_back(std::move(text));
    // Other statements do not clear this, so entries go to the last text even when a sequence or
    // group was read in between.
    m_text = &m_scene->texts.back();
    return true;
}

bool CCinemaPackReader::Entry(CCinemaPackLine& line) {
    if (!m_text)
        return Fail("entry outside a text");
    SCinemaPackText entry;
    uint32_t language = 0;
    // Only the language is required; an entry without text is stored with an empty string.
    if (!line.Number(0xFF, &language))
        return Fail("entry <language> <text>");
    for (const SCinemaPackText& other : m_text->entries)
        if (other.language == language)
            return Fail("the text has language " + std::to_string(language));
    entry.language = uint8_t(language);
    // "\n" in the text is a line feed.
    std::string text = line.RestOfLine();
    // Two characters become one, and the search goes on just after the line feed. There is no
    // escape for a literal backslash followed by n.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    entry.text = CinemaPackWide(text);
    m_text->entries.push_back(std::move(entry));
    return true;
}

bool CCinemaPackReader::Image(CCinemaPackLine& line) {
    SCinemaPackImage image;
    // Number only sets the upper limit of 4096, so a width or height of 0 is refused separately.
    bool read = line.Number(ARCHIVE_FILE_ID_MAX, &image.fileId) && line.Word(&image.name) &&
                line.Number(4096, &image.width) && line.Number(4096, &image.height) && image.width &&
                image.height;
    for (uint32_t& corner : image.corners)
        read = read && line.Number(UINT32_MAX, &corner);
    if (!read || !line.AtEnd())
        return Fail("image <archive file id> <file name> <width> <height> <four corner colours>");
    // Looked up at this point so that an unusable extension is reported with its line number
    // instead of when the picture is written.
    if (!GrImageFindWriter(CinemaPackWide(image.name).c_str()))
        return Fail("no image writer for " + image.name);
    m_scene->images.push_back(std::move(image));
    return true;
}

bool CCinemaPackReader::Script(CCinemaPackLine& line, const std::vector<std::string>& lines, size_t* index) {
    SCinemaPackScript script;
    std::string open;
    if (!line.Token(&script.name) || !line.Word(&open) || open != "{" || !line.AtEnd())
        return Fail("script <name> {");
    const unsigned first = m_line;
    std::vector<std::string> block;
    // Advances the caller's index itself, so that on success it rests on the closing line.
    for (++*index; *index < lines.size(); ++*index) {
        CCinemaPackLine inner(lines[*index]);
        // A "}" with a comment after it still closes the block; with another word after it the
        // line belongs to the script.
        if (!inner.Empty() && inner.Keyword() == "}" && inner.AtEnd())
            break;
        block.push_back(lines[*index]);
    }
    // m_line has not moved during the loop, so this names the line that opened the block.
    if (*index >= lines.size())
        return Fail("the script block is not closed");
    std::string assembly;
    // The block's lines are passed on unchanged, comments included. A fault in them is reported on
    // the script's opening line, with the script's name before the assembler's message.
    if (!SoundPackAssemble(block, &script.byteCode, &assembly)) {
        m_line = first;
        return Fail("script " + std::string(Token64ToStr(script.name)) + ": " + assembly);
    }
    m_line = first;
    if (!NewResourceName("script", script.name))
        return false;
    m_scene->scripts.push_back(std::move(script));
    return true;
}

}  // namespace

// The scene is emptied first, so nothing of an earlier parse remains. On failure it holds whatever
// was read before the fault and should not be used.
bool CinemaPackParse(const std::string& text, SCinemaPackScene* scene, std::string* error) {
    *scene = SCinemaPackScene();
    CCinemaPackReader reader(scene, error);
    return reader.Read(SoundPackLines(text));
}
