/*
 * Reads a horizontal slider from an XML element, hit-tests the mouse against it and keeps its
 * value in one integer, pos. Mouse handling, drawing and messages share that pixel offset, and
 * percentages are worked out from it and trackLength when needed. A press on the manipulator
 * starts a drag that lasts until MouseUp, while a press elsewhere on the track moves pos at once
 * without a drag. Both paths report through Post.
 */
#include "widgets/Slider.h"

#include <cstring>

#include <tinyxml.h>

#include "engine/CursorSet.h"
#include "engine/MessageManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "widgets/InputTypes.h"

namespace {

void ShowCursor(CursorSet::Face face)
{
    if (!currentCursorSet)
        return;
    if (face == CursorSet::Pressed)
        currentCursorSet->SetPressed();
    else
        currentCursorSet->SetActive();
}

}  // namespace

Slider::Slider(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    fixed = true;
    bool anyTrack = false;
    // A null element skips the loop but still reaches the report below. Children are handled in
    // document order, which matters for the length: non-zero limits read before the state are
    // kept, while a max read after it replaces the image width.
    for (const TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        if (std::strcmp(tag, "position") == 0) {
            inputs::ReadPosition(*this, child);
        } else if (std::strcmp(tag, "manipulatorOffset") == 0) {
            if (const TiXmlElement* offset = child->FirstChildElement()) {
                XmlReadInt(offset, "x", manipulatorOffset.x);
                XmlReadInt(offset, "y", manipulatorOffset.y);
            }
        } else if (std::strcmp(tag, "state") == 0) {
            std::string texture;
            if (XmlReadString(child, "inactive", texture)) {
                anyTrack = true;
                inactiveImage = inputs::LoadTexture(*this, "inactive", texture, ownedInactive_);
                if (minOffset == 0 && maxOffset == 0)
                    trackLength = inactiveImage ? inactiveImage->pictureWidth : 0;
                fillWidth = trackLength;
            }
            if (XmlReadString(child, "active", texture))
                activeImage = inputs::LoadTexture(*this, "active", texture, ownedActive_);
            if (XmlReadString(child, "manipulator", texture)) {
                manipulatorImage = inputs::LoadTexture(*this, "manipulator", texture, ownedManipulator_);
                manipulatorSize = manipulatorImage
                                      ? Point(manipulatorImage->pictureWidth, manipulatorImage->pictureHeight)
                                      : Point();
            }
        } else if (std::strcmp(tag, "limitOffsets") == 0) {
            std::string value;
            if (XmlReadString(child, "min", value))
                minOffset = StringToInt(value);
            if (XmlReadString(child, "max", value)) {
                anyTrack = true;
                maxOffset = StringToInt(value);
                // min has been read by now, so min 10 and max 210 give 200 pixels. A min without a
                // max leaves the length alone.
                trackLength = maxOffset - minOffset;
            }
        }
    }
    if (!anyTrack)
        inputs::ReportBadElement(*this, "нет атрибута inactive у state и нет limitOffsets: дорожка без длины");
}

// Defined here, where Texture is a complete type, because the unique_ptr members must be able to
// delete it.
Slider::~Slider() = default;

int Slider::Percent() const
{
    if (trackLength == 0)
        return 0;
    return int(double(pos) / double(trackLength) * 100.0);
}

bool Slider::OnManipulator(const Point& point) const
{
    const int left = position.x + manipulatorOffset.x + minOffset + pos;
    const int bottom = position.y + manipulatorOffset.y;
    return point.x >= left && point.x <= left + manipulatorSize.x && point.y >= bottom &&
           point.y <= bottom + manipulatorSize.y;
}

bool Slider::OnTrack(const Point& point) const
{
    const int left = position.x + manipulatorOffset.x + minOffset;
    const int bottom = position.y + manipulatorOffset.y;
    return point.x >= left && point.x <= left + trackLength && point.y >= bottom &&
           point.y <= bottom + manipulatorSize.y;
}

void Slider::Post(const std::string& data) const
{
    messageManager.putMessage(Message(name, data, Percent()));
}

bool Slider::MouseDown(const Point& point)
{
    // A further press during a drag is taken, but must not overwrite pressPoint and grabPosition.
    if (dragging)
        return true;
    // Tested before the track because the two overlap: grabbing the manipulator must not make it
    // jump to the cursor.
    if (OnManipulator(point)) {
        dragging = true;
        pressPoint = point;
        grabPosition = pos;
        ShowCursor(CursorSet::Pressed);
        return true;
    }
    if (OnTrack(point)) {
        // OnTrack has bounded point.x, so pos lands between 0 and trackLength without clamping.
        pos = point.x - (position.x + manipulatorOffset.x + minOffset);
        Post("");
        ShowCursor(CursorSet::Pressed);
        return true;
    }
    return false;
}

void Slider::MouseDoubleClick(const Point&) {}

void Slider::MouseUp(const Point&)
{
    if (!dragging)
        return;
    dragging = false;
    Post("up");
}

void Slider::MouseMove(const Point& point)
{
    if (dragging) {
        ShowCursor(CursorSet::Pressed);
        // Measured from the press, not from the last move, so clamping builds up no error: with
        // pos 40 at a press on x 300, a move to 325 gives 65.
        pos = grabPosition + point.x - pressPoint.x;
        if (pos >= trackLength)
            pos = trackLength;
        if (pos <= 0)
            pos = 0;
        Post("");
    } else if (OnManipulator(point)) {
        ShowCursor(CursorSet::Active);
    }
    if (parent) {
        position = Point(parent->position.x + relativePosition.x, parent->position.y + relativePosition.y);
        rect.x = position.x;
        rect.y = position.y;
    }
}

void Slider::Draw()
{
    renderDevice.SetColor(colour);
    if (inactiveImage) {
        renderDevice.Bind(*inactiveImage);
        inactiveImage->Draw(position);
    }
    // A track of no length has no filled part to show.
    if (activeImage && fillWidth != 0 && trackLength != 0 && activeImage->paddedWidth > 0) {
        // A picture 200 wide padded to 256, with fillWidth 200, minOffset 0 and pos 50, gives f
        // 0.25, u about 0.195 and a quad 50 pixels wide. Cutting u and the width together reveals
        // the image without stretching it.
        const double f = double(minOffset + pos) / double(fillWidth);
        const float u = float(f * activeImage->pictureWidth / activeImage->paddedWidth);
        const int width = int(activeImage->paddedWidth * u);
        renderDevice.Bind(*activeImage);
        renderDevice.DrawQuad(Rect(position.x, position.y, width, activeImage->paddedHeight), 0.0f, u, 0.0f, 1.0f);
    }
    if (manipulatorImage) {
        renderDevice.Bind(*manipulatorImage);
        manipulatorImage->Draw(Point(position.x + manipulatorOffset.x + minOffset + pos,
                                     position.y + manipulatorOffset.y));
    }
    renderDevice.SetColor(Color());
}

void Slider::Update(float) {}

void Slider::AcceptMessage(const Message& message)
{
    if (message.is("SetPos")) {
        const int n = StringToInt(message.data);
        pos = int(double(n) * double(0.01f) * double(trackLength));
    }
}

Message Slider::QueryState(const Message& message)
{
    if (message.is("GetPos")) {
        // Rounds where Percent truncates. On a track of 150, SetPos 33 stores pos 49, or 32.67
        // percent: GetPos answers 33, while Percent gives 32.
        const int value = trackLength == 0 ? 0 : int(double(pos) / double(trackLength) * 100.0 + 0.5);
        return Message(name, IntToString(value));
    }
    return Message();
}
