// The description language of the animation data writer (docs/anim-pack.md).

#include "Apps/AnimPack/AnimPack.h"

#include "Apps/ToolFiles.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using AnimPackWords = std::vector<std::string>;

// The words of a line: blanks separate them, a double-quoted text is one
// word without its quotes, '#' outside quotes starts a comment.
bool AnimPackSplit(const std::string& line, AnimPackWords* words) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            words->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            words->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

std::u16string AnimPackWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

bool AnimPackFloat(const std::string& word, float* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtof(word.c_str(), &end);
    return !errno && !*end;
}

// A token: 0, 0x and hex digits, or a text of letters (a character other
// than a letter is an empty slot, two trailing digits the number).
uint64_t AnimPackToken(const std::string& word) {
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(word.c_str(), &end, 16);
        if (!errno && !*end)
            return value;
    }
    if (word == "0")
        return 0;
    return Token64FromStr(word.c_str());
}

class CAnimPackParser {
public:
    explicit CAnimPackParser(SAnimPackDesc* desc) : m_desc(desc) {}

    bool Line(const AnimPackWords& w, std::string* error) {
        m_words = &w;
        m_error = error;
        const std::string& op = w[0];
        const auto it = Handlers().find(op);
        if (it == Handlers().end())
            return Fail("unknown statement '" + op + "'");
        return (this->*it->second)();
    }

private:
    using FHandler = bool (CAnimPackParser::*)();

    static const std::map<std::string, FHandler>& Handlers() {
        static const std::map<std::string, FHandler> s_handlers = {
            {"machine", &CAnimPackParser::Machine},
            {"model", &CAnimPackParser::Model},
            {"state", &CAnimPackParser::State},
            {"variant", &CAnimPackParser::StateVariant},
            {"actions", &CAnimPackParser::ActionVariant},
            {"transition", &CAnimPackParser::Transition},
            {"transition-variant", &CAnimPackParser::TransitionVariant},
            {"block", &CAnimPackParser::EmptyBlock},
            {"play", &CAnimPackParser::Play},
            {"options", &CAnimPackParser::Options},
            {"rotate", &CAnimPackParser::Rotate},
            {"sequence", &CAnimPackParser::Sequence},
            {"data", &CAnimPackParser::Data},
            {"charge", &CAnimPackParser::Charge},
            {"step", &CAnimPackParser::Step},
            {"trigger", &CAnimPackParser::Trigger},
            {"fallback", &CAnimPackParser::Fallback},
            {"aim", &CAnimPackParser::Aim},
            {"bone", &CAnimPackParser::Bone},
            {"chunks", &CAnimPackParser::Chunks},
            {"fault", &CAnimPackParser::Fault},
        };
        return s_handlers;
    }

    bool Fail(const std::string& message) {
        *m_error = message;
        return false;
    }
    const std::string& Word(size_t i) const { return (*m_words)[i]; }
    size_t Count() const { return m_words->size(); }
    bool Arity(size_t least, size_t most) {
        if (Count() < least + 1 || Count() > most + 1)
            return Fail("'" + Word(0) + "' takes " + std::to_string(least) +
                        (least == most ? "" : " to " + std::to_string(most)) + " values");
        return true;
    }
    bool Floats(size_t first, size_t count, float* out) {
        for (size_t i = 0; i < count; ++i)
            if (!AnimPackFloat(Word(first + i), out + i))
                return Fail("'" + Word(first + i) + "' is not a number");
        return true;
    }
    template <class T>
    bool Whole(size_t i, uint32_t limit, T* out) {
        uint32_t value = 0;
        if (!ToolReadNumber(Word(i), limit, &value))
            return Fail("'" + Word(i) + "' is not a whole number up to " + std::to_string(limit));
        *out = T(value);
        return true;
    }

    // --- Machines ----------------------------------------------------------------

    bool Machine() {
        if (!Arity(1, 1))
            return false;
        for (const SAnimPackMachine& machine : m_desc->machines)
            if (machine.name == Word(1))
                return Fail("a second machine '" + Word(1) + "'");
        m_desc->machines.push_back({Word(1), {}});
        m_state = nullptr;
        m_body = nullptr;
        m_transition = nullptr;
        m_block = nullptr;
        return true;
    }

    // model FILE MACHINE [raw TEXT]: FILE a whole number (an archive file id)
    // or a name; MACHINE a machine's name or @N, an index written as given.
    bool Model() {
        if (!(Count() == 3 || (Count() == 5 && Word(3) == "raw")))
            return Fail("'model' takes a file, a machine and optionally raw TEXT");
        SAnimPackModel model;
        uint32_t fileId = 0;
        if (ToolReadNumber(Word(1), ARCHIVE_FILE_ID_MAX, &fileId) && fileId) {
            char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdPath(uint32_t(fileId), path);
            model.file = path;
        } else {
            model.file = AnimPackWide(Word(1));
        }
        if (Word(2).size() > 1 && Word(2)[0] == '@') {
            uint32_t index = 0;
            if (!ToolReadNumber(Word(2).substr(1), UINT32_MAX, &index))
                return Fail("'" + Word(2) + "' is not a machine index");
            model.machineIndex = index;
        } else {
            size_t i = 0;
            while (i < m_desc->machines.size() && m_desc->machines[i].name != Word(2))
                ++i;
            if (i == m_desc->machines.size())
                return Fail("no machine '" + Word(2) + "'");
            model.machineIndex = uint32_t(i);
        }
        if (Count() == 5) {
            model.hasRaw = true;
            model.raw = AnimPackWide(Word(4));
        }
        m_desc->models.push_back(model);
        return true;
    }

    bool State() {
        if (!Arity(1, 1))
            return false;
        if (m_desc->machines.empty())
            return Fail("'state' before any 'machine'");
        SAnimPackState& state = m_desc->machines.back().states.emplace_back();
        state.name = AnimPackWide(Word(1));
        state.body.block.present = true;
        m_state = &state;
        OpenBody(&state.body);
        return true;
    }

    bool StateVariant() {
        if (!Arity(1, 1))
            return false;
        if (!m_state)
            return Fail("'variant' before any 'state'");
        SAnimPackStateVariant& variant = m_state->variants.emplace_back();
        variant.token = AnimPackToken(Word(1));
        variant.body.block.present = true;
        OpenBody(&variant.body);
        return true;
    }

    void OpenBody(SAnimPackBody* body) {
        m_body = body;
        m_transition = nullptr;
        m_block = &body->block;
    }

    bool ActionVariant() {
        if (!Arity(1, 1))
            return false;
        if (!m_body)
            return Fail("'actions' before any 'state'");
        m_body->hasActionVariants = true;
        SAnimPackVariantBlock& variant = m_body->actionVariants.emplace_back();
        variant.token = AnimPackToken(Word(1));
        variant.block.present = true;
        m_transition = nullptr;
        m_block = &variant.block;
        return true;
    }

    // transition TARGET [NAME]: actions after it go to its block.
    bool Transition() {
        if (!Arity(1, 2))
            return false;
        if (!m_body)
            return Fail("'transition' before any 'state'");
        SAnimPackTransition& transition = m_body->transitions.emplace_back();
        transition.target = AnimPackWide(Word(1));
        transition.named = Count() == 3;
        if (transition.named)
            transition.name = AnimPackWide(Word(2));
        m_transition = &transition;
        m_block = &transition.block;
        return true;
    }

    bool TransitionVariant() {
        if (!Arity(1, 1))
            return false;
        if (!m_transition)
            return Fail("'transition-variant' outside a transition");
        SAnimPackVariantBlock& variant = m_transition->variants.emplace_back();
        variant.token = AnimPackToken(Word(1));
        m_block = &variant.block;
        return true;
    }

    // block: the open transition (or transition variant) has a block even
    // without actions.
    bool EmptyBlock() {
        if (!Arity(0, 0))
            return false;
        if (!m_block)
            return Fail("'block' outside a state");
        m_block->present = true;
        return true;
    }

    bool AddAction(const SAnimPackAction& action) {
        if (!m_block)
            return Fail("'" + Word(0) + "' outside a state");
        m_block->present = true;
        m_block->actions.push_back(action);
        return true;
    }

    // play TOKEN BLENDIN BLENDOUT [FLAGS]
    bool Play() {
        SAnimPackAction action;
        action.kind = 0;
        if (!Arity(3, 4) || !Floats(2, 2, action.values) || (Count() == 5 && !Whole(4, UINT32_MAX, &action.flags)))
            return false;
        action.token = AnimPackToken(Word(1));
        return AddAction(action);
    }

    // options BLENDIN BLENDOUT [FLAGS]
    bool Options() {
        SAnimPackAction action;
        action.kind = 1;
        if (!Arity(2, 3) || !Floats(1, 2, action.values) || (Count() == 4 && !Whole(3, UINT32_MAX, &action.flags)))
            return false;
        return AddAction(action);
    }

    // rotate X Y Z W
    bool Rotate() {
        SAnimPackAction action;
        action.kind = 2;
        if (!Arity(4, 4) || !Floats(1, 4, action.values))
            return false;
        return AddAction(action);
    }

    // --- Sequences ---------------------------------------------------------------

    bool Sequence() {
        if (!Arity(1, 1))
            return false;
        m_desc->sequences.push_back({AnimPackToken(Word(1)), {}});
        return true;
    }

    // data VARIANT FLAGS BLENDIN BLENDOUT
    bool Data() {
        if (!Arity(4, 4))
            return false;
        if (m_desc->sequences.empty())
            return Fail("'data' before any 'sequence'");
        SAnimPackSequenceData data;
        data.token = AnimPackToken(Word(1));
        float blend[2];
        if (!Whole(2, UINT32_MAX, &data.flags) || !Floats(3, 2, blend))
            return false;
        data.blendIn = blend[0];
        data.blendOut = blend[1];
        m_desc->sequences.back().data.push_back(data);
        return true;
    }

    SAnimPackSequenceData* LastData() {
        if (m_desc->sequences.empty() || m_desc->sequences.back().data.empty()) {
            Fail("'" + Word(0) + "' before any 'data'");
            return nullptr;
        }
        return &m_desc->sequences.back().data.back();
    }

    // charge DURATION LEVEL
    bool Charge() {
        SAnimPackCharge charge;
        SAnimPackSequenceData* data = Arity(2, 2) ? LastData() : nullptr;
        if (!data || !Whole(1, UINT16_MAX, &charge.duration) || !Whole(2, UINT8_MAX, &charge.level))
            return false;
        data->charges.push_back(charge);
        return true;
    }

    // step TYPE SPEED FLAGS [action DURATION] [move DURATION MX MY MZ MW FX FY FZ FW VX VY]
    bool Step() {
        SAnimPackStep step;
        SAnimPackSequenceData* data = Count() >= 4 ? LastData() : nullptr;
        if (Count() < 4)
            return Fail("'step' takes a type, a speed and flags");
        if (!data || !Whole(1, UINT8_MAX, &step.type) || !Floats(2, 1, &step.speed) ||
            !Whole(3, UINT32_MAX, &step.flags))
            return false;
        size_t i = 4;
        while (i < Count()) {
            if (Word(i) == "action" && i + 1 < Count()) {
                step.hasAction = true;
                if (!Whole(i + 1, UINT32_MAX, &step.actionDuration))
                    return false;
                i += 2;
            } else if (Word(i) == "move" && i + 11 < Count()) {
                step.hasMove = true;
                if (!Whole(i + 1, UINT32_MAX, &step.moveDuration) || !Floats(i + 2, 4, step.moveRotation) ||
                    !Floats(i + 6, 4, step.facingRotation) || !Floats(i + 10, 2, step.velocity))
                    return false;
                i += 12;
            } else {
                return Fail("'" + Word(i) + "' is not 'action DURATION' or 'move' with eleven values");
            }
        }
        data->steps.push_back(step);
        return true;
    }

    // trigger CODE TIME FLAGS
    bool Trigger() {
        SAnimPackTrigger trigger;
        SAnimPackSequenceData* data = Arity(3, 3) ? LastData() : nullptr;
        if (!data || !Whole(1, UINT8_MAX, &trigger.trigger) || !Whole(2, UINT32_MAX, &trigger.time) ||
            !Whole(3, UINT32_MAX, &trigger.flags))
            return false;
        data->triggers.push_back(trigger);
        return true;
    }

    // --- Fallbacks and aim configurations ---------------------------------------------

    // fallback TOKEN TARGET...
    bool Fallback() {
        if (Count() < 2)
            return Fail("'fallback' takes a token and its targets");
        SAnimPackFallback fallback;
        fallback.source = AnimPackToken(Word(1));
        for (size_t i = 2; i < Count(); ++i)
            fallback.targets.push_back(AnimPackToken(Word(i)));
        m_desc->fallbacks.push_back(fallback);
        return true;
    }

    // aim NAME EYE SIGHT HANGLE VANGLE LENGTH VELOCITY FLAGS
    bool Aim() {
        SAnimPackAim aim;
        float values[4];
        if (!Arity(8, 8) || !Floats(4, 4, values) || !Whole(8, UINT8_MAX, &aim.flags))
            return false;
        aim.name = AnimPackToken(Word(1));
        aim.eye = AnimPackToken(Word(2));
        aim.sight = AnimPackToken(Word(3));
        aim.hAngle = values[0];
        aim.vAngle = values[1];
        aim.length = values[2];
        aim.velocity = values[3];
        m_desc->aims.push_back(aim);
        return true;
    }

    // bone TOKEN CLAMP WEIGHT SMOOTHING
    bool Bone() {
        if (!Arity(4, 4))
            return false;
        if (m_desc->aims.empty())
            return Fail("'bone' before any 'aim'");
        float values[3];
        if (!Floats(2, 3, values))
            return false;
        m_desc->aims.back().bones.push_back({AnimPackToken(Word(1)), values[0], values[1], values[2]});
        return true;
    }

    // --- The file ------------------------------------------------------------------

    // chunks NAME...: write only these of seqn fall mach cnfg.
    bool Chunks() {
        static const std::map<std::string, uint32_t> s_chunks = {
            {"seqn", ANIM_PACK_CHUNK_SEQN},
            {"fall", ANIM_PACK_CHUNK_FALL},
            {"mach", ANIM_PACK_CHUNK_MACH},
            {"cnfg", ANIM_PACK_CHUNK_CNFG},
        };
        m_desc->chunks = 0;
        for (size_t i = 1; i < Count(); ++i) {
            const auto it = s_chunks.find(Word(i));
            if (it == s_chunks.end())
                return Fail("no chunk '" + Word(i) + "'");
            m_desc->chunks |= it->second;
        }
        return true;
    }

    // fault unsorted: 'seqn' in description order.
    bool Fault() {
        if (!Arity(1, 1) || Word(1) != "unsorted")
            return Fail("'fault' takes 'unsorted'");
        m_desc->unsorted = true;
        return true;
    }

    SAnimPackDesc* m_desc;
    SAnimPackState* m_state = nullptr;
    SAnimPackBody* m_body = nullptr;
    SAnimPackTransition* m_transition = nullptr;
    SAnimPackBlock* m_block = nullptr;
    const AnimPackWords* m_words = nullptr;
    std::string* m_error = nullptr;
};

}  // namespace

bool AnimPackParse(const std::string& text, SAnimPackDesc* desc, std::string* error) {
    *desc = SAnimPackDesc();
    CAnimPackParser parser(desc);
    std::istringstream in(text);
    std::string line;
    AnimPackWords words;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        std::string message = "an unclosed quote";
        const bool read = AnimPackSplit(line, &words) && (words.empty() || parser.Line(words, &message));
        if (!read) {
            *error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    return true;
}
