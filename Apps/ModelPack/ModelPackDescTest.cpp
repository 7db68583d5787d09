// Reading descriptions: what the records add, and faults with their line.

#include "Apps/ModelPack/ModelPack.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every index below follows the order of records in the sample text, so a change to the sample
// that adds or moves a bone, key, texture or animation shifts what these lines look at.
TEST(ModelPackDesc, RecordsFillTheDescription) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    // ASSERT rather than EXPECT: it leaves the test on a mismatch, so bones[2] and bones[3] are
    // not read from a shorter vector. The other ASSERT_EQ lines on sizes do the same for the
    // indexing that follows them.
    ASSERT_EQ(desc.skeleton.bones.size(), 5u);
    EXPECT_EQ(desc.skeleton.name, "Rig");
    const SModelPackBone& thigh = desc.skeleton.bones[2];
    EXPECT_EQ(thigh.name, "Thigh_L");
    // The parent is kept as an index into the same bone list, although a bone record names it: 1
    // is the second bone.
    EXPECT_EQ(thigh.parent, 1);
    EXPECT_FLOAT_EQ(thigh.rest.position[1], -0.1f);
    // 0.2588190 is the sine of 15 degrees, the x part of a quaternion that turns 30 degrees about
    // x alone. The parts are kept in the order x, y, z, w.
    EXPECT_FLOAT_EQ(thigh.rest.orientation[0], 0.2588190f);
    EXPECT_FLOAT_EQ(thigh.rest.scale[1], 1.5f);
    EXPECT_FLOAT_EQ(desc.skeleton.bones[3].rest.scale[1], 1.0f);  // default scale

    ASSERT_EQ(desc.meshes.size(), 1u);
    const SModelPackMesh& mesh = desc.meshes[0];
    // The cast makes both sides of the comparison uint32_t, whatever type the constant itself has.
    EXPECT_EQ(mesh.fvf, uint32_t(MODEL_PACK_FVF_SKINNED));
    EXPECT_EQ(mesh.materialIndex, 0);
    EXPECT_EQ(mesh.boneBindings.size(), 4u);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // A vertex's bones are indices into the mesh's own boneBindings, four here, and not into the
    // skeleton's five bones. The value 2 is thus the third binding.
    EXPECT_EQ(mesh.vertices[7].bones[2], 2);
    EXPECT_FLOAT_EQ(mesh.vertices[7].weights[2], 0.2f);
    EXPECT_EQ(mesh.indices.size(), 18u);
    ASSERT_EQ(mesh.lods.size(), 2u);
    // The parentheses around the vector are needed: without them the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(mesh.lods[1], (std::vector<uint16_t>{0, 3, 4}));

    ASSERT_EQ(desc.permutations.size(), 2u);
    const SModelPackMaterial& skin = desc.permutations[0].materials[0];
    EXPECT_EQ(skin.file, "Materials/skin.amat");
    EXPECT_EQ(skin.sortOrder, 3u);
    ASSERT_EQ(skin.textures.size(), 2u);
    // An empty file name does not drop the texture. It stays second in the list and keeps its own
    // flags, so the places of the textures hold.
    EXPECT_TRUE(skin.textures[1].file.empty());
    EXPECT_EQ(skin.textures[1].flags, 1u);

    ASSERT_EQ(desc.animations.size(), 2u);
    const SModelPackAnimation& walk = desc.animations[0];
    EXPECT_FLOAT_EQ(walk.duration, 2.0f);
    EXPECT_FLOAT_EQ(walk.moveSpeed, 1.5f);
    ASSERT_EQ(walk.tracks.size(), 4u);  // one a bone, in order of appearance
    EXPECT_EQ(walk.tracks[0].position.size(), 3u);
    EXPECT_EQ(walk.tracks[1].orientation.size(), 3u);
    EXPECT_FLOAT_EQ(walk.tracks[2].scale[1].value[2], 0.8f);
    ASSERT_EQ(walk.vectorTracks.size(), 1u);
    // Vector tracks are apart from the four bone tracks counted above, and each has its own key
    // list. The second key is compared whole, so the number of values counts as well as their
    // order.
    EXPECT_EQ(walk.vectorTracks[0].trackKey, 7u);
    EXPECT_EQ(walk.vectorTracks[0].keys[1].values, (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(walk.events.size(), 2u);
    EXPECT_EQ(walk.properties.size(), 1u);
    EXPECT_TRUE(desc.animations[1].additive);

    ASSERT_EQ(desc.trackMasks.size(), 1u);
    EXPECT_EQ(desc.trackMasks[0].weights.size(), 2u);
    EXPECT_TRUE(desc.writeMirror);
    EXPECT_EQ(desc.mirror.pairs.size(), 1u);
    ASSERT_EQ(desc.properties.size(), 2u);
    EXPECT_EQ(desc.properties[0].type, uint32_t(MODEL_PACK_PROPERTY_NUMBER));
    EXPECT_FLOAT_EQ(desc.properties[1].value, 1.0f);  // a flag
    ASSERT_EQ(desc.clouds.size(), 1u);
    EXPECT_EQ(desc.clouds[0].emitterIndices, (std::vector<uint32_t>{0}));
    EXPECT_EQ(desc.clouds[0].obstacleIndices, (std::vector<uint32_t>{0}));
    EXPECT_EQ(desc.lights[0].color[1], 200);
    EXPECT_EQ(desc.chunks, uint32_t(MODEL_PACK_CHUNK_ALL));
}

// The broken variants are read into a description like any other text. The damage they ask for is
// a value in it, in faults, packType or chunks, whereas the texts in FaultsNameTheirLine are
// refused by the parser.
TEST(ModelPackDesc, FilesBanksAndBrokenVariants) {
    EXPECT_EQ(ModelTestFiles::Desc(ModelTestFiles::OnSkeletonFileText("Models/Rig.modl")).skeletonFile,
              "Models/Rig.modl");
    const SModelPackDesc bank = ModelTestFiles::Desc(ModelTestFiles::BankText());
    EXPECT_TRUE(bank.skeleton.bones.empty());
    ASSERT_EQ(bank.imports.size(), 2u);
    EXPECT_EQ(bank.imports[0].sequences.size(), 2u);
    // Sequences are counted within their own import, so index 0 here is the first sequence of the
    // second import and not a third one of the bank.
    EXPECT_FLOAT_EQ(bank.imports[1].sequences[0].duration, 4.0f);
    using namespace ModelTestFiles;
    // Comparing the whole value, not testing one bit, also shows that no other fault was switched
    // on. The next two lines do the same for their faults.
    EXPECT_EQ(Desc(BrokenText(BROKEN_ANIMATION_PAST_END)).faults, uint32_t(MODEL_PACK_FAULT_ANIMATION_PAST_END));
    EXPECT_EQ(Desc(BrokenText(BROKEN_TRACK_MASK_PAST_END)).faults, uint32_t(MODEL_PACK_FAULT_TRACK_MASK_PAST_END));
    EXPECT_EQ(Desc(BrokenText(BROKEN_MIRROR_PAST_END)).faults, uint32_t(MODEL_PACK_FAULT_MIRROR_PAST_END));
    uint32_t geom = 0;
    // Copying four bytes leaves out the string's closing zero and gives the number in the
    // machine's byte order. On a little-endian machine G, 0x47, is the lowest byte and the result
    // is 0x4D4F4547.
    std::memcpy(&geom, "GEOM", 4);
    EXPECT_EQ(Desc(BrokenText(BROKEN_PACK_TYPE)).packType, geom);
    EXPECT_EQ(Desc(BrokenText(BROKEN_MISSING_CHUNKS)).chunks, uint32_t(MODEL_PACK_CHUNK_MODL));
}

// Constraints and overrides are kept in two lists, each with its own indices. The overrides here
// hold tail3 at 0 and tail2 at 1, so the index says nothing about the place in the tail.
TEST(ModelPackDesc, ConstraintsTakeTheirFlagsLimitsAndLinks) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::TailConstraintsText());
    ASSERT_EQ(desc.constraints.size(), 4u);
    ASSERT_EQ(desc.constraintOverrides.size(), 2u);
    const SModelPackConstraint& tail1 = desc.constraints[1];
    EXPECT_EQ(tail1.bone, "Tail01");
    EXPECT_EQ(tail1.flags, 0x03);
    EXPECT_FLOAT_EQ(tail1.angle.max, 0.5f);
    EXPECT_FLOAT_EQ(tail1.angle.strength, 2.0f);
    // Falloff names become numbers; this test meets constant as 1, sqrt as 2, square as 3 and
    // smooth as 4.
    EXPECT_EQ(tail1.angle.falloff, 4);  // smooth
    EXPECT_FLOAT_EQ(tail1.twist.min, -0.3f);
    EXPECT_EQ(tail1.twist.falloff, 1);  // constant
    EXPECT_FLOAT_EQ(tail1.drag, 2.0f);
    ASSERT_EQ(tail1.links.size(), 2u);
    EXPECT_EQ(tail1.links[1].bone, "Tail03");
    // A link record is a bone name followed by four numbers: the angle, the azimuth and then the
    // two distances.
    EXPECT_FLOAT_EQ(tail1.links[0].angle, 10.0f);
    EXPECT_FLOAT_EQ(tail1.links[0].azimuth, 20.0f);
    EXPECT_FLOAT_EQ(tail1.links[0].distance[1], 0.5f);
    EXPECT_EQ(desc.constraints[0].flags, 0xC0);  // rotate-parent+reset-position
    EXPECT_FLOAT_EQ(desc.constraints[0].animBlend, 0.75f);
    const SModelPackConstraint& tail2 = desc.constraintOverrides[1];
    EXPECT_EQ(tail2.flags, 0x0C);
    EXPECT_EQ(tail2.distanceInner.falloff, 2);  // sqrt
    EXPECT_FLOAT_EQ(tail2.distanceOuter.strength, 5.0f);
    EXPECT_EQ(tail2.distanceOuter.falloff, 3);  // square
    EXPECT_FLOAT_EQ(tail2.ellipseRatio, 2.0f);
    EXPECT_FLOAT_EQ(tail2.twistOffset, 0.25f);
    const SModelPackConstraint& tail3 = desc.constraintOverrides[0];
    EXPECT_EQ(tail3.flags, 0x30);
    EXPECT_FLOAT_EQ(tail3.collisionRadius, 0.08f);
    EXPECT_FLOAT_EQ(tail3.gravity, 0.5f);
    EXPECT_FLOAT_EQ(tail3.wind, 0.3f);
    // A link joins the last constraint of either kind; flags as numbers.
    const SModelPackDesc mixed = ModelTestFiles::Desc(
        "constraint A 0x21\noverride-constraint B -\nlink C 1 2 3 4\nconstraint D 5 twist 1 2 3 7\n"
        "constraint E collide+reset-position\n");
    // Flags given as a number are taken as they stand, in hexadecimal here.
    EXPECT_EQ(mixed.constraints[0].flags, 0x21);
    // A lone "-" stands for no flags, which gives 0 and is not an error.
    EXPECT_EQ(mixed.constraintOverrides[0].flags, 0);
    // The override B was the last constraint read when the link came, so it gets the link, and the
    // earlier A stays without one.
    EXPECT_EQ(mixed.constraintOverrides[0].links.size(), 1u);
    EXPECT_TRUE(mixed.constraints[0].links.empty());
    // A falloff may also be a number, and 7 is kept although it has none of the names met above.
    // An unknown word such as "wavy" is refused, as the cases further down show.
    EXPECT_EQ(mixed.constraints[1].twist.falloff, 7);
    // Joined names are combined bit by bit: 0xA0 here and 0xC0 further up share 0x80, the bit of
    // reset-position.
    EXPECT_EQ(mixed.constraints[2].flags, 0xA0);
}

// Many cases leave out the record that another one builds on: a vertex needs a mesh, a material
// needs a permutation, a key needs an animation. The others hold a bad value in an otherwise
// usable place.
TEST(ModelPackDesc, FaultsNameTheirLine) {
    static const struct {
        const char* text;
        const char* error;  // the start of the message
    } kCases[] = {
        {"bone A - 0 0 0\nbone B C 0 0 0\n", "line 2: unknown parent bone"},
        {"bone A - 0 0 x\n", "line 1: bad transform"},
        {"bone A - 0 0 0 0 0 0\n", "line 1: bad transform"},
        {"vertex 0 0 0 0 0 1 0 0\n", "line 1: no mesh"},
        {"mesh M\nvertex 0 0 0 0 0 1 0 0 1\n", "line 2: bad bone weights"},
        {"mesh M\nvertex 0 0 0 0 0 1 0 0 256 1\n", "line 2: bad bone weights"},
        {"mesh M\n\n# comment\ntri 0 1 65536\n", "line 4: bad index"},
        {"mesh M wobbly\n", "line 1: bad vertex format"},
        {"mesh M material -1\n", "line 1: bad material index"},
        {"mesh M\nmorph-pos 0 1 2 3\n", "line 2: no morph target"},
        {"mesh M\nmorph S\nmorph-normal 65536 1 2 3\n", "line 3: bad morph move"},
        {"mesh M\nmorph S\nmorph-pos 0 1 2 y\n", "line 3: bad morph move"},
        {"material A a.amat\n", "line 1: no permutation"},
        {"permutation P\nmaterial A a.amat sort\n", "line 2: bad material option"},
        {"permutation P\nmaterial A 0\n", "line 2: bad material file id"},
        {"permutation P\nmaterial A 99999999999\n", "line 2: bad material file id"},
        {"permutation P\nmaterial A a.amat\ntexture 0\n", "line 3: bad texture file id"},
        {"permutation P\nmaterial A a.amat colour 3\n", "line 2: bad material option"},
        {"permutation P\nmaterial A a.amat\ntexture-uv 1 0\n", "line 3: no texture"},
        {"permutation P\nmaterial A a.amat\ntexture t.tex\ntexture-uv 1 256\n", "line 4: bad texture-uv"},
        {"constant 1 0 0 0 0\n", "line 1: no material"},
        {"permutation P\nmaterial A a.amat\nconstant 1 0 0 x 0\n", "line 3: bad constant"},
        {"permutation P\nmaterial A a.amat\ntex-transform 0 256 1 1 0 0 0 0 0 0 0 0 0 0 0 0\n",
         "line 3: bad texture transform"},
        {"animation A 1\npos B 1 0 0 0\npos B 1 0 0 0\n", "line 3: key times must increase"},
        {"animation A -1\n", "line 1: bad animation"},
        {"rot B 0 0 0 0 1\n", "line 1: no animation"},
        {"animation A 1\nvector V 1 2\nvkey 0 1\n", "line 3: bad vector key"},
        {"animation A 1\nvector V 1 0\n", "line 2: bad vector track"},
        {"vis B 0\n", "line 1: no animation"},
        {"animation A 1\nvis B 0.5 0.5\n", "line 2: key times must increase"},
        {"animation A 1\nvector V 1 1\ncloud-track B 6 W\n", "line 3: bad cloud track"},
        {"animation A 1\nvector V 1 1\nconst-track 0 x V\n", "line 3: bad constant track"},
        {"animation A 1\nvector V 1 1\nlight-track B x V\n", "line 3: bad light track"},
        {"animation A 1\nvector V 1 1\nwind-track B 1 W\n", "line 3: bad wind track"},
        {"animation A 1\nvector V 1 1\nuv-track x 0 V\n", "line 3: bad uv track"},
        {"uv-track 7 0 V\n", "line 1: no animation"},
        {"property P colour\n", "line 1: bad property type"},
        {"property P token\n", "line 1: bad property value"},
        {"property P token 0xABCDEFG\n", "line 1: bad property value"},
        {"property P token 0x12345678123456789\n", "line 1: bad property value"},
        {"property P flag 2\n", "line 1: bad property option"},
        {"weight B 1\n", "line 1: no mask"},
        {"mask M 0\nweight B heavy\n", "line 2: bad number"},
        {"import a.modl\nsequence S long\n", "line 2: bad number"},
        {"pair A B\n", "line 1: no mirror"},
        {"mirror w\n", "line 1: bad axis"},
        {"sequence S 1\n", "line 1: no import"},
        {"cloud B 0 3\n", "line 1: bad cloud index"},
        {"obstacle-flags 2\n", "line 1: no obstacle"},
        {"obstacle B 0 1\nobstacle-flags x\n", "line 2: bad obstacle flags"},
        {"chunks MODL WXYZ\n", "line 1: unknown chunk"},
        {"fault everything\n", "line 1: unknown fault"},
        {"type MOD\n", "line 1: a type has four characters"},
        {"constraint A angle+wobble\n", "line 1: bad constraint flags"},
        {"constraint A 0x10000\n", "line 1: bad constraint flags"},
        {"constraint A angle drag\n", "line 1: bad constraint option"},
        {"constraint A angle angle 0 1 2\n", "line 1: bad constraint option"},
        {"constraint A angle angle 0 1 2 wavy\n", "line 1: bad constraint option"},
        {"constraint A angle spin 3\n", "line 1: bad constraint option"},
        {"link B 0 0 0 1\n", "line 1: no constraint"},
        {"constraint A -\nlink B 0 0 0 x\n", "line 2: bad link"},
        {"skeleton\n", "line 1: wrong number of words"},
        {"teapot 1\n", "line 1: unknown record"},
    };
    for (const auto& c : kCases) {
        // Both are made anew for each case, so no message or record of one case can reach the
        // next.
        SModelPackDesc desc;
        std::string error;
        EXPECT_FALSE(ModelPackParse(c.text, &desc, &error)) << c.text;
        // With 0 as its second argument rfind tries position 0 only, so the result is 0 if the
        // message starts with the expected text and npos otherwise. The parser may therefore add
        // details after that start.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
}

}  // namespace
