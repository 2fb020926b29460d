/*
 * Runs the tour as a small state machine: messages move it to asking, playing or closing, and
 * Update does the rest. While it plays, one signed timer, fadeTimer, sets the pace: below zero the
 * veil closes over a running step, from zero to fadeLength it opens over a standing one, and at
 * fadeLength the step runs until it is done. The step index moves on just after the veil has
 * closed, so the change falls behind the white. Draw reads the same timer and the veil's alpha to
 * zoom the scene.
 */
#include "screens/Presentation.h"

#include <algorithm>
#include <cmath>

#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "screens/ScreenDrawing.h"

using screens::PushedTransform;

Presentation::Presentation(const std::string& name_, const TiXmlElement*) : Widget(name_)
{
    // The title flies in from ten times its size, then pulses gently.
    titleScale.addKey(10);
    titleAlpha.addKey(0);
    // Both paths get 31 keys, so they stay in step. Key 1 falls at 1/30 of the progress: in a
    // ten-second step a line has landed, fully opaque, after a third of a second.
    for (int i = 0; i < 15; ++i) {
        titleScale.addKey(1.0f);
        titleScale.addKey(1.01f);
        titleAlpha.addKey(1.0f);
        titleAlpha.addKey(1.0f);
    }
    titleScale.CalculateGradient(false);
    titleAlpha.CalculateGradient(false);
}

Presentation::~Presentation() = default;

void Presentation::AcceptMessage(const Message& message)
{
    if (message.is("Activate")) {
        SetState(kAsking);
        veil = ScriptRef<Widget>(screens::FindWidget("Presentation", "ZeroScreen"));
        if (!veil.Pointer())
            LogError("Презентация: нет виджета ZeroScreen в слое Presentation; показ идёт без завесы");
        SetVeil(0);
        BuildSteps();
    } else if (message.is("FaerieNo")) {
        state = kClosing;
    } else if (message.is("FaerieYes")) {
        state = kPlaying;
        faerie.Hide(false, false);
        current = 0;
        // The tour begins with the veil closing over the empty wait step.
        fadeTimer = -fadeLength;
    }
}

void Presentation::SetState(int newState)
{
    state = newState;
    if (newState != kAsking)
        return;
    // Old jobs go first, so that the last job below belongs to the preset just queued.
    faerie.ClearJobs();
    faerie.position = {250, 300};
    faerie.QueueJobPreset("Idle");
    if (Widget* hint = screens::FindWidget("Hint", "Hint"))
        hint->AcceptMessage(Message("SetYesNoButtonSet", 1));
    else
        LogError("Презентация: нет окна подсказки Hint в слое Hint");
    // The question rides on the last job of the "Idle" preset.
    if (faerie.jobs.empty())
        LogError("Презентация: набор заданий Idle пуст; фея ни о чём не спрашивает");
    else
        faerie.jobs.back().SetHint("PresentationAsking", true, 0.2f, nullptr, Message());
    faerie.StartNextJob();
    faerie.Show(false, false);
}

void Presentation::BuildSteps()
{
    current = 0;
    // One tour per activation: what an earlier one built goes first.
    steps.clear();
    steps.push_back(std::make_unique<PresentationWaitStep>());
    steps.push_back(std::make_unique<PresentationISpyStep>());
    steps.push_back(std::make_unique<PresentationBooksStep>());
    steps.push_back(std::make_unique<PresentationPictureStep>());
    steps.push_back(std::make_unique<PresentationCardsStep>());
    steps.push_back(std::make_unique<PresentationDiffsStep>());
    steps.push_back(std::make_unique<PresentationLoadScreenStep>());
    // All the steps start at activation, not when their turn comes, so a Start must not count on
    // the earlier steps having played.
    for (auto& step : steps)
        step->Start();
    resourceManager.UploadGroup("PresentationTextures");
}

// The alpha is kept even without a veil widget, because Draw takes its zoom from it.
void Presentation::SetVeil(int alpha)
{
    veilAlpha = alpha;
    if (Widget* screen = veil.Pointer())
        screen->colour = Color(255, 255, 255, uint8_t(alpha));
}

void Presentation::Update(float dt)
{
    if (state == kClosing) {
        messageManager.putMessage(Message("ClosePresentation"));
        return;
    }
    if (state != kPlaying)
        return;
    // This test must come before steps[current] is read: after the last step the index equals the
    // size.
    if (current >= int(steps.size())) {
        state = kClosing;
        return;
    }
    PresentationStep& step = *steps[size_t(current)];
    fadeTimer += dt;
    // With a fade length of 0.5, a timer of -0.25 gives alpha 127, and so does 0.25 on the way
    // back.
    if (fadeTimer < 0) {
        // The veil closes while the step goes on.
        SetVeil(int((fadeTimer / fadeLength + 1) * 255));
        step.Update(dt);
    } else if (fadeTimer < fadeLength) {
        // The veil opens over a step that stands still.
        SetVeil(int(255 - fadeTimer / fadeLength * 255));
        // The first frame past zero still holds the old, finished step, which is dropped here.
        if (step.IsDone())
            ++current;
    } else {
        step.Update(dt);
        fadeTimer = fadeLength;
        if (step.IsDone())
            fadeTimer = -fadeLength;
    }
}

void Presentation::Draw()
{
    if (state == kPlaying && current >= 0 && current < int(steps.size())) {
        PresentationStep& step = *steps[size_t(current)];
        // Alpha 0 gives scale 1 and alpha 255 gives scale 3. The fairy is drawn after the pop and
        // keeps her size.
        if (fadeTimer < 0) {
            // The scene rushes towards the viewer as the veil closes.
            PushedTransform rush;
            screens::ScaleAbout(400, 300, 1 + 2 * (float(veilAlpha) / 255));
            step.Draw();
            DrawTitle();
        } else {
            step.Draw();
            DrawTitle();
        }
    }
    if (state != kInactive)
        faerie.Draw();
}

// Lays the lines out downwards from a fixed height, first as a shadow, then in white over it. Line
// i lags by 0.02 of the progress: at 0.05 the third line is only at 0.01.
void Presentation::DrawTitle()
{
    FormattedText* title = steps[size_t(current)]->Title();
    if (!title)
        return;
    const float progress = steps[size_t(current)]->Progress();
    struct Pass {
        float startY, x;
        bool shadow;
        Color colour;
        float maxAlpha;
    };
    const Pass passes[2] = {{445, 408, true, Color(0, 0, 0, 0), 128}, {450, 400, false, Color(255, 255, 255, 0), 255}};
    for (const Pass& pass : passes) {
        float y = pass.startY;
        for (size_t i = 0; i < title->lines.size(); ++i) {
            const FormattedTextLine& line = title->lines[i];
            y -= std::trunc(float(line.height) * line.scale);
            const float ti = std::max(0.0f, progress - 0.02f * float(i));
            // A smooth path can overshoot its keys. An alpha of 1.2 would give 306, which wraps to
            // 50 in the byte below.
            const float s = std::max(1.0f, titleScale.getGlobalFrame(ti));
            const float a = std::clamp(titleAlpha.getGlobalFrame(ti), 0.0f, 1.0f);
            PushedTransform lineFrame;
            screens::ScaleAbout(pass.x, y, s);
            Color colour = pass.colour;
            colour.a = uint8_t(int(a * pass.maxAlpha));
            renderDevice.SetColor(colour);
            if (pass.shadow)
                renderDevice.BindFontAlpha(line.fontName);
            else
                renderDevice.BindFont(line.fontName);
            renderDevice.DrawText(int(pass.x), int(y), title->BuildLineText(int(i)), line.scale, 2);
            renderDevice.ResetColor();
        }
    }
}
