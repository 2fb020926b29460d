#include "engine/LoadScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/GUIManager.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "progress/GameInfo.h"

namespace {

// The seven pictures in the order they are loaded.
enum Picture { kBackground, kTitle, kLabel, kName, kPanel, kFill, kEmpty, kPictureCount };

struct PictureFile {
    const char* path;
    bool linear;
};

const PictureFile kPictureFiles[kPictureCount] = {
    {".\\textures\\Local\\LoadScreen\\LoadScreen.jpg", false},
    {".\\textures\\Local\\LoadScreen\\LoadScreen2.png", false},
    {".\\textures\\Local\\LoadScreen\\LoadLabel.png", false},
    {".\\textures\\Local\\LoadScreen\\LoadName.png", false},
    {".\\textures\\Local\\LoadScreen\\LoadPanel.png", true},
    {".\\textures\\Local\\LoadScreen\\LoadProgressFill.png", true},
    {".\\textures\\Local\\LoadScreen\\LoadProgressEmpty.png", true},
};

// The pictures are entries of the resource manager, their file paths the
// ids, in a group of their own: leaving the title releases the group (the
// cross-fade releases the groups named like the layers it covers), and a
// later bind (the presentation draws the title) uploads it again.
const char* const kGroup = "LoadScreen";
LoadProgressState state;

const char* const kClickText = "ClickToStart";
const char* const kTextFont = "Windsor36";

// A picture that could not be read (its load leaves it without a size) is
// never drawn; after "Release" none is.
Texture* Get(Picture p)
{
    if (!state.initialised || state.released)
        return nullptr;
    const auto& table = resourceManager.Textures2D();
    auto it = table.find(kPictureFiles[p].path);
    if (it == table.end() || !it->second.resource || it->second.resource->pictureWidth <= 0)
        return nullptr;
    return it->second.resource.get();
}

bool AnyPicture()
{
    for (int p = 0; p < kPictureCount; ++p)
        if (Get(Picture(p)))
            return true;
    return false;
}

// Once the title was left its pictures were released; whoever draws them
// again (the presentation) uploads them, but that is no way back to the
// loading picture.
void NoteLeaving()
{
    if (state.left || !AnyPicture())
        return;
    for (int p = 0; p < kPictureCount; ++p)
        if (Texture* t = Get(Picture(p)); t && t->IsUploaded())
            return;
    state.left = true;
}

// The picture with its padded size, its lower-left corner at (x, y).
void DrawPicture(Picture p, int x, int y)
{
    Texture* t = Get(p);
    if (!t)
        return;
    renderDevice.Bind(*t);
    t->Draw(Point(x, y));
}

}  // namespace

LoadProgressState& LoadProgress() { return state; }

void SetLoadProgress(bool on) { state.progressFlag = on; }

std::vector<std::string> LoadScreenPictureFiles()
{
    std::vector<std::string> files;
    for (const PictureFile& file : kPictureFiles)
        files.push_back(file.path);
    return files;
}

void InitLoadScreen()
{
    if (state.initialised)
        return;
    state.initialised = true;
    state.released = false;
    state.left = false;
    for (const PictureFile& file : kPictureFiles) {
        auto texture = std::make_unique<Texture>();
        texture->name = file.path;
        texture->group = kGroup;
        texture->alphaLimit = 1;
        texture->linearFilter = file.linear;
        resourceManager.AddEntry(file.path, std::move(texture), file.path, kGroup);
    }
    resourceManager.UploadGroup(kGroup);
    for (int p = 0; p < kPictureCount; ++p)
        if (!Get(Picture(p))) {
            // The loader has said why; the screen goes on without it.
            LogError(std::string("Экран загрузки: картинка ") + kPictureFiles[p].path + " не загружена");
        }
}

void ReleaseLoadScreen()
{
    if (state.released)
        return;
    resourceManager.ReleaseGroup(kGroup);
    state.released = true;
}

void ResetLoadScreen()
{
    // The manager cannot forget single entries: the tests start it empty.
    if (renderDevice.IsCreated())
        resourceManager.ReleaseGroup(kGroup);
    resourceManager.Clear();
    state = LoadProgressState();
}

void DrawLoadProgressPicture(bool withFill)
{
    DrawPicture(kBackground, 0, 0);
    renderDevice.ResetColor();
    DrawPicture(kEmpty, kLoadBarX, kLoadBarY);
    Texture* fill = Get(kFill);
    if (withFill && fill) {
        const float f = std::min(1.0f, float(state.drawnSteps) / float(gameInfo.getLoadScreenCalls()));
        const int w = LerpInt(0, fill->pictureWidth, f);
        // The bar is uncovered from the left, not stretched.
        renderDevice.Bind(*fill);
        renderDevice.DrawQuad(Rect(kLoadBarX, kLoadBarY, w, fill->pictureHeight), 0.0f,
                              float(w) / float(std::max(fill->paddedWidth, 1)), 0.0f,
                              float(fill->pictureHeight) / float(std::max(fill->paddedHeight, 1)));
    }
    DrawPicture(kPanel, kLoadBarX - 10, kLoadBarY - 10);
}

void DrawLoadProgress()
{
    if (!state.progressFlag)
        return;
    // Before the pictures exist, after they were freed, or when none of them
    // could be read, a load step has nothing to show and is not counted.
    if (!state.initialised || state.released || !renderDevice.IsCreated())
        return;
    // After the title was left a step would upload the pictures again only
    // to flash the loading picture over the game.
    NoteLeaving();
    if (state.left)
        return;
    // A step reported while a frame is being drawn (a cut-scene uploading
    // its sequence on first draw) must not clear and present in the middle
    // of that frame: it is neither shown nor counted.
    if (renderDevice.InFrame())
        return;
    if (!AnyPicture())
        return;
    if (++state.callCounter <= 2)
        return;
    state.callCounter = 0;
    gameInfo.IncLoadScreenCalls();

    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    DrawLoadProgressPicture(true);
    renderDevice.End2D();
    renderDevice.EndFrame();
    ++state.drawnSteps;
}

// ---------------------------------------------------------------------------
// LoadScreenWidget

LoadScreenWidget::LoadScreenWidget(const std::string& name, const TiXmlElement*)
    : Widget(name), text(getGlobalString(kClickText))
{
    fixed = true;
    hoverCursor = false;
    // A fan of 128 triangles around the name picture, its rim on the
    // picture's padded ellipse; the glint lights a band of them.
    Texture* namePicture = Get(kName);
    const float pw = namePicture ? float(namePicture->paddedWidth) : 0.0f;
    const float ph = namePicture ? float(namePicture->paddedHeight) : 0.0f;
    fan.SetVertexCount(kFanTriangles * 3);
    auto rim = [&](int k, RenderVertex& v) {
        const float a = float(k - 24) * 0.0490625f + 1.57f;
        v.x = pw / 2 * std::cos(a);
        v.y = ph / 2 * std::sin(a);
        v.u = (std::cos(a) + 1) / 2;
        v.v = (std::sin(a) + 1) / 2;
    };
    for (int i = 0; i < kFanTriangles; ++i) {
        RenderVertex* tri = &fan.renderVertices[size_t(i) * 3];
        tri[0].u = 0.5f;
        tri[0].v = 0.5f;
        rim(i, tri[1]);
        rim(i + 1, tri[2]);
        for (int k = 0; k < 3; ++k)
            tri[k].color = 0x00FFFFFF;
    }
    fan.UploadVertices();
}

LoadScreenWidget::~LoadScreenWidget()
{
    delete glow1;
    delete glow2;
}

bool LoadScreenWidget::MouseDown(const Point&)
{
    if (mode == 1 && fakeTime < 0)
        messageManager.putMessage(Message("Start"));
    return false;
}

void LoadScreenWidget::AcceptMessage(const Message& message)
{
    if (message.name == "Release") {
        ReleaseLoadScreen();
    } else if (message.name == "Draw") {
        Draw();
    } else if (message.name == "SetMode") {
        if (message.data == "1") {
            mode = 0;
        } else {
            mode = 1;
            fakeTime = 2.5f;
            fakeStep = 0;
        }
    } else if (message.name == "DrawPresentation") {
        NoteLeaving();
        DrawTitle(168, Vec3(398, 341, 0));
    }
}

void LoadScreenWidget::Update(float dt)
{
    time += dt;
    if (mode != 1)
        return;
    if (fakeTime >= 0) {
        // The bar fills up to its end, one step a frame at most.
        fakeStep += 35 * dt;
        if (fakeStep >= 1) {
            fakeStep = 0;
            gameInfo.IncLoadScreenCalls();
            ++state.drawnSteps;
        }
        fakeTime -= dt;
        return;
    }
    textFade = std::min(1.0f, textFade + 2 * dt);
    titleFade = std::min(1.0f, titleFade + dt);

    if (!glow1) {
        glow1 = new ParticleEffect(particleLibrary.GetEffect("LoadScreenGlow"));
        glow1->SetPosition(400, 350);
        glow1->Start();
        glow1->Update(dt);
    } else {
        glow1->Update(dt / 2);
    }
    if (!glow2) {
        glow2 = new ParticleEffect(particleLibrary.GetEffect("LoadGlow4"));
        glow2->SetPosition(390, 395);
        glow2->Start();
    }
    glow2->Update(dt);

    UpdateGlint(dt);
}

void LoadScreenWidget::UpdateGlint(float dt)
{
    glintTimer -= dt;
    if (glintTimer < 0) {
        glintPhase = 0;
        glintTimer = RandomFloat(5.0f, 10.0f);
    }
    if (glintPhase >= 2)
        return;
    glintPhase = std::min(2.0f, glintPhase + dt / 2);
    const int lead = int(glintPhase * kFanTriangles);
    for (int j = 0; j < kFanTriangles; ++j) {
        const int k = j - lead;
        uint32_t alpha = 0;
        if (std::abs(k) < 10 && glintPhase < 1)
            alpha = uint32_t((1.0f - 0.1f * float(std::abs(k))) * 255.0f);
        for (int v = 0; v < 3; ++v)
            fan.renderVertices[size_t(j) * 3 + v].color = (alpha << 24) | 0x00FFFFFF;
    }
    fan.UploadVertices();
}

void LoadScreenWidget::DrawTitle(int labelY, const Vec3& fanAt)
{
    renderDevice.SetAlpha(int((1 - titleFade) * 255));
    DrawPicture(kBackground, 0, 0);
    renderDevice.SetAlpha(int(titleFade * 255));
    DrawPicture(kTitle, 0, 0);
    renderDevice.ResetColor();

    if (glow1)
        glow1->Draw();
    DrawPicture(kLabel, 218, labelY);
    if (glow2)
        glow2->Draw();

    if (Texture* namePicture = Get(kName)) {
        renderDevice.SetBlendMode(2);
        renderDevice.PushMatrix();
        renderDevice.Translate(fanAt);
        renderDevice.Bind(*namePicture);
        renderDevice.DrawMesh(fan);
        renderDevice.PopMatrix();
        renderDevice.SetBlendMode(0);
    }
}

void LoadScreenWidget::Draw()
{
    if (mode != 1 || fakeTime > 0) {
        DrawLoadProgressPicture(true);
        return;
    }
    DrawTitle(169, Vec3(399, 349, 0));

    // Without its font the invitation is left out.
    if (textFade > 0 && renderDevice.BindFont(kTextFont)) {
        const float s = std::sin(4 * time);
        renderDevice.SetAlpha(LerpInt(0, 255, textFade));
        renderDevice.DrawText(400, 26, text, std::fabs(s) * 0.03f + 1.0f, 2, true);
        renderDevice.SetBlendMode(2);
        renderDevice.SetAlpha(LerpInt(0, 128, std::fabs(s) * textFade));
        renderDevice.DrawText(400, 26, text, std::fabs(s) * 0.04f + 1.01f, 2, true);
        renderDevice.ResetColor();
        renderDevice.SetBlendMode(0);
    }
}
