/*
 * Copies a message field by field, leaving the variable set untouched on self-assignment.
 */
#include "foundation/Message.h"

Message& Message::operator=(const Message& other)
{
    name = other.name;
    data = other.data;
    intParam = other.intParam;
    if (this != &other)
        variables = other.variables;
    return *this;
}
