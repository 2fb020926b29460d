#pragma once
// A field for the bonus and move-search tests: a level of the given rows
// with its receiver in the top right corner, the tools' first uses already
// behind the player, and the samples the field plays counted by the error
// box that names each one (the tests load no sounds).
#include <algorithm>

#include "FieldFixture.h"

#include "engine/Input.h"

namespace field_test {

class BonusFixture : public FieldFixture {
protected:
    void StartRows(const std::vector<std::string>& lines, const std::string& extra = "", int level = 20)
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.extra = extra;
        const int x = int(lines[0].size()) - 1, y = int(lines.size()) - 1;
        plan.receiver = "<Rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                        "\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
        Start(plan, level);
        for (int n = 0; n < 4; ++n)
            gameInfo.clearFirstUsingBonus(n);
        input.rightButton = false;
        boxes.clear();
    }

    void Flush()
    {
        if (kernel.pendingFlag)
            kernel.FlushPending();
    }
    // The controllers alone, as many seconds as asked.
    void RunControllers(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds; t += dt) {
            Flush();
            kernel.Update(dt);
        }
        Flush();
    }

    // How often the field played the named sample.
    int Played(const std::string& sample) const
    {
        const std::string quoted = "'" + sample + "'";
        return int(std::count_if(boxes.begin(), boxes.end(),
                                 [&](const std::string& b) { return b.find(quoted) != std::string::npos; }));
    }

    template <class T>
    std::vector<T*> Running(const std::string& name) const
    {
        std::vector<T*> out;
        for (FieldController* c : field->controllers)
            if (c->name == name)
                out.push_back(static_cast<T*>(c));
        return out;
    }

    // Hovers and clicks the icon of a panel slot.
    void ClickSlot(int slot)
    {
        const Point p(field->bonusSlots[size_t(slot)].x, field->bonusSlots[size_t(slot)].y);
        field->MouseMove(p);
        field->MouseDown(p);
        field->MouseUp(p);
    }
    void FillSlot(int slot)
    {
        BonusSlot& s = field->bonusSlots[size_t(slot)];
        s.full = 1;
        s.charge = s.shownCharge = 1.0f;
    }
    void Press(int c, int r)
    {
        field->MouseMove(ScreenPoint(c, r));
        field->MouseDown(ScreenPoint(c, r));
        field->MouseUp(ScreenPoint(c, r));
    }
};

}  // namespace field_test
