#pragma once
// The steps of the presentation's tour. Each borrows another screen (the
// hidden-object level, the book shelf, the differences level, the load
// screen), drives it by message and draws it; the scripted-cursor steps
// also press it at fixed moments. A screen that is not loaded is named in
// the log once; its step then sends and draws nothing and keeps its time.
#include <string>
#include <vector>

#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class FormattedText;
class Layer;
class Message;
class Texture;
class Widget;

// A widget of a layer that a step drives.
class PresentationTarget {
public:
    PresentationTarget(const std::string& layer, const std::string& widget) : layer_(layer), widget_(widget) {}
    // Null when the layer or the widget is missing (logged the first time).
    Widget* Find();
    // The target's layer, when the widget is there too.
    Layer* FindLayer();
    void Send(const Message& message);

private:
    std::string layer_, widget_;
    bool reported_ = false;
};

class PresentationStep {
public:
    virtual ~PresentationStep() = default;
    virtual void Start() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual bool IsDone() const = 0;
    // The title drawn over the step, or null.
    virtual FormattedText* Title() const { return nullptr; }
    // How far the step is, 0..1 (the titles follow it).
    virtual float Progress() const { return 0; }
};

// Nothing for a while: the veil first closes over what lies beneath.
class PresentationWaitStep : public PresentationStep {
public:
    void Start() override {}
    void Update(float dt) override;
    void Draw() override {}
    bool IsDone() const override { return remaining <= 0; }

    float remaining = 0;
};

// A step that runs for a fixed time under a title.
class PresentationTimedStep : public PresentationStep {
public:
    bool IsDone() const override { return elapsed >= duration; }
    FormattedText* Title() const override;
    float Progress() const override { return elapsed / duration; }

    float elapsed = 0;
    float duration;

protected:
    PresentationTimedStep(float duration_, const char* titleId) : duration(duration_), titleId_(titleId) {}
    // elapsed += dt, held at the duration.
    void Advance(float dt);

private:
    std::string titleId_;
};

// A scene that zooms slowly towards the viewer about the screen's centre.
class PresentationSceneStep : public PresentationTimedStep {
public:
    SplinePath<float> zoom;

protected:
    PresentationSceneStep(float duration_, const char* titleId, float zoomFrom);
    // Pushes the world transform with the zoom at the current progress; the
    // caller pops it (screens::PushedTransform).
    void ApplyZoom() const;
};

// A screen played by the scripted cursor: the cursor runs along its path
// and each click is a press on the screen, once, when the progress reaches
// its threshold, in order.
class PresentationCursorStep : public PresentationSceneStep {
public:
    struct Click {
        float threshold;
        Point point;
        bool done = false;
    };

    void Draw() override;

    Texture* cursor = nullptr;
    SplinePath<float> xPath, yPath;
    std::vector<Click> clicks;

protected:
    PresentationCursorStep(const char* layer, float duration_, const char* titleId, const std::vector<int>& xs,
                           const std::vector<int>& ys);
    void PressDue(Widget* screen);
    // Elapsed 0, every click to come again.
    void Rewind();

    PresentationTarget target_;
};

class PresentationISpyStep : public PresentationCursorStep {
public:
    PresentationISpyStep();
    void Start() override;
    void Update(float dt) override;
};

class PresentationBooksStep : public PresentationSceneStep {
public:
    PresentationBooksStep();
    void Start() override { elapsed = 0; }
    void Update(float dt) override;
    void Draw() override;

private:
    PresentationTarget books_;
};

class PresentationPictureStep : public PresentationStep {
public:
    PresentationPictureStep();
    void Start() override { timer = 0; }
    void Update(float dt) override;
    void Draw() override;
    bool IsDone() const override { return timer >= kLength; }

    static constexpr float kLength = 0.5f;
    float timer = 0;
    Texture* picture = nullptr;
};

// The cards of the books; its time runs on past its duration while the veil
// closes, so the cards keep growing.
class PresentationCardsStep : public PresentationSceneStep {
public:
    PresentationCardsStep();
    void Start() override;
    void Update(float dt) override;
    void Draw() override;

    float startTime = 0;

private:
    PresentationTarget books_;
};

class PresentationDiffsStep : public PresentationCursorStep {
public:
    PresentationDiffsStep();
    void Start() override;
    void Update(float dt) override;
};

class PresentationLoadScreenStep : public PresentationTimedStep {
public:
    PresentationLoadScreenStep();
    void Start() override { elapsed = 0; }
    void Update(float dt) override;
    void Draw() override;

private:
    PresentationTarget loadScreen_;
};
