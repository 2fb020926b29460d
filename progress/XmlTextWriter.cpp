/*
 * Appends XML to one string as the calls come in, with the depth as its only other state. Nothing
 * checks the order of calls, so the caller must pair each Open with an End of the same name.
 */
#include "progress/XmlTextWriter.h"

#include <tinyxml.h>

void XmlTextWriter::Indent()
{
    text_.append(static_cast<size_t>(depth_) * 4, ' ');
}

void XmlTextWriter::Start(const char* name)
{
    Indent();
    text_ += '<';
    text_ += name;
}

void XmlTextWriter::Attribute(const char* name, const std::string& value)
{
    std::string encoded;
    TiXmlBase::EncodeString(value, &encoded);
    // The printer quotes a value holding a double quote with single ones.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    // The leading blank parts the attribute from whatever Start or an earlier attribute wrote.
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += quote;
    text_ += encoded;
    text_ += quote;
}

void XmlTextWriter::Attribute(const char* name, int value)
{
    Attribute(name, std::to_string(value));
}

void XmlTextWriter::Close()
{
    text_ += " />\n";
}

void XmlTextWriter::Open()
{
    text_ += ">\n";
    ++depth_;
}

void XmlTextWriter::End(const char* name)
{
    // The depth drops before the indent, so the end tag lines up with its start tag.
    --depth_;
    Indent();
    text_ += "</";
    text_ += name;
    text_ += ">\n";
}

void XmlTextWriter::Line(const std::string& printed)
{
    Indent();
    text_ += printed;
    text_ += '\n';
}
