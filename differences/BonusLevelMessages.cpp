// The one entry through which the game flow, the progress object, the
// books, the presentation, the fairy's hint window and the screen itself
// drive the differences level. Names are tested in a fixed order; while a
// fairy sequence of this screen runs, everything after the fairy's own
// messages is ignored.
#include <algorithm>

#include <boost/variant/get.hpp>

#include "differences/BonusLevel.h"
#include "engine/Controller.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

namespace {

// An entry of a message's set, read only when it is there with its kind.
template <class T>
bool Entry(const VariableSet& set, const std::string& name, T& out)
{
    const auto found = set.GetEntries().find(name);
    if (found == set.GetEntries().end())
        return false;
    if (const T* value = boost::get<T>(&found->second)) {
        out = *value;
        return true;
    }
    return false;
}

Widget* LayerWidget(const std::string& layer, const std::string& widget)
{
    Layer* found = GUI.getLayer(layer);
    return found ? found->getWidget(widget) : nullptr;
}

}  // namespace

void BonusLevel::AcceptMessage(const Message& m)
{
    if (m.is("ResetByMenuInGameExit")) {
        FinishHelpTips();
        // The card is left: its flames hold where they are, for the saves
        // that follow (the exit's and the cross-fade's), or the menu's resume
        // would let the last one complete the card unseen.
        flamesHeld = true;
        state = kPlay;
        // The exit has cleared the fairy's jobs and hint ends: her sequence's
        // end never comes, and a flag left set would swallow the next level.
        fairyBusy = false;
        return;
    }
    if (m.is("Pause")) {
        paused = true;
        kernel.PauseController("BonusLevelFlame");
    } else if (m.is("Continue")) {
        paused = false;
        kernel.ResumeController("BonusLevelFlame");
    }
    if (m.is("KeyPress") && StringToInt(m.data) == 27) {
        // Escape is the exit button.
        messageManager.putMessage(Message("1_BonusExit", "press"));
        return;
    }
    if (m.is("InitPresentation"))
        InitPresentation();
    if (m.is("SaveState")) {
        // A demonstration must not overwrite the player's saved game.
        if (!demoMode) {
            gameInfo.WriteSavedStateFile(SaveState());
            gameInfo.setBonusHintTimer(hintTimer);
        }
    } else if (m.is("LoadState")) {
        DropFlames();
        std::vector<uint8_t> bytes;
        if (!gameInfo.ReadSavedStateFile(bytes))
            bytes.clear();
        // A whole file of another card stays where it is: the card's next
        // save writes over it.
        bool otherLevel = false;
        if (!LoadState(bytes, &otherLevel) && !bytes.empty() && !otherLevel)
            gameInfo.SetSavedStateFileAside();
        // The card is in play again: leaving it once more saves it.
        SetSavedInfo(3);
        // A hand-edited player file may hold anything here.
        const float stored = gameInfo.getBonusHintTimer();
        hintTimer = stored >= 0.0f ? std::min(stored, 60.0f) : 0.0f;
    }
    // The help owns the fairy while it runs: a tip now would take her away
    // from it and its end would never come back.
    if (m.is("FaerieBonusLevelStart") && helpStep == 0)
        FaerieIntroduction();
    if (m.is("FaerieBonusLevelProgress") && helpStep == 0)
        FaerieLightsTip();
    if (m.is("FaerieBonusLevelHide"))
        FaerieLeave();
    if (m.is("FaerieBonusLevelShowHint")) {
        if (completing || state != kPlay)
            return;
        ShowHint();
    }
    if (m.is("HelpOk"))
        NextHelpStep();
    if (m.is("FirstDiff") || m.is("SecondDiff")) {
        EffectRecord* tip = helpEffects->Attach("BonusLevelHelpTip");
        if (m.is("FirstDiff"))
            tip->effect->SetPosition(507, 209);
        else
            tip->effect->SetPosition(131, 209);
        tip->effect->Start();
    }
    if (fairyBusy)
        return;
    if (m.is("GoCompleteLevel"))
        GoCompleteLevel();
    else if (m.is("StartCompleteLevelProcess"))
        StartCompleteLevelProcess();
    else if (m.is("StartLevel")) {
        DropFlames();
        StartLevel(m.intParam);
    }
    else if (m.is("RunLayerAppearEffect"))
        RunLayerAppearEffect(m);
    else if (m.is("DrawLayerAppear"))
        layerEffects->Draw();
    if (m.is("RunSplitCard"))
        RunSplitCard();
    if (m.is("Init")) {
        books = ScriptRef<Widget>(LayerWidget("BooksLayer", "Books"));
        hintButton = ScriptRef<Widget>(LayerWidget("BonusLevel", "1_BonusHint"));
        continueButton = ScriptRef<Widget>(LayerWidget("BooksLayer", "z_Continue"));
        state = kPlay;
        if (!books.Pointer())
            ReportOnce("нет книжной полки (виджет Books слоя BooksLayer): карточка летит без неё");
        if (!hintButton.Pointer())
            ReportOnce("нет кнопки подсказки 1_BonusHint слоя BonusLevel");
    }
    if (m.is("KeyPress") && gameInfo.isCheatMode())
        CheatKey(StringToInt(m.data));
    if (m.is("LoadCard"))
        LoadCard(m.intParam);
    if (m.is("DrawCard"))
        DrawCardMessage(m);
}

void BonusLevel::StartLevel(int index)
{
    if (index < 0 || size_t(index) >= cards.size()) {
        ReportOnce("StartLevel: нет карточки " + std::to_string(index));
        return;
    }
    // A real level: a demonstration before it is over.
    demoMode = false;
    placeBeforeStart_ = gameInfo.getSavedInfo();
    hintTimer = 0;
    SetSavedInfo(2);
    card = index;
    AcceptMessage(Message("LoadCard", card));
    ResetCard();
    AcceptMessage(Message("RunSplitCard"));
}

void BonusLevel::InitPresentation()
{
    veil = 1;
    veilRising = false;
    state = kPlay;
    StartFlyToRight();
    phase = 1;
    glow = 1;
    step = 0;
    demoMode = true;
    // The presentation's "StartLevel" moved the player's saved game to the
    // books; it goes back where it was.
    if (placeBeforeStart_ >= 0)
        gameInfo.setSavedInfo(placeBeforeStart_);
    placeBeforeStart_ = -1;
}

void BonusLevel::RunLayerAppearEffect(const Message& m)
{
    int c = 0, l = 0;
    Point p;
    const VariableSet& set = m.getVariables();
    if (!Entry(set, "card", c) || !Entry(set, "layer", l) || !Entry(set, "pos", p)) {
        ReportOnce("RunLayerAppearEffect без card, layer или pos");
        return;
    }
    if (c < 0 || size_t(c) >= cards.size() || l < 0 || size_t(l) >= cards[size_t(c)].layers.size()) {
        ReportOnce("RunLayerAppearEffect: нет слоя " + std::to_string(l) + " карточки " + std::to_string(c));
        return;
    }
    const MapLayer& layer = cards[size_t(c)].layers[size_t(l)];
    if (layer.effect.empty())
        return;
    ParticleEffect* effect = layerEffects->Attach(layer.effect)->effect;
    effect->SetSpawnPoints(layer.spawnPoints);
    effect->SetPosition(float(p.x + layer.x), float(p.y + layer.y));
    effect->Start();
}

void BonusLevel::DrawCardMessage(const Message& m)
{
    if (!(state == kPlay || step == 2))
        return;
    int c = 0, layers = 0;
    Point p;
    float factor = 1.0f;
    const VariableSet& set = m.getVariables();
    if (!Entry(set, "card", c) || !Entry(set, "layers", layers) || !Entry(set, "pos", p)) {
        ReportOnce("DrawCard без card, layers или pos");
        return;
    }
    if (c < 0 || size_t(c) >= cards.size()) {
        ReportOnce("DrawCard: нет карточки " + std::to_string(c));
        return;
    }
    Entry(set, "LastLayerAlphaFactor", factor);
    const int saved = card;
    card = c;
    DrawCard(p, layers, false, factor);
    card = saved;
}

void BonusLevel::CheatKey(int code)
{
    const int count = int(cards.size());
    if (count == 0)
        return;
    if (code == -33 || code == -34) {
        card = code == -33 ? (card + 1) % count : (card + count - 1) % count;
        AcceptMessage(Message("LoadCard", card));
        ResetCard();
    } else if (code == 32) {
        GoCompleteLevel();
    }
}
