// The transformation manager: the slots' priorities and what listeners
// hear, the species slot, the controlled character's camera distance, the
// transformation's skills, and the wrapper that answers for a species.

#include "Game/Char/Cli/ChCliTransformationMgr.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/Cli/ChCliTransformationTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// What a listener heard: the previous transformation of each change, and
// whether the manager went away (it then leaves).
class CTransformationTestListener final : public CharClient::ITransformationMgrNotify {
public:
    // Records the change while the call runs. The manager is compared with m_expectedMgr, so a
    // test that expects changes has to set that field first.
    void OnTransformationChanged(CharClient::CTransformationMgr* mgr, const Content::ITransformationDef* old) override {
        EXPECT_EQ(mgr, m_expectedMgr);
        // The pointer is kept for comparison only. For a species it points at a copy local to
        // SetSpecies, which is gone once that call returns.
        m_old.push_back(old);
        // A wrapped species answers 113 as its content type. Its species has to be read here,
        // during the call, because the old transformation is not valid afterwards.
        if (old && old->GetContentType() == 113 && old->GetModel() && m_readSpecies)
            m_oldSpecies.push_back(old->GetModel()->GetSpecies());
    }
    // Removes itself from the list the manager is walking at that moment, which is what the
    // manager expects of its listeners.
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* mgr) override {
        ++m_destroyed;
        if (m_leaves)
            mgr->RemoveNotify(this);
    }

    CharClient::CTransformationMgr* m_expectedMgr = nullptr;
    // False leaves the listener in the list, so that the manager's destructor has something to
    // report.
    bool m_leaves = true;
    // Off by default, so the old transformation's model is read only in the test that is about
    // species.
    bool m_readSpecies = false;
    std::vector<const Content::ITransformationDef*> m_old;
    std::vector<const Content::ISpeciesDef*> m_oldSpecies;
    int m_destroyed = 0;
};

}  // namespace


// Each step runs on the manager as the steps before left it.
TEST(ChCliTransformationMgrTest, TheFirstOccupiedSlotIsActiveAndEachChangeIsHeardOnce) {
    // Three separate objects, because the manager tells transformations apart by address and not
    // by content.
    const ChCliTest::CTestTransformation world, world2, skill;
    CharClient::CTransformationMgr mgr(nullptr);
    CTransformationTestListener listener;
    listener.m_expectedMgr = &mgr;
    mgr.AddNotify(&listener);
    // In the heard column, {nullptr} means one call whose previous transformation was null, while
    // {} means no call at all. The step that puts another world under the skill hears nothing, yet
    // the next one finds world2 active, which shows that a covered slot is still written.
    const struct {
        const char* name;
        uint32_t slot;
        const Content::ITransformationDef* def;
        const Content::ITransformationDef* active;
        uint32_t activeSlot;
        std::vector<const Content::ITransformationDef*> heard;
    } steps[] = {
        {"world", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, &world, &world, 1, {nullptr}},
        {"skill over the world", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, &skill, &skill, 0, {&world}},
        {"the same skill again", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, &skill, &skill, 0, {}},
        {"another world under the skill", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, &world2, &skill, 0, {}},
        {"the skill ends", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, nullptr, &world2, 1, {&skill}},
        {"the world ends", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, nullptr, nullptr, CharClient::CHAR_TRANSFORMATION_TYPES, {&world2}},
        {"nothing ends again", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, nullptr, nullptr, CharClient::CHAR_TRANSFORMATION_TYPES, {}},
    };
    for (const auto& step : steps) {
        // Cleared before each step, so that heard lists only the calls of that step.
        listener.m_old.clear();
        mgr.SetTransformation(step.def, step.slot);
        uint32_t slot = 0;
        EXPECT_EQ(mgr.GetActiveTransformation(&slot), step.active) << step.name;
        EXPECT_EQ(slot, step.activeSlot) << step.name;
        EXPECT_EQ(mgr.IsTransformed(), step.active != nullptr) << step.name;
        // Reads the slot itself, which holds the step's definition whether or not a higher slot
        // covers it.
        EXPECT_EQ(mgr.GetTransformation(step.slot), step.def) << step.name;
        EXPECT_EQ(listener.m_old, step.heard) << step.name;
    }
    // The listener is declared after the manager and so is destroyed before it. Without this call
    // the manager's destructor would call a listener that no longer exists.
    mgr.RemoveNotify(&listener);
}

TEST(ChCliTransformationMgrTest, BadSlotsAndListenersAreReportedAndChangeNothing) {
    const ChCliTest::CTestTransformation def;
    CharClient::CTransformationMgr mgr(nullptr);
    CTransformationTestListener listener;
    listener.m_expectedMgr = &mgr;
    mgr.AddNotify(&listener);
    // Slot 2 exists but takes only a species, so it has a report of its own. Slot 3 is the first
    // one past the end, and 0xFFFFFFFF shows that the largest index is refused the same way.
    const struct {
        uint32_t slot;
        const char* text;
    } cases[] = {
        {CharClient::CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES, "type != CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES"},
        {CharClient::CHAR_TRANSFORMATION_TYPES, "type < arrsize(m_transformations)"},
        {0xFFFFFFFF, "type < arrsize(m_transformations)"},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so that exactly one report is expected each time.
        CAssertCatcher asserts;
        mgr.SetTransformation(&def, c.slot);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text}) << c.slot;
        EXPECT_FALSE(mgr.IsTransformed()) << c.slot;
    }
    EXPECT_TRUE(listener.m_old.empty());
    // Collects over the four calls below, which give three reports: the read past the slots, the
    // second add and the second remove. The first remove finds the listener and is silent, which
    // also shows that the refused add did not enter it twice.
    CAssertCatcher asserts;
    EXPECT_EQ(mgr.GetTransformation(CharClient::CHAR_TRANSFORMATION_TYPES), nullptr);
    mgr.AddNotify(&listener);
    mgr.RemoveNotify(&listener);
    mgr.RemoveNotify(&listener);
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"type < arrsize(m_transformations)", "!iter.IsValid()", "iter.IsValid()"}));
    EXPECT_FALSE(mgr.HasNotify(&listener));
}

// The manager going away tells its listeners, who leave; one that stays
// is reported.
TEST(ChCliTransformationMgrTest, GoingAwayTellsTheListenersWhoMustLeave) {
    // Both listeners are declared outside the inner scopes, so they outlive the managers that call
    // them and their counts can be read at the end.
    CTransformationTestListener leaving, staying;
    staying.m_leaves = false;
    {
        CharClient::CTransformationMgr mgr(nullptr);
        mgr.AddNotify(&leaving);
        // Opened before the other manager exists and read after it is gone, so it holds what that
        // destructor reports. It is destroyed before mgr, whose own end is therefore not collected
        // here.
        CAssertCatcher asserts;
        {
            CharClient::CTransformationMgr other(nullptr);
            other.AddNotify(&staying);
        }
        // The list itself reports the listener it still holds.
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!m_notifyList.Head().IsValid()", "!m_head"}));
    }
    // One call each: the listener that left during the call is not called again, and the one that
    // stayed is not called twice.
    EXPECT_EQ(leaving.m_destroyed, 1);
    EXPECT_EQ(staying.m_destroyed, 1);
}

namespace {

// A species with its weapons, a palette skill and a weapon's palette skill.
const char* const s_transformationTestContent =
    "<AffinityDef Name='Wildlife' Type='Intrinsic' DefaultAttitude='Hostile'/>"
    "<FamilyDef Name='Beasts' Affinity='Wildlife'><TextName Id='71'/></FamilyDef>"
    "<SkillDef Name='Maul' Type='Ability' DataId='1'/>"
    "<SkillDef Name='Swipe' Type='Ability' DataId='2'/>"
    "<SkillDef Name='Other' Type='Ability' DataId='3'/>"
    "<SkillPaletteDef Name='Bear Skills' DataId='10' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Maul'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Claw Skills' DataId='11' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Swipe'/></SkillGroup></SkillPaletteDef>"
    "<ItemDef Name='Claw' DataId='20' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Sword' DamageType='Physical' SkillPalette='Claw Skills'/></ItemDef>"
    "<ItemDef Name='Paw' DataId='21' Rarity='Basic' Type='Weapon'><Weapon Type='Shield' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Fin' DataId='22' Rarity='Basic' Type='Weapon'><Weapon Type='Trident' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Tusk' DataId='23' Rarity='Basic' Type='Trophy'><Trophy/></ItemDef>"
    "<SpeciesDef Name='Bear' DataId='2' Family='Beasts' Habitat='None' Sex='None' Scale='1.5' AnimationSpeed='0.75'"
    " EquipMain='Claw' EquipOffHand='Paw' EquipAquatic='Fin'/>"
    "<SpeciesDef Name='Boar' DataId='3' Family='Beasts' Habitat='None' Sex='None'/>";

// Loads the content above before each test, so that the tests can use real species, items, skills
// and palettes, looked up by name.
class ChCliTransformationContentTest : public ::testing::Test {
protected:
    // Replaces the manifest and the namespace list of the common test source with a single
    // namespace, puts the document into it, writes the packs and loads them. The steps depend on
    // each other: the load reads what Write has produced.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Test'/></Manifest>";
        source.namespaces = {{u"Kx2.Common.Test", Content::CONTENT_DOMAIN_COMMON, ""}};
        ContentTestSetDocument(&source, u"Kx2.Common.Test", s_transformationTestContent);
        m_packs.Write(source);
        // Catches the log during the load, so a definition that loads with an error message fails
        // here and not later as a puzzling null in a test.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }
    // Adds the namespace to the short name, so u"Bear" is looked up as u"Kx2.Common.Test.Bear".
    // The cast is unchecked, so T has to match the kind of definition the name stands for. A
    // missing name fails the test but still returns null, and the caller runs on with it.
    template <class T>
    static const T* Find(const char16_t* name) {
        const std::u16string full = std::u16string(u"Kx2.Common.Test.") + name;
        const Content::IContentDef* def = CnContextGet()->Find(CStrPtr::Make(full.c_str()));
        EXPECT_NE(def, nullptr);
        return static_cast<const T*>(def);
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace

// Reads a species through the transformation interface. The answers come from the Bear definition:
// its Scale and AnimationSpeed become the model's scales, and its three Equip attributes become
// the items of the skills.
TEST_F(ChCliTransformationContentTest, AWrappedSpeciesAnswersAsATransformation) {
    const auto* bear = Find<Content::ISpeciesDef>(u"Bear");
    CharCommon::CTransformationWrapper wrapper;
    EXPECT_EQ(wrapper.GetType(), uint32_t(CharCommon::COMMON_TRANSFORMATION_TYPE_EMPTY));
    EXPECT_EQ(wrapper.GetDef(), nullptr);
    wrapper.SetSpecies(bear);
    const Content::ITransformationDef* def = wrapper.GetDef();
    // The wrapper is itself the transformation when it holds a species, so def is valid only as
    // long as wrapper lives and keeps that species.
    ASSERT_EQ(def, &wrapper);
    // Stays open to the end of the test. It has to be empty after the ordinary reads, and then
    // holds the five reports of the name, guid and id reads in the order of the calls.
    CAssertCatcher asserts;
    EXPECT_EQ(def->GetContentType(), 113u);
    EXPECT_EQ(def->GetSiegeType(), 11u);
    EXPECT_EQ(def->GetFlags(), 0u);
    EXPECT_EQ(def->GetCamera(), nullptr);
    EXPECT_EQ(def->GetArmor(), nullptr);
    EXPECT_EQ(def->GetAttributes(), nullptr);
    EXPECT_EQ(def->GetBuff(), nullptr);
    ASSERT_NE(def->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(def->GetModel()->GetScale(), 1.5f);
    EXPECT_FLOAT_EQ(def->GetModel()->GetAnimationScale(), 0.75f);
    EXPECT_EQ(def->GetModel()->GetSpecies(), bear);
    ASSERT_NE(def->GetSkills(), nullptr);
    EXPECT_EQ(def->GetSkills()->GetItemMainhand(), Find<Content::IItemDef>(u"Claw"));
    EXPECT_EQ(def->GetSkills()->GetItemOffhand(), Find<Content::IItemDef>(u"Paw"));
    EXPECT_EQ(def->GetSkills()->GetItemAquatic(), Find<Content::IItemDef>(u"Fin"));
    // A species brings no palette of its own, so the skills of its form come from its weapons
    // alone.
    EXPECT_EQ(def->GetSkills()->GetSkillPalette(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    // A species has no name, guid or unique id.
    EXPECT_EQ(def->GetFullName().GetStr(), std::u16string());
    EXPECT_EQ(def->GetNameStr().GetStr(), std::u16string());
    EXPECT_EQ(def->GetNamespace().GetStr(), std::u16string());
    // The guid read is reported but still answers a usable pointer, to a guid that starts with
    // zero.
    const Guid* guid = def->GetGuid();
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(guid->data1, 0u);
    EXPECT_EQ(def->GetUid(), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"/.species transforms do not have a name.",
                                                         "/.species transforms do not have a name.",
                                                         "/.species transforms do not have a name.",
                                                         "/.species transforms do not have a guid.",
                                                         "/.species transforms do not have a unique ID."}));
}

// With a definition inside, GetDef passes on the definition and not the wrapper. The species
// reads, called on the wrapper directly, are reported and answer null or zero.
TEST_F(ChCliTransformationContentTest, AWrappedDefinitionAnswersItselfAndRefusesTheSpeciesReads) {
    const ChCliTest::CTestTransformation form;
    CharCommon::CTransformationWrapper wrapper;
    wrapper.SetTransformation(&form);
    EXPECT_EQ(wrapper.GetType(), uint32_t(CharCommon::COMMON_TRANSFORMATION_TYPE_DEFINITION));
    EXPECT_EQ(wrapper.GetDef(), &form);
    EXPECT_EQ(wrapper.GetSpeciesDef(), nullptr);
    CAssertCatcher asserts;
    EXPECT_EQ(wrapper.GetItemMainhand(), nullptr);
    EXPECT_FLOAT_EQ(wrapper.GetScale(), 0.0f);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"m_type == COMMON_TRANSFORMATION_TYPE_SPECIES",
                                                         "m_type == COMMON_TRANSFORMATION_TYPE_SPECIES"}));
    // Null empties the wrapper again, whatever it held before.
    wrapper.SetTransformation(nullptr);
    EXPECT_EQ(wrapper.GetDef(), nullptr);
}

// The species is active only under empty slots; its changes are heard only
// while it is, with the species it had.
TEST_F(ChCliTransformationContentTest, TheSpeciesSlotIsHeardOnlyWhileItIsActive) {
    const auto* bear = Find<Content::ISpeciesDef>(u"Bear");
    const auto* boar = Find<Content::ISpeciesDef>(u"Boar");
    const ChCliTest::CTestTransformation skill;
    CharClient::CTransformationMgr mgr(nullptr);
    CTransformationTestListener listener;
    listener.m_expectedMgr = &mgr;
    // Makes the listener read the old species during the call, the only time it can be read.
    listener.m_readSpecies = true;
    mgr.AddNotify(&listener);
    mgr.SetSpecies(bear);
    uint32_t slot = 0;
    ASSERT_NE(mgr.GetActiveTransformation(&slot), nullptr);
    EXPECT_EQ(slot, uint32_t(CharClient::CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES));
    EXPECT_EQ(mgr.GetActiveTransformation(nullptr)->GetModel()->GetSpecies(), bear);
    EXPECT_EQ(mgr.GetSpecies(), bear);
    // The braces hold one null element, so this expects exactly one call, with nothing active
    // before.
    EXPECT_EQ(listener.m_old, std::vector<const Content::ITransformationDef*>{nullptr});
    mgr.SetSpecies(boar);
    // Only the number of calls is checked, since the second pointer is no longer valid. The
    // species itself was read during the call.
    ASSERT_EQ(listener.m_old.size(), 2u);
    // Bear is expected although the slot already holds the boar when the listener runs, which
    // works because SetSpecies hands out a copy of the old wrapper. The first change adds no
    // entry, as its old transformation was null.
    EXPECT_EQ(listener.m_oldSpecies, std::vector<const Content::ISpeciesDef*>{bear}) << "the previous species";
    mgr.SetTransformation(&skill, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    // Has to follow the skill's SetTransformation, because covering the species is itself a change
    // that the listener hears.
    listener.m_old.clear();
    mgr.SetSpecies(bear);
    mgr.SetSpecies(nullptr);
    EXPECT_TRUE(listener.m_old.empty()) << "the skill's transformation covers the species";
    EXPECT_EQ(mgr.GetActiveTransformation(nullptr), &skill);
    // Set while covered, so it is not heard. When the skill ends in the next step, the boar
    // becomes active and the one call names the skill as the previous transformation.
    mgr.SetSpecies(boar);
    mgr.SetTransformation(nullptr, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_EQ(mgr.GetActiveTransformation(&slot)->GetModel()->GetSpecies(), boar);
    EXPECT_EQ(listener.m_old, std::vector<const Content::ITransformationDef*>{&skill});
    mgr.RemoveNotify(&listener);
}

// Maul is in the form's own palette, Swipe is in the palette of the Claw held in the off hand, and
// Other is in neither.
TEST_F(ChCliTransformationContentTest, ASkillBelongsToTheActivePaletteOrItsWeaponsPalette) {
    const auto* maul = Find<Content::ISkillDef>(u"Maul");
    const auto* swipe = Find<Content::ISkillDef>(u"Swipe");
    const auto* other = Find<Content::ISkillDef>(u"Other");
    // Not const, because the test gives it another main hand later. The manager keeps only its
    // address, so it sees that change without a new SetTransformation.
    ChCliTest::CTestTransformation form;
    form.WithSkills();
    form.m_skills.m_palette = Find<Content::ISkillPaletteDef>(u"Bear Skills");
    form.m_skills.m_offhand = Find<Content::IItemDef>(u"Claw");
    const ChCliTest::CTestTransformation noSkills;
    CharClient::CTransformationMgr mgr(nullptr);
    EXPECT_FALSE(mgr.IsTransformationSkill(maul)) << "no transformation";
    mgr.SetTransformation(&noSkills, CharClient::CHAR_TRANSFORMATION_TYPE_WORLD);
    EXPECT_FALSE(mgr.IsTransformationSkill(maul)) << "no skills";
    // The skill slot covers the transformation without skills, which stays in the world slot
    // below.
    mgr.SetTransformation(&form, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
    EXPECT_TRUE(mgr.IsTransformationSkill(maul));
    EXPECT_TRUE(mgr.IsTransformationSkill(swipe)) << "the off hand's palette";
    EXPECT_FALSE(mgr.IsTransformationSkill(other));
    // A species' skills are its weapons'.
    CharClient::CTransformationMgr species(nullptr);
    // The Bear holds the Claw in its main hand, so Swipe is found through the weapon. Maul is not
    // found, because a palette named after the bear means nothing to the species; only the items
    // it equips count.
    species.SetSpecies(Find<Content::ISpeciesDef>(u"Bear"));
    EXPECT_TRUE(species.IsTransformationSkill(swipe));
    EXPECT_FALSE(species.IsTransformationSkill(maul));
    // A hand that is no weapon is reported and passed over.
    form.m_skills.m_mainhand = Find<Content::IItemDef>(u"Tusk");
    CAssertCatcher asserts;
    // Swipe and not Maul is asked for, because Maul is found in the form's palette before the
    // hands are looked at, and the trophy would never be reported. The search then goes on to the
    // off hand and finds the Claw.
    EXPECT_TRUE(mgr.IsTransformationSkill(swipe));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON"});
    // A second catcher, so that these two reports are compared apart from the one above.
    CAssertCatcher nulls;
    EXPECT_FALSE(CharClient::SkillPaletteHasSkill(nullptr, form.m_skills.m_palette));
    EXPECT_FALSE(CharClient::SkillPaletteHasSkill(maul, nullptr));
    EXPECT_EQ(nulls.Texts(), (std::vector<std::string>{"skillDef", "skillPalette"}));
    mgr.SetTransformation(nullptr, CharClient::CHAR_TRANSFORMATION_TYPE_SKILL);
}

namespace {

// The camera settings exist while the fixture lives; the controlled
// character is the thread's.
class ChCliTransformationCameraTest : public ::testing::Test {
protected:
    // The controlled character is a member, so it is built before this body runs and destroyed
    // after the destructor's body. It therefore exists for the whole life of the camera settings.
    ChCliTransformationCameraTest() { CameraTweakerCreate(); }
    ~ChCliTransformationCameraTest() override { CameraTweakerDestroy(); }

    // Reads the same zoom range that the manager saves and sets, so a test sees the effect on the
    // camera itself.
    static Vec2 Distance() {
        Vec2 distance;
        CameraSettings()->GetZoomRange(&distance);
        return distance;
    }

    ChCliTest::CChCliTestControlled m_controlled;
};

}  // namespace

// A higher-priority camera over another, both cleared in turn, ends at the
// distance from before the first.
TEST_F(ChCliTransformationCameraTest, TheControlledCharactersDistanceComesBackAfterNestedCameras) {
    // Taken before any transformation, as the pair that has to come back at the end.
    const Vec2 own = Distance();
    ChCliTest::CTestTransformation world, skill;
    world.WithCamera(300.0f, 900.0f);
    skill.WithCamera(100.0f, 200.0f);
    const ChCliTest::CTestTransformation plain;
    // The controlled character's own manager, so its owner passes the check that lets a camera be
    // applied.
    CharClient::CTransformationMgr* mgr = m_controlled.Get()->GetTransformationMgr();
    // Going from the world's camera to the skill's, the manager first returns to the own pair,
    // saves it again and then sets (100, 200). When the skill ends, it does the same and sets
    // (300, 900). The skill without a camera only triggers the return, so nothing is saved during
    // that step.
    const struct {
        const char* name;
        uint32_t slot;
        const Content::ITransformationDef* def;
        Vec2 distance;
        bool saved;
    } steps[] = {
        {"the world's camera", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, &world, {300.0f, 900.0f}, true},
        {"the skill's camera over it", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, &skill, {100.0f, 200.0f}, true},
        {"the skill ends", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, nullptr, {300.0f, 900.0f}, true},
        // A transformation without a camera gives the character its own.
        {"a skill without a camera", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, &plain, own, false},
        {"it ends", CharClient::CHAR_TRANSFORMATION_TYPE_SKILL, nullptr, {300.0f, 900.0f}, true},
        {"the world ends", CharClient::CHAR_TRANSFORMATION_TYPE_WORLD, nullptr, own, false},
    };
    for (const auto& step : steps) {
        mgr->SetTransformation(step.def, step.slot);
        EXPECT_EQ(Distance(), step.distance) << step.name;
        const Content::ContentFloat2 saved = mgr->GetSavedCameraDistance();
        EXPECT_EQ(saved.v[0] != -FLT_MAX, step.saved) << step.name;
        if (step.saved) {
            // The saved pair has to be the character's own in every step. If (300, 900) were saved
            // when the skill's camera covers the world's, the last step would end at the wrong
            // distance.
            EXPECT_FLOAT_EQ(saved.v[0], own.x) << step.name;
            EXPECT_FLOAT_EQ(saved.v[1], own.y) << step.name;
        }
    }
}

// First a character that is not controlled, whose camera must have no effect, then a manager
// destroyed while its camera is still applied.
TEST_F(ChCliTransformationCameraTest, OtherCharactersLeaveTheCameraAndAManagerGoingAwayRestoresIt) {
    const Vec2 own = Distance();
    ChCliTest::CTestTransformation world;
    world.WithCamera(300.0f, 900.0f);
    ChCliTest::CChCliTestAgent agent(77, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* stranger = CharClientContext()->CreateCharacter(&agent);
    // The owner here is the stranger, so entering stops before anything is saved or set.
    stranger->GetTransformationMgr()->SetTransformation(&world, CharClient::CHAR_TRANSFORMATION_TYPE_WORLD);
    EXPECT_EQ(Distance(), own);
    CharClientContext()->RemoveCharacter(stranger);
    {
        // A second manager for the controlled character, beside the character's own. Ownership is
        // judged by the character's address, so this one moves the camera too.
        CharClient::CTransformationMgr mgr(m_controlled.Get());
        mgr.SetTransformation(&world, CharClient::CHAR_TRANSFORMATION_TYPE_WORLD);
        EXPECT_EQ(Distance(), (Vec2{300.0f, 900.0f}));
    }
    // No slot was cleared: the destructor alone leaves the active transformation and puts the own
    // distance back.
    EXPECT_EQ(Distance(), own);
}
