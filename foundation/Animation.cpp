/*
 * Plays the cells of an atlas by turning elapsed time into cell steps and each cell number into
 * texture coordinates. ReadFrameAnimation fills the fields from XML, computes the steps and shows
 * the starting cell. After that Update moves current through SetFrame, and Draw uses the
 * coordinates SetFrame left behind. What happens at either end of the cell range comes from a
 * table indexed by the flag bits.
 */
#include "foundation/Animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <tinyxml.h>

#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

FrameAnimation::~FrameAnimation()
{
    if (ownsTexture_)
        delete texture_;
}

// Passing the atlas already held does not delete it; only the ownership flag changes then. An
// owned atlas is freed when another one replaces it.
void FrameAnimation::SetTexture(Texture* atlas, bool owned)
{
    if (ownsTexture_ && texture_ != atlas)
        delete texture_;
    texture_ = atlas;
    ownsTexture_ = owned;
}

void FrameAnimation::Bind()
{
    if (texture_)
        texture_->Bind();
}

void FrameAnimation::Draw(const Point& point)
{
    renderDevice.DrawQuad(Rect(point.x, point.y, frameWidth, frameHeight), uLeft, uRight, vBottom, vTop);
}

void FrameAnimation::ComputeSteps()
{
    const int paddedWidth = texture_ ? texture_->paddedWidth : 0;
    const int paddedHeight = texture_ ? texture_->paddedHeight : 0;
    // The share of the padded texture one cell takes: a 64 pixel cell in a 256 pixel texture gives
    // 0.25. Without an atlas the steps are 0, which also avoids a division by zero.
    uStep = paddedWidth > 0 ? float(frameWidth) / float(paddedWidth) : 0.0f;
    vStep = paddedHeight > 0 ? float(frameHeight) / float(paddedHeight) : 0.0f;
}

void FrameAnimation::SetFrame(int n)
{
    // This is a jump to the other end, not a modulo: with cells 0 to 3, both 4 and 9 show cell 0.
    // The wrap is what makes a plain loop work, since Update passes a number one past the end.
    if (n > last)
        n = first;
    else if (n < first)
        n = last;
    current = n;

    const int pictureWidth = texture_ ? texture_->pictureWidth : 0;
    const int paddedWidth = texture_ ? texture_->paddedWidth : 0;
    const int paddedHeight = texture_ ? texture_->paddedHeight : 0;
    // An atlas narrower than one cell still has one cell a row.
    const int perRow = frameWidth > 0 ? std::max(pictureWidth / frameWidth, 1) : 1;
    // Cells are counted along the rows of the real picture, but coordinates are shares of the
    // padded size. With 64 x 64 cells in a picture 200 wide, padded to 256 x 256, a row has 3
    // cells; cell 4 is column 1, row 1, so uLeft is 0.25 and vTop 0.75. v falls from 1 at the top
    // row.
    const int column = current % perRow;
    const int row = current / perRow;
    uLeft = paddedWidth > 0 ? float(frameWidth) * float(column) / float(paddedWidth) : 0.0f;
    // Relies on ComputeSteps having run for the present atlas and cell size.
    uRight = uLeft + uStep;
    vTop = paddedHeight > 0 ? 1.0f - float(frameHeight) * float(row) / float(paddedHeight) : 1.0f;
    vBottom = vTop - vStep;
}

namespace {

enum class Edge { Step, Reverse, Stop, FirstAndStop };

// What happens when the next cell would lie beyond last or before first,
// by the three flag bits.
struct EdgeRule {
    Edge beyondLast;
    Edge beforeFirst;
};

// The index is kBackward + kPingPong + kLoop, so the order of the rows must follow the flag
// values. With cells 0 to 3, forward ping-pong shows 0 1 2 3 2 1 0 and stops; backward ping-pong
// shows 3 2 1 0 1 2 3 and stops.
constexpr EdgeRule kEdgeRules[8] = {
    {Edge::Stop, Edge::Step},             // forward
    {Edge::Step, Edge::FirstAndStop},     // backward
    {Edge::Reverse, Edge::FirstAndStop},  // forward, ping-pong
    {Edge::Stop, Edge::Reverse},          // backward, ping-pong
    {Edge::Step, Edge::Step},             // forward, loop
    {Edge::Step, Edge::Step},             // backward, loop
    {Edge::Reverse, Edge::Reverse},       // forward, ping-pong, loop
    {Edge::Reverse, Edge::Reverse},       // backward, ping-pong, loop
};

}  // namespace

void FrameAnimation::Update(float dt)
{
    // Without a positive frame time the loop below would never end.
    if (!playing || !(frameTime > 0.0f))
        return;
    if (accumulator == -1.0f)
        accumulator = 0.0f;
    else
        accumulator += dt;

    const EdgeRule& rule = kEdgeRules[flags & 7u];
    // One long dt may pass several cells. Once an edge has stopped the animation, further rounds
    // meet the same edge and only use up the remaining time.
    while (accumulator >= frameTime) {
        const float before = accumulator;
        accumulator -= frameTime;
        if (accumulator == before)
            accumulator = 0.0f;  // a frame time below the float's resolution
        const int next = current + direction;
        Edge edge = Edge::Step;
        if (next > last)
            edge = rule.beyondLast;
        else if (next < first)
            edge = rule.beforeFirst;
        switch (edge) {
        case Edge::Reverse:
            // The turn goes on into a step, so the end cell is not shown twice. With a single cell
            // the step leaves the range and SetFrame wraps it back to that cell.
            direction = -direction;
            [[fallthrough]];
        case Edge::Step:
            if (playing)
                SetFrame(current + direction);
            break;
        case Edge::Stop:
            playing = false;
            break;
        case Edge::FirstAndStop:
            SetFrame(first);
            playing = false;
            break;
        }
    }
}

namespace {

bool IsTrue(const char* text)
{
    // The match is exact: "True" or "yes" counts as false.
    return text && (std::string(text) == "true" || std::string(text) == "1");
}

std::string AnimationName(const TiXmlElement* element)
{
    const char* id = element->Attribute("id");
    return id ? std::string(id) : std::string("без id");
}

}  // namespace

std::unique_ptr<FrameAnimation> ReadFrameAnimation(const TiXmlElement* element)
{
    if (!element)
        return nullptr;
    auto animation = std::make_unique<FrameAnimation>();

    const char* textureName = element->Attribute("texture");
    if (!textureName) {
        LogError("Анимация " + AnimationName(element) + ": нет атрибута texture, анимация пропущена");
        return nullptr;
    }
    // A leading # names a texture of the resource manager, which keeps ownership; other text is a
    // file path, and the animation frees that texture itself.
    if (textureName[0] == '#') {
        Texture* atlas = resourceManager.GetTexture(textureName, true);
        if (!atlas)
            return nullptr;  // the manager has reported the missing id
        animation->SetTexture(atlas, false);
    } else {
        Texture* atlas = new Texture();
        // A failed read is logged but does not drop the animation.
        if (!atlas->LoadImage(textureName))
            LogError("Анимация " + AnimationName(element) + ": не удалось прочитать " + textureName);
        atlas->Upload(true);
        animation->SetTexture(atlas, true);
    }

    bool hasFps = false;
    float fps = 0.0f;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->Value();
        if (name == "frames") {
            XmlReadInt(child, "width", animation->frameWidth);
            XmlReadInt(child, "height", animation->frameHeight);
            int count = int(animation->count);
            if (XmlReadInt(child, "count", count))
                animation->count = uint32_t(std::max(count, 0));
            // count has to be read before this, as it bounds both ends: with count 8, a last of 20
            // becomes 7 and a first of 20 becomes 0.
            const int lastCell = int(animation->count) - 1;
            int value = 0;
            if (XmlReadInt(child, "last", value))
                animation->last = (value < 0 || value > lastCell) ? lastCell : value;
            if (XmlReadInt(child, "first", value))
                animation->first = (value < 0 || value > lastCell) ? 0 : value;
        } else if (name == "playback") {
            bool play = true;
            if (XmlReadBool(child, "play", play))
                animation->playing = play;
            if (IsTrue(child->Attribute("loop")))
                animation->flags |= FrameAnimation::kLoop;
            const char* forward = child->Attribute("forward");
            // A missing attribute means forwards; one that is present but not true means
            // backwards.
            if (forward && !IsTrue(forward))
                animation->flags |= FrameAnimation::kBackward;
            if (ReadFloatAttribute(child, "fps", fps)) {
                hasFps = true;
                animation->frameTime = 1.0f / fps;
            }
            if (IsTrue(child->Attribute("pingpong")))
                animation->flags |= FrameAnimation::kPingPong;
        }
    }

    // An fps of 0 makes the frame time infinite and a negative one makes it negative, so both are
    // refused here.
    if (!hasFps || !(animation->frameTime > 0.0f) || !std::isfinite(animation->frameTime)) {
        LogError("Анимация " + AnimationName(element) + ": не задан fps (или он не больше нуля), анимация пропущена");
        return nullptr;
    }
    if (animation->frameWidth <= 0 || animation->frameHeight <= 0) {
        LogError("Анимация " + AnimationName(element) + ": не задан размер кадра, анимация пропущена");
        return nullptr;
    }
    // Steps come before SetFrame, which uses them. Both wait until the loop is over, so frames and
    // playback may stand in either order.
    animation->ComputeSteps();
    if (animation->flags & FrameAnimation::kBackward) {
        animation->direction = -1;
        animation->SetFrame(animation->last);
    } else {
        animation->direction = 1;
        animation->SetFrame(animation->first);
    }
    return animation;
}
