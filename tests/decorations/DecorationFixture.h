#pragma once
// Decorations over the field's test set-up: pictures of chosen picture and
// padded sizes in the resource tables, elements parsed from text, and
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
        AddPicture("Stone", 100, 51, 128, 64);
        AddPicture("Leaf", 20, 10, 32, 16);
        AddPicture("Light", 100, 51, 128, 64);
        AddPicture("Lava", 64, 64, 64, 64);
        AddPicture("Cave", 200, 150, 256, 256);
        AddPicture("Eyes", 40, 20, 64, 32);
        AddPicture("Face", 100, 80, 128, 128);
        AddPicture("Shell", 50, 30, 64, 32);
        input.x = 0;
        input.y = 600;
    }

    void AddPicture(const std::string& id, int w, int h, int pw, int ph)
    {
        auto t = std::make_unique<Texture>();
        t->pictureWidth = w;
        t->pictureHeight = h;
        t->paddedWidth = pw;
        t->paddedHeight = ph;
        pictures_.emplace_back(size_t(pw) * size_t(ph) * 4, 255);
        t->image.pixels = pictures_.back().data();
        // The picture's own size: the upload (of no file) pads it again.
        t->image.width = w;
        t->image.height = h;
        t->image.bytesPerPixel = 4;
        t->image.hasAlpha = true;
        resourceManager.AddEntry(id, std::move(t), "made\\" + id + ".png", "Decorations");
        resourceManager.UploadResource(id);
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

private:
    std::vector<std::vector<uint8_t>> pictures_;
};

}  // namespace decoration_test
