// The field's list of decorations: read with the level, updated every
// frame, drawn in two passes around the squares and written back by the
// editor.
#include <tinyxml.h>

#include "field/rules/GameField.h"
#include "field/view/Ryushka.h"
#include "foundation/Log.h"

void GameField::ClearDecorations()
{
    for (Ryushka* r : decorations) {
        r->ReleaseTextures();
        delete r;
    }
    decorations.clear();
    unreadDecorations.Clear();
}

void GameField::ReadDecorations(const TiXmlElement* ryushki)
{
    ClearDecorations();
    for (const TiXmlElement* e = ryushki ? ryushki->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        Ryushka* r = CreateRyushka(*e);
        if (!r) {
            // A damaged decoration was logged by its reader; either way the
            // element goes back into the file as it came.
            unreadDecorations.InsertEndChild(*e);
            continue;
        }
        r->UploadTextures();
        decorations.push_back(r);
    }
    if (!unreadDecorations.NoChildren())
        gameLog.Write("level.xml, уровень " + levelName + ": элементы Ryushki без украшения сохранены как были",
                      "Red");
}

void GameField::WriteDecorations(TiXmlElement& ryushki) const
{
    for (const Ryushka* r : decorations)
        r->Save(ryushki);
    for (const TiXmlElement* e = unreadDecorations.FirstChildElement(); e; e = e->NextSiblingElement())
        ryushki.InsertEndChild(*e);
}

void GameField::UpdateDecorations(float dt)
{
    for (Ryushka* r : decorations)
        r->Update(dt);
}

void GameField::DrawDecorations(int zFrom, int zTo)
{
    for (int z = zFrom; z <= zTo; ++z)
        for (Ryushka* r : decorations)
            if (r->zLevel == z)
                r->DrawTransformed();
}
