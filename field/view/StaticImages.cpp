/*
 * Reads, animates, draws and saves the decorations that share one main picture. Reading turns the
 * XML's centre position into a corner rectangle plus the texture coordinates of the picture inside
 * its padded texture; saving turns the corner back into a centre. The variants build on that base:
 * their reading must load the main texture before the rectangle is computed, their updates only
 * advance phases, vertices or alphas, and their drawing places extra parts relative to the
 * picture's centre. A main texture that is absent leaves the decoration undrawn but still
 * saveable.
 */
#include "field/view/StaticImages.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace {

// Flag segments: below one the wave divides by zero. Each segment costs
// two vertices and a sine every frame; past a segment per texel of the
// widest picture (65536) a flag would hold over 3 MB of vertices, so it
// is held there. Past 1024 it is kept, with a line.
constexpr int kUsualFlagSteps = 1024;
constexpr int kMostFlagSteps = 65536;

// Texture coordinates are divided by this, so a side of 0 counts as 1.
float Padded(int32_t side) { return float(std::max(1, side)); }

}  // namespace

// ---------------------------------------------------------------- StaticImage

void StaticImage::ReadTexture(RyushkaReader& reader)
{
    texture = reader.ChildTexture("Texture", textureName);
}

// Needs ReadTexture to have run, since the size comes from the texture. Position is the centre:
// with x = 100 and a width of 65, the corner is 100 - 32 = 68. Saturating addition keeps extreme
// positions from overflowing.
void StaticImage::ReadPlace(RyushkaReader& reader)
{
    const Point p = reader.ReadPosition();
    if (texture) {
        const int w = texture->pictureWidth, h = texture->pictureHeight;
        rect = Rect(SaturatingAdd(p.x, -(w / 2)), SaturatingAdd(p.y, -(h / 2)), w, h);
        uv[0] = 0;
        // Only the picture's share of the padded texture is shown: 100 texels in a padded 128 give
        // u = 0.78125.
        uv[1] = float(w) / Padded(texture->paddedWidth);
        uv[2] = 0;
        uv[3] = float(h) / Padded(texture->paddedHeight);
    } else {
        rect = Rect(p.x, p.y, 0, 0);
    }
    reader.ReadCommon();
}

void StaticImage::Read(RyushkaReader& reader)
{
    ReadTexture(reader);
    ReadPlace(reader);
}

// Takes the corner, unlike the Position in the XML, which is the centre.
void StaticImage::SetPosition(const Point& corner)
{
    rect.x = corner.x;
    rect.y = corner.y;
}

TiXmlElement* StaticImage::SaveImage(TiXmlElement& parent, const char* kind) const
{
    TiXmlElement* e = SaveCommon(parent, kind);
    SaveTextureChild(*e, "Texture", textureName);
    return e;
}

// Adds back the same integer half that ReadPlace took off, so 68 + 32 gives 100 again and, short
// of saturation, repeated saving does not shift the picture, even with odd sizes.
void StaticImage::SaveImagePosition(TiXmlElement& e) const
{
    SavePosition(e, SaturatingAdd(rect.x, rect.width / 2), SaturatingAdd(rect.y, rect.height / 2));
}

void StaticImage::Save(TiXmlElement& parent) const
{
    SaveImagePosition(*SaveImage(parent, "StaticImage"));
}

// Uses the texture without a check, so callers test it first.
void StaticImage::DrawImage() const
{
    texture->Bind();
    renderDevice.DrawRotatedRectUV(rect, uv[0], uv[1], uv[2], uv[3], 0);
}

void StaticImage::Draw()
{
    if (texture)
        DrawImage();
}

// ---------------------------------------------------------------- TestRyushka

void TestRyushka::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    if (texture) {
        // Moves the window to the far end of the texture: for a height of 100 in 128, v runs from
        // 0.21875 to 1 instead of 0 to 0.78125.
        uv[2] = 1.0f - float(texture->pictureHeight) / Padded(texture->paddedHeight);
        uv[3] = 1.0f;
    }
}

void TestRyushka::Save(TiXmlElement& parent) const
{
    SaveImagePosition(*SaveImage(parent, "TestRyushka"));
}

// ---------------------------------------------------------------- EffectsStaticImage

void EffectsStaticImage::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    for (const TiXmlElement* e = reader.element.FirstChildElement("Effect"); e;
         e = e->NextSiblingElement("Effect")) {
        EffectRecord record;
        if (!XmlReadString(e, "name", record.name))
            reader.Missing("Effect name");
        record.x = reader.RequiredInt(e, "x");
        record.y = reader.RequiredInt(e, "y");
        record.zOrder = reader.RequiredInt(e, "zOrder");
        reader.OptionalInt(e, "distance", record.distance);
        // Checked before attaching, so a record with missing values never starts an effect.
        // Records read earlier stay.
        if (!reader.Ok())
            return;
        ::EffectRecord* attached = (record.zOrder == 0 ? underEffects : overEffects).Attach(record.name);
        // Relative to the picture's centre, because Draw translates there before drawing either
        // list.
        attached->effect->x = float(record.x);
        attached->effect->y = float(record.y);
        attached->effect->Start();
        record.effect = ScriptRef<::EffectRecord>(attached);
        effects.push_back(std::move(record));
    }
}

// Fades each effect by the pointer's squared distance from the middle of the picture's edge at
// rect.y + rect.height. With a distance of 100, a pointer 50 away gives 1 - 2500/10000 = 0.75, and
// 100 away gives 0.
void EffectsStaticImage::Update(float)
{
    float px = 0, py = 0;
    PointerInField(px, py);
    // The edge is summed in 64 bits, as rect.y may have been saturated near the integer limit.
    const float dx = px - CentreX(), dy = py - float(int64_t(rect.y) + rect.height);
    for (EffectRecord& record : effects) {
        if (record.distance == 0)
            continue;
        // The record holds a handle rather than the effect itself, so it is resolved on every
        // update and skipped once it yields null.
        if (::EffectRecord* attached = record.effect.Pointer()) {
            const float r = float(record.distance);
            attached->effect->SetAlpha(1.0f - (dx * dx + dy * dy) / (r * r));
        }
    }
}

void EffectsStaticImage::Draw()
{
    if (!texture)
        return;
    // The translation wraps only the effects. DrawImage uses rect, which is already in field
    // coordinates, so it has to run outside the push and pop.
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(CentreX(), CentreY(), 0));
    underEffects.Draw();
    renderDevice.PopMatrix();
    DrawImage();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(CentreX(), CentreY(), 0));
    overEffects.Draw();
    renderDevice.PopMatrix();
}

void EffectsStaticImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveImage(parent, "EffectsStaticImage");
    SaveImagePosition(*e);
    for (const EffectRecord& record : effects) {
        TiXmlElement effect("Effect");
        effect.SetAttribute("name", record.name);
        effect.SetAttribute("x", record.x);
        effect.SetAttribute("y", record.y);
        effect.SetAttribute("zOrder", record.zOrder);
        effect.SetAttribute("distance", record.distance);
        e->InsertEndChild(effect);
    }
}

// ---------------------------------------------------------------- TreeImage

void TreeImage::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    for (const TiXmlElement* e = reader.element.FirstChildElement("Leaf"); e; e = e->NextSiblingElement("Leaf")) {
        LeafRecord leaf;
        if (!XmlReadString(e, "texture", leaf.textureName)) {
            reader.Missing("Leaf texture");
            return;
        }
        // A leaf whose texture does not load is reported but kept with a null pointer: Draw skips
        // it and Save still writes it.
        leaf.texture = LoadTexture(leaf.textureName);
        if (!leaf.texture)
            reader.NoTexture(leaf.textureName);
        leaf.x = reader.RequiredInt(e, "x");
        leaf.y = reader.RequiredInt(e, "y");
        leaf.cx = reader.RequiredInt(e, "cx");
        leaf.cy = reader.RequiredInt(e, "cy");
        leaf.angle = reader.RequiredInt(e, "angle");
        // Random starting phases keep the leaves from swaying in step.
        leaf.phase = RandomFloat(0, 6);
        leaves.push_back(leaf);
    }
}

void TreeImage::Update(float dt)
{
    for (LeafRecord& leaf : leaves)
        leaf.phase += dt;
}

// Draws the trunk picture first and the leaves over it. Leaf offsets and pivots are both measured
// from the picture's centre.
void TreeImage::Draw()
{
    if (!texture)
        return;
    DrawImage();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(CentreX(), CentreY(), 0));
    for (const LeafRecord& leaf : leaves) {
        if (!leaf.texture)
            continue;
        renderDevice.PushMatrix();
        // The calls apply to the leaf in reverse order: it is moved to (x, y), then shifted so
        // that the pivot (cx, cy) is the origin, rotated, and shifted back. Changing the order
        // would change the point it swings about; when (x, y) equals (cx, cy) the leaf turns about
        // its own middle.
        renderDevice.Translate(Vec3(float(leaf.cx), float(leaf.cy), 0));
        // The sine swings the leaf between -angle and +angle, so with an angle of 10 a phase of
        // pi/2 tilts it by 10 degrees.
        renderDevice.Rotate(Vec3(0, 0, 1), std::sin(leaf.phase) * float(leaf.angle));
        renderDevice.Translate(Vec3(-float(leaf.cx), -float(leaf.cy), 0));
        renderDevice.Translate(Vec3(float(leaf.x), float(leaf.y), 0));
        leaf.texture->Bind();
        // The offset halves the picture's size while the quad has the padded size, so the picture
        // and not the padding is centred.
        renderDevice.DrawRect(-leaf.texture->pictureWidth / 2, -leaf.texture->pictureHeight / 2,
                              leaf.texture->paddedWidth, leaf.texture->paddedHeight);
        renderDevice.PopMatrix();
    }
    renderDevice.PopMatrix();
}

void TreeImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveImage(parent, "TreeImage");
    SaveImagePosition(*e);
    for (const LeafRecord& leaf : leaves) {
        TiXmlElement l("Leaf");
        l.SetAttribute("texture", leaf.textureName);
        l.SetAttribute("x", leaf.x);
        l.SetAttribute("y", leaf.y);
        l.SetAttribute("cx", leaf.cx);
        l.SetAttribute("cy", leaf.cy);
        l.SetAttribute("angle", leaf.angle);
        e->InsertEndChild(l);
    }
}

// ---------------------------------------------------------------- FlyImage

void FlyImage::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    speed = reader.RequiredFloat(&reader.element, "speed");
    amplitude = reader.RequiredFloat(&reader.element, "amplitude");
    // A random start keeps several such images from bobbing together.
    phase = RandomFloat(0, 3.14f);
}

void FlyImage::Update(float dt) { phase += dt; }

void FlyImage::Draw()
{
    if (!texture)
        return;
    renderDevice.PushMatrix();
    // The bob lives only in the matrix, and rect stays at the rest position, so GetRect and Save
    // are unaffected. At speed 2 a full bob takes pi, about 3.14, of accumulated time.
    renderDevice.Translate(Vec3(0, std::sin(speed * phase) * amplitude, 0));
    DrawImage();
    renderDevice.PopMatrix();
}

void FlyImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveCommon(parent, "FlyImage");
    e->SetAttribute("speed", FloatToString(speed));
    e->SetAttribute("amplitude", FloatToString(amplitude));
    SaveTextureChild(*e, "Texture", textureName);
    SaveImagePosition(*e);
}

// ---------------------------------------------------------------- FlagImage

void FlagImage::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    // Both loops divide by this, so it holds a usable value even when the attribute is missing.
    steps = 1;
    if (!XmlReadIntInRange(&reader.element, "steps", {1, kMostFlagSteps, OutOfRange::Clamp, 1, kUsualFlagSteps},
                           steps))
        reader.Missing("FlagImage steps");
    freq = reader.RequiredFloat(&reader.element, "freq");
    // Defaults from the picture's size, which the optional attributes may replace. 0.3184713 is
    // 1/3.14 and cancels the 3.14 in Update, so the default wave advances one radian per unit of
    // width.
    ampl = 0.4f * float(rect.height);
    period = 0.3184713f * float(rect.width);
    reader.OptionalFloat(&reader.element, "ampl", ampl);
    reader.OptionalFloat(&reader.element, "period", period);
    if (!reader.Ok())
        return;
    phase = RandomFloat(0, 6.38f);

    const float w = float(rect.width), h = float(rect.height);
    const float pw = texture ? Padded(texture->paddedWidth) : 1.0f;
    const float ph = texture ? Padded(texture->paddedHeight) : 1.0f;
    // Each of the steps + 1 columns has a top and a bottom vertex, and a strip has two triangles
    // per segment: 4 steps give 10 vertices and 8 triangles.
    mesh.renderVertices.assign(size_t(2 * (steps + 1)), RenderVertex());
    mesh.vertexCount = 2 * (steps + 1);
    mesh.faceCount = 2 * steps;
    for (int i = 0; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        RenderVertex& top = mesh.renderVertices[size_t(2 * i)];
        RenderVertex& bottom = mesh.renderVertices[size_t(2 * i + 1)];
        // Vertices are relative to the centre, since Draw translates there. A width of 65 runs
        // from -32 to 33.
        top.x = bottom.x = w * float(i) / float(steps) - float(rect.width / 2);
        top.y = h - float(rect.height / 2);
        bottom.y = float(-(rect.height / 2));
        top.v = h / ph;
        bottom.v = 0;
        // Texture coordinates are fixed here once; Update moves only y, so the picture bends with
        // the cloth.
        top.u = bottom.u = f * w / pw;
        top.color = bottom.color = 0xFFFFFFFFu;
        top.z = bottom.z = 0;
    }
}

// Moves the top and bottom of a column by the same amount, so the flag keeps its height. The shift
// grows with the column's fraction f: column 0 stays still, the middle one moves by up to half of
// ampl and the last by up to all of it.
void FlagImage::Update(float dt)
{
    phase += dt;
    const float h = float(rect.height);
    // The size test ends the loop at once when reading stopped before the mesh was built.
    for (int i = 0; i <= steps && size_t(2 * i + 1) < mesh.renderVertices.size(); ++i) {
        const float f = float(i) / float(steps);
        // The wave spans period * 3.14 radians across the flag, so a period of 2 shows about one
        // full wave at a time.
        const float s = std::sin(freq * phase + float(i) * period * (1.0f / float(steps)) * 3.14f);
        const float d = s * f * ampl;
        mesh.renderVertices[size_t(2 * i)].y = d + h - float(rect.height / 2);
        mesh.renderVertices[size_t(2 * i + 1)].y = d - float(rect.height / 2);
    }
}

void FlagImage::Draw()
{
    if (!texture)
        return;
    texture->Bind();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(CentreX(), CentreY(), 0));
    renderDevice.DrawMeshStrip(mesh);
    renderDevice.PopMatrix();
}

void FlagImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveCommon(parent, "FlagImage");
    e->SetAttribute("steps", steps);
    e->SetAttribute("freq", FloatToString(freq));
    e->SetAttribute("ampl", FloatToString(ampl));
    e->SetAttribute("period", FloatToString(period));
    SaveTextureChild(*e, "Texture", textureName);
    SaveImagePosition(*e);
}

// ---------------------------------------------------------------- LampImage

void LampImage::Read(RyushkaReader& reader)
{
    // The main texture has to be there before ReadPlace, which takes the rectangle and the texture
    // coordinates from it. The light contributes no size of its own, as Draw reuses both for it.
    ReadTexture(reader);
    lightTexture = reader.ChildTexture("LightTexture", lightTextureName);
    ReadPlace(reader);
    phase = RandomFloat(0, 1);
    // Ten random brightness keys between 0.6 and 1.0 give each lamp its own flicker; the gradient
    // is calculated once all are in.
    for (int i = 0; i < 10; ++i) {
        const float key = RandomFloat(0.6f, 1.0f);
        flicker.addKey(key);
    }
    flicker.CalculateGradient(true);
}

void LampImage::Update(float dt)
{
    // One pass through the flicker takes 5 units of time.
    phase += dt * 0.2f;
    if (phase > 1)
        phase -= std::floor(phase);
}

void LampImage::Draw()
{
    if (!texture)
        return;
    DrawImage();
    if (!lightTexture)
        return;
    lightTexture->Bind();
    const float a = flicker.getGlobalFrame(phase) * 255.0f;
    // Keeps a curve value outside 0 to 1 within the alpha range: 0.8 gives about 204, and 1.02
    // would give 260 and is held at 255.
    renderDevice.SetAlpha(a >= 255.0f ? 255 : a > 0.0f ? int(a) : 0);
    renderDevice.DrawRotatedRectUV(rect, uv[0], uv[1], uv[2], uv[3], 0);
    // Restores the colour so the flicker's alpha does not carry over to whatever is drawn next.
    renderDevice.ResetColor();
}

void LampImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveImage(parent, "LampImage");
    SaveTextureChild(*e, "LightTexture", lightTextureName);
    SaveImagePosition(*e);
}

// ---------------------------------------------------------------- LavaImage

void LavaImage::Read(RyushkaReader& reader)
{
    StaticImage::Read(reader);
    for (const TiXmlElement* e = reader.element.FirstChildElement("Lava"); e; e = e->NextSiblingElement("Lava")) {
        auto lava = std::make_unique<LavaRecord>();
        lava->speed = reader.RequiredFloat(e, "speed");
        lava->scale = reader.RequiredFloat(e, "scale");
        const TiXmlElement* t = e->FirstChildElement("LavaTexture");
        if (!t || !XmlReadString(t, "name", lava->textureName)) {
            reader.Missing("LavaTexture name");
            return;
        }
        lava->texture = LoadTexture(lava->textureName);
        if (!lava->texture)
            reader.NoTexture(lava->textureName);
        const TiXmlElement* path = e->FirstChildElement("Path");
        for (const TiXmlElement* k = path ? path->FirstChildElement("Key") : nullptr; k;
             k = k->NextSiblingElement("Key")) {
            const Vec3 key(reader.RequiredFloat(k, "x"), reader.RequiredFloat(k, "y"), reader.RequiredFloat(k, "h"));
            lava->ribbon.AddKey(key.x, key.y, key.z);
            // The keys are kept beside the ribbon so that Save can write them as they were read.
            lava->keys.push_back(key);
        }
        // Leaves before the ribbon is built when a number is missing, so an incomplete stream is
        // not added.
        if (!reader.Ok())
            return;
        lava->ribbon.scrollSpeed = lava->speed;
        lava->ribbon.textureRepeat = lava->scale;
        lava->ribbon.alphaWidth = 100;
        // Twice the number of keys: 5 keys build with 10. All keys must have been added by now.
        lava->ribbon.Build(2 * int(lava->keys.size()));
        lava->ribbon.SetAlphaPosition(0.5f);
        lava->phase = RandomFloat(0, 6);
        lavas.push_back(std::move(lava));
    }
}

void LavaImage::Update(float dt)
{
    // Speed is already part of the phase here, so Draw must not multiply by it again.
    for (auto& lava : lavas)
        lava->phase += dt * lava->speed;
}

void LavaImage::Draw()
{
    if (!texture)
        return;
    // The current colour is copied into each ribbon's vertices below, taking alpha from the top
    // byte, so the lava follows a tint or fade set by the caller.
    const uint32_t c = renderDevice.GetColor();
    for (auto& lava : lavas) {
        if (!lava->texture)
            continue;
        lava->texture->Bind();
        renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
        // Scrolls the lava by moving its texture coordinates: a phase of 10 shifts them by -1, one
        // whole repeat.
        renderDevice.Translate(Vec3(lava->phase * -0.1f, 0, 0));
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(CentreX(), CentreY(), 0));
        lava->ribbon.mesh.SetColor(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
        lava->ribbon.Draw();
        renderDevice.PopMatrix();
        // The texture matrix was changed without a push, so it is reset to identity here;
        // otherwise the scroll would add up across streams and affect later drawing. World mode is
        // then selected again for the next stream and the picture.
        renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
        renderDevice.LoadIdentity();
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    }
    // Drawn last, so the picture covers the lava except where it is transparent.
    DrawImage();
}

void LavaImage::Save(TiXmlElement& parent) const
{
    TiXmlElement* e = SaveImage(parent, "LavaImage");
    SaveImagePosition(*e);
    for (const auto& lava : lavas) {
        TiXmlElement l("Lava");
        SaveTextureChild(l, "LavaTexture", lava->textureName);
        l.SetAttribute("speed", FloatToString(lava->speed));
        l.SetAttribute("scale", FloatToString(lava->scale));
        TiXmlElement path("Path");
        for (const Vec3& key : lava->keys) {
            TiXmlElement k("Key");
            k.SetAttribute("x", FloatToString(key.x));
            k.SetAttribute("y", FloatToString(key.y));
            k.SetAttribute("h", FloatToString(key.z));
            path.InsertEndChild(k);
        }
        l.InsertEndChild(path);
        e->InsertEndChild(l);
    }
}
