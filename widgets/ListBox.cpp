/*
 * Shows a column of text lines, lets a click or a message select one, and scrolls by one line at a
 * time. The selected item is not stored as such: it is first + row, the item on the top row plus
 * the selected row, so code that moves one must mind the other. A scroll message creates a
 * ScrollTextController, which feeds scrollOffset and fadeAlpha to Draw and moves `first` when it
 * ends. A second controller, shared by the lists, pulses the glow over the selected line.
 */
#include "widgets/ListBox.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "foundation/RenderDevice.h"
#include "foundation/Values.h"
#include "widgets/Button.h"
#include "widgets/InputTypes.h"

namespace {

// Holds the shared glow for the run. Made on first use, hence destroyed
// before the controller manager: it can still take the glow out of it.
struct GlowHolder {
    std::unique_ptr<ActiveTextListItemController> glow;
    ~GlowHolder() { Drop(); }
    void Drop()
    {
        // The kernel was given a bare pointer, so the controller has to leave it before being
        // deleted.
        if (glow)
            kernel.RemoveController(glow.get());
        glow.reset();
    }
};

GlowHolder& Glow()
{
    static GlowHolder holder;
    return holder;
}

// Bounds numOfItems in both directions, which keeps sums such as numOfItems + 1 within int.
constexpr int kMostLines = 1000000;

// A place worked out in 64 bits, for the device: one past the screen by far
// stays past it, with room for the device's own offsets.
int DevicePlace(long long place)
{
    return int(std::clamp<long long>(place, -(1LL << 30), 1LL << 30));
}

const char* ChildText(const TiXmlElement* e)
{
    const char* t = e->GetText();
    // GetText gives null for an element without text, and a std::string must not be assigned null.
    return t ? t : "";
}

}  // namespace

// --- ScrollTextController ------------------------------------------------

ScrollTextController::ScrollTextController(ListBox& list_, bool down_)
    : IController("ScrollTextController"), list(&list_), down(down_)
{
    // Marks the list busy at once, before the first Update, so a second scroll message in the same
    // frame is refused.
    list->scrolling = true;
    list->scroller_ = this;
}

ScrollTextController::~ScrollTextController()
{
    // Clears the list's state only if this scroll is still the current one; after a normal end or
    // the list's destruction, `list` is already null.
    if (list && list->scroller_ == this) {
        list->scroller_ = nullptr;
        list->scrolling = false;
    }
}

void ScrollTextController::Update(float dt)
{
    if (!list)
        return;
    int offset = int(elapsed / duration * float(list->step));
    // Draw tells the direction from the sign of scrollOffset, and 0 means no scroll, so the first
    // frame has to move by at least 1. Later, with a step of 30, half the duration gives 15.
    if (offset == 0)
        offset = 1;
    list->scrollOffset = down ? offset : -offset;
    list->fadeAlpha = int(elapsed / duration * 255.0f);
    elapsed += dt;
}

// More than a query: the first call after the time is up commits the scroll to the list and lets
// go of it. Later calls find `list` null and just answer true.
bool ScrollTextController::IsFinished()
{
    if (!list)
        return true;
    if (elapsed < duration)
        return false;
    ListBox& l = *list;
    l.scrollOffset = 0;
    // Scrolling down keeps the same item selected: first 2 and row 3 become 3 and 2, still item 5.
    // For scrolling up, AcceptMessage has already raised row. Row may leave the visible range this
    // way.
    if (down) {
        ++l.first;
        --l.row;
    } else {
        --l.first;
    }
    l.scrolling = false;
    l.scroller_ = nullptr;
    list = nullptr;
    l.UpdateButtons();
    return true;
}

// --- ActiveTextListItemController ----------------------------------------

ActiveTextListItemController::ActiveTextListItemController() : IController("ActiveTextListItemController")
{
    // GlowHolder's unique_ptr owns this object; a manager that deleted it too would free it twice.
    SetOwnedByManager(false);
}

void ActiveTextListItemController::Update(float dt)
{
    phase += 1.4f * dt;
    // Each direction lasts 1 / 1.4, about 0.7 s. The remainder is carried over so that the pulse
    // keeps its pace across the turn.
    if (phase >= 1.0f) {
        phase -= 1.0f;
        rising = !rising;
    }
    const float e = ease(phase, 0.3f, 0.3f);
    if (rising)
        alpha = e <= 0.0f ? 0 : e >= 1.0f ? 255 : int(255.0f * e);
    else
        alpha = e <= 0.0f ? 255 : e >= 1.0f ? 0 : 255 - int(255.0f * e);
}

// --- ListBox ---------------------------------------------------------------

ListBox::ListBox(const std::string& name, const TiXmlElement* element) : Widget(name)
{
    fixed = true;
    if (!element)
        return;
    // Sizes past the 800 x 600 screen are taken as they stand, with a line;
    // places are worked out in 64 bits. Beyond a million lines, whether
    // shown or scrolled past, every list of the game looks the same.
    if (!XmlReadIntInRange(element, "width", AnyInt(0, kScreenWidth), width))
        inputs::ReportBadElement(*this, "нет атрибута width");
    XmlReadIntInRange(element, "step", AnyInt(1, kScreenHeight), step);
    XmlReadIntInRange(element, "numOfItems", {-kMostLines, kMostLines, OutOfRange::Clamp, 0, kScreenHeight},
                      numOfItems);
    rect.width = width;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        if (std::strcmp(tag, "position") == 0) {
            inputs::ReadPosition(*this, child);
        } else if (std::strcmp(tag, "items") == 0) {
            for (const TiXmlElement* item = child->FirstChildElement("item"); item;
                 item = item->NextSiblingElement("item"))
                if (item->GetText())
                    items.push_back(item->GetText());
        } else if (std::strcmp(tag, "font") == 0) {
            if (XmlReadString(child, "normal", normalFont))
                CheckWidgetFont(*this, "font/normal", normalFont);
            if (XmlReadString(child, "active", activeFont))
                CheckWidgetFont(*this, "font/active", activeFont);
        } else if (std::strcmp(tag, "buttonScrollUp") == 0) {
            scrollUpButton = ChildText(child);
        } else if (std::strcmp(tag, "buttonScrollDown") == 0) {
            scrollDownButton = ChildText(child);
        }
    }
}

ListBox::~ListBox()
{
    // The manager deletes a scroll only when it ends: one still running
    // must not reach this list afterwards.
    if (ScrollTextController* s = scroller_) {
        // Both links are cut before the delete, so the controller's destructor finds no list to
        // write to.
        scroller_ = nullptr;
        s->list = nullptr;
        kernel.RemoveController(s);
        delete s;
    }
}

ActiveTextListItemController* ListBox::SharedGlow()
{
    return Glow().glow.get();
}

// Ends the glow for every list, since they share it; the next Set message makes a new one.
void ListBox::DropSharedGlow()
{
    Glow().Drop();
}

void ListBox::StartScroll(bool down)
{
    kernel.addController(new ScrollTextController(*this, down));
}

// Selects the first item equal to the text and puts it on the bottom row where possible. With five
// rows, item 7 gives first 3 and row 4; item 2 would give first -2, so it becomes first 0 and row
// 2. Without a match the selection stays.
void ListBox::SelectByText(const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != text)
            continue;
        first = int(i) - numOfItems + 1;
        row = numOfItems - 1;
        if (first < 0) {
            first = 0;
            row = int(i);
        }
        return;
    }
}

void ListBox::UpdateButtons()
{
    // The layer and buttons are looked up by name at each call, and those not found are skipped.
    Layer* layer = GUI.getLayer(layerName);
    if (!layer)
        return;
    const int count = int(items.size());
    if (Widget* up = layer->getWidget(scrollUpButton))
        up->AcceptMessage(Message("Active", first < count - numOfItems ? 1 : 0));
    if (Widget* down = layer->getWidget(scrollDownButton))
        down->AcceptMessage(Message("Active", first != 0 ? 1 : 0));
}

bool ListBox::MouseDown(const Point& point)
{
    Widget::MouseDown(point);
    if (numOfItems < 1)
        return false;
    // position.x is the middle of the list, not its left edge. The cast comes before the
    // subtraction so that the sum is done in 64 bits.
    const long long left = (long long)position.x - width / 2;
    for (int i = 0; i < numOfItems; ++i) {
        // Rows go down the screen as y falls: with position.y 400 and step 30, row 2 covers 340 to
        // 369.
        const long long bottom = position.y - (long long)i * step;
        if (point.x < left || point.x > left + width || point.y < bottom || point.y > bottom + step - 1)
            continue;
        // A click on a row with no item behind it leaves the selection alone.
        if (first + i < 0 || first + i >= int(items.size()))
            return false;
        row = i;
        return true;
    }
    return false;
}

void ListBox::MouseDoubleClick(const Point& point)
{
    // Selects the row first, so whoever receives DoubleClick can ask for CurrentItem and get the
    // line that was hit.
    if (MouseDown(point))
        messageManager.putMessage(Message(name, "DoubleClick"));
}

void ListBox::Draw()
{
    int count = numOfItems;
    int from = first;
    // While scrolling, one extra line is drawn: the one coming in. Going down it follows the last
    // row; going up it precedes the first, so drawing starts one item earlier and one step higher.
    if (scrollOffset > 0) {
        count = numOfItems + 1;
    } else if (scrollOffset < 0) {
        count = numOfItems + 1;
        from = first - 1;
    }
    const int shift = scrollOffset < 0 ? step : 0;
    const int last = count - 1;
    ActiveTextListItemController* glow = SharedGlow();
    for (int i = 0; i < count; ++i) {
        const int index = from + i;
        // Indexes only rise, so nothing follows once past the end, whereas a negative one may
        // still be followed by valid items.
        if (index >= int(items.size()))
            break;
        if (index < 0)
            continue;
        // With step 30 and offset -10, the incoming top line stands 20 above its resting place and
        // the next one 10 below the top row. At a full step the lines reach their places after the
        // scroll, so nothing jumps.
        const int y = DevicePlace((long long)position.y + shift - (long long)i * step + scrollOffset);
        renderDevice.SetColor(colour);
        // The line leaving fades out while the one entering fades in: the top line leaves when
        // scrolling down and enters when scrolling up.
        if (scrollOffset > 0) {
            if (i == 0)
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 - fadeAlpha)));
            else if (i == last)
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(fadeAlpha)));
        } else if (scrollOffset < 0) {
            if (i == 0)
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(fadeAlpha)));
            else if (i == last)
                renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 - fadeAlpha)));
        }
        const bool selected = i == row;
        // A font that was never loaded draws nothing.
        if (!renderDevice.BindFont(selected ? activeFont : normalFont))
            continue;
        const std::string& line = items[size_t(index)];
        // Measured in the font just bound, so this has to follow BindFont: the active and normal
        // fonts may differ in width.
        const int left = DevicePlace((long long)position.x - renderDevice.GetCurrentFontTextWidth(line) / 2);
        renderDevice.DrawText(left, y, line);
        // The line is drawn again over itself, with the glow weakened by the list's own alpha:
        // colour.a 128 and glow 200 give 100.
        if (selected && glow) {
            renderDevice.SetBlendMode(2);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(int(colour.a / 255.0f * float(glow->alpha)))));
            renderDevice.DrawText(left, y, line);
            renderDevice.SetBlendMode(0);
        }
    }
    renderDevice.SetColor(Color());
}

// Nothing to do here: the controllers added to the kernel carry the motion.
void ListBox::Update(float) {}

void ListBox::AcceptMessage(const Message& message)
{
    const int count = int(items.size());
    if (message.is("ScrollUp")) {
        if (first > 0 && !scrolling) {
            // Draw starts from first - 1 as soon as the scroll begins, so row goes up now to stay
            // on the same item: first 2 and row 3 become row 4, and 1 + 4 is still item 5.
            // IsFinished lowers first later.
            ++row;
            StartScroll(false);
        }
    } else if (message.is("ScrollDown")) {
        // Stops once the last item is on the bottom row: with 8 items and 5 rows, first gets no
        // further than 3.
        if (first < count - numOfItems && !scrolling)
            StartScroll(true);
    } else if (message.is("UpdateButtons")) {
        UpdateButtons();
    } else if (message.is("Add")) {
        items.push_back(message.data);
        UpdateButtons();
    } else if (message.is("Set")) {
        if (!Glow().glow) {
            Glow().glow = std::make_unique<ActiveTextListItemController>();
            kernel.addController(Glow().glow.get());
        }
        SelectByText(message.data);
        UpdateButtons();
    } else if (message.is("Clear")) {
        items.clear();
        first = 0;
        row = 0;
    } else if (message.is("DeleteFromIndex")) {
        if (message.intParam >= 0 && message.intParam < count)
            items.erase(items.begin() + message.intParam);
    } else if (message.is("Delete")) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] != message.data)
                continue;
            items.erase(items.begin() + long(i));
            // Selects the item that slid into the gap, or the new last one: deleting B from A, B,
            // C selects C, and deleting C selects B. The search goes by text, so among equal items
            // the first is taken.
            if (i < items.size())
                SelectByText(items[i]);
            else if (!items.empty())
                SelectByText(items.back());
            break;
        }
        UpdateButtons();
    }
}

Message ListBox::QueryState(const Message& message)
{
    // CurrentItem answers with an empty string when the index is outside the list, and
    // CurrentIndex with -1 when the list is empty.
    const int index = first + row;
    if (message.is("CurrentItem"))
        return Message(name, index >= 0 && index < int(items.size()) ? items[size_t(index)] : std::string());
    if (message.is("CurrentIndex"))
        return Message(items.empty() ? -1 : index);
    return Message();
}
