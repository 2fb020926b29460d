#pragma once
// XML text laid out as TinyXML's printer lays out a document (four blanks a
// level, an element without children as "<name ... />", values escaped the
// same way), written element after element without building the document:
// time and memory stay linear in the size of the text.
#include <string>

class XmlTextWriter {
public:
    // "<name" at the current depth; attributes follow, then Close or Open.
    void Start(const char* name);
    void Attribute(const char* name, const std::string& value);
    void Attribute(const char* name, int value);
    // Ends an element without children.
    void Close();
    // Ends the start tag of an element whose children follow, up to End.
    void Open();
    void End(const char* name);
    // A node printed elsewhere, on a line of its own at the current depth.
    void Line(const std::string& printed);

    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }

private:
    void Indent();

    std::string text_;
    int depth_ = 0;
};
