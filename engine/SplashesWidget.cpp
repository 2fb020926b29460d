/*
 * Shows the splash pictures in turn, then the loading picture, fading through black between them.
 * Update moves state, which indexes splash until it reaches SplashCount, then becomes kLoadPicture
 * and, after one more fade-in, kDone. Draw paints what state selects with the veil over it, and at
 * kDone clears the application's splashRunning flag. A click or the timer starts each fade-out
 * through BeginFadeOut.
 */
#include "engine/SplashesWidget.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/LoadScreen.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/StartupFlags.h"
#include "foundation/Texture.h"
#include "platform/Paths.h"

namespace {

// The distribution's pictures, beside the game folder.
const char* const kSplash1 = "..\\fsdata\\splash1.jpg";
const char* const kSplash2 = "..\\fsdata\\splash2.jpg";

std::unique_ptr<Texture> LoadSplash(const std::string& path)
{
    auto texture = std::make_unique<Texture>();
    texture->name = path;
    texture->alphaLimit = 1;
    // A failed load is only logged; the caller still gets a texture, so that splash keeps its
    // turn.
    if (!texture->LoadImage(path))
        LogError("Заставка " + path + " не загружена");
    texture->Upload(true);
    return texture;
}

}  // namespace

std::vector<std::string> SplashPictureFiles()
{
    const bool first = platform::FileExists(kSplash1);
    const bool second = platform::FileExists(kSplash2);
    // With both, the second file is shown first.
    if (first && second)
        return {kSplash2, kSplash1};
    if (first || second)
        return {first ? kSplash1 : kSplash2};
    return {};
}

SplashesWidget::SplashesWidget(const std::string& name, const TiXmlElement*) : Widget(name)
{
    fixed = true;
    hoverCursor = false;
    const std::vector<std::string> files = SplashPictureFiles();
    // Replaces the number read from settings.ini: Update compares state with it to know when the
    // pictures have run out.
    SplashCount = int(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        splash[i] = LoadSplash(files[i]);
    if (files.empty())
        state = kLoadPicture;
}

SplashesWidget::~SplashesWidget() = default;

void SplashesWidget::BeginFadeOut()
{
    fading = true;
    fadeOut = true;
    fadeIn = false;
    phase = 0;
}

void SplashesWidget::Update(float dt)
{
    if (fading) {
        phase += 2 * dt;
        if (phase >= 1) {
            if (fadeIn) {
                fading = fadeIn = fadeOut = false;
                phase = 0;
                if (state == kLoadPicture)
                    state = kDone;
            } else if (fadeOut) {
                // The veil is 255 both at the end of a fade-out and at phase 0 of a fade-in, so
                // the picture changes unseen. With two pictures state goes 0, 1, then 2, which
                // equals SplashCount and becomes kLoadPicture.
                fadeOut = false;
                fadeIn = true;
                phase = 0;
                ++state;
                if (state == SplashCount)
                    state = kLoadPicture;
            }
        }
    }
    // The timer runs on through fades, which take 0.5 s each way: of the 3.5 s, a fade-out and the
    // next fade-in use one, leaving about 2.5 s of clear picture.
    timer += dt;
    if (timer > 3.5f && !fading) {
        timer = 0;
        BeginFadeOut();
    }
}

bool SplashesWidget::MouseDown(const Point&)
{
    // A click during a fade is taken but changes nothing, so repeated clicks cannot restart the
    // fade.
    if (!fading) {
        BeginFadeOut();
        timer = 0;
    }
    return true;
}

void SplashesWidget::AcceptMessage(const Message& message)
{
    if (message.name == "Release")
        for (auto& picture : splash)
            if (picture)
                picture->Release();
}

void SplashesWidget::Draw()
{
    // Under a black veil (the first frame of a fade-in, the last of a
    // fade-out) the picture is not drawn: nothing of it would show.
    const bool hidden = VeilAlpha() == 255;
    if (state >= 0 && state <= 2) {
        Texture* picture = splash[state].get();
        if (picture && !hidden) {
            renderDevice.Bind(*picture);
            picture->Draw(Point(0, 0));
        }
        DrawVeil();
    } else if (state == kLoadPicture) {
        if (!hidden)
            DrawLoadProgressPicture(false);
        DrawVeil();
    } else if (state == kDone) {
        DrawLoadProgressPicture(false);
        if (Application* app = GetApplication())
            app->splashRunning = false;
    }
}

int SplashesWidget::VeilAlpha() const
{
    if (!fading)
        return 0;
    const float p = std::clamp(phase, 0.0f, 1.0f);
    // At phase 0.2 a fade-out gives about 51 and a fade-in about 204.
    return fadeIn ? 255 - LerpInt(0, 255, p) : LerpInt(0, 255, p);
}

void SplashesWidget::DrawVeil()
{
    if (!fading)
        return;
    const int alpha = VeilAlpha();
    if (alpha == 255) {
        // All black: a clear, which costs the driver less than a blended
        // quad (the first frame of the splashes is one).
        renderDevice.FillScreen(Color(0, 0, 0, 255));
        return;
    }
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0, 0, 0, uint8_t(alpha)));
    renderDevice.DrawRect(0, 0, 800, 600);
    // Colour and texturing are put back so that later textured draws do not inherit the veil's
    // settings.
    renderDevice.ResetColor();
    renderDevice.EnableTexture(true);
}
