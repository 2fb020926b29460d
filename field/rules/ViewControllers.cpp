/*
 * Moves the view, letters, score texts, messages and track volume along over time, one controller
 * object for each. Update advances a progress value or timers and writes the result to the field
 * or sound system, while the DrawTop methods only read that state. IsFinished is more than a
 * question in several classes: at the end it also starts tips, sends a message or begins the
 * energy, so it has to run after Update and not again once it has returned true. The flight at
 * level start hands over to StartText and, if the fairy was not shown, to a DelaySendMessage. Save
 * and Load use the same field order.
 */
#include "field/rules/ViewControllers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "field/rules/ControllerRecords.h"
#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

const float kPi = 3.14159f;

float Ease(float u)
{
    u = std::min(1.0f, std::max(0.0f, u));
    return 0.5f - 0.5f * std::cos(kPi * u);
}

Vec3 LerpVec(const Vec3& a, const Vec3& b, float t)
{
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

}  // namespace

// ---------------------------------------------------------------------------
// FieldMover

FieldMover::FieldMover(GameField* field_, float speed_) : FieldController("FieldMover", speed_, field_)
{
    // Raised here, or by a successful Load, and lowered in IsFinished when the move ends.
    field->moverRunning = true;
    lastTarget = Vec3(field->cameraTargetX, field->cameraTargetY, 0);
    // The first leg has no blend of its own, so blends stays one shorter than waypoints and
    // blends[j - 1] belongs to waypoints[j].
    waypoints.push_back(Waypoint{Vec3(field->cameraX, field->cameraY, 0), lastTarget, 0});
}

void FieldMover::Update(float dt)
{
    // Counted before the hold below, so the half second until the tip in IsFinished passes even
    // while the view stands still.
    if (!tipShown)
        elapsed += dt;
    // The view also holds still from a press to its release, whether or not
    // the press started a chain: the chips stay under the pointer where the
    // player sees them, and the drag acts on them.
    if (gameInfo.HintWindowShown || faerie.showState == Faerie::kShown || faerie.showState == Faerie::kShowing ||
        field->chainDragging || input.down) {
        // Rounded to whole pixels; truncation would creep a view that
        // stands left of or below the field (negative) a pixel a frame.
        field->cameraX = std::floor(field->cameraX + 0.5f);
        field->cameraY = std::floor(field->cameraY + 0.5f);
        // Legs and blends keep their times during a hold, so the move goes on afterwards from
        // where it stopped.
        return;
    }
    // Assumed true until a leg or blend below proves unfinished. The tests there are strict, so a
    // time of exactly 1 still needs one more update.
    arrived = true;
    // A new leg starts only when the target has drifted more than 44, one cell, on either axis.
    // With lastTarget.x at 100, a smoothedX of 140 changes nothing and 150 adds a leg from the
    // present camera position.
    if (std::fabs(field->smoothedX - lastTarget.x) > 44 || std::fabs(field->smoothedY - lastTarget.y) > 44) {
        lastTarget = Vec3(field->smoothedX, field->smoothedY, 0);
        waypoints.push_back(Waypoint{Vec3(field->cameraX, field->cameraY, 0), lastTarget, 0});
        blends.push_back(0);
    }
    for (Waypoint& w : waypoints) {
        w.t += dt * speed;
        if (w.t > 1)
            w.t = 1;
        else
            arrived = false;
    }
    for (float& b : blends) {
        b += dt * speed;
        if (b > 1)
            b = 1;
        else
            arrived = false;
    }
    // Each leg is evaluated on its own, then folded into the result of the ones before it. A fresh
    // leg has a blend near 0 and hardly counts, so a change of target bends the motion without a
    // jump; at blend 1 the earlier legs no longer matter.
    Vec3 p = LerpVec(waypoints[0].from, waypoints[0].to, Ease(waypoints[0].t));
    for (size_t j = 1; j < waypoints.size(); ++j) {
        const Vec3 q = LerpVec(waypoints[j].from, waypoints[j].to, Ease(waypoints[j].t));
        p = LerpVec(p, q, Ease(blends[j - 1]));
    }
    field->cameraX = p.x;
    field->cameraY = p.y;
}

// Has side effects: it may show the tip while the move is still running, and it performs the
// closing steps when the move has arrived.
bool FieldMover::IsFinished()
{
    if (!tipShown && elapsed > 0.5f && field->playStarted)
        tipShown = field->ShowFirstTimeTip(10, 0, 0, true, false);
    if (!arrived)
        return false;
    // Lowered before the calls below, so the tips or the chain search run with the mover already
    // marked as stopped.
    field->moverRunning = false;
    if (field->playStarted && screen.getMainLayerName() == "GameLayer") {
        field->ShowNextTip();
        if (!tipShown)
            field->ShowFirstTimeTip(10, 0, 0, true, false);
    } else {
        field->FindPossibleChains();
    }
    return true;
}

// ---------------------------------------------------------------------------
// MoveFieldOnStart

MoveFieldOnStart::MoveFieldOnStart(GameField* field_) : FieldController("MoveFieldOnStart", 0.15f, field_)
{
    // The field starts invisible; Update fades it in at 0.25 a second, so it takes four seconds to
    // full opacity.
    field->fieldAlpha = 0;
    field->startMoveRunning = true;
    fairyWasShown = faerie.IsShown();
    // The path is not saved but built here from the field, also for a restored controller. The
    // field's size, energy source and path distances must therefore be in place before
    // construction.
    BuildPath();
}

std::vector<float> MoveFieldOnStart::Smooth(const std::vector<float>& x)
{
    const int n = int(x.size());
    std::vector<float> out(x.size());
    if (n == 0)
        return out;
    // Beyond an end a point is reflected through it; a reflected index that
    // would still lie outside the sequence (short paths) is held at the
    // other end.
    auto at = [&](int k) -> float {
        // With x = {22, 66, 110}, k = -1 gives 2 * 22 - 66 = -22, and k = -5 is held at index 2
        // and gives 44 - 110 = -66.
        if (k < 0) {
            const int m = std::min(-k, n - 1);
            return 2 * x[0] - x[size_t(m)];
        }
        if (k >= n) {
            const int m = std::max(2 * n - 1 - k, 0);
            return 2 * x[size_t(n - 1)] - x[size_t(m)];
        }
        return x[size_t(k)];
    };
    // With nine or more points the first one stays where it is: each reflected value and its
    // partner add up to twice x[0], so the average is x[0] again.
    for (int i = 0; i < n; ++i) {
        float sum = 0;
        for (int k = -8; k <= 8; ++k)
            sum += at(i + k);
        out[size_t(i)] = sum / 17.0f;
    }
    return out;
}

// Walks from the energy source cell to cell down the path distances, smooths the cell centres and
// turns them into two splines of camera positions. Position 0 of the result lies at the energy
// source and position 1 at the far end.
void MoveFieldOnStart::BuildPath()
{
    std::vector<float> xs, ys;
    int c = field->energySourceColumn, r = field->energySourceRow;
    float best = field->PathDistance(c, r);
    static const int kSteps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    xs.push_back(float(c * 44 + 22));
    ys.push_back(float(r * 44 + 22));
    // Since best falls with each step, no cell can come twice; the guard only bounds the loop by
    // the number of grid cells.
    for (int guard = 0; guard < kGridSize * kGridSize; ++guard) {
        int nextC = -1, nextR = -1;
        for (const auto& s : kSteps) {
            const int nc = c + s[0], nr = r + s[1];
            if (nc < 0 || nr < 0 || nc >= field->width || nr >= field->height)
                continue;
            const float d = field->PathDistance(nc, nr);
            // Distances of zero or less are passed over. From 5 with neighbours 4, 3 and 0 the
            // walk goes to 3. Among equal distances the first in kSteps wins.
            if (d > 0 && d < best) {
                best = d;
                nextC = nc;
                nextR = nr;
            }
        }
        if (nextC < 0)
            break;
        c = nextC;
        r = nextR;
        xs.push_back(float(c * 44 + 22));
        ys.push_back(float(r * 44 + 22));
    }
    // The last point is doubled so that the splines get at least two keys, even when the walk
    // never leaves its first cell.
    xs.push_back(xs.back());
    ys.push_back(ys.back());

    SplinePath<float> smoothX, smoothY;
    for (float v : Smooth(xs))
        smoothX.addKey(v);
    for (float v : Smooth(ys))
        smoothY.addKey(v);
    smoothX.CalculateGradient(false);
    smoothY.CalculateGradient(false);

    SplinePath<float> detailX, detailY;
    float lastX = 0, lastY = 0;
    for (int i = 0; i <= 200; ++i) {
        const float t = 0.005f * float(i);
        // 400 and 277 are half of the 800 by 554 view used in the size test below, so the path
        // point lands in the middle of the view.
        float px = smoothX.getGlobalFrame(t) - 400.0f;
        float py = smoothY.getGlobalFrame(t) - 277.0f;
        field->AdjustCameraTarget(px, py);
        const float dx = px - lastX, dy = py - lastY;
        // Keeps the two ends and otherwise only samples more than 100 from the last kept one.
        // After a key at x = 100 on a level stretch, 150 and 190 are dropped and 205 is kept.
        if (i == 0 || i == 200 || std::sqrt(dx * dx + dy * dy) > 100.0f) {
            detailX.addKey(px);
            detailY.addKey(py);
            lastX = px;
            lastY = py;
        }
    }
    detailX.CalculateGradient(false);
    detailY.CalculateGradient(false);
    SplinePath<float> coarseX, coarseY;
    for (int i = 0; i <= 5; ++i) {
        const float t = 0.2f * float(i);
        coarseX.addKey(smoothX.getGlobalFrame(t) - 400.0f);
        coarseY.addKey(smoothY.getGlobalFrame(t) - 277.0f);
    }
    coarseX.CalculateGradient(false);
    coarseY.CalculateGradient(false);
    pathX = SplinePath<float>();
    pathY = SplinePath<float>();
    // Mixes both splines with the position as weight: the detailed one alone at the energy source,
    // half of each at 0.5, the coarse one alone at the far end.
    for (int i = 0; i <= 10; ++i) {
        const float t = 0.1f * float(i);
        const float dX = detailX.getGlobalFrame(t), cX = coarseX.getGlobalFrame(t);
        const float dY = detailY.getGlobalFrame(t), cY = coarseY.getGlobalFrame(t);
        pathX.addKey(t <= 0 ? dX : t >= 1 ? cX : dX + (cX - dX) * t);
        pathY.addKey(t <= 0 ? dY : t >= 1 ? cY : dY + (cY - dY) * t);
    }
    // Integer division gives 18 columns and 12 rows. A field within both needs no flight: two
    // equal keys on each axis hold the view on the middle of width + 2 by height + 2 cells. For 18
    // columns x is 20 * 22 - 400 = 40.
    if (field->width <= 800 / 44 && field->height <= 554 / 44) {
        pathX = SplinePath<float>();
        pathY = SplinePath<float>();
        const float x = float((field->width + 2) * 22 - 400);
        const float y = float((field->height + 2) * 22 - 277);
        pathX.addKey(x);
        pathX.addKey(x);
        pathY.addKey(y);
        pathY.addKey(y);
    }
    pathX.CalculateGradient(false);
    pathY.CalculateGradient(false);
}

void MoveFieldOnStart::Update(float dt)
{
    field->startCameraX = pathX.getGlobalFrame(0);
    field->startCameraY = pathY.getGlobalFrame(0);
    progress += dt * 0.15f;
    field->maybeMoveIdleTime = 0;
    // The path is flown backwards: progress 0 gives l = 1, the far end, and progress 1 gives l =
    // 0, the energy source. The square slows the approach: at progress 0.5 l is already down to
    // 0.25.
    float l = 0.5f - 0.5f * std::cos((1.0f - progress) * kPi);
    l = std::min(1.0f, std::max(0.0f, l * l));
    field->CentreCameraX(pathX.getGlobalFrame(l));
    field->CentreCameraY(pathY.getGlobalFrame(l));
    field->fieldAlpha = std::min(1.0f, field->fieldAlpha + 0.25f * dt);
    if (progress > 0.7f && !startTextShown) {
        // Shared with IsFinished, so the text starts once, whichever of the two gets there first.
        startTextShown = true;
        StartController<StartText>(400, 345, field);
    }
}

bool MoveFieldOnStart::IsFinished()
{
    // This part runs slightly before the end of the flight, and again on later calls; hintsSent
    // keeps the message from being started twice.
    if (progress >= 0.98f) {
        field->startMoveRunning = false;
        if (!hintsSent && !fairyWasShown) {
            StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                              std::string("ShowHints"), 1.7f, field);
            hintsSent = true;
        }
    }
    if (progress < 1.0f)
        return false;
    progress = 1.0f;
    field->arrowDirection = 1;
    field->arrowMoving = true;
    field->fieldAlpha = 1.0f;
    // A fairy that was there at the start holds the controller here until she has gone. The lines
    // above then repeat on each call, which is harmless as they set the same values; EnergyBegin
    // waits until after this.
    if (fairyWasShown && faerie.IsShown())
        return false;
    if (!startTextShown) {
        startTextShown = true;
        StartController<StartText>(400, 345, field);
    }
    field->EnergyBegin();
    return true;
}

// ---------------------------------------------------------------------------
// StartText

StartText::StartText(int x_, int y_, GameField* field_)
    : FieldController("StartText", 0.38f, field_), x(x_), y(y_)
{
    effect = field->AddEffect("StartText");
    if (effect) {
        effect->SetPosition(400, float(y));
        effect->Start();
    }
    const std::string word = "START";
    const std::string font = "Windsor72";
    const float total = float(renderDevice.GetTextWidth(word, font));
    const float lineHeight = float(renderDevice.GetFontLineHeight(font));
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == ' ')
            continue;
        Letter l;
        // The width of the text before the letter, less half the whole width, centres the word on
        // x. With a total of 200 and 70 before it, a letter starts at -30.
        l.x = float(renderDevice.GetTextWidth(word.substr(0, i), font)) - total / 2;
        l.letter = word.substr(i, 1);
        l.width = float(renderDevice.GetTextWidth(l.letter, font));
        l.height = lineHeight;
        letters.push_back(l);
    }
    MakeCurve(letterCurve, {0, 1, 0, 0});
}

void StartText::Update(float dt)
{
    progress += dt;
    // Without letters nothing clears this, so the controller is done at once. Otherwise it is done
    // when the letters' shared time reaches 1.
    done = true;
    for (Letter& l : letters) {
        l.t += dt;
        if (l.t < 1)
            done = false;
    }
    // The message goes out once, at 0.85 seconds or at the end if that comes first, as with a long
    // step or a restored text without letters.
    if ((progress >= 0.85f || done) && !notified) {
        notified = true;
        field->AcceptMessage(Message("UpdateFaerieOnStart"));
    }
}

void StartText::DrawTop()
{
    if (letters.empty())
        return;
    const float t0 = letters.front().t;
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(x), float(y), 0));
    // Three layers from back to front: a black copy at half opacity, set off to the side, then the
    // plain letters, then a slightly enlarged copy whose opacity follows letterCurve.
    for (int pass = 0; pass < 3; ++pass) {
        renderDevice.PushMatrix();
        if (pass == 0) {
            renderDevice.BindFontAlpha("Windsor72");
            renderDevice.SetBlendMode(0);
            const float k = 0.9f + 0.2f * std::min(1.0f, std::max(0.0f, t0));
            renderDevice.Translate(Vec3(30 * k, -30 * k, 0));
        } else if (pass == 1) {
            renderDevice.BindFont("Windsor72");
            renderDevice.SetBlendMode(0);
        } else {
            renderDevice.BindFont("Windsor72");
            renderDevice.SetBlendMode(2);
            const float a = letterCurve.getGlobalFrame(t0);
            renderDevice.ScaleXYZ(1 + 0.02f * a, 1.01f + 0.05f * a, 1);
        }
        for (const Letter& l : letters) {
            if (!(l.t > 0 && l.t < 1))
                continue;
            const float k = 0.9f + 0.2f * l.t;
            float sx = 1;
            // Towards the end a letter is pulled wide here and pressed flat below. At 0.85 sx is
            // about 5 and sy about 0.36; near 1 they approach 10 and 0.1.
            if (l.t >= 0.7f) {
                const float c = 1 - std::cos((l.t - 0.6f) * 1.25f * kPi);
                sx = c <= 0 ? 1 : c >= 1 ? 10 : 1 + 9 * c;
            }
            float sy = 1;
            if (l.t >= 0.6f) {
                const float s = std::sin((l.t - 0.7f) * 5 * kPi / 3);
                sy = s <= 0 ? 1 : s >= 1 ? 0.1f : 1 - 0.9f * s;
            }
            // The factor 512 with the clamp gives a plateau: full opacity from about 0.15 to 0.72,
            // then a fall to zero at about 0.87.
            const int alpha = std::min(255, std::max(0, int(std::sin(1.15f * kPi * l.t) * 512)));
            int a = alpha;
            Color colour(255, 255, 255, 255);
            if (pass == 0) {
                colour = Color(0, 0, 0, 0);
                a = alpha / 2;
            } else if (pass == 2) {
                a = std::min(255, std::max(0, int(255 * letterCurve.getGlobalFrame(l.t))));
            }
            colour.a = uint8_t(a);
            renderDevice.SetColor(colour);
            renderDevice.PushMatrix();
            // The offset grows with sx as well, so the letters move apart as they widen. The
            // translations around the scaling make each letter grow about its own centre, so their
            // order matters.
            renderDevice.Translate(Vec3(sx * l.x * k, k * l.y, 0));
            renderDevice.Translate(Vec3(l.width / 2, 0, 0));
            renderDevice.ScaleXYZ(sx * k, sy * k, 1);
            renderDevice.Translate(Vec3(-l.width / 2, -l.height / 2, 0));
            renderDevice.DrawText(0, 0, l.letter);
            renderDevice.PopMatrix();
        }
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

// ---------------------------------------------------------------------------
// ScoreLevi

ScoreLevi::ScoreLevi(int x_, int y_, GameField* field_, const std::string& text_,
                     const std::string& font_, int noGlow_, float delay)
    : FieldController("ScoreLevi", 1.0f, field_), x(float(x_)), y(float(y_)), text(text_), font(font_),
      noGlow(noGlow_)
{
    // Negative progress is the remaining delay in seconds. Update counts it up without speed, and
    // the text is neither drawn nor moved until it reaches zero.
    progress = -delay;
    MakeCurve(scaleCurve, {0, 1, 1, 1, 0});
    MakeCurve(glowCurve, {0, 0, 1, 0, 0, 0});
    // Each channel lies between 128 and 254, which keeps the glow colour bright: a draw of 0 gives
    // 128, one of 32767 gives 254.
    r = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
    g = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
    b = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
}

void ScoreLevi::Update(float dt)
{
    if (progress < 0) {
        progress += dt;
        return;
    }
    progress += dt * speed;
    y += 24 * dt;
}

void ScoreLevi::DrawTop()
{
    if (progress < 0)
        return;
    const float t = std::min(progress, 1.0f);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x, y, 0));
    renderDevice.Scale(scaleCurve.getGlobalFrame(t));
    renderDevice.BindFont(font);
    renderDevice.DrawText(0, 0, text, 1.0f, 2, true);
    if (noGlow == 0) {
        const float gv = std::min(1.0f, std::max(0.0f, glowCurve.getGlobalFrame(t)));
        const int a = LerpInt(0, 255, gv);
        if (a > 0) {
            renderDevice.SetColor(Color(r, g, b, uint8_t(a)));
            renderDevice.SetBlendMode(2);
            // Multiplies the scale already set, so the glow copy stands up to 3 percent larger
            // than the text beneath it.
            renderDevice.Scale(1 + 0.03f * gv);
            renderDevice.DrawText(0, 0, text, 1.0f, 2, true);
            renderDevice.SetBlendMode(0);
            renderDevice.ResetColor();
        }
    }
    renderDevice.PopMatrix();
}

// ---------------------------------------------------------------------------
// DelaySendMessage

DelaySendMessage::DelaySendMessage(const std::string& layerName_, const std::string& widgetName_,
                                   const std::string& messageName_, float delay, GameField* field_)
    : FieldController("DelaySendMessage", delay < 0.0001f ? 10000.0f : 1.0f / delay, field_),
      layerName(layerName_), widgetName(widgetName_), messageName(messageName_)
{
}

// The constructor turns the delay into a speed, so progress reaches 1 after it: 1.7 seconds give
// about 0.59 a second. Delays under 0.0001 use 10000 instead, which avoids dividing by zero.
bool DelaySendMessage::IsFinished()
{
    if (progress < 1.0f)
        return false;
    // Both are looked up only at the moment of sending. If either is missing the message is
    // dropped and the controller still ends.
    if (Layer* layer = GUI.getLayer(layerName)) {
        if (Widget* widget = layer->getWidget(widgetName))
            widget->AcceptMessage(Message(messageName));
    }
    return true;
}

// ---------------------------------------------------------------------------
// MusicVolumeController

MusicVolumeController::MusicVolumeController(const std::string& track_, float duration, float peak_,
                                             float base_, GameField* field_)
    : FieldController("MusicVolumeController", duration > 0 ? 1.0f / duration : 10000.0f, field_),
      track(track_), peak(peak_), base(base_)
{
}

void MusicVolumeController::Update(float dt)
{
    progress += dt * speed;
    // Half a sine wave: base at the start, peak at half time, back towards base at the end. The
    // absolute value keeps the weight from going negative when the last step passes 1.
    const float s = std::fabs(std::sin(kPi * progress));
    float f = s <= 0 ? base : s >= 1 ? peak : base + s * (peak - base);
    f = std::min(1.0f, std::max(0.0f, f));
    if (!track.empty() && soundSystem.IsTrackPlaying(track))
        soundSystem.SetTrackVolume(track, LerpInt(0, gameInfo.getMusicVolume(), f));
}

bool MusicVolumeController::IsFinished()
{
    return progress >= 1.0f || track.empty() || !soundSystem.IsTrackPlaying(track);
}

// ---------------------------------------------------------------------------
// Saved records

using namespace records;

// Leaves waypoints empty, while Update reads waypoints[0]; a successful Load has to come before
// the first update.
FieldMover::FieldMover(GameField* field_) : FieldController("FieldMover", 1.0f, field_) {}

void FieldMover::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    out.U8(arrived);
    WriteVec(out, lastTarget);
    out.U8(tipShown);
    out.F32(elapsed);
    out.I32(int32_t(waypoints.size()));
    for (const Waypoint& w : waypoints) {
        WriteVec(out, w.from);
        WriteVec(out, w.to);
        out.F32(w.t);
    }
    out.I32(int32_t(blends.size()));
    for (float b : blends)
        out.F32(b);
}

bool FieldMover::Load(BinaryReader& in)
{
    // The path starts with the camera's own point and blends each later
    // point into the ones before it: one blend fewer than points.
    int count = 0;
    // At least one point is demanded because Update reads the first unconditionally. The 28 bytes
    // are two vectors of three floats and one time; the check comes before the resize, so a false
    // count cannot ask for a huge allocation.
    if (!ReadLayer(in, drawLayer) || !ReadPace(in, progress, speed) || !ReadFlag(in, arrived) ||
        !ReadVec(in, lastTarget) || !ReadFlag(in, tipShown) || !ReadReal(in, elapsed) ||
        !ReadInt(in, count, 1, kMaxWaypoints) || !in.Holds(uint64_t(count), 28))
        return false;
    waypoints.resize(size_t(count));
    for (Waypoint& w : waypoints)
        if (!ReadVec(in, w.from) || !ReadVec(in, w.to) || !ReadReal(in, w.t))
            return false;
    // Both bounds are the same, so any other number fails: three points need exactly two blends,
    // or the index in Update would run out of range.
    if (!ReadInt(in, count, count - 1, count - 1))
        return false;
    blends.resize(size_t(count));
    for (float& b : blends)
        if (!ReadReal(in, b))
            return false;
    // Set only when the whole record was read; a failed Load leaves the field's flag alone.
    field->moverRunning = true;
    return true;
}

void MoveFieldOnStart::Save(BinaryWriter& out) const
{
    out.I32(drawLayer);
    out.F32(progress);
    out.F32(speed);
    out.U8(hintsSent);
    out.U8(startTextShown);
    out.U8(fairyWasShown);
}

bool MoveFieldOnStart::Load(BinaryReader& in)
{
    // The saved fairyWasShown replaces the value the constructor took from the present fairy, so
    // the ending follows the state at the original start.
    return ReadLayer(in, drawLayer) && ReadPace(in, progress, speed) && ReadFlag(in, hintsSent) &&
           ReadFlag(in, startTextShown) && ReadFlag(in, fairyWasShown);
}

StartText::StartText(GameField* field_) : FieldController("StartText", 1.0f, field_), x(0), y(0) {}

void StartText::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(x);
    out.I32(y);
    out.U8(notified);
}

// The letters are not in the record: a restored one is done at its first update.
bool StartText::Load(BinaryReader& in)
{
    return ReadPace(in, progress, speed) && ReadInt(in, x, -kMaxScreen, kMaxScreen) &&
           ReadInt(in, y, -kMaxScreen, kMaxScreen) && ReadFlag(in, notified);
}

ScoreLevi::ScoreLevi(GameField* field_) : FieldController("ScoreLevi", 1.0f, field_), x(0), y(0), noGlow(0) {}

void ScoreLevi::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.I32(int32_t(x));
    out.I32(int32_t(y));
    out.I32(noGlow);
    WriteString(out, font);
    WriteString(out, text);
}

bool ScoreLevi::Load(BinaryReader& in)
{
    int ix = 0, iy = 0;
    if (!ReadPace(in, progress, speed) || !ReadInt(in, ix, -kMaxScreen, kMaxScreen) ||
        !ReadInt(in, iy, -kMaxScreen, kMaxScreen) || !ReadInt(in, noGlow) || !ReadText(in, font) ||
        !ReadText(in, text))
        return false;
    // The rise starts again from the saved place, with a new glow colour.
    x = float(ix);
    y = float(iy);
    // The restoring constructor leaves both curves empty and DrawTop reads them, so they are made
    // here.
    MakeCurve(scaleCurve, {0, 1, 1, 1, 0});
    MakeCurve(glowCurve, {0, 0, 1, 0, 0, 0});
    r = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
    g = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
    b = uint8_t(128 + int(platform::Random15() / 32767.0f * 126.999f));
    return true;
}

DelaySendMessage::DelaySendMessage(GameField* field_) : FieldController("DelaySendMessage", 1.0f, field_) {}

void DelaySendMessage::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    WriteString(out, layerName);
    WriteString(out, widgetName);
    WriteString(out, messageName);
}

// A delayed message goes to the field, and is one of those the field
// delays; any other (a restore, a restart) sent from inside the
// controllers' own update would pull the controllers away under it.
bool DelaySendMessage::Load(BinaryReader& in)
{
    static const char* const kDelayed[] = {"ShowHints",          "PlayStartSound",   "StartLevelMusic",
                                           "ShowFirstLevelHint", "PlayBonus1Sample", "PlayBonus2Sample"};
    if (!ReadPace(in, progress, speed) || !ReadText(in, layerName) || !ReadText(in, widgetName) ||
        !ReadText(in, messageName) || layerName != "GameLayer" || widgetName != "GameField")
        return false;
    return std::find(std::begin(kDelayed), std::end(kDelayed), messageName) != std::end(kDelayed);
}

MusicVolumeController::MusicVolumeController(GameField* field_)
    : FieldController("MusicVolumeController", 1.0f, field_), peak(0), base(0)
{
}

void MusicVolumeController::Save(BinaryWriter& out) const
{
    out.F32(progress);
    out.F32(speed);
    out.F32(peak);
    out.F32(base);
    WriteString(out, track);
}

bool MusicVolumeController::Load(BinaryReader& in)
{
    return ReadPace(in, progress, speed) && ReadReals(in, {&peak, &base}) && ReadText(in, track);
}
