// What moves on the differences screen besides the flames: the sparkles over
// a found difference and the card's flights between the book and its two
// places, along the paths of "SplitCards.xml".
#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "differences/BonusLevel.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/Singletons.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "foundation/XmlFile.h"
#include "platform/Random.h"

namespace {

float Draw15() { return float(platform::Random15()); }

// floor(rand / 32767 x span): 0 up to span, whole.
int Whole(float span)
{
    // A span just under a whole number keeps the top draw in range: 4.999 gives 0 to 4, while 5
    // would give 5 when the draw is 32767.
    return int(std::floor(Draw15() / 32767.0f * span));
}

// The keys of a path: every child element's "value", whatever its name.
void ReadFlightPath(const TiXmlElement* card, const char* name, SplinePath<float>& path)
{
    // The same paths are filled again for each flight, so old keys must go first; with no card or
    // no such element the path ends up empty.
    path.Clear();
    const TiXmlElement* element = card ? card->FirstChildElement(name) : nullptr;
    for (const TiXmlElement* key = element ? element->FirstChildElement() : nullptr; key;
         key = key->NextSiblingElement()) {
        float value = 0.0f;
        // A key without a readable, finite value is dropped and leaves no gap: the keys after it
        // move up one place.
        if (ReadFloatAttribute(key, "value", value) && std::isfinite(value))
            path.addKey(value);
    }
    path.CalculateGradient(false);
}

}  // namespace

EffectRecord* BonusLevel::AttachEffect(const std::string& name)
{
    return flameEffects_->Attach(name);
}

// ------------------------------------------------------------------ sparkles

Point BonusLevel::SpawnSparkles(int index)
{
    // The current card must exist and index must be one of its differences; neither is checked
    // here.
    const Difference& d = CurrentCard()->differences[size_t(index)];
    // Sparkles of an earlier find may still be alive; this marks where the new ones start, so that
    // only they get targets below.
    const size_t first = sparkles.size();
    float sumX = 0.0f, sumY = 0.0f;
    int count = 0;
    for (int c = 0; c < d.width; ++c)
        for (int r = 0; r < d.height; ++r) {
            // About one pixel in 150, where the mask is.
            if (Whole(149.999f) != 0)
                continue;
            // The random draw comes first, so the mask is tested for few pixels: a 60 x 50 box
            // leaves about 20 of its 3000.
            const int px = rightPos.x + d.x + c, py = rightPos.y + d.y + r;
            if (!HitDifference(d, rightPos, px, py, 1))
                continue;
            DiffSparkle s;
            // Scatters the sparkle by -2 to +2 pixels around its pixel.
            s.x = float(px - 2 + Whole(4.999f));
            s.y = float(py - 2 + Whole(4.999f));
            sumX += s.x;
            sumY += s.y;
            ++count;
            sparkles.push_back(s);
        }
    // A small difference may draw no pixel at all. One sparkle at the middle of its box then
    // stands in, which also keeps the mean from dividing by zero.
    if (count == 0) {
        DiffSparkle s;
        s.x = float(rightPos.x + d.x + d.width / 2);
        s.y = float(rightPos.y + d.y + d.height / 2);
        sumX = s.x;
        sumY = s.y;
        count = 1;
        sparkles.push_back(s);
    }
    const float meanX = sumX / float(count), meanY = sumY / float(count);
    // A second pass, since the mean is known only once all are placed. Each target lies within 8
    // pixels of it on both axes, so the sparkles gather in a loose cluster.
    for (size_t i = first; i < sparkles.size(); ++i) {
        sparkles[i].targetX = meanX + Draw15() * 15.999f / 32767.0f - 8.0f;
        sparkles[i].targetY = meanY + Draw15() * 15.999f / 32767.0f - 8.0f;
    }
    return Point(int(meanX), int(meanY));
}

void BonusLevel::UpdateSparkles(float dt)
{
    // No increment here: after an erase the next sparkle has moved into place i.
    for (size_t i = 0; i < sparkles.size();) {
        DiffSparkle& s = sparkles[i];
        s.x += dt * s.age * s.velocityX;
        s.y += dt * s.age * s.velocityY;
        // The pull grows with distance and age, and nothing damps it, so a sparkle starts slowly
        // and can swing past its target.
        s.velocityX += (s.targetX - s.x) * s.age * dt;
        s.velocityY += (s.targetY - s.y) * s.age * dt;
        if (s.phase < 1.0f)
            s.alpha = std::min(s.alpha + dt, 1.0f);
        else
            s.alpha = std::max(s.alpha - dt, 0.0f);
        // Phase grows as about half the age squared and reaches 1 near 1.4 seconds. Alpha is thus
        // full after 1 second, starts to fall at 1.4, and is gone by about 2.4, before the removal
        // at 3.
        s.phase += dt * s.age;
        s.age += dt;
        if (s.age > 3.0f)
            sparkles.erase(sparkles.begin() + long(i));
        else
            ++i;
    }
}

void BonusLevel::DrawSparkles()
{
    if (!sparkleTexture)
        return;
    sparkleTexture->Bind();
    renderDevice.SetBlendMode(2);
    const float time = sparkleTime;
    const int w = sparkleTexture->pictureWidth, h = sparkleTexture->pictureHeight;
    for (size_t i = 0; i < sparkles.size(); ++i) {
        const DiffSparkle& s = sparkles[i];
        // The index sets each sparkle's twinkle apart from the others; its scale stays between
        // 0.25 and 0.65.
        const float n = float(i);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(s.x, s.y, s.z));
        renderDevice.Scale(0.45f + 0.2f * std::sin((3.0f * time - 5.0f * n) * 61.0f + 3.0f) *
                                       std::sin((n + time) * 87.0f));
        // Eases the fade along a quarter sine: alpha 0.5 gives 0.707, drawn as 90 of 128.
        const float shine = std::sin(s.alpha * 1.570795f);
        renderDevice.SetAlpha(shine > 0.0f ? (shine >= 1.0f ? 128 : int(128.0f * shine)) : 0);
        renderDevice.DrawRect(-w / 2, -h / 2, w, h);
        renderDevice.PopMatrix();
    }
    renderDevice.ResetColor();
    renderDevice.SetBlendMode(0);
}

// ------------------------------------------------------------------ flights

void ReadCardFlight(const std::string& fileName, const char* flight, CardFlight& paths)
{
    TiXmlDocument doc;
    const TiXmlElement* root = LoadXmlFile(doc, fileName) ? doc.RootElement() : nullptr;
    const TiXmlElement* element = root ? root->FirstChildElement(flight) : nullptr;
    const TiXmlElement* card1 = element ? element->FirstChildElement("Card1") : nullptr;
    if (!card1)
        LogError(fileName + ": нет пути " + flight + "/Card1: карточка не летит");
    // Read even when card1 is null: that empties all six paths, so the previous flight's keys
    // cannot be played again.
    ReadFlightPath(card1, "AngleX", paths.angleX);
    ReadFlightPath(card1, "AngleY", paths.angleY);
    ReadFlightPath(card1, "AngleZ", paths.angleZ);
    ReadFlightPath(card1, "X", paths.x);
    ReadFlightPath(card1, "Y", paths.y);
    ReadFlightPath(card1, "Z", paths.z);
}

void BonusLevel::StartFlyToRight()
{
    soundSystem.PlaySample("FlyCards1");
    phase = 0;
    step = 0;
    // Read afresh for every flight: the paths file is the makers' to tune.
    ReadCardFlight("SplitCards.xml", "ToRight", flightPaths);
}

void BonusLevel::StartFlyToLeft()
{
    soundSystem.PlaySample("FlyCards2");
    // While phase is negative DrawFlight holds the card at the start of its path, so the flight
    // begins after a pause.
    phase = -0.5f;
    step = 1;
    ReadCardFlight("SplitCards.xml", "ToLeft", flightPaths);
}

void BonusLevel::DrawFlight()
{
    renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
    renderDevice.PushMatrix();
    // The card's plane lies 300 / tan 15° = about 1120 units away, between the near and far
    // planes; a point raised more than about 1020 units towards the viewer would be cut off.
    renderDevice.SetPerspective(-BonusCardsCamera.halfWidth, BonusCardsCamera.halfWidth, -BonusCardsCamera.halfHeight,
                                BonusCardsCamera.halfHeight, 100.0f, 10000.0f);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.LoadIdentity();
    renderDevice.SetCullMode(true);
    // The plane z = 0 shows at one pixel per unit.
    renderDevice.Translate(Vec3(0.0f, 0.0f, -300.0f / std::tan(15.0f * 3.14159265f / 180.0f)));
    const float t = step == 2 || phase < 0.0f ? 0.0f : phase;
    // Without depth testing the drawing order decides what covers what: the shadow must come
    // before the card.
    renderDevice.SetDepthTest(false);
    DrawFlyingCard(t);
    renderDevice.ResetColor();
    renderDevice.SetCullMode(false);
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
}

void BonusLevel::DrawFlyingCard(float t)
{
    const CardFlight& f = flightPaths;
    const float angleX = f.angleX.getGlobalFrame(t), angleY = f.angleY.getGlobalFrame(t);
    const float angleZ = f.angleZ.getGlobalFrame(t);
    const Vec3 place(f.x.getGlobalFrame(t), f.y.getGlobalFrame(t), f.z.getGlobalFrame(t));
    // Shared by shadow, face and back, so that all three keep the same tilt.
    auto turn = [&] {
        renderDevice.Rotate(Vec3(0, 0, 1), angleZ);
        renderDevice.Rotate(Vec3(0, 1, 0), angleY);
        renderDevice.Rotate(Vec3(1, 0, 0), angleX);
    };
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(0.5f, 0.5f, 0.0f));
    renderDevice.Translate(place);
    if (step != 2 && flightShadow) {
        // The higher the card, the paler, larger and farther off its shadow.
        renderDevice.PushMatrix();
        // k is 1 at height 400. At 200 it is 0.5: the shadow is shifted by 75 and scaled by 1.15.
        const float k = place.z * 0.0025f;
        renderDevice.SetAlpha(LerpInt(224, 100, k));
        const float offset = std::min(std::max(150.0f * k, 0.0f), 150.0f);
        // Shifted before the turn, so the shadow slides down and left on the screen however the
        // card is tilted.
        renderDevice.Translate(Vec3(-offset, -offset, 0.0f));
        turn();
        renderDevice.Scale(std::min(std::max(1.0f + 0.3f * k, 1.0f), 1.3f));
        // The shadow must show whichever side of the card faces the viewer; culling returns for
        // the card itself.
        renderDevice.SetCullMode(false);
        flightShadow->Bind();
        renderDevice.DrawRect(-156, -213, 313, 426);
        renderDevice.SetCullMode(true);
        renderDevice.ResetColor();
        renderDevice.PopMatrix();
    }
    turn();
    // DrawCard places by the bottom-left corner; this shift makes the card turn about a point 118
    // right of it and 175 above.
    renderDevice.Translate(Vec3(-118.0f, -175.0f, 0.0f));
    DrawCard(Point(0, 0), -1, true, 1.0f);
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
    if (step != 2) {
        // Four cards in a row share a back: card 6 gives index 1, fire.
        Texture* back = card >= 0 && card < kCards ? backShirts[card / 4] : nullptr;
        renderDevice.PushMatrix();
        renderDevice.Translate(place);
        turn();
        // The half turn sets the back against the face, so culling leaves only the one turned to
        // the viewer.
        renderDevice.Rotate(Vec3(0, 1, 0), 180.0f);
        if (back) {
            back->Bind();
            back->Draw(Point(-148, -205));
        }
        renderDevice.PopMatrix();
    }
}
