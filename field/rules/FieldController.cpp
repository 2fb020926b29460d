/*
 * Keeps the field's controller list in step with its controllers' lifetimes: construction appends,
 * destruction erases, and the same-name query walks the list, so the field pointer must be valid
 * and must outlive its controllers.
 */
#include "field/rules/FieldController.h"

#include <algorithm>

#include "field/rules/GameField.h"

FieldController::FieldController(const std::string& name, float speed_, GameField* field_)
    : IController(name), speed(speed_), field(field_)
{
    field->controllers.push_back(this);
}

bool FieldController::OthersOfKindRun() const
{
    for (const FieldController* c : field->controllers)
        if (c != this && c->name == name)
            return true;
    return false;
}

FieldController::~FieldController()
{
    auto& list = field->controllers;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        list.erase(it);
}
