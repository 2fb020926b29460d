#include "engine/bindings/BindingGroups.h"

#include <cstdint>

#include <luabind/luabind.hpp>

#include "foundation/SplinePath.h"
#include "foundation/Values.h"

namespace {

// Builds the object of a luabind instance under construction (the `self` of
// an "__init" overload) from a ready value: for script constructors that the
// class has no C++ constructor for.
template <class T>
void ConstructFrom(const luabind::argument& self, const T& value)
{
    using namespace luabind::detail;
    using Holder = pointer_holder<std::unique_ptr<T>, T>;
    object_rep* instance = luabind::touserdata<object_rep>(self);
    std::unique_ptr<T> object(new T(value));
    void* naked = object.get();
    void* storage = instance->allocate(sizeof(Holder));
    instance->set_instance(new (storage) Holder(std::move(object), registered_class<T>::id, naked));
}

// Color(r, g, b): opaque. Each number arrives truncated; its low byte is kept.
void NewOpaqueColor(const luabind::argument& self, uint8_t r, uint8_t g, uint8_t b)
{
    ConstructFrom(self, Color(r, g, b, 255));
}

}  // namespace

void BindValues(lua_State* L)
{
    using namespace luabind;
    using Spline = SplinePath<float>;
    module(L)[
        class_<Spline>("Spline")
            .def(constructor<>())
            .def("addKey", &Spline::addKey)
            .def("getFrame", &Spline::getFrame)
            .def("getGlobalFrame", &Spline::getGlobalFrame)
            .def("getGradient", &Spline::getGradient)
            .def("getSectors", &Spline::getSectors)
            .def("Clear", &Spline::Clear)
            .def("CalculateGradient", &Spline::CalculateGradient),
        class_<Point>("Point")
            .def(constructor<int32_t, int32_t>()),
        class_<Color>("Color")
            .def(constructor<uint8_t, uint8_t, uint8_t, uint8_t>())
            .def("__init", &NewOpaqueColor)
    ];
}
