// The prop statements of a map description:
//
//   propmodel <guid> <model> <x> <y> <z> <rx> <ry> <rz> <scale>
//   propgroup <guid> <model> <x> <y> <z> <rx> <ry> <rz> <scale>   (an instance group)
//   propmember <guid> <x> <y> <z> <rx> <ry> <rz> <scale>          (of the group above)
//   propset <field> <value>...                                     (of the prop above)
//   proptool <guid> <layer mask> <glom type> [<child guid>...]
//
// A model or texture is an archive path or an archive file id; rotations
// are radians. The fields of propset: radius <r> (half the ground
// rectangle's side, 50 unless given), texture <file> (up to five),
// constant <token> <x> <y> <z> <w> [<submodel>], permutation <token>,
// color <r> <g> <b> <a>, lod <first> <second>, flags <n>, bucket <0 to
// 65534>, shade <byte>, sort <byte>, anim <token> (an animated prop).

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMpkPropTextures = 5;

bool MpkPropFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

bool MpkPropPlacement(CMpkWords& words, SMapPackPlacement* placement) {
    return words.Vec(&placement->position) && words.Vec(&placement->rotation) && words.Float(&placement->scale);
}

bool MpkPropPlace(CMpkWords& words, bool group, SMapPackDesc* desc, std::string* reason) {
    SMapPackProp prop;
    prop.group = group;
    if (!words.Token(&prop.guid) || !MapPackModelFileWord(words, &prop.model) ||
        !MpkPropPlacement(words, &prop.placement) || !words.AtEnd())
        return MpkPropFail(reason, "a prop is a guid, a model, a position, a rotation and a scale");
    desc->props.props.push_back(prop);
    return true;
}

bool MpkPropMember(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->props.props.empty() || !desc->props.props.back().group)
        return MpkPropFail(reason, "propmember follows its propgroup");
    SMapPackPropMember member;
    if (!words.Token(&member.guid) || !MpkPropPlacement(words, &member.placement) || !words.AtEnd())
        return MpkPropFail(reason, "a member is a guid, a position, a rotation and a scale");
    desc->props.props.back().members.push_back(member);
    return true;
}

bool MpkPropConstant(CMpkWords& words, SMapPackProp* prop) {
    SMapPackPropConstant constant;
    if (!words.Number(UINT32_MAX, &constant.token) || !words.Floats(constant.value, 4))
        return false;
    if (words.More() && !words.Number(UINT32_MAX, &constant.submodel))
        return false;
    prop->constants.push_back(constant);
    return true;
}

bool MpkPropTexture(CMpkWords& words, SMapPackProp* prop) {
    std::string file;
    if (prop->textures.size() >= kMpkPropTextures || !MapPackModelFileWord(words, &file))
        return false;
    prop->textures.push_back(file);
    return true;
}

bool MpkPropWord16(CMpkWords& words, uint16_t* value) {
    uint32_t number = 0;
    if (!words.Number(0xFFFE, &number))
        return false;
    *value = uint16_t(number);
    return true;
}

// One field of propset; false when its values are wrong.
bool MpkPropField(const std::string& field, CMpkWords& words, SMapPackProp* prop) {
    if (field == "radius")
        return words.Float(&prop->radius) && prop->radius >= 0.0f;
    if (field == "texture")
        return MpkPropTexture(words, prop);
    if (field == "constant")
        return MpkPropConstant(words, prop);
    if (field == "permutation")
        return words.Token(&prop->permutation);
    if (field == "color")
        return words.Bytes(prop->color, 4);
    if (field == "lod")
        return words.Floats(prop->lod, 2);
    if (field == "flags")
        return words.Number(UINT32_MAX, &prop->flags);
    if (field == "bucket")
        return MpkPropWord16(words, &prop->bucket);
    if (field == "shade")
        return words.Bytes(&prop->shade, 1);
    if (field == "sort")
        return words.Bytes(&prop->sortLayer, 1);
    if (field == "anim")
        return words.Token(&prop->animSequence) && prop->animSequence;
    return false;
}

bool MpkPropSet(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->props.props.empty())
        return MpkPropFail(reason, "propset follows its prop");
    std::string field;
    if (!words.Word(&field) || !MpkPropField(field, words, &desc->props.props.back()) || !words.AtEnd())
        return MpkPropFail(reason, "propset is radius, texture (five at most), constant, permutation, color, lod, "
                                   "flags, bucket, shade, sort or anim with its values");
    return true;
}

bool MpkPropTool(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPropTool tool;
    uint32_t glomType = 0;
    if (!words.Token(&tool.guid) || !words.Number(UINT32_MAX, &tool.layerMask) || !words.Number(0xFF, &glomType))
        return MpkPropFail(reason, "proptool is a guid, a layer mask, a glom type and child guids");
    tool.glomType = uint8_t(glomType);
    while (words.More()) {
        uint64_t child = 0;
        if (!words.Token(&child))
            return MpkPropFail(reason, "proptool is a guid, a layer mask, a glom type and child guids");
        tool.children.push_back(child);
    }
    desc->props.tools.push_back(tool);
    return true;
}

}  // namespace

bool MapPackPropKnows(const std::string& keyword) {
    return keyword == "propmodel" || keyword == "propgroup" || keyword == "propmember" || keyword == "propset" ||
           keyword == "proptool";
}

bool MapPackPropParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (keyword == "propmodel" || keyword == "propgroup")
        return MpkPropPlace(words, keyword == "propgroup", desc, reason);
    if (keyword == "propmember")
        return MpkPropMember(words, desc, reason);
    if (keyword == "propset")
        return MpkPropSet(words, desc, reason);
    return MpkPropTool(words, desc, reason);
}

bool MapPackHasProps(const SMapPackDesc& desc) {
    return !desc.props.props.empty() || !desc.props.tools.empty();
}
