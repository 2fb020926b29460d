/*
 * Builds a cut-scene from XML, lets a Lua script move its objects and draws the result in a window
 * of the screen. The widget's "Upload" message loads the set, publishes it to the scripts and
 * creates the player, which then steps objects and script each frame once "Play" has cleared its
 * stop flag. Drawing goes from widget to layer to object, and a layer uploads its pictures on its
 * first visible draw and releases them on the first draw after it is hidden. Scene number and
 * title placement reach the widget through one global record that the script functions write. The
 * player holds a bare pointer to the widget's set, so it must go before the set does.
 */
#include "engine/LayeredAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/LuaBridge.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"
#include "foundation/XmlFile.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/TextureSequence.h"
#include "platform/Paths.h"

namespace {

const char* const kSceneFile = "mults.xml";
const char* const kSceneScript = "mult.lua";
const char* const kPlayerLabel = "LayeredAnimationPlayer";

// One record for the whole program: the script functions write it, and every LayeredAnimation
// reads the same scene number and title from it.
CutsceneGlobals globals;

// Leaves `out` alone when the attribute is missing or does not start with a number, so the
// caller's default stays. Digits followed by other text still count: "12a" gives 12.
bool ReadInt(const TiXmlElement& element, const char* attribute, int& out)
{
    const char* text = element.Attribute(attribute);
    return text && std::sscanf(text, "%d", &out) == 1;
}

// A file that is a required part of the scene is named in the log once.
void ReportBadObject(const std::string& object, const std::string& what)
{
    LogError("Мультфильм: объект " + object + ": " + what);
}

}  // namespace

CutsceneGlobals& Cutscene() { return globals; }

// Scene and title position change together; the title's alpha stays as SetAlpha last left it.
void SetIdTextScene(int scene, int x, int y)
{
    globals.sceneNumber = scene;
    globals.titleX = x;
    globals.titleY = y;
}

void SetAlpha(int alpha) { globals.titleAlpha = alpha; }

void SetSpeed(int value) { globals.speed = value; }

std::string SceneTitleId(int scene)
{
    // Scenes 8 and 9 swap their titles; 30 is the extra scene of the third.
    switch (scene) {
    case 8: return "Scene_9";
    case 9: return "Scene_8";
    case 10: return "Scene_10";
    case 30: return "Scene_3a";
    default:
        // Scene 3 gives "Scene_3". Numbers outside the table, such as the initial 0, give an empty
        // id, which makes the widget's Draw leave the title out.
        if (scene >= 1 && scene <= 7)
            return "Scene_" + std::to_string(scene);
        return std::string();
    }
}

// ---------------------------------------------------------------------------
// LayerObject

void LayerObject::BeginPlacement() const
{
    // Paired with the pop in EndPlacement: a path that returns between the two would leave the
    // matrix stack one deeper.
    renderDevice.PushMatrix();
    // The pivot offset grows with `scale`, but not with scaleX or scaleY: x = 100, rotX = 20 and
    // scale = 2 put the origin at 140.
    renderDevice.Translate(Vec3(rotX * scale + x, rotY * scale + y, 0));
    renderDevice.Rotate(Vec3(0, 0, 1), angle);
}

void LayerObject::EndPlacement() const
{
    renderDevice.PopMatrix();
    // Without this the object's colour would tint whatever is drawn next without setting its own.
    renderDevice.ResetColor();
}

// Expects the origin at the pivot, as BeginPlacement leaves it. The quad has the padded size, but
// its offset comes from the picture's own size, so the padding does not push the visible part off
// centre.
void LayerObject::DrawPictureQuad(const Texture& picture, bool mirrorH, bool mirrorV) const
{
    // Twice the distance from the quad's left edge to the pivot. A picture 100 wide padded to 128,
    // with rotX = 20 and no scaling, gives 140: the quad starts 70 left of the pivot, which is x -
    // 50, so the pivot changes the turning point and not the resting place.
    float cx = (2 * rotX + float(picture.pictureWidth)) * scale * scaleX;
    float cy = (2 * rotY + float(picture.pictureHeight)) * scale * scaleY;
    float w = float(picture.paddedWidth) * scale * scaleX;
    float h = float(picture.paddedHeight) * scale * scaleY;
    // Both the offset and the size change sign, which mirrors the quad about the pivot: a span
    // from -50 to 78 becomes 50 to -78.
    if (mirrorH) {
        cx = -cx;
        w = -w;
    }
    if (mirrorV) {
        cy = -cy;
        h = -h;
    }
    renderDevice.SetColor(color);
    renderDevice.DrawRectInset(-cx / 2, -cy / 2, w, h, 0);
}

// ---------------------------------------------------------------------------
// TextureObject

TextureObject::TextureObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    ReadFloatAttribute(&element, "width", width);
    ReadFloatAttribute(&element, "height", height);
    const char* picture = element.Attribute("texture");
    if (picture && picture[0] == '#') {
        texture = resourceManager.GetTexture(picture, true);
        if (texture) {
            // The size of a table picture is known already, so the object can be centred here,
            // with the picture's corner at the layer's origin. A picture file has to wait for
            // Upload, which reads its size.
            texture->clamp = 1;
            x = float(texture->pictureWidth) / 2;
            y = float(texture->pictureHeight) / 2;
        }
        isResource = true;
        hasTexture = true;
    } else if (picture) {
        path = picture;
        hasTexture = true;
    } else {
        // No picture at all: the object is a plain rectangle, placed by its centre like the
        // pictures.
        x = width / 2;
        y = height / 2;
    }
}

// Defined here because destroying ownedTexture needs the complete Texture type, which the header
// only declares.
TextureObject::~TextureObject() = default;

void TextureObject::Draw()
{
    if (additive)
        renderDevice.SetBlendMode(2);
    BeginPlacement();
    if (hasTexture) {
        // A picture that could not be found draws nothing.
        if (texture) {
            renderDevice.Bind(*texture);
            DrawPictureQuad(*texture, flipH, flipV);
        }
    } else {
        // Texturing has to come back on afterwards, since the picture objects bind their textures
        // without enabling it.
        renderDevice.EnableTexture(false);
        renderDevice.SetColor(color);
        renderDevice.DrawRectInset(-width / 2, -height / 2, width, height, 0);
        renderDevice.EnableTexture(true);
    }
    EndPlacement();
    // Back to the normal mode, or the objects drawn after this one would be blended additively
    // too.
    if (additive)
        renderDevice.SetBlendMode(0);
}

// The flips are set, not toggled: a second "WrapH" changes nothing, and no command here clears
// them. Only the blending can be switched both ways.
void TextureObject::Do(const std::string& command)
{
    if (command == "WrapH")
        flipH = true;
    else if (command == "WrapV")
        flipV = true;
    else if (command == "Additive")
        additive = true;
    else if (command == "Alpha")
        additive = false;
}

void TextureObject::Upload()
{
    if (uploaded || !hasTexture)
        return;
    // Set before the loading is tried, so a picture that fails is not read again until Release has
    // cleared the flag.
    uploaded = true;
    // The table's whole group is uploaded, not just this picture; Release gives back the same
    // group.
    if (isResource) {
        if (texture)
            resourceManager.UploadGroup(texture->group);
        return;
    }
    // Only the first upload places the object at the picture's centre: a
    // layer shown again keeps the places the script gave.
    const bool firstUse = !ownedTexture;
    if (firstUse) {
        ownedTexture = std::make_unique<Texture>();
        ownedTexture->name = path;
        ownedTexture->alphaLimit = 1;
    }
    if (!ownedTexture->LoadImage(path)) {
        ReportBadObject(name, "картинка " + path + " не загружена");
        // Dropping the texture makes Draw skip the object, and the next upload counts as a first
        // use again, so it centres the object if it succeeds.
        ownedTexture.reset();
        texture = nullptr;
        return;
    }
    ownedTexture->linearFilter = true;
    ownedTexture->clamp = 1;
    ownedTexture->Upload(true);
    texture = ownedTexture.get();
    if (firstUse) {
        x = float(texture->pictureWidth) / 2;
        y = float(texture->pictureHeight) / 2;
    }
}

void TextureObject::Release()
{
    if (!uploaded)
        return;
    uploaded = false;
    if (isResource) {
        if (texture)
            resourceManager.ReleaseGroup(texture->group);
    } else if (ownedTexture) {
        // Only the uploaded picture is given up. The Texture object stays, which is how Upload
        // later knows that the object already has its place.
        ownedTexture->Release();
    }
}

// ---------------------------------------------------------------------------
// AnimationObject

AnimationObject::AnimationObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    if (const char* id = element.Attribute("animation"))
        sequenceName = id;
    sequence = resourceManager.GetTextureSequence(sequenceName);
    // The object is still created after the message; with a null sequence its Draw does nothing.
    if (!sequence)
        ShowErrorBox("Не найден ресурс " + sequenceName, "Не найден ресурс " + sequenceName);
}

void AnimationObject::Update(float dt)
{
    // One pass takes 1 / 0.7, about 1.43 seconds, however many frames the sequence has.
    phase += 0.7f * dt;
    if (phase >= 1)
        phase -= 1;
}

void AnimationObject::Draw()
{
    if (!sequence || sequence->Count() <= 0)
        return;
    const int count = sequence->Count();
    // With 10 frames, a phase of 0.25 gives 2.5 and so frame 2. The clamp keeps the index valid
    // when a long step leaves the phase at 1 or more, as Update takes off only one turn.
    const int frameIndex = std::clamp(int(phase / (1.0f / float(count))), 0, count - 1);
    Texture* picture = sequence->GetFrame(frameIndex);
    if (!picture)
        return;
    BeginPlacement();
    renderDevice.Bind(*picture);
    DrawPictureQuad(*picture, false, false);
    EndPlacement();
}

void AnimationObject::Upload() { resourceManager.UploadResource(sequenceName); }

void AnimationObject::Release() { resourceManager.ReleaseResource(sequenceName); }

// ---------------------------------------------------------------------------
// SymbolObject

SymbolObject::SymbolObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    // ReadInt leaves the default 0 in place on failure, so the object still works after the log
    // line.
    if (!ReadInt(element, "startFrame", startFrame))
        ReportBadObject(name, "нет атрибута startFrame, берётся 0");
    atlas = resourceManager.GetTexture("#ReceiversSymbols", true);
}

void SymbolObject::Update(float dt) { time += dt; }

void SymbolObject::Draw()
{
    if (!atlas)
        return;
    // A loop of 40 cells, 0.7 a second, in an atlas of 19 cells of 52 x 52 a row.
    const float loops = 0.7f * time;
    // Only the fraction of `loops` counts, so the offset wraps after 40 cells. With startFrame 40
    // and time 0.8, loops is 0.56, the offset 22 and the cell 62: column 5, row 3 of the atlas.
    const int cell = startFrame + int(40 * (loops - std::floor(loops)));
    const float u = float(cell % 19) * 52.0f / 1024.0f;
    const float v = float(cell / 19) * 52.0f / 512.0f;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(rotX * scale + x, rotY * scale + y, 0));
    // Scaling comes before the turn in the matrix, so unequal scaleX and scaleY stretch the cell
    // along the layer's axes and not along its own turned ones.
    renderDevice.ScaleXYZ(scaleX * scale, scaleY * scale, 1);
    renderDevice.Rotate(Vec3(0, 0, 1), angle);
    renderDevice.Bind(*atlas);
    renderDevice.SetColor(color);
    renderDevice.DrawQuad(Rect(-26, -26, 52, 52), u, u + 52.0f / 1024.0f, v, v + 52.0f / 512.0f);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// ---------------------------------------------------------------------------
// EffectObject

EffectObject::EffectObject(const std::string& name_, const TiXmlElement& element) : LayerObject(name_)
{
    if (const char* e = element.Attribute("effect"))
        effectName = e;
    effect = new ParticleEffect(particleLibrary.GetEffect(effectName));
    // The effect starts with the object, not with its first draw, and the "Reset" command can
    // start it over.
    effect->Start();
}

EffectObject::~EffectObject() { delete effect; }

void EffectObject::Update(float dt)
{
    // A hidden effect stands still and goes on from the same state when it is shown again.
    if (effect && isVisible)
        effect->Update(dt);
}

void EffectObject::Draw()
{
    if (!effect)
        return;
    // The script may move the object at any time, so position and alpha are handed over on each
    // draw. The object's scale and angle are not passed on.
    effect->SetPosition(x, y);
    effect->SetAlpha(float(color.a) / 255.0f);
    effect->Draw();
}

void EffectObject::Do(const std::string& command)
{
    // Works after "Finish" too, by making the effect anew from its name. The position is set
    // before the start so that the effect begins where the object is now.
    if (command == "Reset") {
        if (!effect)
            effect = new ParticleEffect(particleLibrary.GetEffect(effectName));
        effect->SetPosition(x, y);
        effect->Start();
    } else if (command == "Finish") {
        delete effect;
        // Update, Draw and "Reset" test for null, so a finished effect simply stays away until it
        // is reset.
        effect = nullptr;
    }
}

// ---------------------------------------------------------------------------
// AnimLayer and LayerSet

void AnimLayer::Draw()
{
    // Hiding a layer only sets its flag; the pictures are given up here, on the next draw.
    // `uploaded` keeps this to once per hiding.
    if (!isVisible) {
        if (uploaded) {
            for (auto& object : objects)
                object->Release();
            uploaded = false;
        }
        return;
    }
    if (!uploaded) {
        // Objects that are invisible themselves are uploaded as well, so showing one later needs
        // no loading in the middle of the scene.
        for (auto& object : objects)
            object->Upload();
        uploaded = true;
    }
    for (auto& object : objects) {
        // Each object starts from the layer's own placement. With the layer at x = 10 and scale 2,
        // an object at x = 100 lands at 210.
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(x, y, 0));
        renderDevice.Scale(scale);
        if (object->isVisible)
            object->Draw();
        renderDevice.PopMatrix();
    }
}

LayerObject* AnimLayer::getObject(const std::string& objectName) const
{
    for (const auto& object : objects)
        if (object->name == objectName)
            return object.get();
    return nullptr;
}

namespace {

// The map is made on first use, so creators may be registered from static initialisers of other
// source files, whatever order those run in.
std::map<std::string, LayerObjectCreator>& LayerObjectCreators()
{
    static std::map<std::string, LayerObjectCreator> creators;
    return creators;
}

}  // namespace

bool RegisterLayerObjectType(const std::string& tag, LayerObjectCreator creator)
{
    if (!creator || tag == "Texture" || tag == "Animation" || tag == "Symbol" || tag == "Effect")
        return false;
    // `emplace` does not replace an existing entry, and its flag tells the caller whether the tag
    // was still free.
    return LayerObjectCreators().emplace(tag, creator).second;
}

std::unique_ptr<LayerObject> CreateLayerObject(const TiXmlElement& element)
{
    const char* objectName = element.Attribute("name");
    if (!objectName)
        return nullptr;
    const std::string tag = element.Value();
    if (tag == "Texture")
        return std::make_unique<TextureObject>(objectName, element);
    if (tag == "Animation")
        return std::make_unique<AnimationObject>(objectName, element);
    if (tag == "Symbol")
        return std::make_unique<SymbolObject>(objectName, element);
    if (tag == "Effect")
        return std::make_unique<EffectObject>(objectName, element);
    auto registered = LayerObjectCreators().find(tag);
    if (registered != LayerObjectCreators().end())
        return registered->second(objectName, element);
    return nullptr;
}

bool LayerSet::Load(const std::string& fileName)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, fileName))
        return false;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* setElement = root ? root->FirstChildElement("LayerSet") : nullptr;
    if (!setElement) {
        LogError("Мультфильм: в файле " + fileName + " нет LayerSet");
        return false;
    }
    if (const char* setName = setElement->Attribute("name"))
        name = setName;
    // File order is kept for layers and objects alike, and it is the drawing order: later ones
    // cover earlier ones. Layers are added to those already in the set.
    for (const TiXmlElement* layerElement = setElement->FirstChildElement("Layer"); layerElement;
         layerElement = layerElement->NextSiblingElement("Layer")) {
        const char* layerName = layerElement->Attribute("name");
        auto layer = std::make_unique<AnimLayer>(layerName ? layerName : "");
        for (const TiXmlElement* child = layerElement->FirstChildElement(); child;
             child = child->NextSiblingElement())
            if (auto object = CreateLayerObject(*child))
                layer->objects.push_back(std::move(object));
        layers.push_back(std::move(layer));
    }
    return true;
}

AnimLayer* LayerSet::getLayer(const std::string& layerName) const
{
    for (const auto& layer : layers)
        if (layer->name == layerName)
            return layer.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// LayeredAnimationPlayer

LayeredAnimationPlayer::LayeredAnimationPlayer(LayerSet* set_, bool withScript_)
    : IController(kPlayerLabel), set(set_), withScript(withScript_)
{
    // Its widget deletes it: the manager only runs it (and at exit, which
    // ends the controllers before the layers, must not delete it first).
    SetOwnedByManager(false);
    // The scene script must have been run before the player is made, or this function would not be
    // defined yet.
    if (withScript)
        CallLuaFunctionLogged("AnimationReset", kPlayerLabel);
}

void LayeredAnimationPlayer::Update(float dt)
{
    if (stopped || !set)
        return;
    // The objects step first, then the script, so what the script sets is what gets drawn. Hidden
    // layers are stepped too.
    for (auto& layer : set->layers)
        for (auto& object : layer->objects)
            object->Update(dt);
    if (withScript)
        CallLuaFunctionLogged("AnimationDo", kPlayerLabel, dt);
}

// ---------------------------------------------------------------------------
// LayeredAnimation

LayeredAnimation::LayeredAnimation(const std::string& name_, const TiXmlElement*) : Widget(name_) {}

LayeredAnimation::~LayeredAnimation()
{
    // The player would otherwise run on over a set that is gone, and the
    // scripts would hold its objects.
    if (player) {
        // Taken off the controller list before it is deleted, so the kernel keeps no pointer to a
        // dead controller.
        kernel.RemoveController(player);
        delete player;
    }
    // The destructor body runs before the members are destroyed, so the script tables go while the
    // objects they refer to still exist.
    if (loaded && !set.name.empty())
        UnpublishLayerSet(set.name);
}

void LayeredAnimation::Load()
{
    // Set first, so a scene that fails to load is not tried again at every "Upload".
    loaded = true;
    set.Load(kSceneFile);
    for (auto& layer : set.layers)
        layer->uploaded = false;
    // Published before the script file runs, so the script's top-level code can already find the
    // layers and objects.
    if (!set.name.empty())
        PublishLayerSet(set);
    const bool withScript = platform::FileExists(kSceneScript);
    if (withScript)
        RunScriptFile(kSceneScript);
    else
        LogError(std::string("Мультфильм: нет файла ") + kSceneScript + ", сцены стоят на месте");
    // The player's constructor calls "AnimationReset" itself, so the script sees one reset before
    // "AnimationInit" and another after it. The player starts stopped and waits for "Play".
    player = new LayeredAnimationPlayer(&set, withScript);
    kernel.addController(player);
    frame = resourceManager.GetTexture("#MultBackground", true);
    if (withScript) {
        CallLuaFunctionLogged("AnimationInit", name);
        CallLuaFunctionLogged("AnimationReset", name);
    }
}

// "Play" and "Stop" do nothing until an "Upload" has made the player. "Reset" leaves the player
// running or stopped as it was.
void LayeredAnimation::AcceptMessage(const Message& message)
{
    if (message.name == "Upload") {
        if (!loaded)
            Load();
        uploaded = true;
    } else if (message.name == "Play") {
        if (player)
            player->stopped = false;
    } else if (message.name == "Stop") {
        if (player)
            player->stopped = true;
    } else if (message.name == "Reset") {
        if (loaded && player && player->withScript)
            CallLuaFunctionLogged("AnimationReset", name);
    } else if (message.name == "Release") {
        // The set, the player and the pictures stay, so a later "Upload" does not load the scene
        // again.
        uploaded = false;
    }
}

Message LayeredAnimation::QueryState(const Message& message)
{
    if (message.name == "GetCurrentScene") {
        return Message("SceneNumber", globals.sceneNumber);
    }
    return Message();
}

void LayeredAnimation::Draw()
{
    // The viewport confines the layers to the cut-scene window. It is restored before the frame
    // picture, which is drawn over them from the screen's corner.
    renderDevice.SetViewport(kWindowX, kWindowY, kWindowWidth, kWindowHeight);
    for (auto& layer : set.layers)
        layer->Draw();
    renderDevice.RestoreViewport();
    renderDevice.End2D();

    if (frame) {
        renderDevice.Bind(*frame);
        frame->Draw(Point(0, 0));
    }

    const std::string titleId = SceneTitleId(globals.sceneNumber);
    if (titleId.empty())
        return;
    // A scene whose title the texts lack goes without one.
    if (FormattedText* title = GetGlobalFormattedText(titleId)) {
        // The text is a shared global object, so its colour is set anew before each drawing. Only
        // the low byte of the alpha counts: 256 gives 0 and 300 gives 44.
        title->SetColor(Color(255, 255, 255, uint8_t(globals.titleAlpha & 0xFF)));
        renderDevice.DrawFormattedText(Point(globals.titleX, globals.titleY), *title);
    }
}
