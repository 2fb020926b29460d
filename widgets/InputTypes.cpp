/*
 * Ties element names to widget classes in widgetFactory and gives widgets shared helpers for
 * reading positions, loading textures and logging errors. RegisterInputTypes has to run before the
 * factory is asked for one of these names. LoadTexture sends its failures through
 * ReportBadElement.
 */
#include "widgets/InputTypes.h"

#include <tinyxml.h>

#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "widgets/Panel.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/Water.h"

void RegisterInputTypes()
{
    widgetFactory.Register<Slider>("Slider");
    widgetFactory.Register<Text>("Text");
    widgetFactory.Register<EditBox>("EditBox");
    widgetFactory.Register<Panel>("Panel");
    widgetFactory.Register<SolidRect>("SolidRect");
    widgetFactory.Register<Water>("Water");
}

namespace inputs {

void ReadPosition(Widget& widget, const TiXmlElement* position)
{
    if (!position)
        return;
    int x = 0, y = 0;
    XmlReadInt(position, "x", x);
    XmlReadInt(position, "y", y);
    widget.position = Point(x, Widget::kScreenHeight - y);
    widget.relativePosition = widget.position;
    widget.rect.x = widget.position.x;
    widget.rect.y = widget.position.y;
}

void ReportBadElement(const Widget& widget, const std::string& what)
{
    LogError("Виджет " + widget.name + ": " + what);
}

Texture* LoadTexture(const Widget& widget, const std::string& attribute, const std::string& name,
                     std::unique_ptr<Texture>& owned)
{
    // Frees the texture from an earlier call first, so a pointer kept from that call is dead even
    // if this one fails.
    owned.reset();
    if (name.empty()) {
        ReportBadElement(widget, "пустое имя текстуры в атрибуте " + attribute);
        return nullptr;
    }
    Texture* texture = resourceManager.GetTexture(name);
    if (name[0] != '#') {
        owned.reset(texture);
        // A file that gave no picture shows as zero width. The object is deleted here, and the
        // pointer is cleared with it so that the caller doesn't get a dangling one.
        if (texture && texture->pictureWidth <= 0) {
            owned.reset();
            texture = nullptr;
        }
    }
    if (!texture)
        ReportBadElement(widget, "текстура " + name + " в атрибуте " + attribute + " не найдена");
    return texture;
}

}  // namespace inputs
