// The effect-unit graph: units with inputs and outputs, pulled once a block
// from the output head; the built-in units and the caller's own.
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundMixLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Depth-first walk along the inputs, and a unit counts as reaching itself. It keeps no list of
// visited units: it ends because SoundUnitConnect lets no loop into the graph, and an input shared
// by two paths is simply walked twice.
bool SoundUnitReaches(uint32_t from, uint32_t to) {
    if (from == to)
        return true;
    for (uint32_t input : SoundUnits().At(from).inputs)
        if (SoundUnitReaches(input, to))
            return true;
    return false;
}

// A value that is not in the list leaves it unchanged, which lets SoundUnitDisconnect run on two
// units that were not linked.
void SoundVectorErase(TSoundVector<uint32_t>& list, uint32_t value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Without inputs the sum is silence. With inputs it is not cleared beforehand: the first flag
// marks the input that starts the sum, since the buffer still holds the samples of an earlier
// block.
void SoundUnitAddInputs(SoundSystem& system, SoundUnit& unit, float* sum, uint32_t frames) {
    const size_t count = size_t(frames) * system.outputChannels;
    if (unit.inputs.empty())
        std::memset(sum, 0, count * sizeof(float));
    bool first = true;
    for (uint32_t input : unit.inputs) {
        SoundMixAccumulate(sum, SoundUnitPull(system, input, frames), count, first);
        first = false;
    }
}

// A group head of one input at full volume, whose sum would be that input:
// its readers sum from zero, to which the input adds the same.
bool SoundUnitPassesOn(const SoundUnit& unit) {
    // The kind is tested first because owner is used as a channel group index here, which holds
    // for group heads.
    return unit.kind == SOUND_UNIT_GROUP_HEAD && unit.inputs.size() == 1 &&
           SoundChannelGroups().At(unit.owner).volume == 1.0f;
}

// Fills the unit's own buffer with one block. SoundUnitPull calls it once a block for an active
// unit, so filter and reverb state move on by exactly one block.
void SoundUnitProcess(SoundSystem& system, SoundUnit& unit, uint32_t frames) {
    float* out = unit.buffer.get();
    const uint32_t channels = system.outputChannels;
    const size_t count = size_t(frames) * channels;
    switch (unit.kind) {
    case SOUND_UNIT_CHANNEL_HEAD:
        return;  // the mixer wrote the voice
    // Fed by the system's send mix and not by its inputs. The buffer is cleared first because the
    // reverb adds its wet signal to what is there, so the unit gives the wet part alone.
    case SOUND_UNIT_SYSTEM_REVERB:
        std::memset(out, 0, count * sizeof(float));
        unit.reverb->Process(system.mix.send.get(), channels, out, channels, frames);
        return;
    case SOUND_UNIT_CUSTOM: {
        // The inputs are pulled before the shared buffer is taken, since an
        // input may be a custom unit too.
        SoundUnitAddInputs(system, unit, out, frames);
        // The callback gets a copy as its input, so when it fails, perhaps with its output half
        // written, the block falls back to that copy and the sound passes through.
        float* in = system.mix.custom.get();
        std::memcpy(in, out, count * sizeof(float));
        if (unit.read(&unit.state, in, out, frames, int32_t(channels), int32_t(channels)) != FMOD_OK)
            std::memcpy(out, in, count * sizeof(float));
        return;
    }
    default:
        break;
    }
    SoundUnitAddInputs(system, unit, out, frames);
    if (unit.kind == SOUND_UNIT_GROUP_HEAD) {
        const float volume = SoundChannelGroups().At(unit.owner).volume;
        if (volume != 1.0f)  // x 1 changes no sum
            SoundMixScale(out, volume, count);
    } else if (unit.filter) {
        unit.filter->Process(out, frames, channels);
    } else if (unit.reverb) {
        // Millibels to a linear gain: 0 gives 1, -2000 gives 0.1. The copy is taken before the
        // scaling, so the dry level leaves the wet signal alone, and Process then adds the wet
        // part to the scaled dry one.
        const float dry = std::pow(10.0f, unit.reverb->GetProperties().dryLevel / 2000.0f);
        // The same shared buffer as for custom units. It may be taken here because the inputs were
        // pulled above; a custom or reverb unit among them has finished with it.
        float* in = system.mix.custom.get();
        std::memcpy(in, out, count * sizeof(float));
        SoundMixScale(out, dry, count);
        unit.reverb->Process(in, channels, out, channels, frames);
    }
}

// The reverb values in the order of FMOD_DSP_SFXREVERB.
float* SoundReverbValue(SoundReverbProperties& values, int32_t index) {
    // The pointers lead into the caller's struct, so a value can be read or written through them.
    // The order differs from the struct's: index 3 is decayTime, while roomLF comes at index 12.
    float* fields[] = {&values.dryLevel,         &values.room,         &values.roomHF,
                       &values.decayTime,        &values.decayHFRatio, &values.reflectionsLevel,
                       &values.reflectionsDelay, &values.reverbLevel,  &values.reverbDelay,
                       &values.diffusion,        &values.density,      &values.hfReference,
                       &values.roomLF,           &values.lfReference};
    // Indices 0 to 13 are taken; a negative or larger one gives null, which the parameter calls
    // turn into FMOD_ERR_INVALID_PARAM.
    return index >= 0 && index < int32_t(std::size(fields)) ? fields[index] : nullptr;
}

// Shared by the two create calls. Both unit and made are written on success alone, so a caller
// must look at the result before it uses them.
FMOD_RESULT SoundUnitMake(uint32_t systemHandle, ESoundUnit kind, const char* name, FMOD::DSP* made,
                          SoundUnit** unit) {
    return SoundWith(SoundSystems(), systemHandle, [&](SoundSystem& system) {
        if (!system.initialized)
            return FMOD_ERR_UNINITIALIZED;
        if (!made)
            return FMOD_ERR_INVALID_PARAM;
        uint32_t index;
        // The low bits of a handle are the table index, which is what the graph functions take in
        // place of handles.
        if (!SoundUnitCreate(systemHandle & SOUND_TABLE_MAX, kind, name, &index))
            return FMOD_ERR_MEMORY;
        *unit = &SoundUnits().At(index);
        *made = (*unit)->self;
        return FMOD_OK;
    });
}

template <typename TFn>
FMOD_RESULT SoundWithUnit(uint32_t handle, TFn&& fn) {
    return SoundWith(SoundUnits(), handle, fn);
}

// Two units of one system, under the kit's lock.
template <typename TFn>
FMOD_RESULT SoundWithUnits(uint32_t handle, uint32_t otherHandle, TFn&& fn) {
    // The first handle is resolved by SoundWith and the second by Find inside the callback, so
    // both are looked up under one lock. The function then gets table indices, not handles.
    return SoundWithUnit(handle, [&](SoundUnit& unit) {
        FMOD_RESULT result;
        SoundUnit* other = SoundUnits().Find(otherHandle, &result);
        if (!other)
            return result;
        // Units of two systems must not be linked: SoundUnitPull compares a unit's block number
        // with that of the system that pulls it.
        if (other->system != unit.system)
            return FMOD_ERR_INVALID_PARAM;
        return fn(handle & SOUND_TABLE_MAX, otherHandle & SOUND_TABLE_MAX);
    });
}

// A null target or negative index is a bad parameter, while an index past the end is
// FMOD_ERR_DSP_NOTFOUND. With two entries, 0 and 1 answer and 2 is not found.
FMOD_RESULT SoundUnitListEntry(const TSoundVector<uint32_t>& list, int32_t index, FMOD::DSP* unit) {
    if (!unit || index < 0)
        return FMOD_ERR_INVALID_PARAM;
    if (size_t(index) >= list.size())
        return FMOD_ERR_DSP_NOTFOUND;
    *unit = SoundUnits().At(list[size_t(index)]).self;
    return FMOD_OK;
}

}  // namespace

// Takes a table slot and sets up what the kind needs; the new unit has no links yet. On false no
// slot stays taken, though index may have been written.
bool SoundUnitCreate(uint32_t system, ESoundUnit kind, const char* name, uint32_t* index) {
    auto& units = SoundUnits();
    if (!units.Add(index))
        return false;
    SoundUnit& unit = units.At(*index);
    const SoundSystem& owner = SoundSystems().At(system);
    unit.system = system;
    unit.kind = kind;
    std::strncpy(unit.name, name, sizeof(unit.name) - 1);
    // Units the kit owns are refused by DSP::release and SoundUnitInsertAbove. They start active,
    // whereas one from createDSP starts inactive and gives silence until it is activated.
    unit.kitOwned = kind == SOUND_UNIT_MIXER || kind == SOUND_UNIT_CHANNEL_HEAD || kind == SOUND_UNIT_GROUP_HEAD;
    unit.active = unit.kitOwned;
    // Sized for the largest output channel count, not the current one, so a block of bufferLength
    // frames fits whatever count the system mixes to.
    unit.buffer = SoundBlockMake(size_t(owner.bufferLength) * SOUND_MAX_OUTPUT_CHANNELS);
    unit.self = FMOD::DSP(units.HandleOf(*index));
    // Points into this table entry, so the unit has to stay at its address for as long as the
    // callback may use the state.
    unit.state.instance = &unit.self;
    const float rate = float(owner.rate);
    if (kind == SOUND_UNIT_LOWPASS || kind == SOUND_UNIT_HIGHPASS)
        unit.filter.emplace(kind == SOUND_UNIT_LOWPASS ? CSoundOnePole::LOW_PASS : CSoundOnePole::HIGH_PASS, rate);
    if (kind == SOUND_UNIT_REVERB || kind == SOUND_UNIT_SYSTEM_REVERB)
        unit.reverb = std::make_unique<CSoundReverb>(rate);
    // The slot is handed back when the block could not be allocated, so no unit without a buffer
    // is left for SoundUnitPull to find.
    if (!unit.buffer) {
        units.Remove(*index);
        return false;
    }
    return true;
}

// Cuts the links on both sides before the slot is freed, or another unit would go on naming an
// index that may be given to a new unit. It does not mend the top and below references;
// SoundUnitRelease does that first.
void SoundUnitDestroy(uint32_t index) {
    SoundUnit& unit = SoundUnits().At(index);
    // SoundUnitDisconnect shortens this very list, so the loop takes the last entry until none is
    // left instead of iterating.
    while (!unit.inputs.empty())
        SoundUnitDisconnect(index, unit.inputs.back());
    SoundUnitDisconnectOutputs(index);
    SoundUnits().Remove(index);
}

// Makes unit read input. False means the link would close a loop; a link that exists already
// counts as success and is not added twice, so an input is summed once.
bool SoundUnitConnect(uint32_t unit, uint32_t input) {
    // If 3 reads 2 and 2 reads 1, letting 1 read 3 is refused, since 3 already reaches 1. A unit
    // reading itself is refused the same way. Without this test SoundUnitReaches would recurse
    // without end.
    if (SoundUnitReaches(input, unit))
        return false;
    SoundUnit& to = SoundUnits().At(unit);
    if (std::find(to.inputs.begin(), to.inputs.end(), input) != to.inputs.end())
        return true;
    // A link is stored at both ends, in the reader's inputs and the source's outputs, and the two
    // lists must change together.
    to.inputs.push_back(input);
    SoundUnits().At(input).outputs.push_back(unit);
    return true;
}

void SoundUnitDisconnect(uint32_t unit, uint32_t input) {
    SoundVectorErase(SoundUnits().At(unit).inputs, input);
    SoundVectorErase(SoundUnits().At(input).outputs, unit);
}

void SoundUnitDisconnectOutputs(uint32_t unit) {
    SoundUnit& from = SoundUnits().At(unit);
    while (!from.outputs.empty())
        SoundUnitDisconnect(from.outputs.back(), unit);
}

// Puts unit between the top of a chain and the units that read it, then makes it the new top. Its
// former readers are dropped, but its own other inputs stay. The failure returns come before the
// first change, so a refused call leaves the graph as it was.
FMOD_RESULT SoundUnitInsertAbove(uint32_t* top, uint32_t unit) {
    SoundUnit& inserted = SoundUnits().At(unit);
    if (inserted.kitOwned || inserted.system != SoundUnits().At(*top).system)
        return FMOD_ERR_INVALID_PARAM;
    // Also catches unit being the top itself. A unit that already reads the top, directly or
    // through others, would close a loop or be put in the chain twice.
    if (SoundUnitReaches(unit, *top))
        return FMOD_ERR_INVALID_PARAM;
    // A copy, because the next line empties the original list.
    const TSoundVector<uint32_t> outputs = SoundUnits().At(*top).outputs;
    SoundUnitDisconnectOutputs(*top);
    SoundUnitDisconnectOutputs(unit);
    // These links cannot close a loop, so their results are not looked at: unit has no readers
    // left, and had it reached one of the old readers it would have reached the top too and been
    // refused above.
    SoundUnitConnect(unit, *top);
    for (uint32_t output : outputs)
        SoundUnitConnect(output, unit);
    // Remembered so that SoundUnitRelease can hand the chain back to the unit underneath.
    inserted.below = *top;
    *top = unit;
    return FMOD_OK;
}

// Takes a unit out without breaking the sound path: its inputs are joined to its readers,
// references to it move to the unit below, and then it is destroyed. The references must be mended
// first, as the slot's below is gone afterwards.
void SoundUnitRelease(uint32_t index) {
    auto& units = SoundUnits();
    const SoundUnit& unit = units.At(index);
    for (uint32_t output : unit.outputs) {
        TSoundVector<uint32_t>& fed = units.At(output).inputs;
        auto place = std::find(fed.begin(), fed.end(), index);
        for (uint32_t input : unit.inputs)
            if (std::find(fed.begin(), fed.end(), input) == fed.end()) {
                // Inputs go in just before the unit, and the new iterator plus one points at the
                // unit again, since insert invalidates the old one. Releasing 7 with inputs {1, 2}
                // from a reader with {4, 7, 9} gives {4, 1, 2, 7, 9}, and SoundUnitDestroy then
                // leaves {4, 1, 2, 9}.
                place = fed.insert(place, input) + 1;
                units.At(input).outputs.push_back(output);
            }
    }
    for (uint32_t slot : SoundSystems().At(unit.system).channels)
        if (SoundChannels().At(slot).top == index)
            SoundChannels().At(slot).top = unit.below;
    auto& groups = SoundChannelGroups();
    for (uint32_t group = 0; group < groups.Size(); ++group)
        if (groups.IsUsed(group) && groups.At(group).top == index)
            groups.At(group).top = unit.below;
    // With 5 above head 1 and 7 above 5, releasing 5 makes 7 rest on 1.
    for (uint32_t other = 0; other < units.Size(); ++other)
        if (other != index && units.IsUsed(other) && units.At(other).below == index)
            units.At(other).below = unit.below;
    SoundUnitDestroy(index);
}

// Gives the unit's output for the current block, computing it on the first call and returning the
// same samples to later readers. The system's block number has to change between blocks, or old
// samples are handed out again. The pointer may lead into an input's buffer.
const float* SoundUnitPull(SoundSystem& system, uint32_t index, uint32_t frames) {
    SoundUnit& unit = SoundUnits().At(index);
    if (unit.block == system.block)
        return unit.output;
    unit.block = system.block;
    unit.output = unit.buffer.get();
    // An inactive unit gives silence and does not pull its inputs, so units reached through it
    // alone stand still for the block.
    if (!unit.active)
        std::memset(unit.buffer.get(), 0, size_t(frames) * system.outputChannels * sizeof(float));
    else if (SoundUnitPassesOn(unit))
        unit.output = SoundUnitPull(system, unit.inputs[0], frames);
    else
        SoundUnitProcess(system, unit, frames);
    return unit.output;
}

namespace FMOD {

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP* unit) {
    static constexpr struct {
        FMOD_DSP_TYPE type;
        ESoundUnit kind;
        const char* name;
    } kBuiltIn[] = {{FMOD_DSP_TYPE_LOWPASS_SIMPLE, SOUND_UNIT_LOWPASS, "Lowpass Simple"},
                    {FMOD_DSP_TYPE_HIGHPASS_SIMPLE, SOUND_UNIT_HIGHPASS, "Highpass Simple"},
                    {FMOD_DSP_TYPE_SFXREVERB, SOUND_UNIT_REVERB, "SFX Reverb"}};
    for (const auto& builtIn : kBuiltIn) {
        SoundUnit* made;
        if (builtIn.type == type)
            return SoundUnitMake(m_handle, builtIn.kind, builtIn.name, unit, &made);
    }
    // Goes through the system lookup so that a bad handle is reported as such before the type is
    // called unsupported.
    return SoundWith(SoundSystems(), m_handle, [](SoundSystem&) { return FMOD_ERR_UNSUPPORTED; });
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP* unit) {
    if (!description || !description->read)
        return FMOD_ERR_INVALID_PARAM;
    // Zeroed and filled to one byte short of its size, so the name ends in a null even when the
    // description's array is full.
    char name[sizeof(description->name)] = {};
    std::memcpy(name, description->name, sizeof(name) - 1);
    SoundUnit* made = nullptr;
    const FMOD_RESULT result = SoundUnitMake(m_handle, SOUND_UNIT_CUSTOM, name, unit, &made);
    // The user data is kept twice: userData answers getUserData, and plugindata is what the read
    // callback sees in its state.
    if (result == FMOD_OK) {
        made->read = description->read;
        made->userData = description->userdata;
        made->state.plugindata = description->userdata;
    }
    return result;
}

FMOD_RESULT DSP::release() {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (unit.kitOwned)
            return FMOD_ERR_INVALID_PARAM;
        SoundUnitRelease(m_handle & SOUND_TABLE_MAX);
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::setActive(bool active) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        unit.active = active;
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getInfo(char name[32], uint32_t* version, int32_t* channels, int32_t* configwidth,
                         int32_t* configheight) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (name)
            std::memcpy(name, unit.name, sizeof(unit.name));
        if (version)
            *version = 0x00010000;
        int32_t* zeros[] = {channels, configwidth, configheight};
        for (int32_t* zero : zeros)
            if (zero)
                *zero = 0;
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getUserData(void** userdata) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (!userdata)
            return FMOD_ERR_INVALID_PARAM;
        *userdata = unit.userData;
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getNumInputs(int32_t* count) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        *count = int32_t(unit.inputs.size());
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getInput(int32_t index, DSP* input) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) { return SoundUnitListEntry(unit.inputs, index, input); });
}

FMOD_RESULT DSP::getNumOutputs(int32_t* count) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        *count = int32_t(unit.outputs.size());
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getOutput(int32_t index, DSP* output) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) { return SoundUnitListEntry(unit.outputs, index, output); });
}

FMOD_RESULT DSP::addInput(DSP input) {
    return SoundWithUnits(m_handle, input.GetHandle(), [](uint32_t unit, uint32_t other) {
        return SoundUnitConnect(unit, other) ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
    });
}

// The caller does not say which of the two reads the other, so both directions are cut. Units that
// were not linked still give FMOD_OK.
FMOD_RESULT DSP::disconnectFrom(DSP other) {
    return SoundWithUnits(m_handle, other.GetHandle(), [](uint32_t unit, uint32_t another) {
        SoundUnitDisconnect(unit, another);
        SoundUnitDisconnect(another, unit);
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        const uint32_t index = m_handle & SOUND_TABLE_MAX;
        while (inputs && !unit.inputs.empty())
            SoundUnitDisconnect(index, unit.inputs.back());
        if (outputs)
            SoundUnitDisconnectOutputs(index);
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::setParameter(int32_t index, float value) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        // NaN would slip through the range comparison below, as its comparisons are false.
        if (!std::isfinite(value))
            return FMOD_ERR_INVALID_PARAM;
        if (unit.filter) {
            if (index != 0 || value < 1.0f || value > 22000.0f)
                return FMOD_ERR_INVALID_PARAM;
            unit.filter->SetCutoff(value);
            return FMOD_OK;
        }
        // Custom units, mixers and heads have neither a filter nor a reverb and so take no
        // parameters.
        if (!unit.reverb)
            return FMOD_ERR_INVALID_PARAM;
        // One value is changed in a copy and the full set handed back, so SetProperties can clamp
        // it. A decay time of 100 set at index 3 reads back as 20.
        SoundReverbProperties values = unit.reverb->GetProperties();
        float* field = SoundReverbValue(values, index);
        if (!field)
            return FMOD_ERR_INVALID_PARAM;
        *field = value;
        unit.reverb->SetProperties(values);
        return FMOD_OK;
    });
}

FMOD_RESULT DSP::getParameter(int32_t index, float* value) {
    return SoundWithUnit(m_handle, [&](SoundUnit& unit) {
        if (!value)
            return FMOD_ERR_INVALID_PARAM;
        // A filter asked for another index falls through to the reverb test, and having no reverb,
        // is refused there.
        if (unit.filter && index == 0) {
            *value = unit.filter->GetCutoff();
            return FMOD_OK;
        }
        if (!unit.reverb)
            return FMOD_ERR_INVALID_PARAM;
        SoundReverbProperties values = unit.reverb->GetProperties();
        const float* field = SoundReverbValue(values, index);
        if (!field)
            return FMOD_ERR_INVALID_PARAM;
        *value = *field;
        return FMOD_OK;
    });
}

}  // namespace FMOD
