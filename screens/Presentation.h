#pragma once
// The presentation: a guided tour of the game's modes inside the layer
// "Presentation". On "Activate" the fairy asks, in a hint window with yes
// and no buttons, whether the player wants to watch; the answer comes back
// as "FaerieYes" or "FaerieNo". On yes the fairy leaves and the steps play
// in turn behind a white veil (the widget "ZeroScreen" of the layer) that
// closes and opens between them, each under a title that zooms in line by
// line. When the tour is over, or on no, "ClosePresentation" is put on
// every update until the scripts remove the layer.
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "foundation/SplinePath.h"
#include "screens/PresentationSteps.h"

class TiXmlElement;

class Presentation : public Widget {
public:
    enum State { kInactive = 0, kAsking = 1, kPlaying = 2, kClosing = 3 };

    Presentation(const std::string& name, const TiXmlElement* element);
    ~Presentation() override;

    bool MouseDown(const Point& point) override { return false; }
    void MouseDoubleClick(const Point& point) override {}
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int state = kInactive;
    std::vector<std::unique_ptr<PresentationStep>> steps;
    int current = -1;
    float fadeLength = 0.5f;
    // Negative while the veil closes, 0..fade length while it opens, held
    // at the fade length while a step plays.
    float fadeTimer = 0;
    int veilAlpha = 0;
    ScriptRef<Widget> veil;
    SplinePath<float> titleScale;
    SplinePath<float> titleAlpha;

private:
    void SetState(int newState);
    void BuildSteps();
    void DrawTitle();
    void SetVeil(int alpha);
};
