#pragma once
// Decorations over the field's test set-up: pictures of chosen sizes in
// the resource tables, elements parsed from text, and
// written elements printed on one line for comparison.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/Input.h"
#include "field/view/Ryushka.h"
#include "tests/field/FieldFixture.h"

namespace decoration_test {

inline std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

class DecorationFixture : public field_test::FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        // Uploaded (of no file), each keeps its picture size and is padded
        // to powers of two: Stone is 100 x 51 in 128 x 64.
        AddTexture("Stone", 100, 51);
        AddTexture("Leaf", 20, 10);
        AddTexture("Light", 100, 51);
        AddTexture("Lava", 64, 64);
        AddTexture("Cave", 200, 150);
        AddTexture("Eyes", 40, 20);
        AddTexture("Face", 100, 80);
        AddTexture("Shell", 50, 30);
        input.x = 0;
        input.y = 600;
    }

    // The decoration of an element given as text (null when none is made).
    template <class Kind = Ryushka>
    std::unique_ptr<Kind> Make(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        EXPECT_NE(doc.RootElement(), nullptr) << xml;
        if (!doc.RootElement())
            return nullptr;
        Ryushka* made = CreateRyushka(*doc.RootElement());
        Kind* kind = dynamic_cast<Kind*>(made);
        if (made && !kind)
            delete made;
        return std::unique_ptr<Kind>(kind);
    }

    // What the decoration writes of itself, on one line.
    static std::string Saved(const Ryushka& r)
    {
        TiXmlElement parent("Ryushki");
        r.Save(parent);
        return parent.FirstChildElement() ? Print(*parent.FirstChildElement()) : "";
    }

    // The pointer at a point of the field's space (no field, no camera).
    static void PointAt(int x, int y)
    {
        input.x = x;
        input.y = 600 - y;
    }
};

}  // namespace decoration_test
