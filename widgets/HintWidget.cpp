/*
 * Runs the hint bubble: Show looks a hint up in gameInfo, lays out its text, chooses the buttons
 * and places the bubble beside the fairy, and Update carries the opening and closing. phase is 1
 * while opening, 2 while closing and 0 at rest, when showing tells an open hint from none. A hint
 * asked for while another is open waits in pending until that one has closed. Presses, moves and
 * releases can pass through to the layer beneath, depending on the phase.
 */
#include "widgets/HintWidget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GUIManager.h"
#include "engine/GameScreens.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/FormattedText.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "progress/GameInfo.h"

namespace {
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

PanelButton* MakeButton(HintWidget* owner, const std::string& name, const std::string& face)
{
    // A face of HintContinue loads #HintContinueNormal, #HintContinueActive and
    // #HintContinuePressed. The position is 0, 0 because PlaceButtons sets it when drawing.
    return new PanelButton(name, owner, 0, 0, resourceManager.GetTexture("#" + face + "Normal"),
                           resourceManager.GetTexture("#" + face + "Active"),
                           resourceManager.GetTexture("#" + face + "Pressed"));
}

Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = GUI.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}
}  // namespace

HintWidget::HintWidget(const std::string& name, const TiXmlElement*) : Widget(name)
{
    colour = Color(255, 255, 255, 0);
    position = Point(100, 100);
    relativePosition = position;
    SetRect(Rect(100, 100, 100, 100));
    disabled = true;
    // Has to match the factor 4 in Update, so that window and phase finish in the same update;
    // otherwise Hide could reach a window not yet Shown, which ignores it.
    window.SetSpeed(4.0f);
    window.SetMinWidth(200);
    const struct {
        const char* name;
        const char* face;
        PanelButton** slot;
    } table[] = {
        {"Continue", "HintContinue", &continueButton},
        {"DontShowAgain", "HintDontShowAgain", &dontShowAgainButton},
        {"Ok", "Ok", &okButton},
        {"Yes", "Yes", &yesButton},
        {"No", "No", &noButton},
        {"Yes1", "Yes", &yes1Button},
        {"No1", "No", &no1Button},
    };
    for (const auto& b : table) {
        *b.slot = MakeButton(this, b.name, b.face);
        buttons.Append(*b.slot);
    }
    // SelectLayout touches only the current pair, so the spare pair is hidden here, and the
    // current one must be set before that call.
    buttons.Hide("Yes1");
    buttons.Hide("No1");
    currentYes = yesButton;
    currentNo = noButton;
    yesNoSet = 0;
    SelectLayout(true, false, false);
}

HintWidget::~HintWidget() = default;

void HintWidget::SelectLayout(bool onlyOkButton, bool onlyShowIt, bool yesNoButtons)
{
    onlyOk = onlyOkButton;
    onlyShow = onlyShowIt;
    yesNo = yesNoButtons;
    auto show = [this](PanelButton* b) { buttons.Show(b->name); };
    auto hide = [this](PanelButton* b) { buttons.Hide(b->name); };
    // When several flags are set, yesNo wins over onlyShow, and onlyShow over onlyOk.
    if (yesNo) {
        hide(continueButton), hide(dontShowAgainButton), hide(okButton);
        show(currentYes), show(currentNo);
    } else if (onlyShow) {
        hide(continueButton), hide(dontShowAgainButton), hide(okButton);
        hide(currentYes), hide(currentNo);
    } else if (onlyOk) {
        hide(currentYes), hide(currentNo), hide(continueButton), hide(dontShowAgainButton);
        show(okButton);
    } else {
        show(continueButton), show(dontShowAgainButton);
        hide(okButton), hide(currentYes), hide(currentNo);
    }
}

void HintWidget::SetYesNoButtonSet(int set)
{
    // The old pair is hidden before the pointers change. The new one is shown only by the next
    // SelectLayout, so the set has to be chosen before Show.
    buttons.Hide(currentYes->name);
    buttons.Hide(currentNo->name);
    yesNoSet = set;
    if (set == 0)
        currentYes = yesButton, currentNo = noButton;
    else if (set == 1)
        currentYes = yes1Button, currentNo = no1Button;
}

void HintWidget::AcceptMessage(const Message& message)
{
    if (message.is("Show")) {
        Show(message);
    } else if (message.is("Hide") || message.is("HideAndDisableHints")) {
        Hide();
    } else if (message.is("Reset")) {
        Reset();
    } else if (message.is("Pause")) {
        paused = true;
    } else if (message.is("Continue")) {
        paused = false;
    } else if (message.is("SetMenuButton")) {
        VariableSet vars = message.getVariables();
        // Without both names the button is cleared. The pointer is kept until ResetMenuButton or
        // Reset, so the widget must live that long.
        const bool named = vars.Contains("Layer") && vars.Contains("Widget");
        menuButton = named ? FindWidget(vars.getString("Layer"), vars.getString("Widget")) : nullptr;
    } else if (message.is("ResetMenuButton")) {
        menuButton = nullptr;
    } else if (message.is("SetEndMessage")) {
        VariableSet vars = message.getVariables();
        // Parts left out keep their last values. Show clears the flag, so this message has to
        // follow Show.
        hasEndMessage = true;
        if (vars.Contains("destLayer"))
            endLayer = vars.getString("destLayer");
        if (vars.Contains("destWidget"))
            endWidget = vars.getString("destWidget");
        if (vars.Contains("message"))
            endMessage = vars.getString("message");
    } else if (message.is("SetYesNoButtonSet")) {
        SetYesNoButtonSet(message.getIntegerParam());
    }
}

void HintWidget::Reset()
{
    showing = false;
    gameInfo.HintWindowShown = false;
    gameInfo.HintWindowOpening = false;
    hasEndMessage = false;
    phase = 0;
    phaseProgress = 0;
    hintText = nullptr;
    paused = false;
    menuButton = nullptr;
    window.Reset();
}

void HintWidget::Show(const Message& message)
{
    const std::string id = message.getData();
    // True while a hint is open or closing. The id is queued before Hide runs, so Hide finds
    // pending filled and keeps back the end messages. A hint still opening is replaced at once
    // instead.
    if (showing) {
        pending.push_back(id);
        AcceptMessage(Message("Hide"));
        return;
    }
    const HintMessage* hint = gameInfo.FindHintMessage(id);
    if (!hint)
        return;  // nothing to say: the window stays as it was
    const VariableSet& vars = message.getVariables();
    VariableSet in = vars;
    // DialogWindow::Show acts only on a hidden window, and this one may still be opening.
    window.Reset();
    showing = false;
    // While this runs, a press that misses the buttons does not close the hint. A queued hint
    // keeps only its id, so it gets 0.75.
    freezeTime = in.Contains("FreezeTime") ? in.getFloat("FreezeTime") : 0.75f;
    gameInfo.HintWindowOpening = true;
    hasEndMessage = false;
    gameInfo.ShownHintId = id;

    showTime = hint->showTime;
    SelectLayout(hint->onlyOkButton, hint->onlyShow, hint->yesNo);

    // The book holds the one copy of each definition; the layout refresh
    // only re-reads text variables into it.
    hintText = const_cast<FormattedText*>(&hint->text);
    // The order matters: SetText reads the size that Layout makes and zeroes the button room, and
    // Place needs the final size for Bounds.
    hintText->Layout(false);
    window.SetText(hintText);
    if (onlyShow) {
        window.SetButtonRoom(0);
        freezeTime = 0;
    } else {
        window.SetButtonRoom(32);
    }
    window.Show();
    phase = 1;
    phaseProgress = 0;

    // Without the variable the side last asked for is used again.
    if (in.Contains("LeftToRightOrient"))
        leftToRight = in.getBool("LeftToRightOrient");
    const Point p = Place(*hint, in);
    position = p;
    relativePosition = p;
    rect = Rect(p.x, p.y, rect.width, rect.height);
}

Point HintWidget::Place(const HintMessage& hint, VariableSet& in)
{
    const Point head = faerie.GetHeadPoint();
    const float px = head.x + faerie.position.x, py = head.y + faerie.position.y;
    const auto anchor = [&](bool tailLeft) {
        // With the head at x 400 and no shifts, the anchor is 420 for a bubble on the right and
        // 360 for one on the left.
        const float d = tailLeft ? 20.0f : -40.0f;
        Point p(int32_t(std::trunc(px + d)), int32_t(std::trunc(py + 25)));
        if (in.Contains("Shift")) {
            const Point s = in.getPoint("Shift");
            p.x += s.x, p.y += s.y;
        }
        const Point& orient = tailLeft ? hint.toRightOrientShift : hint.toLeftOrientShift;
        p.x += orient.x, p.y += orient.y;
        return p;
    };
    const auto fitsAcross = [&](const Point& p) {
        // Bounds depends on the window's orientation, so SetOrientation has to come before each
        // check.
        const Rect r = window.Bounds(p);
        return r.x >= 0 && r.x + r.width <= kScreenWidth;
    };
    const auto overrun = [&](const Point& p) {
        const Rect r = window.Bounds(p);
        return std::max(std::max(0, -r.x), std::max(0, r.x + r.width - kScreenWidth));
    };
    // A bubble that would run past the screen's side goes to the fairy's
    // other side when it fits there, and is then moved in as far as it
    // must: its text is never cut at the window's edges. One that only
    // grazes the edge is just moved in, so it keeps clear of what the
    // fairy points at on her other side.
    window.SetOrientation(leftToRight);
    Point p = anchor(leftToRight);
    // For a width of 200 the frame is 392 wide and the limit is 98. A head at x 600 gives anchor
    // 620 and an overrun of 197, so the other side is tried: anchor 560 spans 183 to 575 and is
    // taken.
    if (!fitsAcross(p) && overrun(p) > window.Bounds(p).width / 4) {
        window.SetOrientation(!leftToRight);
        const Point other = anchor(!leftToRight);
        if (fitsAcross(other))
            p = other;
        else
            window.SetOrientation(leftToRight);
    }
    // Bounds is a fixed offset from p, so moving p by the overrun moves the frame by as much. For
    // the same width, anchor 360 with the tail on the right overruns by 17 and becomes 377.
    const Rect r = window.Bounds(p);
    if (r.x + r.width > kScreenWidth)
        p.x -= r.x + r.width - kScreenWidth;
    if (r.x < 0)
        p.x -= r.x;
    if (r.y + r.height > kScreenHeight)
        p.y -= r.y + r.height - kScreenHeight;
    if (r.y < 0)
        p.y -= r.y;
    return p;
}

void HintWidget::Hide()
{
    if (phase != 2) {
        gameInfo.HintWindowShown = false;
        // Held back while another hint waits, so moving on to the next one is not reported as the
        // end.
        if (pending.empty())
            SendHintEndMessages(gameInfo);
        if (showing) {
            window.Hide();
            phase = 2;
            phaseProgress = 0;
            if (hasEndMessage && pending.empty()) {
                // Cleared first, so a target that answers with another Hide does not get the
                // message twice.
                hasEndMessage = false;
                if (Widget* target = FindWidget(endLayer, endWidget))
                    target->AcceptMessage(Message(endMessage));
            }
        }
    }
    // The second pair of answers thus lasts for one hint. The current pair also goes at once,
    // while the bubble still fades.
    AcceptMessage(Message("SetYesNoButtonSet", 0));
}

void HintWidget::Update(float dt)
{
    // Animation and timers alike stand still while paused or while another layer is the main one.
    if (paused || screen.getMainLayerName() != "Hint")
        return;
    if (freezeTime >= 0)
        freezeTime -= dt;
    // A showTime that starts at 0 or less never closes the hint.
    if (onlyShow && showTime > 0) {
        showTime -= dt;
        if (showTime <= 0)
            AcceptMessage(Message("Hide"));
    }
    window.Update(dt);
    buttons.Update(dt);
    if (phase == 0)
        return;
    phaseProgress += dt * 4.0f;
    if (phaseProgress < 1.0f)
        return;
    if (phase == 1) {
        phase = 0;
        gameInfo.HintWindowShown = true;
        gameInfo.HintWindowOpening = false;
        // Read from the window, since Place may have turned it against leftToRight.
        gameInfo.ShownHintLeftToRight = window.GetOrientation();
        showing = true;
    } else {
        phase = 0;
        hintText = nullptr;
        // Must be false before the loop, or Show would queue the id again instead of opening it.
        showing = false;
        // A queued id without a definition shows nothing; the next one
        // follows, and with none left the layer still goes.
        while (!pending.empty() && phase == 0) {
            const std::string id = pending.front();
            pending.pop_front();
            AcceptMessage(Message("Show", id));
        }
        if (phase == 0)
            messageManager.putMessage(Message("PopLayer"));
    }
}

void HintWidget::PlaceButtons()
{
    // The middle of the text area lies half + 113 from the anchor, and Yes and No stand about 64
    // to either side of it. At width 200 with the tail on the left the middle is 213, Yes 149 and
    // No 276.
    const int half = window.GetWidth() / 2;
    auto place = [](PanelButton* b, int x) { b->x = x, b->y = -10; };
    const bool leftToRight = window.GetOrientation();
    if (onlyOk) {
        place(okButton, leftToRight ? half + 115 : -105 - half);
    } else if (yesNo) {
        place(currentYes, leftToRight ? half + 49 : -173 - half);
        place(currentNo, leftToRight ? half + 176 : -46 - half);
    } else {
        place(dontShowAgainButton, leftToRight ? half + 52 : -169 - half);
        place(continueButton, leftToRight ? half + 179 : -42 - half);
    }
}

void HintWidget::Draw()
{
    window.SetPosition(position);
    window.Draw();
    const float scale = window.GetScale();
    // The window has undone its own matrix, so the buttons need the anchor and scale again; they
    // grow about the anchor itself.
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(position.x), float(position.y), 0));
    renderDevice.Scale(scale);
    PlaceButtons();
    const float alpha = window.GetAlpha();
    for (auto& b : buttons) {
        b->alpha = alpha;
        b->Draw(position, scale);
    }
    renderDevice.PopMatrix();
}

bool HintWidget::MouseDown(const Point& p)
{
    if (menuButton && menuButton->MouseDown(p))
        return true;
    // A bubble on its way out, or gone with its layer still on top until
    // the script pops it, no longer stands between the player and the
    // screen: the press is the screen's.
    if (phase == 2 || (phase == 0 && !showing)) {
        PassToPreviousLayer(&Layer::MouseDown, p);
        return false;
    }
    if (phase != 0)
        return false;
    // Tested before the freeze time, so the buttons answer as soon as the bubble is open.
    if (buttons.MouseDown(p))
        return false;
    if (freezeTime > 0)
        return false;
    if (HitTest(p) || !showing)
        return Widget::MouseDown(p);
    // A press outside the widget closes neither a question nor an onlyShow hint.
    const bool question = (currentYes->visible && currentNo->visible) || (yes1Button->visible && no1Button->visible);
    if (!onlyShow && !question)
        AcceptMessage(Message("Hide"));
    // One press may serve twice: to close the hint and to act on the layer beneath.
    if (faerie.IsJobMessageDelivered() && faerie.IsJobHintShown())
        PassToPreviousLayer(&Layer::MouseDown, p);
    return false;
}

void HintWidget::PassToPreviousLayer(void (Layer::*call)(const Point&), const Point& p)
{
    if (Layer* below = LayerBelowOwn())
        (below->*call)(p);
}

Layer* HintWidget::LayerBelowOwn() const
{
    // From the top down: the hint's own layer may lie under another one (or
    // stand both on top and stacked); what is beneath it is the layer
    // below its highest place, never itself again.
    std::vector<Layer*> fromTop(screen.getStack().rbegin(), screen.getStack().rend());
    if (Layer* top = screen.getMainLayer())
        fromTop.insert(fromTop.begin(), top);
    // Pointers are compared, so a widget of the same name in another layer is passed over.
    const auto own = std::find_if(fromTop.begin(), fromTop.end(),
                                  [this](const Layer* layer) { return layer && layer->getWidget(name) == this; });
    if (own == fromTop.end())
        return screen.getPreviousLayer();
    // With the hint's layer both on top and stacked over a layer A, the list is Hint, Hint, A; the
    // second Hint is skipped and A returned.
    const auto below = std::find_if(own + 1, fromTop.end(), [&](const Layer* layer) { return layer && layer != *own; });
    return below == fromTop.end() ? nullptr : *below;
}

void HintWidget::MouseMove(const Point& p)
{
    if (menuButton)
        menuButton->MouseMove(p);
    buttons.MouseMove(p);
    Widget::MouseMove(p);
    // Unlike presses, moves also go through while the hint stands open; only the opening holds
    // them back.
    if (phase == 0 || phase == 2)
        PassToPreviousLayer(&Layer::MouseMove, p);
}

void HintWidget::MouseUp(const Point& p)
{
    if (menuButton)
        menuButton->MouseUp(p);
    buttons.MouseUp(p);
    Widget::MouseUp(p);
    // Releases follow the same rule as moves.
    if (phase == 0 || phase == 2)
        PassToPreviousLayer(&Layer::MouseUp, p);
}
