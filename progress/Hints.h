#pragma once
// The fairy's tips: text, buttons, timing and placement of every hint, read
// from hint-message files and looked up by id. Each definition is held once,
// by the hint book; everyone else reads it in place.
#include <cstdint>
#include <map>
#include <string>

#include "foundation/FormattedText.h"
#include "foundation/Values.h"

struct HintMessage {
    HintMessage() = default;
    // A definition has one owner: it may move into the book, never be copied.
    HintMessage(const HintMessage&) = delete;
    HintMessage& operator=(const HintMessage&) = delete;
    HintMessage(HintMessage&&) = default;
    HintMessage& operator=(HintMessage&&) = default;

    FormattedText text;
    bool onlyOkButton = false;
    bool needDrawPalka = false;
    bool onlyShow = false;
    float showTime = 0.0f;
    bool yesNo = false;
    int32_t fromLevel = 0;
    Point toRightOrientShift;
    Point toLeftOrientShift;  // without its own element: the right shift mirrored
};

class HintBook {
public:
    // Reads every Message element of the file's root; definitions accumulate
    // over files and the first definition of an id stays. Answers whether the
    // file could be read.
    bool Load(const std::string& fileName);
    // The definition of that id, or null when no file defined it.
    const HintMessage* Find(const std::string& id) const;
    size_t Size() const { return messages_.size(); }

private:
    std::map<std::string, HintMessage> messages_;
};
