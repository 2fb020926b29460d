#pragma once
// A horizontal track with a draggable manipulator (volumes and the like).
// The value is a position in pixels along the track; scripts see it in
// percent: the slider posts its name with the percentage while the player
// drags or clicks, and takes "SetPos" / answers "GetPos".
#include <memory>
#include <string>

#include "engine/Widget.h"

class TiXmlElement;
class Texture;

class Slider : public Widget {
public:
    Slider(const std::string& name, const TiXmlElement* element);
    ~Slider() override;

    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // position / track length in percent, truncated; 0 for a track of no length.
    int Percent() const;

    int pos = 0;             // left edge of the manipulator from the track start
    int grabPosition = 0;    // pos when the drag began
    int trackLength = 0;     // 100 percent
    int fillWidth = 0;       // track length when the inactive image was read
    int minOffset = 0;       // track start from x
    int maxOffset = 0;       // track end from x
    Point manipulatorOffset; // of the manipulator and the track band
    Point manipulatorSize;   // width, height of the manipulator image
    Point pressPoint;
    Texture* activeImage = nullptr;
    Texture* inactiveImage = nullptr;
    Texture* manipulatorImage = nullptr;

private:
    bool OnManipulator(const Point& point) const;
    bool OnTrack(const Point& point) const;
    void Post(const std::string& data) const;

    // Images loaded from a file path belong to the slider.
    std::unique_ptr<Texture> ownedActive_, ownedInactive_, ownedManipulator_;
};
