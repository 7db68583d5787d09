// The records of the animation data file from a description, written
// through the program's pack writer.

#include "Apps/AnimPack/AnimPack.h"

#include "Core/Collections/Array.h"
#include "Game/Animation/AnimRecords.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace Animation;

// 64u << 20 is 67,108,864 bytes. It is one limit for the records and strings of all four chunks
// together, since they share a heap.
enum : unsigned { ANIM_PACK_HEAP_BYTES = 64u << 20 };

// Turns a description into trees of pack records, one public method per chunk root, with the
// private methods filling the nested levels. A failed allocation doesn't stop the work: it is
// remembered, and the affected part of the tree stays null. The caller therefore builds everything
// first and asks Failed() once. The heap owns the records, so it must outlive every use of the
// returned roots.
class CAnimPackRecords {
public:
    explicit CAnimPackRecords(NPackFile::CRecordHeap* heap) : m_heap(heap) {}

    // Only meaningful after the last builder has run, as any of them can still set it. When it is
    // true the trees may pair a null array with a nonzero count and must not be written.
    bool Failed() const { return m_failed; }

    const PackAnimMachines* Machines(const SAnimPackDesc& desc) {
        auto* root = New<PackAnimMachines>(1);
        if (!root)
            return nullptr;
        const unsigned machineCount = unsigned(desc.machines.size());
        // New gives null both for a count of zero and for a full heap, so the loops here and below
        // test the pointer as well as the index.
        auto* machines = New<PackAnimMachine>(machineCount);
        for (unsigned m = 0; machines && m < machineCount; ++m)
            Machine(desc.machines[m], machines + m);
        root->machines.Set(machines, machineCount);
        const unsigned modelCount = unsigned(desc.models.size());
        auto* models = New<PackAnimModel>(modelCount);
        for (unsigned i = 0; models && i < modelCount; ++i) {
            const SAnimPackModel& model = desc.models[i];
            models[i].modelFileId.Set(Text(model.file));
            // Without a raw name the field keeps the zero that New left there, which differs from
            // pointing at an empty string.
            if (model.hasRaw)
                models[i].modelFileRaw.Set(Text(model.raw));
            // Copied as given. The machines above are written in description order, so a position
            // in desc.machines still picks the same record.
            models[i].machineIndex = model.machineIndex;
        }
        root->models.Set(models, modelCount);
        return root;
    }

    // Builds the sequence tree, ordered by token unless the description asks to keep its own
    // order.
    const PackAnimSequences* Sequences(const SAnimPackDesc& desc) {
        auto* root = New<PackAnimSequences>(1);
        if (!root)
            return nullptr;
        // The description is const, so a copy is sorted; the caller's order doesn't change.
        std::vector<SAnimPackSequence> sequences = desc.sequences;
        if (!desc.unsorted) {
            // The generic lambda serves both sorts, as sequences and their data entries each have
            // a token. Both sorts are stable: tokens 7, 3, 7 become 3, 7, 7 with the two 7s still
            // in description order, so the output doesn't vary between runs.
            const auto byToken = [](const auto& a, const auto& b) { return a.token < b.token; };
            std::stable_sort(sequences.begin(), sequences.end(), byToken);
            for (SAnimPackSequence& sequence : sequences)
                std::stable_sort(sequence.data.begin(), sequence.data.end(), byToken);
        }
        const unsigned count = unsigned(sequences.size());
        auto* records = New<PackAnimSequence>(count);
        for (unsigned i = 0; records && i < count; ++i) {
            records[i].sequence = sequences[i].token;
            const unsigned dataCount = unsigned(sequences[i].data.size());
            auto* data = New<PackAnimSequenceData>(dataCount);
            for (unsigned d = 0; data && d < dataCount; ++d)
                SequenceData(sequences[i].data[d], data + d);
            records[i].animationData.Set(data, dataCount);
        }
        root->sequences.Set(records, count);
        return root;
    }

    // Unlike sequences, fallbacks are never sorted: the records and the targets inside each keep
    // the order of the description.
    const PackAnimFallbacks* Fallbacks(const SAnimPackDesc& desc) {
        auto* root = New<PackAnimFallbacks>(1);
        if (!root)
            return nullptr;
        const unsigned count = unsigned(desc.fallbacks.size());
        auto* records = New<PackAnimFallback>(count);
        for (unsigned i = 0; records && i < count; ++i) {
            const SAnimPackFallback& fallback = desc.fallbacks[i];
            records[i].sourceAnim = fallback.source;
            // An entry without targets gets a null pointer and a count of 0, which New doesn't
            // count as a failure.
            records[i].targetAnims.Set(Copy(fallback.targets), unsigned(fallback.targets.size()));
        }
        root->fallbacks.Set(records, count);
        return root;
    }

    // Copies the aim entries one to one, each with its own bone array. Names, angles and weights
    // are taken over unchanged, so any range check has to happen before this point.
    const PackAnimConfig* Config(const SAnimPackDesc& desc) {
        auto* root = New<PackAnimConfig>(1);
        if (!root)
            return nullptr;
        const unsigned count = unsigned(desc.aims.size());
        auto* records = New<PackAnimAimIKConfig>(count);
        for (unsigned i = 0; records && i < count; ++i) {
            const SAnimPackAim& aim = desc.aims[i];
            PackAnimAimIKConfig& record = records[i];
            record.name = aim.name;
            record.boneEye = aim.eye;
            record.boneSight = aim.sight;
            record.frustumHAngle = aim.hAngle;
            record.frustumVAngle = aim.vAngle;
            record.frustumLength = aim.length;
            record.targetVelocityConstraint = aim.velocity;
            record.flags = aim.flags;
            const unsigned boneCount = unsigned(aim.bones.size());
            auto* bones = New<PackAnimAimIKBone>(boneCount);
            for (unsigned b = 0; bones && b < boneCount; ++b) {
                bones[b].boneToken = aim.bones[b].token;
                bones[b].clampAngle = aim.bones[b].clamp;
                bones[b].weight = aim.bones[b].weight;
                bones[b].smoothingWeight = aim.bones[b].smoothing;
            }
            record.bones.Set(bones, boneCount);
        }
        root->aimIKConfigs.Set(records, count);
        return root;
    }

private:
    // count zeroed records (null for none, and when the heap is full).
    template <class T>
    T* New(unsigned count) {
        // Returning before the allocation keeps an empty list from being mistaken for a full heap:
        // m_failed stays as it was.
        if (!count)
            return nullptr;
        // No constructor runs on this memory, so T must be a plain record for which all zero bytes
        // are a valid empty state. Optional fields that the builders skip rely on that.
        void* memory = m_heap->Alloc(unsigned(sizeof(T)) * count, NPackFile::PACK_RECORD_ALIGNMENT);
        // Once set, the flag stays set, even if a later and smaller allocation succeeds.
        m_failed = m_failed || !memory;
        return static_cast<T*>(memory);
    }

    // Copies a string into the heap. Only the character pointer is passed on, so the copy ends at
    // the first zero character. Unlike New, an empty string still makes an allocation, and a null
    // result always counts as a failure.
    const char16_t* Text(const std::u16string& text) {
        char16_t* copy = m_heap->StrDup(text.c_str());
        m_failed = m_failed || !copy;
        return copy;
    }

    // Copies the values into the heap, or returns null for an empty vector; the test before memcpy
    // covers that case and a full heap alike.
    const uint64_t* Copy(const std::vector<uint64_t>& values) {
        auto* copy = New<uint64_t>(unsigned(values.size()));
        if (copy)
            std::memcpy(copy, values.data(), values.size() * sizeof(uint64_t));
        return copy;
    }

    // Fills one machine: its states, and under each state the variants, which carry a body of the
    // same form as the state itself.
    void Machine(const SAnimPackMachine& machine, PackAnimMachine* record) {
        const unsigned count = unsigned(machine.states.size());
        auto* states = New<PackAnimMachineState>(count);
        for (unsigned s = 0; states && s < count; ++s) {
            const SAnimPackState& state = machine.states[s];
            states[s].name.Set(Text(state.name));
            // The state and its variants go through the same Body template, so a change to how
            // bodies are written reaches both.
            Body(state.body, &states[s]);
            const unsigned variantCount = unsigned(state.variants.size());
            auto* variants = New<PackAnimMachineStateVariant>(variantCount);
            for (unsigned v = 0; variants && v < variantCount; ++v) {
                variants[v].token = state.variants[v].token;
                Body(state.variants[v].body, variants + v);
            }
            states[s].variants.Set(variants, variantCount);
        }
        record->states.Set(states, count);
    }

    // T is either a state or a state variant record. The two are separate types, and the template
    // needs only that both have actionBlock, actionVariantBlock and transitions.
    template <class T>
    void Body(const SAnimPackBody& body, T* record) {
        record->actionBlock.Set(Block(body.block));
        // The flag keeps two cases apart: without it the block pointer stays null, while a set
        // flag with an empty list still writes a block, holding zero variants.
        if (body.hasActionVariants) {
            auto* block = New<PackAnimMachineActionVariantBlock>(1);
            const unsigned count = unsigned(body.actionVariants.size());
            auto* variants = New<PackAnimMachineActionVariant>(count);
            for (unsigned i = 0; variants && i < count; ++i) {
                variants[i].token = body.actionVariants[i].token;
                variants[i].actionBlock.Set(Block(body.actionVariants[i].block));
            }
            // The block and its array are separate allocations, so either can fail alone. With an
            // empty list, variants is null while block is valid, and Set records a count of 0.
            if (block)
                block->actionVariants.Set(variants, count);
            record->actionVariantBlock.Set(block);
        }
        const unsigned count = unsigned(body.transitions.size());
        auto* transitions = New<PackAnimMachineTransition>(count);
        for (unsigned i = 0; transitions && i < count; ++i)
            Transition(body.transitions[i], transitions + i);
        record->transitions.Set(transitions, count);
    }

    // The target state's name is written for every transition, the transition's own name only when
    // it has one; otherwise that field stays zero.
    void Transition(const SAnimPackTransition& transition, PackAnimMachineTransition* record) {
        if (transition.named)
            record->name.Set(Text(transition.name));
        record->targetStateName.Set(Text(transition.target));
        record->actionBlock.Set(Block(transition.block));
        const unsigned count = unsigned(transition.variants.size());
        auto* variants = New<PackAnimMachineTransitionVariant>(count);
        for (unsigned i = 0; variants && i < count; ++i) {
            variants[i].token = transition.variants[i].token;
            variants[i].actionBlock.Set(Block(transition.variants[i].block));
        }
        record->variants.Set(variants, count);
    }

    // Null stands for a block the description doesn't have. A block that is present but has no
    // actions still gets a record, with a count of 0, so the difference survives in the file.
    const PackAnimMachineActionBlock* Block(const SAnimPackBlock& block) {
        if (!block.present)
            return nullptr;
        auto* record = New<PackAnimMachineActionBlock>(1);
        const unsigned count = unsigned(block.actions.size());
        auto* actions = New<PackAnimMachineAction>(count);
        for (unsigned i = 0; actions && i < count; ++i) {
            // The index says which record type the untyped data pointer leads to, so it has to
            // agree with the case that ActionData picks for the same kind.
            actions[i].actionData.index = block.actions[i].kind;
            actions[i].actionData.data.Set(ActionData(block.actions[i]));
        }
        if (record)
            record->actions.Set(actions, count);
        return record;
    }

    // Allocates the record that fits the action's kind and returns it as a byte pointer, because
    // the field that holds it is shared by all kinds. The meaning of action.values depends on the
    // kind: blend in and blend out times in the first two cases, a rotation in the last.
    const uint8_t* ActionData(const SAnimPackAction& action) {
        switch (action.kind) {
            case ANIM_MACHINE_ACTION_PLAY_ANIMATION: {
                auto* record = New<PackAnimMachineActionPlayAnimation>(1);
                if (record) {
                    record->sequence = action.token;
                    record->blendInTime = action.values[0];
                    record->blendOutTime = action.values[1];
                    record->flags = action.flags;
                }
                return reinterpret_cast<const uint8_t*>(record);
            }
            case ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS: {
                auto* record = New<PackAnimMachineActionSetAnimationOptions>(1);
                if (record) {
                    record->blendInTime = action.values[0];
                    record->blendOutTime = action.values[1];
                    record->flags = action.flags;
                }
                return reinterpret_cast<const uint8_t*>(record);
            }
            // Takes every kind not named above, so a new kind needs its own case or it is written
            // as a rotation. The copy length comes from the record, and action.values must hold at
            // least that many bytes.
            default: {
                auto* record = New<PackAnimMachineActionSetRotation>(1);
                if (record)
                    std::memcpy(record->rotation, action.values, sizeof(record->rotation));
                return reinterpret_cast<const uint8_t*>(record);
            }
        }
    }

    // Copies one data entry and its three independent lists. Charge stages, steps and triggers
    // keep their description order; only the entries themselves are sorted, in Sequences.
    void SequenceData(const SAnimPackSequenceData& data, PackAnimSequenceData* record) {
        record->token = data.token;
        record->flags = data.flags;
        record->blendInTime = data.blendIn;
        record->blendOutTime = data.blendOut;
        const unsigned charges = unsigned(data.charges.size());
        auto* chargeRecords = New<PackAnimSequenceChargeStage>(charges);
        for (unsigned i = 0; chargeRecords && i < charges; ++i) {
            chargeRecords[i].duration = data.charges[i].duration;
            chargeRecords[i].endingChargeLevel = data.charges[i].level;
        }
        record->chargeStages.Set(chargeRecords, charges);
        const unsigned steps = unsigned(data.steps.size());
        auto* stepRecords = New<PackAnimSequenceStep>(steps);
        for (unsigned i = 0; stepRecords && i < steps; ++i)
            Step(data.steps[i], stepRecords + i);
        record->steps.Set(stepRecords, steps);
        const unsigned triggers = unsigned(data.triggers.size());
        auto* triggerRecords = New<PackAnimSequenceTrigger>(triggers);
        for (unsigned i = 0; triggerRecords && i < triggers; ++i) {
            triggerRecords[i].trigger = data.triggers[i].trigger;
            triggerRecords[i].time = data.triggers[i].time;
            triggerRecords[i].flags = data.triggers[i].flags;
        }
        record->triggers.Set(triggerRecords, triggers);
    }

    // The action and move parts are optional and independent: a step may have both, one or
    // neither, and a part it lacks stays a null pointer.
    void Step(const SAnimPackStep& step, PackAnimSequenceStep* record) {
        record->type = step.type;
        record->animationSpeed = step.speed;
        record->flags = step.flags;
        if (step.hasAction) {
            auto* action = New<PackAnimSequenceStepAction>(1);
            if (action)
                action->duration = step.actionDuration;
            record->action.Set(action);
        }
        if (step.hasMove) {
            auto* move = New<PackAnimSequenceStepMove>(1);
            if (move) {
                move->duration = step.moveDuration;
                // The three lengths are taken from the record's arrays, so the arrays in the
                // description must be at least as large.
                std::memcpy(move->moveRotation, step.moveRotation, sizeof(move->moveRotation));
                std::memcpy(move->facingRotation, step.facingRotation, sizeof(move->facingRotation));
                std::memcpy(move->velocity, step.velocity, sizeof(move->velocity));
            }
            record->move.Set(move);
        }
    }

    // Borrowed from the caller and not freed here.
    NPackFile::CRecordHeap* m_heap;
    bool m_failed = false;
};

}  // namespace

// Builds the file's bytes from the description. *bytes is assigned only on success, and *error is
// set on each failure path.
bool AnimPackBuild(const SAnimPackDesc& desc, std::vector<uint8_t>* bytes, std::string* error) {
    // Declared first so that it is destroyed last: the chunk roots below point into it and are
    // read by WriteChunk.
    NPackFile::CRecordHeap heap(ANIM_PACK_HEAP_BYTES);
    CAnimPackRecords records(&heap);
    // All four trees are built here, even for chunks the description doesn't select, so unselected
    // data also uses up the heap. The order of the rows is the order in which the chunks are
    // written.
    const struct {
        uint32_t bit, fourcc;
        const NPackFile::PackTypeDef* def;
        const void* root;
    } chunks[] = {
        {ANIM_PACK_CHUNK_SEQN, ANIM_CHUNK_SEQUENCES, g_packAnimSequencesDef, records.Sequences(desc)},
        {ANIM_PACK_CHUNK_FALL, ANIM_CHUNK_FALLBACKS, g_packAnimFallbacksDef, records.Fallbacks(desc)},
        {ANIM_PACK_CHUNK_MACH, ANIM_CHUNK_MACHINES, g_packAnimMachinesDef, records.Machines(desc)},
        {ANIM_PACK_CHUNK_CNFG, ANIM_CHUNK_CONFIG, g_packAnimConfigDef, records.Config(desc)},
    };
    // Has to come before any root reaches the pack writer, since after a failure the trees can
    // hold null arrays with nonzero counts, or be null themselves.
    if (records.Failed()) {
        *error = "the animation data does not fit the record heap";
        return false;
    }
    IPackFile* file = PackFileCreateEmpty(ANIM_FILE_TYPE);
    bool written = true;
    // Each chunk is written only if its bit is set in desc.chunks; with just the FALL bit, one
    // WriteChunk call is made. After a refusal the && skips the remaining calls.
    for (const auto& chunk : chunks)
        if (desc.chunks & chunk.bit)
            written = written && file->WriteChunk(chunk.fourcc, ANIM_CHUNK_VERSION, chunk.def, chunk.root) != 0;
    if (written) {
        TFArray<uint8_t> saved;
        file->Save(&saved);
        bytes->assign(saved.begin(), saved.end());
    }
    // Reached on success and on refusal alike, so a new early return between creation and here
    // would have to release the file too.
    file->Release();
    if (!written)
        *error = "the pack writer refused a chunk";
    return written;
}
