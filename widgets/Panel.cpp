/*
 * Builds picture widgets from XML, hit-tests them and draws them. The Panel constructor handles
 * the children in document order, and the order matters: ReadTexture uses the position known at
 * that moment, and merges a mask into the picture only if the mask was read before it. The panel's
 * texture is either borrowed from the resource manager or held by ownedTexture_. Both Draw methods
 * set the shared render colour and put it back before they return.
 */
#include "widgets/Panel.h"

#include <cstring>

#include <tinyxml.h>

#include "foundation/Image.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "widgets/InputTypes.h"

Panel::Panel(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    hoverCursor = false;
    if (!element)
        return;
    bool flag = false;
    // A flag is copied only when the attribute could be read, so an absent one leaves the value
    // set by Widget.
    if (XmlReadBool(element, "freeze", flag))
        fixed = flag;
    flag = false;
    if (XmlReadBool(element, "static", flag))
        disabled = flag;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        if (std::strcmp(tag, "position") == 0)
            inputs::ReadPosition(*this, child);
        else if (std::strcmp(tag, "texture") == 0)
            ReadTexture(child);
        else if (std::strcmp(tag, "input_mask") == 0)
            ReadInputMask(child);
    }
}

Panel::~Panel() = default;

void Panel::ReadTexture(const TiXmlElement* element)
{
    std::string path;
    if (!XmlReadString(element, "name", path) || path.empty()) {
        inputs::ReportBadElement(*this, "нет атрибута name у texture");
        return;
    }
    // The old picture is dropped first, so a failed load leaves the panel with a null texture, not
    // with a pointer to a deleted one.
    texture = nullptr;
    ownedTexture_.reset();
    // A leading # asks the resource manager for a texture by name, and ownedTexture_ stays empty.
    // Any other text is a file path, and the panel owns what it loads.
    if (path[0] == '#') {
        texture = resourceManager.GetTexture(path);
    } else {
        auto loaded = std::make_unique<Texture>();
        loaded->biteMask = false;
        loaded->alphaLimit = 1;
        if (loaded->LoadImage(path)) {
            // A mask read earlier becomes the picture's alpha.
            if (hitMask)
                MergeAlphaChannel(*hitMask, loaded->image);
            // The mask merge works on the image in memory, so the upload has to follow it.
            loaded->Upload(true);
            ownedTexture_ = std::move(loaded);
            texture = ownedTexture_.get();
        }
    }
    if (!texture) {
        inputs::ReportBadElement(*this, "текстура " + path + " в атрибуте name у texture не найдена");
        return;
    }
    // The rectangle takes the size of the picture itself and starts at the position read so far.
    SetRect(Rect(position.x, position.y, texture->pictureWidth, texture->pictureHeight));
}

void Panel::ReadInputMask(const TiXmlElement* element)
{
    const TiXmlElement* maskTexture = element->FirstChildElement("texture");
    if (!maskTexture)
        return;
    std::string path;
    if (!XmlReadString(maskTexture, "name", path) || path.empty()) {
        inputs::ReportBadElement(*this, "нет атрибута name у texture в input_mask");
        return;
    }
    Image read;
    if (!Image::Load(read, path)) {
        inputs::ReportBadElement(*this, "маска " + path + " в атрибуте name у input_mask не прочитана");
        return;
    }
    // Padding comes first, so that the size and the pixel count below are those of the padded
    // image.
    Image::PadToPowerOfTwo(read);
    // An own copy (the scratch image is needed for the texture), with the
    // grey value as the sample the hit test reads.
    auto mask = std::make_unique<Image>();
    mask->width = read.width;
    mask->height = read.height;
    mask->bytesPerPixel = 4;
    mask->hasAlpha = true;
    const size_t count = size_t(read.width) * size_t(read.height);
    // The empty parentheses zero the buffer; if the image has no data, the loop does not run and
    // the mask stays all zero.
    mask->pixels = new uint8_t[count * 4]();
    mask->ownsPixels = true;
    const uint8_t* src = read.Data();
    const size_t step = read.bytesPerPixel ? read.bytesPerPixel : 4;
    for (size_t i = 0; src && i < count; ++i) {
        // The first byte of a pixel serves as its grey value and fills all four channels. With a
        // step of 3, pixel 2 is read from byte 6 and written to bytes 8 to 11.
        const uint8_t grey = src[i * step];
        uint8_t* dst = mask->pixels + i * 4;
        dst[0] = dst[1] = dst[2] = dst[3] = grey;
    }
    read.FreePixels();
    // The pixels of an earlier mask are released before its pointer is replaced, so with several
    // input_mask children the last one read counts.
    if (hitMask)
        hitMask->FreePixels();
    hitMask = std::move(mask);
}

bool Panel::HitTest(const Point& point) const
{
    if (!Widget::HitTest(point))
        return false;
    // The texture is sampled relative to the rectangle's corner: the point (110, 75) in a
    // rectangle at (100, 50) tests pixel (10, 25). With no texture the base result stands.
    return !texture || !texture->IsTransparentAt(point.x - rect.x, point.y - rect.y);
}

void Panel::MouseDoubleClick(const Point&) {}
void Panel::Update(float) {}
void Panel::AcceptMessage(const Message&) {}

void Panel::Draw()
{
    renderDevice.SetColor(colour);
    if (visible && texture) {
        renderDevice.Bind(*texture);
        texture->Draw(position);
    }
    renderDevice.SetColor(Color());
}

namespace inputs {

void ReadColorAndRectangle(Widget& widget, const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "color") == 0) {
            widget.colour = ReadColor(child);
        } else if (std::strcmp(child->Value(), "rectangle") == 0) {
            widget.SetRect(ReadRect(child));
        }
    }
}

}  // namespace inputs

SolidRect::SolidRect(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    fixed = true;
    disabled = true;
    inputs::ReadColorAndRectangle(*this, element);
}

void SolidRect::Draw()
{
    renderDevice.SetColor(colour);
    // Texturing is off for the fill, so that a texture bound earlier does not colour it, and on
    // again for whatever is drawn next.
    renderDevice.EnableTexture(false);
    renderDevice.DrawRect(rect);
    renderDevice.EnableTexture(true);
    renderDevice.SetColor(Color());
}
