#pragma once
// What widgets, screens and scripts send each other: a name, a data word,
// an integer and a set of named values. Copies are deep.
#include <string>

#include "foundation/VariableSet.h"

class Message {
public:
    Message() = default;
    Message(const std::string& name_) : name(name_) {}
    Message(const std::string& name_, const std::string& data_) : name(name_), data(data_) {}
    Message(const std::string& name_, int value) : name(name_), intParam(value) {}
    Message(const std::string& name_, const std::string& data_, int value)
        : name(name_), data(data_), intParam(value) {}
    // A bare number: how list widgets answer a state query.
    Message(int value) : intParam(value) {}

    Message(const Message&) = default;
    Message& operator=(const Message& other);

    bool is(const std::string& n) const { return name == n; }
    bool is(const std::string& n, const std::string& d) const { return name == n && data == d; }
    std::string getData() const { return data; }
    int getIntegerParam() const { return intParam; }
    // The message's own set: writing through it changes the message.
    VariableSet& getVariables() { return variables; }
    const VariableSet& getVariables() const { return variables; }

    std::string name;
    std::string data;
    int intParam = 0;
    VariableSet variables;
};

// A blank message for code that has to hand one on.
extern Message EmptyMessage;
