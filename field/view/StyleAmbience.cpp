// The moving background of a style: drifting air layers, or water caustics
// cross-faded frame by frame, with a blue gradient and swimming creatures in
// the deep-water styles; and the accent that pulses on the energy source.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/view/FieldCreature.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

// The result also wraps upward for negative input: -0.25 gives 0.75.
float Frac(float x) { return x - std::floor(x); }

// Settings of one water style. Speed counts full loops of the 32 caustic frames per unit of clock,
// so 0.25 takes 4 units; overlayAlpha is used by the styles that are not deep.
struct WaterLook {
    const char* name;
    const char* folder;
    bool deep;  // gradient, creatures, twice the period
    float speed;
    int overlayAlpha;
};

const WaterLook kWater[4] = {
    {"WaterTurtle", "4", false, 0.35f, 128},
    {"WaterDragon", "1", true, 0.1f, 96},
    {"WaterKnight", "2", false, 0.25f, 96},
    {"WaterUndine", "3", true, 0.1f, 80},
};

// Null means the style is not water, and callers use that as their test.
const WaterLook* FindWater(const std::string& name)
{
    for (const WaterLook& w : kWater)
        if (name == w.name)
            return &w;
    return nullptr;
}

bool IsAir(const std::string& name) { return name == "AirDragon" || name == "AirPegas" || name == "AirKnight"; }

}  // namespace

GameField::StyleKind GameField::CurrentStyleKind() const
{
    // A negative index means no style, and must be caught before styles is indexed.
    if (styleIndex < 0)
        return StyleKind::Plain;
    const std::string& name = styles[styleIndex].name;
    if (const WaterLook* w = FindWater(name))
        return w->deep ? StyleKind::DeepWater : StyleKind::Water;
    return IsAir(name) ? StyleKind::Air : StyleKind::Plain;
}

// The deleter lives here, where FieldCreature.h makes the type complete for delete.
void GameField::CreatureDeleter::operator()(FieldCreature* creature) const { delete creature; }

// Makes nine creatures, three of each kind. The reserve matches that count so that filling
// creatureOrder while drawing does not allocate.
void GameField::MakeCreatures()
{
    static const char* const kNames[3] = {"clown", "lion", "treug"};
    creatures.clear();
    creatureOrder.reserve(9);
    for (int i = 0; i < 9; ++i)
        creatures.emplace_back(new FieldCreature(kNames[i % 3]));
}

void GameField::LoadStyleAmbience(const std::string& name)
{
    const WaterLook* w = FindWater(name);
    if (!w) {
        ReleaseStyleTextures();
        return;
    }
    LoadCausticFrames(std::string(".\\textures\\fields\\styles\\") + w->folder + "\\caustics\\caustic");
    if (w->deep)
        resourceManager.UploadGroup("Fish");
    else
        resourceManager.ReleaseGroup("Fish");
}

void GameField::LoadCausticFrames(const std::string& path)
{
    // Files are numbered 001 to 032, slots 0 to 31.
    for (int i = 1; i <= 32; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        const std::string file = path + "_" + number + ".jpg";
        std::unique_ptr<Texture>& slot = causticFrames[size_t(i - 1)];
        if (!slot) {
            slot.reset(resourceManager.GetTexture(file, true));
            // An empty texture stands in for a file that gave none, so the slot is not null and
            // the next style load tries it again in place.
            if (!slot)
                slot = std::make_unique<Texture>();
        } else {
            // Reloaded in place: the slot keeps its texture object.
            const bool uploaded = slot->IsUploaded();
            slot->LoadImage(file);
            // Uploaded again only if it was before, so the new pixels replace the old ones on the
            // device.
            if (uploaded)
                slot->Upload(true);
        }
        slot->linearFilter = true;
    }
}

void GameField::ReleaseStyleTextures()
{
    for (std::unique_ptr<Texture>& t : causticFrames)
        t.reset();
}

void GameField::DrawStyleBackground(float p)
{
    // Stored before the early return because PokeCreatures reads both, even when no background is
    // drawn.
    parallaxX = p * cameraX;
    parallaxY = p * cameraY;
    if ((editorMode && !editorBackground) || !style.background)
        return;
    const Rect view(0, kViewBottom, kViewWidth, kViewHeight);
    const float t = clock;
    const StyleKind kind = CurrentStyleKind();
    // Size of one texture repeat: 800 units of view span 3.125 repeats at 256 and 1.5625 at 512.
    const float period = kind == StyleKind::DeepWater ? 512.0f : 256.0f;
    const float u0 = parallaxX / period, u1 = (800 + parallaxX) / period;
    const float v0 = parallaxY / period, v1 = (554 + parallaxY) / period;
    renderDevice.ResetColor();
    if (kind == StyleKind::Plain) {
        style.background->Bind();
        renderDevice.DrawQuad(view, u0, u1, v0, v1);
        return;
    }
    if (kind == StyleKind::Air) {
        style.background->Bind();
        // The sine varies the drift speed between 0.015 and 0.045 per unit of clock, so the layer
        // surges but never runs backwards.
        const float a = 0.03f * (t + 0.5f * std::sin(t));
        renderDevice.DrawQuad(view, u0 + a, u1 + a, v0, v1);
        // The two translucent layers start 0.4 and 0.6 of a repeat off vertically and drift in
        // opposite vertical directions, so the same picture does not line up with itself.
        const float b = 0.0334f * t, bv = 0.4f - 0.0012f * t;
        renderDevice.SetColor(Color(255, 255, 255, 192));
        renderDevice.DrawQuad(view, u0 + b, u1 + b, v0 + bv, v1 + bv);
        const float c = 0.01467f * t, cv = 0.6f + 0.0112f * t;
        renderDevice.SetColor(Color(255, 255, 255, 128));
        renderDevice.DrawQuad(view, u0 + c, u1 + c, v0 + cv, v1 + cv);
        renderDevice.ResetColor();
        return;
    }
    // Only the two water kinds get this far, and CurrentStyleKind returns them just when FindWater
    // finds this same name, so the pointer is not null.
    const WaterLook& w = *FindWater(styles[styleIndex].name);
    const float f = Frac(w.speed * t);
    // Splits the loop position into a frame and a blend. At speed 0.25 and t = 1.0625, f is
    // 0.265625 and f * 32 is 8.5: frame 8 is drawn opaque and frame 9 over it with alpha 127. The
    // minimum keeps the index in range should f round up to 1.
    const int k = std::min(31, int(f * 32));
    const float phi = f * 32 - float(k);
    if (Texture* frame = causticFrames[size_t(k)].get()) {
        frame->Bind();
        renderDevice.DrawQuad(view, u0, u1, v0, v1);
    }
    // The modulo fades frame 31 into frame 0, so the loop has no jump.
    if (Texture* next = causticFrames[size_t((k + 1) % 32)].get()) {
        next->Bind();
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::min(255, int(255 * phi)))));
        renderDevice.DrawQuad(view, u0, u1, v0, v1);
        renderDevice.ResetColor();
    }
    if (!w.deep) {
        // Products of sines and cosines keep the overlay wandering within 0.27 and 0.32 of a
        // repeat instead of drifting away.
        const float du = 0.27f * std::cos(0.032f * t) * std::sin(0.05f * t);
        const float dv = 0.32f * std::cos(0.0387f * t + 1) * std::sin(0.078f * t + 2);
        style.background->Bind();
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(w.overlayAlpha)));
        renderDevice.DrawQuad(view, u0 + du, u1 + du, v0 + dv, v1 + dv);
        renderDevice.ResetColor();
        return;
    }
    renderDevice.EnableTexture(false);
    // Alpha goes from opaque at y = 0 to 230 at y = 600, so the caustics show through faintly
    // towards the top.
    const Color bottom(2, 28, 63, 255), top(6, 91, 145, 230);
    renderDevice.DrawGradientQuad(Vec3(0, 0, 0), Vec3(800, 0, 0), Vec3(0, 600, 0), Vec3(800, 600, 0), bottom, bottom,
                                  top, top, 0, 1, 0, 1);
    renderDevice.EnableTexture(true);
    renderDevice.ResetColor();
    // Deepest first, equal depths in their order; the order is kept in a
    // reused list and sorted by insertion, since std::stable_sort takes a
    // heap buffer every frame.
    creatureOrder.clear();
    for (const std::unique_ptr<FieldCreature, CreatureDeleter>& c : creatures) {
        size_t at = creatureOrder.size();
        creatureOrder.push_back(c.get());
        // The strict comparison stops at equal depths, which keeps their order. Depths 1, 3, 2
        // become 3, 2, 1.
        for (; at > 0 && creatureOrder[at - 1]->Depth() < c->Depth(); --at)
            creatureOrder[at] = creatureOrder[at - 1];
        creatureOrder[at] = c.get();
    }
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(-cameraX, -cameraY, 0));
    for (size_t i = 0; i < creatureOrder.size(); ++i) {
        creatureOrder[i]->Draw();
        // With nine creatures the effects come after the fifth, leaving four in front of them.
        if (i == creatureOrder.size() / 2)
            backgroundEffects.Draw();
    }
    renderDevice.PopMatrix();
}

void GameField::UpdateStyleAmbience(float dt)
{
    if (CurrentStyleKind() == StyleKind::Water) {
        bubbleTime -= dt;
        if (bubbleTime <= 0) {
            // The next bubbles come 3 to 9 units of time later, at a random x across the 800-wide
            // view and 10 to 50 below kViewBottom.
            bubbleTime = 3 + float(platform::Random15()) / 32767.0f * 6;
            const float x = float(platform::Random15()) / 32767.0f * 800;
            const float y = float(platform::Random15()) / 32767.0f * 40;
            if (ParticleEffect* e = backgroundEffects.AddEffect("Bubbles")) {
                e->SetPosition(cameraX + x, cameraY + kViewBottom - 10 - y);
                e->Start();
            }
        }
    }
    for (const std::unique_ptr<FieldCreature, CreatureDeleter>& c : creatures) {
        c->baseX = 0;
        c->baseY = 0;
        c->Update(dt);
    }
}

void GameField::PokeCreatures(const Point& point)
{
    if (CurrentStyleKind() != StyleKind::DeepWater)
        return;
    // The parallax offset last stored by DrawStyleBackground is added to the point, so it follows
    // the background's shift.
    for (const std::unique_ptr<FieldCreature, CreatureDeleter>& c : creatures)
        c->Poke(int(float(point.x) + parallaxX), int(float(point.y) + parallaxY));
}

void GameField::UpdateSourceAccent(float dt)
{
    // While any of these holds, the timer pauses and keeps its value. A shown faerie blocks the
    // accent except on level 0.
    if (!hasEnergySource || accentBlocked || editorMode || (faerie.IsShown() && levelNumber != 0))
        return;
    accentTimer += dt;
    if (accentTimer <= 4)
        return;
    accentTimer = 0;
    if (ParticleEffect* e = effects1.AddEffect("ESourceAccent")) {
        // Cells are 44 wide and 22 reaches the middle: column 3 gives x = 154.
        e->SetPosition(float(energySourceColumn * 44 + 22), float(energySourceRow * 44 + 22));
        e->Start();
    }
}
