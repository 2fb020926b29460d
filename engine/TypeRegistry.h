#pragma once
// Widgets and controllers are created by type name: layer files name a
// widget type by its element, scripts name a controller type and hand it a
// VariableSet of parameters. Both factories only create; whoever receives
// the object owns it. The first registration of a name wins.
//
// Each subsystem registers its own types in a file of its own, through one
// function `void Register<Subsystem>Types()`. Which subsystems the game is
// made of is known only at the top of the game (game/GameTypes.cpp): it
// installs its list here, and RegisterGameTypes runs it.
#include <map>
#include <string>

#include <tinyxml.h>

#include "foundation/Values.h"

class IController;
class VariableSet;
class Widget;

// Type name (the element's tag, exact bytes) -> creator from an XML element.
template <class Product>
class ElementFactory {
public:
    using Creator = Product* (*)(const TiXmlElement& element);

    // False, and nothing changes, when the name is already registered.
    bool Register(const std::string& type, Creator creator)
    {
        return creator && creators_.emplace(type, creator).second;
    }
    template <class T>
    bool Register(const std::string& type);

    // Null for an unknown tag; otherwise what the creator returns.
    Product* Create(const TiXmlElement* element) const
    {
        if (!element)
            return nullptr;
        const char* tag = element->Value();
        auto it = creators_.find(tag ? tag : "");
        return it == creators_.end() ? nullptr : it->second(*element);
    }

    bool IsRegistered(const std::string& type) const { return creators_.count(type) != 0; }

private:
    std::map<std::string, Creator> creators_;
};

// The creator of every element type: without a `name` attribute nothing is
// constructed; otherwise T(name, element), the constructor reading the rest.
template <class Product, class T>
Product* CreateFromElement(const TiXmlElement& element)
{
    std::string name;
    if (!XmlReadString(&element, "name", name))
        return nullptr;
    return new T(name, &element);
}

template <class Product>
template <class T>
bool ElementFactory<Product>::Register(const std::string& type)
{
    return Register(type, &CreateFromElement<Product, T>);
}

// Type name -> creator from a set of named parameters.
template <class Base, class Key>
class VarlistObjectFactory {
public:
    using Creator = Base* (*)(VariableSet& parameters);

    // False, and nothing changes, when the name is already registered.
    bool Register(const Key& type, Creator creator)
    {
        return creator && creators_.emplace(type, creator).second;
    }
    template <class T>
    bool Register(const Key& type);

    // Null for an unknown name. A creator may throw (a missing or wrongly
    // typed parameter): scripts see that as a script error.
    Base* Create(const Key& type, VariableSet& parameters) const
    {
        auto it = creators_.find(type);
        return it == creators_.end() ? nullptr : it->second(parameters);
    }

    bool IsRegistered(const Key& type) const { return creators_.count(type) != 0; }

private:
    std::map<Key, Creator> creators_;
};

template <class Base, class T>
Base* CreateFromVariables(VariableSet& parameters)
{
    return new T(parameters);
}

template <class Base, class Key>
template <class T>
bool VarlistObjectFactory<Base, Key>::Register(const Key& type)
{
    return Register(type, &CreateFromVariables<Base, T>);
}

using WidgetFactory = ElementFactory<Widget>;
using ControllerFactory = VarlistObjectFactory<IController, std::string>;

// Scripts see the controller factory as the global `controlFactory`.
extern ControllerFactory controlFactory;
extern WidgetFactory widgetFactory;

// The installed list registers every controller type, then every widget
// type. Installing replaces any list installed before.
using GameTypeList = void (*)();
void InstallGameTypes(GameTypeList registerEveryType);
// Runs the installed list (once, at start, before the Lua state exists);
// does nothing when none is installed.
void RegisterGameTypes();
