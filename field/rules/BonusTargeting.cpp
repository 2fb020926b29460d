// While a panel tool is chosen, the squares it would act on answer the
// pointer: the shovel flags a square it can dig, the bomb, the swap and the
// reshuffle set their chips wobbling.
#include <cmath>

#include "engine/Input.h"
#include "field/rules/GameField.h"

namespace {

void TargetWobble(Square& s, float t)
{
    const float x = float(s.column * 44), y = float(s.row * 44);
    s.wobbleX = (std::sin(80 * t + 35.6f * y) + std::sin(70 * t + 30 * x)) * 0.75f;
    s.wobbleY = (std::sin(90 * t + 131 * x + 1) + std::sin(60 * t + 153 * y + 2)) * 0.75f;
    s.wobbleHighlight = 1;
}

// Floor division: a camera left of or below the field gives negative
// pixels, which must land in column or row -1, not 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void GameField::UpdateBonusTargeting()
{
    UpdateBonusTargeting(Point(input.x, 600 - input.y));
}

void GameField::UpdateBonusTargeting(const Point& pointer)
{
    if (selectedBonus < 0)
        return;
    const float t = clock;
    Square* first = nullptr;
    if (selectedBonus == 2 && swapFirstColumn >= 0) {
        first = At(swapFirstColumn, swapFirstRow);
        if (IsSquare(first))
            TargetWobble(*first, t);
    }
    if (pointer.x < kViewLeft || pointer.x >= kViewLeft + kViewWidth || pointer.y < kViewBottom ||
        pointer.y >= kViewBottom + kViewHeight)
        return;
    int c, r;
    PointerSquare(pointer, c, r);
    const float radius = selectedBonus == 1 ? 2.1f : 0.1f;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            const int sc = c + i, sr = r + j;
            if (sc < 0 || sr < 0 || sc >= width || sr >= height)
                continue;
            Square* s = At(sc, sr);
            if (!IsSquare(s))
                continue;
            if (selectedBonus == 0) {
                if (i == 0 && j == 0 && IsChoosable(sc, sr, false, true) && s->ice == 0 && s->earthLevel > 0)
                    s->digHighlight = 1;
                continue;
            }
            if (std::sqrt(float(i * i + j * j)) >= radius)
                continue;
            if (selectedBonus == 2) {
                if (s->stone || s->ice > 0 || s->bonusKind >= 0)
                    continue;
                if (IsSquare(first) && s->chipKind == first->chipKind)
                    continue;
            }
            TargetWobble(*s, t);
        }
}

void GameField::PointerSquare(const Point& pointer, int& column, int& row) const
{
    column = FloorDiv(int(cameraX) + pointer.x, 44);
    row = FloorDiv(int(cameraY) + pointer.y - 44, 44);
}
