/*
 * Holds the fairy's bones as a tree, poses them and draws them. Loading reads the main file, links
 * each bone to its ancestors and lays the variant files over it; the draw orders store indexes
 * into `bones`, so they belong to that one list. A pose then comes from a running animation
 * (SetAnimation, then SetPhase), from a stored pose, or from a blend (BeginBlend or
 * SetBlendBetween, then Blend). All of these write the same current angle, param and root offset,
 * so the last caller wins, and drawing and the point queries read the angles and params from
 * there.
 */
#include "fairy/FaerieSkeleton.h"

#include <tinyxml.h>

#include <cmath>

#include "foundation/XmlFile.h"
#include "fairy/FaerieAnimation.h"
#include "fairy/FaeriePose.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

namespace {

const float kDegreesToRadians = 0.017453292f;

std::string Where(const std::string& file)
{
    return file.empty() ? std::string("Скелет фейки") : "Скелет фейки " + file;
}

}  // namespace


// ------------------------------------------------------------------ loading

Texture* FaerieSkeleton::LookupTexture(const std::string& name)
{
    // An empty name means no picture, and the early return also makes the `name[0]` below valid.
    if (name.empty())
        return nullptr;
    auto it = textures_->byName.find(name);
    if (it != textures_->byName.end())
        return it->second;
    // A "#" id belongs to the resource tables; a file path is loaded here and
    // kept with the skeleton. Missing pictures are reported by the manager.
    Texture* texture = resourceManager.GetTexture(name, true);
    if (texture && name[0] != '#')
        textures_->owned.emplace_back(texture);
    // A failed lookup is stored too, as null, so a missing picture is asked for once and not again
    // for each bone that names it.
    textures_->byName[name] = texture;
    return texture;
}

// Serves both the main file and the variant files: the texture is replaced only when the attribute
// is there, so a variant keeps the picture copied from variant 0.
void FaerieSkeleton::ReadVariant(const TiXmlElement* bone, FaerieBoneVariant& variant)
{
    ReadFloatAttribute(bone, "x", variant.x);
    ReadFloatAttribute(bone, "y", variant.y);
    ReadFloatAttribute(bone, "cx", variant.cx);
    ReadFloatAttribute(bone, "cy", variant.cy);
    ReadFloatAttribute(bone, "scale", variant.scale);
    XmlReadBool(bone, "wh", variant.wh);
    XmlReadBool(bone, "wv", variant.wv);
    std::string texture;
    if (XmlReadString(bone, "texture", texture))
        variant.texture = LookupTexture(texture);
}

void FaerieSkeleton::Load(const TiXmlElement* root, const std::string& file)
{
    bones.clear();
    sliders.clear();
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement("Bone"); element;
         element = element->NextSiblingElement("Bone")) {
        FaerieBone bone;
        XmlReadString(element, "name", bone.name);
        XmlReadString(element, "parent", bone.parentName);
        ReadVariant(element, bone.variants[0]);
        // Variant files fill only what they name; the rest is variant 0.
        for (int v = 1; v < FaerieBone::kVariants; ++v)
            bone.variants[v] = bone.variants[0];
        for (const TiXmlElement* key = element->FirstChildElement("key"); key;
             key = key->NextSiblingElement("key")) {
            float value = 0.0f;
            ReadFloatAttribute(key, "value", value);
            // These keys give the bone a motion of its own until SetAnimation clears the track.
            bone.angleTrack.addKey(value);
        }
        bone.angleTrack.CalculateGradient(true);
        if (const TiXmlElement* slider = element->FirstChildElement("slider")) {
            FaerieSliderPlace place;
            place.bone = bone.name;
            XmlReadInt(slider, "x", place.x);
            XmlReadInt(slider, "y", place.y);
            sliders.push_back(place);
        }
        bones.push_back(bone);
    }
    // Linking waits until all bones are read, because a child may stand before its parent in the
    // file.
    LinkBones(file);
}

void FaerieSkeleton::LinkBones(const std::string& file)
{
    for (size_t i = 0; i < bones.size(); ++i) {
        FaerieBone& bone = bones[i];
        // A parent name that no bone has gives -1 as well, so such a bone becomes a root.
        bone.parent = bone.parentName.empty() ? -1 : IndexOf(bone.parentName);
        if (bone.parent == int(i))
            bone.parent = -1;
    }
    // A chain of parents that comes back on itself is cut where it closes,
    // so that every walk up the tree ends.
    for (size_t i = 0; i < bones.size(); ++i) {
        FaerieBone& bone = bones[i];
        bone.ancestors.clear();
        // Fresh for each bone, since different bones share ancestors; only a repeat within one
        // walk is a ring. With A under B and B under A, the walk from A stores B, meets A again
        // and stops.
        std::vector<bool> seen(bones.size(), false);
        seen[i] = true;
        for (int p = bone.parent; p >= 0; p = bones[p].parent) {
            if (seen[p]) {
                LogError(Where(file) + ": родители кости " + bone.name + " замыкаются в кольцо");
                break;
            }
            seen[p] = true;
            // Nearest parent first, root last: a hand on an arm on a body stores arm, body.
            // GetPoint and ApplyTransform therefore walk the list backwards.
            bone.ancestors.push_back(p);
        }
    }
}

// Appends one order, so the order of calls decides its number. Bones are stored by index and must
// be loaded already; a bone left out of the list isn't drawn while that order is active.
void FaerieSkeleton::LoadDrawOrder(const TiXmlElement* element, const std::string& file)
{
    std::vector<int> order;
    if (element) {
        for (const TiXmlElement* entry = element->FirstChildElement("Bone"); entry;
             entry = entry->NextSiblingElement("Bone")) {
            std::string name;
            XmlReadString(entry, "name", name);
            const int index = IndexOf(name);
            if (index < 0) {
                LogError(Where(file) + ": в порядке отрисовки нет кости " + name);
                continue;
            }
            order.push_back(index);
        }
    }
    // Pushed even when empty, to keep the numbering of later orders; ActiveDrawOrder passes over
    // an empty one.
    drawOrders.push_back(order);
}

// Adds no bones: it changes the given variant of bones that the main file made, so it has to run
// after Load.
void FaerieSkeleton::LoadVariant(const TiXmlElement* root, int variant, const std::string& file)
{
    if (!root || variant < 0 || variant >= FaerieBone::kVariants)
        return;
    for (const TiXmlElement* element = root->FirstChildElement("Bone"); element;
         element = element->NextSiblingElement("Bone")) {
        std::string name;
        XmlReadString(element, "name", name);
        FaerieBone* bone = FindBone(name);
        if (!bone) {
            LogError(Where(file) + ": нет кости " + name);
            continue;
        }
        ReadVariant(element, bone->variants[variant]);
    }
}

// The result tells only whether there are bones to draw. A variant file that can't be read still
// gives true, and its variant stays a copy of variant 0.
bool FaerieSkeleton::LoadFiles(const std::string& mainFile, const std::string& variant1File,
                               const std::string& variant2File)
{
    bones.clear();
    drawOrders.clear();
    activeDrawOrder = 0;
    TiXmlDocument doc;
    if (LoadXmlFile(doc, mainFile) && doc.RootElement()) {
        Load(doc.RootElement(), mainFile);
        if (const TiXmlElement* order = doc.RootElement()->FirstChildElement("DrawOrder")) {
            LoadDrawOrder(order, mainFile);
        } else if (!bones.empty()) {
            LogError(Where(mainFile) + ": нет порядка отрисовки, кости рисуются по порядку файла");
            std::vector<int> fileOrder;
            for (size_t i = 0; i < bones.size(); ++i)
                fileOrder.push_back(int(i));
            // Takes place 0 even without a DrawOrder element; otherwise the order from the second
            // variant file would slip from 1 to 0 and be used for the wrong side.
            drawOrders.push_back(fileOrder);
        }
    }
    if (bones.empty()) {
        LogError(Where(mainFile) + ": нет костей, фейка не будет нарисована");
        return false;
    }
    if (LoadXmlFile(doc, variant1File) && doc.RootElement())
        LoadVariant(doc.RootElement(), 1, variant1File);
    if (LoadXmlFile(doc, variant2File) && doc.RootElement()) {
        LoadVariant(doc.RootElement(), 2, variant2File);
        if (const TiXmlElement* order = doc.RootElement()->FirstChildElement("DrawOrder"))
            LoadDrawOrder(order, variant2File);
        else
            LogError(Where(variant2File) + ": нет порядка отрисовки");
    }
    return true;
}

// A linear search in which the first of two bones with the same name wins.
int FaerieSkeleton::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return int(i);
    return -1;
}

// The pointer leads into the `bones` vector, so it must not be kept across another load.
FaerieBone* FaerieSkeleton::FindBone(const std::string& name)
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &bones[size_t(index)];
}

const FaerieBone* FaerieSkeleton::FindBone(const std::string& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &bones[size_t(index)];
}

// ------------------------------------------------------------------ posing

void FaerieSkeleton::SetAnimation(const FaerieAnimation& animation, bool looped)
{
    // All tracks are emptied first, including those of bones the new animation doesn't name. These
    // end up without keys, and SetPhase then leaves their angle and param as they are.
    for (FaerieBone& bone : bones) {
        bone.angleTrack.Clear();
        bone.paramKeys.clear();
    }
    xOffsetTrack.Clear();
    yOffsetTrack.Clear();
    for (const FaeriePose& pose : animation.poses) {
        for (const FaerieBoneKey& key : pose.keys) {
            FaerieBone* bone = FindBone(key.name);
            if (!bone)
                continue;
            bone->angleTrack.addKey(key.angle);
            bone->paramKeys.push_back(key.param);
        }
        // One offset key per pose, even for a pose without bones.
        xOffsetTrack.addKey(pose.xOffset);
        yOffsetTrack.addKey(pose.yOffset);
    }
    // Gradients come last, once every key is in, because they are worked out over the whole track.
    xOffsetTrack.CalculateGradient(looped);
    yOffsetTrack.CalculateGradient(looped);
    for (FaerieBone& bone : bones) {
        bone.angleTrack.CalculateGradient(looped);
        // Repeats the first param as a closing key: two poses with params 0 and 2 give 0, 2, 0,
        // which makes two segments for SetPhase.
        if (!bone.paramKeys.empty())
            bone.paramKeys.push_back(bone.paramKeys.front());
    }
}

// Sets the pose for a place `t` in the pass, 0 at the start and 1 at the end. Tracks without keys
// change nothing, so a bone keeps what it had.
void FaerieSkeleton::SetPhase(float t)
{
    for (FaerieBone& bone : bones) {
        if (!bone.angleTrack.Keys().empty())
            bone.angle = bone.angleTrack.getGlobalFrame(t);
        const int n = int(bone.paramKeys.size());
        if (n == 0)
            continue;
        // Kept apart because the formulas below divide by n - 1.
        if (n == 1) {
            bone.param = bone.paramKeys[0];
            continue;
        }
        // The key whose segment holds t; the next one from half-way on.
        const float scaled = t * float(n - 1);
        // Params can't be mixed, so the nearer key is taken. With keys 0, 2, 0 and t = 0.3,
        // `scaled` is 0.6, k is 0 and the remainder 0.6, so k moves on to 1 and the param is 2. At
        // t = 0.8 k starts at 1, the remainder is again 0.6, and the last key gives 0. From t = 1
        // on the last key holds.
        int k = 0;
        if (scaled >= float(n - 1))
            k = n - 1;
        else if (scaled > 0.0f)
            k = int(scaled);
        const float remainder = (t - float(k) / float(n - 1)) * float(n - 1);
        if (remainder >= 0.5f && k + 1 < n)
            ++k;
        bone.param = bone.paramKeys[size_t(k)];
    }
    if (!xOffsetTrack.Keys().empty())
        rootOffsetX = xOffsetTrack.getGlobalFrame(t);
    if (!yOffsetTrack.Keys().empty())
        rootOffsetY = yOffsetTrack.getGlobalFrame(t);
}

// Takes every bone in skeleton order and replaces the pose's old keys, so the result fixes the
// whole figure when it is applied to the same skeleton.
void FaerieSkeleton::CapturePose(FaeriePose& pose) const
{
    pose.keys.clear();
    for (const FaerieBone& bone : bones) {
        FaerieBoneKey key;
        key.name = bone.name;
        key.angle = bone.angle;
        key.param = bone.param;
        pose.keys.push_back(key);
    }
    pose.xOffset = rootOffsetX;
    pose.yOffset = rootOffsetY;
}

// Bones that the pose doesn't name keep their angle and param, and names unknown to the skeleton
// are skipped. The root offset is replaced in any case.
void FaerieSkeleton::ApplyPose(const FaeriePose& pose)
{
    for (const FaerieBoneKey& key : pose.keys) {
        if (FaerieBone* bone = FindBone(key.name)) {
            bone->angle = key.angle;
            bone->param = key.param;
        }
    }
    rootOffsetX = pose.xOffset;
    rootOffsetY = pose.yOffset;
}

// Records the present pose as the start and `to` as the end. Nothing moves until Blend is called.
void FaerieSkeleton::BeginBlend(const FaeriePose& to)
{
    // A bone the pose does not name holds still instead of moving between
    // the ends of some earlier blend.
    for (FaerieBone& bone : bones) {
        bone.blendStartAngle = bone.blendEndAngle = bone.angle;
        bone.blendStartParam = bone.blendEndParam = bone.param;
    }
    for (const FaerieBoneKey& key : to.keys) {
        if (FaerieBone* bone = FindBone(key.name)) {
            bone->blendEndAngle = key.angle;
            bone->blendEndParam = key.param;
        }
    }
    blendStartX = rootOffsetX;
    blendStartY = rootOffsetY;
    blendEndX = to.xOffset;
    blendEndY = to.yOffset;
}

// BeginBlend must run first, as it overwrites both ends of every bone. A bone named only in `from`
// then moves to its present angle, and one named only in `to` starts from it.
void FaerieSkeleton::SetBlendBetween(const FaeriePose& from, const FaeriePose& to)
{
    BeginBlend(to);
    for (const FaerieBoneKey& key : from.keys) {
        if (FaerieBone* bone = FindBone(key.name)) {
            bone->blendStartAngle = key.angle;
            bone->blendStartParam = key.param;
        }
    }
    blendStartX = from.xOffset;
    blendStartY = from.yOffset;
}

// `f` runs from 0 at the start pose to 1 at the end pose. Angles are mixed as plain numbers
// without wrapping: from 170 to -170 the bone passes 0 half-way, not 180. The texture variant
// switches at once at 0.5.
void FaerieSkeleton::Blend(float f)
{
    for (FaerieBone& bone : bones) {
        bone.angle = Lerp(bone.blendStartAngle, bone.blendEndAngle, f);
        bone.param = f < 0.5f ? bone.blendStartParam : bone.blendEndParam;
    }
    rootOffsetX = Lerp(blendStartX, blendEndX, f);
    rootOffsetY = Lerp(blendStartY, blendEndY, f);
}

void FaerieSkeleton::SetBoneAngle(const std::string& name, float angle)
{
    if (FaerieBone* bone = FindBone(name))
        bone->angle = angle;
}

void FaerieSkeleton::SetBoneParam(const std::string& name, int param)
{
    if (FaerieBone* bone = FindBone(name))
        bone->param = param;
}

// ------------------------------------------------------------------ geometry and drawing

Vec3 FaerieSkeleton::GetPoint(const FaerieBone& bone, float x, float y) const
{
    // The whole chain is placed with the variant of the bone asked about.
    const int v = FaerieBone::VariantIndex(bone.param);
    // `turn` gathers the angles of the bones already passed. Each step turns the bone's offset by
    // its parents' angles and only then adds its own, so a bone's angle swings its children but
    // not its own joint. With a parent at (10, 0) turned by 90 degrees and a child at (5, 0), the
    // child's joint lands at (10, 5).
    float ox = 0.0f, oy = 0.0f, turn = 0.0f;
    auto step = [&](const FaerieBone& b) {
        const FaerieBoneVariant& variant = b.variants[v];
        const float c = std::cos(turn), s = std::sin(turn);
        ox += c * variant.x - s * variant.y;
        oy += s * variant.x + c * variant.y;
        turn += b.angle * kDegreesToRadians;
    };
    for (auto it = bone.ancestors.rbegin(); it != bone.ancestors.rend(); ++it)
        step(bones[size_t(*it)]);
    step(bone);
    // Taken anew, since `turn` now includes the bone's own angle, which does turn a point on the
    // bone. The result is relative to the figure's origin and leaves out the root offset.
    const float c = std::cos(turn), s = std::sin(turn);
    return Vec3(ox + c * x - s * y, oy + s * x + c * y, 0.0f);
}

// A name without a bone gives a default Vec3, which the caller can't tell from a real point.
Vec3 FaerieSkeleton::GetBonePoint(const std::string& name, float x, float y) const
{
    const FaerieBone* bone = FindBone(name);
    return bone ? GetPoint(*bone, x, y) : Vec3();
}

// Puts the same chain as GetPoint on the render device's matrix, root first; a change to one must
// be made in the other, or points asked for will leave the drawn bones. The matrix stays changed,
// so callers push before and pop after.
void FaerieSkeleton::ApplyTransform(const FaerieBone& bone) const
{
    const int v = FaerieBone::VariantIndex(bone.param);
    auto step = [&](const FaerieBone& b) {
        const FaerieBoneVariant& variant = b.variants[v];
        renderDevice.Translate(Vec3(variant.x, variant.y, 0.0f));
        renderDevice.Rotate(Vec3(0.0f, 0.0f, 1.0f), b.angle);
    };
    for (auto it = bone.ancestors.rbegin(); it != bone.ancestors.rend(); ++it)
        step(bones[size_t(*it)]);
    step(bone);
}

void FaerieSkeleton::DrawBone(const FaerieBone& bone) const
{
    if (!bone.visible)
        return;
    const FaerieBoneVariant& variant = bone.Variant();
    Texture* texture = variant.texture;
    if (!texture)
        return;
    renderDevice.PushMatrix();
    ApplyTransform(bone);
    texture->Bind();
    // The rectangle has the size of the padded texture, while X and Y below use the picture
    // without padding, so that the picture itself is centred. A picture 100 wide padded to 128,
    // with cx 0 and scale 1, starts at -50 and runs to 78, its own part ending at 50. A cx of 10
    // moves it 10 to the left.
    float w = float(texture->paddedWidth) * variant.scale;
    float h = float(texture->paddedHeight) * variant.scale;
    float X = (2.0f * variant.cx + float(texture->pictureWidth)) * variant.scale;
    float Y = (2.0f * variant.cy + float(texture->pictureHeight)) * variant.scale;
    // Start and width change sign together, which mirrors about the bone's origin: the example
    // above then starts at 50 and runs to -78. Negating the width alone would shift the picture as
    // well.
    if (variant.wh) {
        X = -X;
        w = -w;
    }
    if (variant.wv) {
        Y = -Y;
        h = -h;
    }
    const float* f = variant.color;
    const bool tinted = f[0] != 1.0f || f[1] != 1.0f || f[2] != 1.0f || f[3] != 1.0f;
    // The tint multiplies the colour already set, so the figure's opacity carries through: alpha
    // 127 with a factor of 0.5 becomes 63.
    const uint32_t color = renderDevice.GetColor();
    if (tinted) {
        auto channel = [](uint32_t word, int shift, float factor) {
            // The word holds alpha in the top byte, then red, green and blue. The product is
            // clamped because a factor above 1 could exceed what a byte holds.
            const float v = float((word >> shift) & 0xFF) * factor;
            return uint8_t(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
        };
        renderDevice.SetColor(Color(channel(color, 16, f[0]), channel(color, 8, f[1]),
                                    channel(color, 0, f[2]), channel(color, 24, f[3])));
    }
    renderDevice.DrawRectUV(-X / 2.0f, -Y / 2.0f, w, h, 1.0f, 1.0f);
    // Put back so that the next bone starts from the figure's colour and not from this bone's
    // tint.
    if (tinted)
        renderDevice.SetColor(Color(uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color),
                                    uint8_t(color >> 24)));
    renderDevice.PopMatrix();
}

// Falls back step by step: the active order, then order 0, then the order of the file. An order
// number that was never loaded thus still draws the figure.
std::vector<int> FaerieSkeleton::ActiveDrawOrder() const
{
    if (activeDrawOrder >= 0 && size_t(activeDrawOrder) < drawOrders.size() &&
        !drawOrders[size_t(activeDrawOrder)].empty())
        return drawOrders[size_t(activeDrawOrder)];
    if (!drawOrders.empty() && !drawOrders[0].empty())
        return drawOrders[0];
    std::vector<int> fileOrder;
    for (size_t i = 0; i < bones.size(); ++i)
        fileOrder.push_back(int(i));
    return fileOrder;
}

void FaerieSkeleton::DrawBones() const
{
    // Later entries are painted over earlier ones. The indexes are used unchecked, so `bones` must
    // be the list that the orders were made from.
    for (int index : ActiveDrawOrder())
        DrawBone(bones[size_t(index)]);
}
