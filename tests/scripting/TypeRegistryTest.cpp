// Creation by type name: elements by their tag (reading `name` first),
// controllers by name from a set of parameters; the first registration of
// a name wins.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>

#include "engine/Controller.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/VariableSet.h"

namespace {

// Shared by the test cases, so each one sets it back to 0 before it creates anything.
int constructed = 0;

// Counting in the base constructor counts each Square or Circle exactly once. The virtual
// destructor is needed because the tests delete the objects through a Shape pointer.
struct Shape {
    explicit Shape(const std::string& n) : name(n) { ++constructed; }
    virtual ~Shape() = default;
    virtual std::string Kind() const = 0;
    std::string name;
};

struct Square : Shape {
    Square(const std::string& n, const TiXmlElement* element) : Shape(n)
    {
        // TinyXML leaves side untouched when the attribute is missing, so the 0 it was initialized
        // with stays.
        element->QueryIntAttribute("side", &side);
    }
    std::string Kind() const override { return "Square"; }
    int side = 0;
};

struct Circle : Shape {
    Circle(const std::string& n, const TiXmlElement*) : Shape(n) {}
    std::string Kind() const override { return "Circle"; }
};

// The caller owns the result, which is null when the factory creates nothing. The document dies on
// return, so a created object must read what it needs in its constructor and not keep the element.
std::unique_ptr<Shape> CreateFrom(const ElementFactory<Shape>& factory, const char* xml)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    return std::unique_ptr<Shape>(factory.Create(doc.RootElement()));
}

TEST(ElementFactory, CreatesByTagAfterReadingTheName)
{
    ElementFactory<Shape> factory;
    EXPECT_TRUE(factory.Register<Square>("Square"));
    EXPECT_TRUE(factory.Register<Circle>("Circle"));

    const struct {
        const char* xml;
        const char* kind;  // null: nothing created
        const char* name;
        bool constructs;
    } cases[] = {
        {"<Square name=\"a\" side=\"3\"/>", "Square", "a", true},
        {"<Circle name=\"b\"/>", "Circle", "b", true},
        {"<Square name=\"\"/>", "Square", "", true},   // present but empty still creates
        {"<square name=\"a\"/>", nullptr, "", false},  // tags are case-sensitive
        {"<Square/>", nullptr, "", false},             // no name: nothing constructed
        {"<Fader name=\"f\"/>", nullptr, "", false},   // not a registered tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        constructed = 0;
        std::unique_ptr<Shape> shape = CreateFrom(factory, c.xml);
        // The count tells a refusal before construction from an object that was built and then
        // thrown away; both would return null.
        EXPECT_EQ(constructed, c.constructs ? 1 : 0);
        if (!c.kind) {
            EXPECT_EQ(shape, nullptr);
            continue;
        }
        // ASSERT rather than EXPECT, since the next lines dereference the pointer.
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Kind(), c.kind);
        EXPECT_EQ(shape->name, c.name);
    }
    // A null element gives null, so a document without a root element can be passed on as it is.
    EXPECT_EQ(factory.Create(nullptr), nullptr);
    auto square = CreateFrom(factory, "<Square name=\"s\" side=\"7\"/>");
    EXPECT_EQ(static_cast<Square*>(square.get())->side, 7);
}

TEST(ElementFactory, TheFirstRegistrationOfANameWins)
{
    ElementFactory<Shape> factory;
    EXPECT_TRUE(factory.Register<Square>("Shape"));
    // The refused call returns false and leaves the entry alone: the element below still becomes a
    // Square.
    EXPECT_FALSE(factory.Register<Circle>("Shape"));
    EXPECT_EQ(CreateFrom(factory, "<Shape name=\"x\"/>")->Kind(), "Square");
}

// A widget type as layer files create them: (name, element).
class Badge : public Widget {
public:
    Badge(const std::string& name, const TiXmlElement* element) : Widget(name)
    {
        XmlReadString(element, "text", text);
    }
};

TEST(WidgetFactory, LayerElementsBecomeWidgetsOfTheirType)
{
    // The factory is global, so the registration outlives this test. The result is not checked: a
    // repeated run in the same process would get false and still find Badge registered.
    widgetFactory.Register<Badge>("TestBadge");
    TiXmlDocument doc;
    doc.Parse("<Controls><TestBadge name=\"b\" text=\"Hi\"/><TestBadge/><Fader name=\"f\"/></Controls>");
    const TiXmlElement* first = doc.RootElement()->FirstChildElement();
    std::unique_ptr<Widget> badge(widgetFactory.Create(first));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->name, "b");
    EXPECT_EQ(badge->text, "Hi");
    // The second element has a registered tag but no name, the third a name but an unknown tag;
    // either lack gives null. The third check holds only while nothing in the test program
    // registers Fader with the global factory.
    EXPECT_EQ(widgetFactory.Create(first->NextSiblingElement()), nullptr);
    EXPECT_EQ(widgetFactory.Create(first->NextSiblingElement()->NextSiblingElement()), nullptr);
}

class Spin : public IController {
public:
    // The values are read while the object is built, so an exception from a getter leaves no
    // controller behind.
    explicit Spin(VariableSet& parameters) : IController(parameters.getString("Name")), speed(parameters.getFloat("Speed")) {}
    void Update(float dt) override { turned += speed * dt; }
    bool IsFinished() override { return false; }
    float speed;
    float turned = 0;
};

// Serves only as the rival registration for the name "Spin"; the test expects that it is never
// created.
class Stop : public IController {
public:
    explicit Stop(VariableSet&) {}
    void Update(float) override {}
    bool IsFinished() override { return true; }
};

TEST(VarlistObjectFactory, CreatesControllersFromTheirParameters)
{
    ControllerFactory factory;
    EXPECT_TRUE(factory.Register<Spin>("Spin"));
    // The dynamic_cast below shows that the name still leads to Spin after this refusal.
    EXPECT_FALSE(factory.Register<Stop>("Spin"));

    VariableSet parameters;
    parameters.setString("Name", "wheel");
    parameters.setFloat("Speed", 2.0f);
    std::unique_ptr<IController> made(factory.Create("Spin", parameters));
    auto* spin = dynamic_cast<Spin*>(made.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->name, "wheel");
    EXPECT_FLOAT_EQ(spin->speed, 2.0f);
    // Created, not started: only the controller manager runs it.
    EXPECT_FLOAT_EQ(spin->turned, 0.0f);

    // Names are case-sensitive here too, and an unknown one gives null instead of an exception.
    EXPECT_EQ(factory.Create("spin", parameters), nullptr);
    EXPECT_EQ(factory.Create("Button", parameters), nullptr);

    // A parameter of the wrong kind is the creator's exception, not a crash.
    VariableSet wrong;
    wrong.setInt("Speed", 2);
    // The integer 2 is not converted to 2.0f: getFloat accepts only a value stored as a float, and
    // its exception passes through Create to the caller.
    EXPECT_THROW(factory.Create("Spin", wrong), boost::bad_get);
}

}  // namespace
