#pragma once
// The fairy's speech bubble: one hint at a time beside her head, with its
// buttons (Continue and DontShowAgain, Ok, or Yes and No), further hints
// queued behind it, and the layer popped once the last one has faded out.
// It publishes its state in the player's progress for the field, the books
// and the fairy.
#include <deque>
#include <string>

#include "engine/Widget.h"
#include "widgets/DialogWindow.h"
#include "widgets/PanelButton.h"

class FormattedText;
struct HintMessage;
class Layer;
class TiXmlElement;

class HintWidget : public Widget {
public:
    HintWidget(const std::string& name, const TiXmlElement* element = nullptr);
    ~HintWidget() override;

    bool MouseDown(const Point& p) override;
    void MouseUp(const Point& p) override;
    void MouseMove(const Point& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    bool showing = false;
    bool yesNo = false;
    bool onlyOk = false;
    bool onlyShow = false;
    float showTime = 0;
    PanelButton* dontShowAgainButton = nullptr;
    PanelButton* continueButton = nullptr;
    PanelButton* okButton = nullptr;
    PanelButton* currentYes = nullptr;
    PanelButton* currentNo = nullptr;
    PanelButton* yesButton = nullptr;
    PanelButton* noButton = nullptr;
    PanelButton* yes1Button = nullptr;
    PanelButton* no1Button = nullptr;
    int yesNoSet = 0;
    std::deque<std::string> pending;
    int phase = 0;  // 0 idle, 1 appearing, 2 disappearing
    float phaseProgress = 0;
    FormattedText* hintText = nullptr;  // the hint book's
    ButtonSet buttons;
    DialogWindow window;
    std::string endLayer;
    std::string endWidget;
    std::string endMessage;
    bool hasEndMessage = false;
    bool leftToRight = false;
    Widget* menuButton = nullptr;  // another layer's
    float freezeTime = -1.0f;
    bool paused = false;

private:
    void Show(const Message& message);
    void Hide();
    void Reset();
    // Where the bubble goes beside the fairy's head, kept on the screen
    // (its tail may turn to her other side).
    Point Place(const HintMessage& hint, VariableSet& in);
    void SelectLayout(bool onlyOkButton, bool onlyShowIt, bool yesNoButtons);
    void SetYesNoButtonSet(int set);
    void PlaceButtons();
    // Input for the layer beneath while this one is on top.
    void PassToPreviousLayer(void (Layer::*call)(const Point&), const Point& p);
    // The layer directly below the one this widget belongs to, or null.
    Layer* LayerBelowOwn() const;
};
