#pragma once
// Formatted text: paragraphs of words, each word with its own font and
// colour, read from a text definition in XML, optionally word-wrapped to a
// width and drawn centred line by line (RenderDevice::DrawFormattedText).
//
// Paragraph tags: "{A}...{/A}" is one word in the highlight colour;
// "{word font="Name" color="r,g,b,a"}...{word}" is one word with its own
// font and colour; "#name#" stands for the words of a text variable.
#include <string>
#include <vector>

#include "foundation/Values.h"

class TiXmlElement;

struct FormattedTextWord {
    bool hasFont = false;
    bool hasColour = false;
    bool isCode = false;   // text then holds the variable's name
    std::string text;
    std::string fontName;  // the line's font once measured, when it has none
    Color colour;
};

struct FormattedTextLine {
    FormattedTextLine() = default;
    // Parses the tags of `text` into words.
    FormattedTextLine(const std::string& text, const std::string& fontName, float heightFactor,
                      float scale, const Color& colour, bool wrap);

    // Gives words without a font or colour the line's, expands code words
    // and sets width and height.
    void Measure();
    bool HasCode() const;

    std::string text;
    std::string fontName;
    int height = 0;          // pixels before scaling
    float heightFactor = 1.0f;
    int width = 0;           // pixels before scaling
    float scale = 1.0f;
    Color colour;
    std::vector<FormattedTextWord> words;
    bool wrap = false;
    int maxWidth = 0;        // wrapping width before scaling
};

class FormattedText {
public:
    // Reads a text definition, then lays it out. widthAttribute and
    // fontAttribute (may be empty) name attributes of the caller that
    // replace the wrapping width and the font of the paragraphs.
    void Load(const TiXmlElement* element, const std::string& widthAttribute = "",
              const std::string& fontAttribute = "");
    // Lays the paragraphs out into lines; without force only texts that hold
    // a code are laid out again (a text variable may have changed).
    void Layout(bool force);
    // Every laid-out line takes the colour; words with their own keep theirs.
    void SetColor(const Color& colour);
    int getHeight() const { return height; }
    // The line's words joined, with the blanks layout put between them.
    std::string BuildLineText(int line) const;
    std::string GetLineFont(int line) const;

    int width = 0;   // after scaling: the widest line
    int height = 0;  // after scaling: the sum of the line heights
    std::vector<FormattedTextLine> lines;
    std::vector<FormattedTextLine> paragraphs;
};

// The highlight colour of "{A}" spans.
const Color FormattedTextHighlight(255, 200, 30, 255);
