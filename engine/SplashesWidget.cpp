#include "engine/SplashesWidget.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/LoadScreen.h"
#include "engine/StartupFlags.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Paths.h"

namespace {

// The distribution's pictures, beside the game folder.
const char* const kSplash1 = "..\\fsdata\\splash1.jpg";
const char* const kSplash2 = "..\\fsdata\\splash2.jpg";

std::unique_ptr<Texture> LoadSplash(const char* path)
{
    auto texture = std::make_unique<Texture>();
    texture->name = path;
    texture->alphaLimit = 1;
    if (!texture->LoadImage(path))
        LogError(std::string("Заставка ") + path + " не загружена");
    texture->Upload(true);
    return texture;
}

}  // namespace

SplashesWidget::SplashesWidget(const std::string& name, const TiXmlElement*) : Widget(name)
{
    fixed = true;
    hoverCursor = false;
    const bool first = platform::FileExists(kSplash1);
    const bool second = platform::FileExists(kSplash2);
    // With both, the second file is shown first.
    if (first && second) {
        SplashCount = 2;
        splash[0] = LoadSplash(kSplash2);
        splash[1] = LoadSplash(kSplash1);
    } else if (first || second) {
        SplashCount = 1;
        splash[0] = LoadSplash(first ? kSplash1 : kSplash2);
    } else {
        SplashCount = 0;
        state = kLoadPicture;
    }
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
                fadeOut = false;
                fadeIn = true;
                phase = 0;
                ++state;
                if (state == SplashCount)
                    state = kLoadPicture;
            }
        }
    }
    timer += dt;
    if (timer > 3.5f && !fading) {
        timer = 0;
        BeginFadeOut();
    }
}

bool SplashesWidget::MouseDown(const Point&)
{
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
    if (state >= 0 && state <= 2) {
        if (Texture* picture = splash[state].get()) {
            renderDevice.Bind(*picture);
            picture->Draw(Point(0, 0));
        }
        DrawVeil();
    } else if (state == kLoadPicture) {
        DrawLoadProgressPicture(false);
        DrawVeil();
    } else if (state == kDone) {
        DrawLoadProgressPicture(false);
        if (Application* app = GetApplication())
            app->splashRunning = false;
    }
}

void SplashesWidget::DrawVeil()
{
    if (!fading)
        return;
    const float p = std::clamp(phase, 0.0f, 1.0f);
    const int alpha = fadeIn ? 255 - LerpInt(0, 255, p) : LerpInt(0, 255, p);
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(0, 0, 0, uint8_t(alpha)));
    renderDevice.DrawRect(0, 0, 800, 600);
    renderDevice.ResetColor();
    renderDevice.EnableTexture(true);
}
