// Tips in a framed box that follows the pointer: what a card icon holds,
// what a book is, which card a bookmark opens, how to go on, how to start.
// A tip shows once the pointer has rested on its target for 0.75 s. Also
// the rule that says when each of the fairy's story messages is due.
#include <cmath>
#include <set>

#include "books/Books.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"

namespace {

enum TipKind { kOpenIcon = 0, kClosedIcon, kOpenBook, kClosedBook, kBookmark, kContinue, kStart };

float Distance(const Point& p, const Widget& w)
{
    const float dx = float(p.x) - (float(w.position.x) + float(w.width) / 2);
    const float dy = float(p.y) - (float(w.position.y) + float(w.height) / 2);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Loads the text for a target and starts its wait; the box itself is shown by UpdateTips. For an
// open icon a is its index, while books and bookmarks are taken from the hover state.
void Books::ShowTip(int kind, int a)
{
    if (screen.getMainLayerName() != "BooksLayer" || input.down)
        return;
    const int k = hoveredBook;
    std::string id;
    switch (kind) {
    case kOpenIcon:
        if (a < 0)
            return;
        id = "OpenedIconButtonTip" + IntToString(a + 1);
        break;
    case kClosedIcon:
        id = "ClosedIconButtonTip";
        break;
    case kOpenBook:
    case kClosedBook:
        if (k < 0)
            return;
        id = (kind == kOpenBook ? "OpenedBookTip" : "ClosedBookTip") + IntToString(k + 1);
        break;
    case kBookmark: {
        // The bookmark's card in the open book.
        const int card = 4 * openBook + hoveredBookmark + 1;
        // Cards count from 1 here: bookmark 1 of book 2 gives 4 * 2 + 1 + 1 = 10.
        if (hoveredBookmark < 0 || openBook < 0 || card < 1 || card > kCardCount)
            return;
        id = "BookSuitTip" + IntToString(card);
        break;
    }
    case kContinue:
        if (viewState != kOpen || openPhase != kIdle)
            return;
        // Levels 4, 9, 14 and so on take the second text.
        id = gameInfo.getLevel() % 5 == 4 ? "BookContinueTip2" : "BookContinueTip1";
        break;
    default:
        id = "BookStartTip";
        break;
    }
    const bool same = kind == tipKind && a == tipArg;
    // UpdateTips calls this frame after frame while the pointer rests, so the same tip must leave
    // the timer alone or it would never come due.
    if (same && (textBox.isVisible() || tipShown))
        return;
    FormattedText* text = GetGlobalFormattedText(id);
    if (!text) {
        static std::set<std::string> reported;
        if (reported.insert(id).second)
            LogError("Книги: нет подсказки " + id);
        return;
    }
    tipKind = kind;
    tipArg = a;
    textBox.SetText(text);
    // Means that the tip is wanted, not that the box is visible yet.
    tipShown = true;
    tipTimer = 0;
}

void Books::UpdateTips(float dt)
{
    textBox.Update(dt);
    if (gameInfo.HintWindowShown || screen.getMainLayerName() != "BooksLayer" || input.down) {
        tipShown = false;
        textBox.Hide();
        return;
    }
    const Point p = input.getMousePos();
    const int w = textBox.width, h = textBox.height;
    // Puts the box right of the pointer, or to the left or above where it would leave the 800 x
    // 600 area: with w = 200, x = 500 gives 510 and x = 600 gives 330.
    textBox.SetPosition(Point(p.x + w + 70 > 800 ? p.x - w - 70 : p.x + 10, p.y + h + 50 > 600 ? p.y - h - 50 : p.y));
    // Takes the box down in the frame after the pointer left its target.
    if (!tipShown && textBox.isVisible())
        textBox.Hide();

    int icon = -1;
    for (size_t i = 0; i < iconButtons.size(); ++i)
        if (iconButtons[i].Contains(p))
            icon = int(i);
    Widget* start = BooksLayerWidget("1_LevelStart");

    // The first match wins: icon, book, bookmark, continue, start. openBook is -1 on the shelf,
    // which keeps the shelf's targets apart from those of an open book.
    if (icon >= 0 && openBook == -1) {
        if (iconButtons[size_t(icon)].enabled)
            ShowTip(kOpenIcon, icon);
        else
            ShowTip(kClosedIcon, -1);
    } else if (hoveredBook >= 0 && openBook == -1) {
        ShowTip(hoveredBook < int(books.size()) && books[size_t(hoveredBook)]->unlocked ? kOpenBook : kClosedBook, -1);
    } else if (openBook != -1 && hoveredBookmark >= 0) {
        ShowTip(kBookmark, -1);
    } else if (openBook != -1 && viewState == kOpen && continueButton &&
               Distance(p, *continueButton) < float(continueButton->width + continueButton->height) / 4) {
        // The target is a circle about the button's centre: a size of 100 x 60 gives a radius of
        // 40.
        ShowTip(kContinue, -1);
    } else if (openBook == -1 && start && Distance(p, *start) < float(start->width + start->height) / 4) {
        if (textBox.isVisible() && tipKind == kStart && tipArg == -1) {
            tipTimer = 0;
        } else if (!(tipShown && tipKind == kStart && tipArg == -1)) {
            if (FormattedText* text = GetGlobalFormattedText("BookStartTip")) {
                tipKind = kStart;
                tipArg = -1;
                textBox.SetText(text);
                tipShown = true;
                tipTimer = 0;
            }
        }
    } else {
        tipShown = false;
        return;
    }
    if (tipShown) {
        // Counts time on the same target, so moving about within it does not restart the wait.
        tipTimer += dt;
        if (tipTimer > 0.75f && !textBox.isVisible())
            textBox.Show();
    }
}

// A message already seen is not due again. Those tied to one level are due only there, while 4 and
// 6 stay open from levels 6 and 10 on; at level 10 with hints enabled, 4, 6 and 12 can all be due.
bool Books::ShouldShowFaerieSit(int n)
{
    if (gameInfo.IsHintShown("BooksFaerieSit" + IntToString(n)))
        return false;
    const int L = gameInfo.getLevel();
    switch (n) {
    case 0: return L == 1;
    case 1: return true;
    case 2: return L == 4;
    case 3: return L == 5;
    case 4: return L >= 6 && gameInfo.isHintsEnabled();
    case 5: return L == 3;
    case 6: return L >= 10 && gameInfo.isHintsEnabled();
    case 7: return L == 0;
    case 8: return L == 20;
    case 9: return L == 40;
    case 10: return false;
    case 11: return L == 80;
    case 12: return L == 10;
    case 13: return L == 70;
    case 14: return L == 50;
    default: return true;
    }
}
