#pragma once
// What is on the screen: the top layer, which gets input and messages, and
// the stack of layers beneath it, which are only drawn. Layers belong to the
// GUI manager; the screen holds plain pointers.
#include <string>
#include <vector>

class Layer;

namespace Core {

class ScreenImpl {
public:
    // The old top (if any) goes onto the stack.
    void pushLayer(Layer* layer);
    // The last stacked layer becomes the top; nothing happens on an empty stack.
    void popLayer();
    // Replaces the top without stacking the old one.
    void setMainLayer(Layer* layer);
    // The top is popped; a stacked layer is taken out quietly.
    void RemoveLayer(const std::string& name);
    // Empties the screen, then the scripts reset their fade screens. Active
    // widgets and queued messages stay as they were.
    void Clear();

    // The layers are about to go (at exit): the screen and its snapshot
    // let go of them, and nothing is called.
    void Forget();

    void StoreSnapShot();
    void LoadSnapShot();

    bool isLayerOnScreen(const std::string& name) const;
    std::string getMainLayerName() const;
    Layer* getPreviousLayer() const;

    // Releases the resource group of each stacked layer (named after it).
    void ReleaseStackedGroups();

    // Hands the main message queue to the top layer.
    void ProcessMessages();
    // Draws the stacked layers from the bottom, then the top, each with its
    // own transform.
    void RenderFrame();

    Layer* getMainLayer() const { return top_; }
    const std::vector<Layer*>& getStack() const { return stack_; }

private:
    // After every change of the top: messages meant for the old top go.
    void OnLayerChanged();

    Layer* top_ = nullptr;
    std::vector<Layer*> stack_;  // first entry at the bottom
    Layer* savedTop_ = nullptr;
    std::vector<Layer*> savedStack_;
};

}  // namespace Core

extern Core::ScreenImpl screen;
// The text of the paused picture, fetched from the string table when first
// needed.
extern std::string PausedText;
