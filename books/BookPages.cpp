// The open book's pages: the right page of a card composed from its
// book's picture, its title and its text; the card texts, scrambled letter
// by letter and unscrambled a stage at a time as the card's levels are
// won; the letters flying into place; the bookmarks and the page turn.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "books/Books.h"
#include "engine/GUIManager.h"
#include "foundation/FormattedText.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "foundation/TextureCanvas.h"
#include "platform/Random.h"

namespace {

const char* const kLetterFont = "AntiquaBold14Books";
constexpr float kPi = 3.14159265358979f;

// Blanks and these signs keep their places in a scrambled text.
bool IsLetter(char c)
{
    return c != ' ' && c != '.' && c != ',' && c != '!' && c != '-';
}

// The card texts and titles missing from the text tables, each reported once.
void ReportMissingText(const std::string& id)
{
    static std::set<std::string> reported;
    if (reported.insert(id).second)
        LogError("Книги: нет текста " + id);
}

// Maps a draw of 0..32767 to 0..n - 1. The 0.001 taken off keeps the top draw below n: for n = 100
// it gives 99.999, cut to 99.
int RandomIndex(int n)
{
    const int r = platform::Random15();
    return int(float(r) / 32767.0f * (float(n) - 0.001f));
}

}  // namespace

// Returns a new texture the caller must delete, or null for a card out of range. The title is
// drawn whenever it is found, the text only on request.
Texture* Books::MakePageTexture(int card, int layers, bool withTexts, bool extraLayer)
{
    if (card < 0 || card >= kCardCount)
        return nullptr;
    TextureCanvas canvas(".\\textures\\Books\\Pages\\right" + IntToString(card / 4) + ".png");
    const std::string titleId = "BooksText" + IntToString(card + 1) + "Title";
    if (const FormattedText* title = GetGlobalFormattedText(titleId))
        canvas.DrawFormattedText(180, 440, *title);
    else
        ReportMissingText(titleId);
    if (withTexts) {
        // Stage 0 holds the most scrambled text. Without extraLayer, layers 0 and 1 both read it,
        // but 0 draws the letters where the stage starts and 1 where it ends; layers 3 draws the
        // end of stage 2, or of stage 3 with extraLayer.
        int stage = std::max(layers - 1, 0);
        if (extraLayer)
            stage = std::min(stage + 1, kTextStages - 1);
        std::vector<CanvasGlyph> glyphs;
        for (const PageLetter& letter : pageTexts[card][stage]) {
            CanvasGlyph g;
            g.x = layers > 0 ? letter.toX : letter.fromX;
            g.y = layers > 0 ? letter.toY : letter.fromY;
            g.character = static_cast<unsigned char>(letter.letter[0]);
            g.fontName = letter.font;
            glyphs.push_back(g);
        }
        canvas.DrawString(180, 415, glyphs);
    }
    Texture* texture = canvas.Upload();
    if (texture)
        texture->linearFilter = true;
    return texture;
}

void Books::ReplaceRightPage(int card, int layers, bool withTexts, bool extraLayer)
{
    // The old page is freed here, so a pointer to it must not be kept across this call.
    delete rightPageTexture;
    rightPageTexture = MakePageTexture(card, layers, withTexts, extraLayer);
}

void Books::LayoutLetters(const FormattedText& text, std::vector<Point>& points)
{
    points.clear();
    if (text.lines.empty())
        return;
    int y = -text.lines[0].height;
    for (size_t l = 0; l < text.lines.size(); ++l) {
        const FormattedTextLine& line = text.lines[l];
        float x = -float(line.width / 2);
        for (size_t w = 0; w < line.words.size(); ++w) {
            const FormattedTextWord& word = line.words[w];
            const RenderDevice::FontTables& font =
                renderDevice.GetFont(word.hasFont ? word.fontName : line.fontName);
            std::string chars = word.text;
            // Counts the blank after a line's last word, as WriteLetters does with its extra step;
            // without it the points of later lines would slip by one.
            if (w + 1 == line.words.size())
                chars += ' ';
            for (const char ch : chars) {
                points.push_back(Point(int(x), y));
                const unsigned char c = static_cast<unsigned char>(ch);
                // A character the font lacks gets a point but no advance, so the indices stay in
                // step with the text.
                if (c == ' ')
                    x += float(font.spaceSize) + font.track;
                else if (font.present[c])
                    x += float(font.A[c]) + float(font.B[c]) + float(font.C[c]) - float(font.xOffset) + font.track;
            }
        }
        if (l + 1 < text.lines.size())
            y -= line.height;
    }
}

// Overwrites the words' characters in place, so the division into words and lines stays as it was.
// Widths are measured again because LayoutLetters centres a line by its width and swapped letters
// may differ in width.
void Books::WriteLetters(FormattedText& text, const std::string& s)
{
    size_t at = 0;
    text.width = 0;
    for (FormattedTextLine& line : text.lines) {
        line.width = 0;
        for (FormattedTextWord& word : line.words) {
            for (char& ch : word.text)
                ch = at < s.size() ? s[at++] : ch;
            line.width += renderDevice.GetTextWidth(word.text, word.hasFont ? word.fontName : line.fontName);
        }
        ++at;  // the blank after the line's last word
        text.width = std::max(text.width, line.width);
    }
}

// Scrambles the card texts in rounds, recording for each round where its letters stood before and
// after. Played backwards, the rounds restore the text.
void Books::BuildPageTexts()
{
    for (int card = 0; card < kCardCount; ++card) {
        for (std::vector<PageLetter>& stage : pageTexts[card])
            stage.clear();
        const std::string id = "BooksText" + IntToString(card + 1);
        const FormattedText* source = GetGlobalFormattedText(id);
        if (!source || source->paragraphs.empty()) {
            ReportMissingText(id);
            continue;
        }
        // A copy: the scramble writes into it.
        FormattedText text = *source;

        // S is the first paragraph as one string. A word that ends in a blank or an apostrophe, or
        // is followed by one starting with a blank, gets no extra blank; the last word otherwise
        // gets one too.
        std::string S;
        const std::vector<FormattedTextWord>& words = text.paragraphs[0].words;
        for (size_t w = 0; w < words.size(); ++w) {
            const std::string& word = words[w].text;
            S += word;
            const bool endsOpen = !word.empty() && (word.back() == ' ' || word.back() == '\'');
            const bool nextOpens = w + 1 < words.size() && !words[w + 1].text.empty() && words[w + 1].text[0] == ' ';
            if (!endsOpen && !nextOpens)
                S += ' ';
        }
        const int n = int(S.size());
        // e is the order in which positions are drawn for swapping; d tells where the letter from
        // a position has gone in this round, and starts as no move.
        std::vector<int> d(static_cast<size_t>(n)), e(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            d[size_t(i)] = e[size_t(i)] = i;
        // Swapping entries keeps e a permutation, so a position comes up once and a letter is
        // swapped at most once over all the rounds.
        for (int i = 0; i < n; ++i) {
            const int a = RandomIndex(n);
            const int b = RandomIndex(n);
            std::swap(e[size_t(a)], e[size_t(b)]);
        }

        // Positions of e used up by the end of a round: for n = 160 these are 50, 80, 110, 140 and
        // 160. Blanks and signs count too, though they never move.
        const int thresholds[kTextStages] = {5 * n / 16, 8 * n / 16, 11 * n / 16, 14 * n / 16, n};
        int stage = 0;
        int G = 0;
        // The next letter's place in the shuffled order; n when none is left.
        auto nextLetter = [&] {
            int p = n;
            while (G < n) {
                p = e[size_t(G)];
                ++G;
                if (IsLetter(S[size_t(p)]))
                    return p;
            }
            return p < n && IsLetter(S[size_t(p)]) ? p : n;
        };
        std::vector<Point> before, after;
        while (G < n && stage < kTextStages) {
            const int p = nextLetter();
            const int q = nextLetter();
            if (p < n && q < n) {
                d[size_t(p)] = q;
                d[size_t(q)] = p;
                std::swap(S[size_t(p)], S[size_t(q)]);
            }
            if (G < thresholds[stage])
                continue;
            // Order matters: before must be laid out from the previous round's text, ahead of
            // WriteLetters putting the new one in.
            LayoutLetters(text, before);
            WriteLetters(text, S);
            LayoutLetters(text, after);
            // The first round, the lightest, goes to the last slot and later rounds to lower ones,
            // so that rising stages undo the rounds in reverse.
            std::vector<PageLetter>& letters = pageTexts[card][kTextStages - 1 - stage];
            for (int j = 0; j < n; ++j) {
                // The letter now at from stood at j before the round. If 3 and 9 were swapped,
                // d[3] is 9: the letter at 9 is recorded with after[9] and before[3], the way
                // back.
                const int from = d[size_t(j)];
                // The layout may hold fewer places than the text has characters.
                if (S[size_t(from)] != ' ' && size_t(from) < after.size() && size_t(j) < before.size())
                    letters.emplace_back(from != j, S[size_t(from)], after[size_t(from)], before[size_t(j)],
                                         kLetterFont);
                d[size_t(j)] = j;
            }
            ++stage;
        }
    }
}

void Books::ResetRevealLetters()
{
    for (PageLetter& letter : textRevealLetters)
        letter.Reset();
}

void Books::DrawRevealLetters()
{
    if (!textRevealArmed || viewState == kShelf)
        return;
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(180, 138, 0));
    if (renderDevice.BindFont(kLetterFont)) {
        const float T = screenTime;
        for (size_t i = 0; i < textRevealLetters.size(); ++i) {
            const PageLetter& l = textRevealLetters[i];
            const float fi = float(i);
            const float w = float(l.width), h = float(l.height);
            renderDevice.ResetColor();
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(l.x, l.y, 0));
            renderDevice.Translate(Vec3(w / 2, h / 2, 0));
            renderDevice.Rotate(Vec3(0, 0, 1), l.angle);
            renderDevice.Translate(Vec3(-w / 2, -h / 2, 0));
            renderDevice.FillStringBuffer(l.letter);
            renderDevice.DrawTextBuffer();
            if (l.glow > 0.01f) {
                const uint8_t r = uint8_t(LerpInt(128, 255, (std::sin(3 * T + fi / 2 + 2) + 1) / 2));
                const uint8_t g = uint8_t(LerpInt(128, 255, (std::sin(2 * T + fi / 2 + 3) + 1) / 2));
                const uint8_t b = uint8_t(LerpInt(0, 128, (std::sin(4 * T + fi / 2 + 1) + 1) / 2));
                renderDevice.SetColor(Color(r, g, b, uint8_t(std::clamp(int(64 * l.glow), 0, 255))));
                renderDevice.FillStringBuffer(l.letter);
                // The matrix is not restored between the five passes, so shifts, turns and scales
                // pile up: at glow 1 the last copy is 1.06 x 1.12 x 1.18 x 1.24, about 1.74 times
                // the size. The PopMatrix after the glow undoes it all.
                for (int k = 0; k < 5; ++k) {
                    const float phi = 0.2f * float(k) + fi + T;
                    renderDevice.Translate(Vec3(w / 2 + 0.2f * l.glow * std::sin(phi),
                                                h / 2 + 0.2f * l.glow * std::cos(phi), 0));
                    renderDevice.Scale(1 + 0.06f * l.glow * float(k));
                    renderDevice.Rotate(Vec3(0, 0, 1), 3 * l.glow * std::sin(phi) + l.angle);
                    renderDevice.Translate(Vec3(-w / 2, -h / 2, 0));
                    renderDevice.DrawTextBuffer();
                }
                renderDevice.ResetColor();
                renderDevice.SetBlendMode(0);
            }
            renderDevice.PopMatrix();
        }
    }
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

int Books::BookmarksShown() const
{
    // With card 6 in progress, book 0 shows all four and book 1 shows 6 % 4 + 1 = 3.
    const int current = CardOfLevel(progressLevel);
    return openBook < current / 4 ? 4 : current % 4 + 1;
}

namespace {

// Bookmark i tilted by -30 (1 - t) degrees.
void ForEachBookmark(int count, float tilt, int foldIndex, float foldTilt, const std::function<void(int)>& draw)
{
    for (int i = 0; i < count; ++i) {
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(0, -90.0f * float(i), 0));
        // A foldIndex of -1 matches no bookmark, so all take tilt; 1 is straight and 0 is turned
        // by the full 30 degrees.
        const float t = i == foldIndex ? foldTilt : tilt;
        renderDevice.Rotate(Vec3(0, 0, 1), -30 * (1 - t));
        draw(i);
        renderDevice.PopMatrix();
    }
}

void PaperQuad() { renderDevice.DrawQuad(Rect(-65, 85, 93, 134), 0, 0.7265625f, 0, 0.5234375f); }

void SuitQuad(Texture* suit)
{
    if (!suit)
        return;
    suit->Bind();
    const int w = suit->pictureWidth, h = suit->pictureHeight;
    // The picture may fill only part of its padded texture, so the coordinates stop at its edge:
    // 48 of 64 pixels gives 0.75. The quad is centred on (-29, 167).
    renderDevice.DrawQuad(Rect(-w / 2 - 29, 167 - h / 2, w, h), 0, float(w) / float(suit->paddedWidth), 0,
                          float(h) / float(suit->paddedHeight));
}

}  // namespace

// The bookmarks shown, and while a corner folds the new one, tilted by the fold.
void Books::ForShownBookmarks(float tilt, const std::function<void(int)>& draw) const
{
    const int shown = BookmarksShown();
    // With two shown and a fold under way three are drawn, and index 2 takes pageFoldProgress as
    // its tilt. A full set of four gets no extra one.
    const int count = pageFoldActive && shown < 4 ? shown + 1 : shown;
    ForEachBookmark(count, tilt, count > shown ? shown : -1, pageFoldProgress, draw);
}

void Books::DrawBookmarkPapers(float tilt)
{
    if (!bookmarkPaper)
        return;
    bookmarkPaper->Bind();
    ForShownBookmarks(tilt, [](int) { PaperQuad(); });
}

void Books::DrawBookmarkShadows(float tilt)
{
    if (!bookmarkShadow)
        return;
    bookmarkShadow->Bind();
    ForShownBookmarks(tilt, [](int) { renderDevice.DrawQuad(Rect(-65, 90, 68, 125), 0, 0.53125f, 0, 0.9765625f); });
}

void Books::DrawBookmarkSuits(float tilt)
{
    ForShownBookmarks(tilt, [this](int i) { SuitQuad(bookmarkSuits[i]); });
}

void Books::DrawBookmarkHighlights(float tilt)
{
    // Goes over all four, shown or not, and leaves it to pageHighlights what is seen. The cosine
    // makes a slow start: a highlight of 0.5 gives alpha 74, not 127.
    ForEachBookmark(4, tilt, -1, 0, [this](int i) {
        const float a = 255 * (1 - std::cos(kPi / 2 * pageHighlights[i]));
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::clamp(int(a), 0, 255))));
        if (bookmarkPaper) {
            bookmarkPaper->Bind();
            PaperQuad();
        }
        SuitQuad(bookmarkSuits[i]);
    });
    renderDevice.ResetColor();
}

void Books::UpdatePageTurn(float dt)
{
    if (!pageTurning)
        return;
    pageTurnProgress += dt;
    if (pageTurnProgress >= 1) {
        pageTurnProgress = 0;
        pageTurning = false;
        // The shown values change only when the turn ends; until then they still name the page
        // being left.
        shownPage = targetPage;
        shownCard = targetCard;
        shownLayers = targetLayers;
    }
}
