// The ten-line high-score table: where a result goes and what it pushes out.
#include <gtest/gtest.h>

#include <set>

#include <tinyxml.h>

#include "progress/HighScores.h"
#include "progress/XmlTextWriter.h"

namespace {

// A table from scores; the ids are 100 + place, the names "P" + place.
HighScoreTable TableOf(std::initializer_list<int> scores)
{
    // Takes at most as many scores as the table has lines. The score at place 5 gets id 105 and
    // the name P5, so an id in the results tells where a line stood before.
    HighScoreTable table;
    int place = 0;
    for (int score : scores) {
        table[place] = HighScoreLine{"P" + std::to_string(place), 1, 1, score, 100 + place};
        ++place;
    }
    return table;
}

// An id from 100 to 109 is a player already in the table, and 7 is a newcomer.
struct EntryCase {
    const char* what;
    std::initializer_list<int> before;
    int id;
    int score;
    std::vector<std::pair<int, int>> after;  // (id, score) by place
};

TEST(HighScores, ResultsGoToTheirPlace)
{
    const std::initializer_list<int> scores = {900, 800, 700, 600, 500, 400, 300, 200, 100, 50};
    // Newcomer 7 with 600 goes in at place 3, above the equal 600 of id 103, and id 109 drops off
    // the end. Id 105 rising from 400 to 750 lands at place 2: ids 102 to 104 move down one, its
    // old line goes, and id 109 stays. A newcomer below every line is left out, but id 102 falling
    // to 20 keeps a line, the last.
    const EntryCase cases[] = {
        {"a new player enters above an equal score", scores, 7, 600,
         {{100, 900}, {101, 800}, {102, 700}, {7, 600}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200},
          {108, 100}}},
        {"a new player below every line changes nothing", scores, 7, 10,
         {{100, 900}, {101, 800}, {102, 700}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200}, {108, 100},
          {109, 50}}},
        {"a new top score", scores, 7, 5000,
         {{7, 5000}, {100, 900}, {101, 800}, {102, 700}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200},
          {108, 100}}},
        {"a player moves up and leaves no copy behind", scores, 105, 750,
         {{100, 900}, {101, 800}, {105, 750}, {102, 700}, {103, 600}, {104, 500}, {106, 300}, {107, 200}, {108, 100},
          {109, 50}}},
        {"the same result again stays in place", scores, 103, 600,
         {{100, 900}, {101, 800}, {102, 700}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200}, {108, 100},
          {109, 50}}},
        {"the last line's player with a result between places 8 and 9", scores, 109, 60,
         {{100, 900}, {101, 800}, {102, 700}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200}, {108, 100},
          {109, 60}}},
        {"a player whose result fell below every line takes the last place", scores, 102, 20,
         {{100, 900}, {101, 800}, {103, 600}, {104, 500}, {105, 400}, {106, 300}, {107, 200}, {108, 100}, {109, 50},
          {102, 20}}},
    };
    for (const EntryCase& c : cases) {
        HighScoreTable table = TableOf(c.before);
        // The name X and the level numbers are not compared; only the id and the score decide
        // whether a case passes.
        EnterHighScore(table, HighScoreLine{"X", 5, 1, c.score, c.id});
        std::set<int> ids;
        for (int place = 0; place < kHighScoreLines; ++place) {
            EXPECT_EQ(table[place].id, c.after[place].first) << c.what << ", place " << place;
            EXPECT_EQ(table[place].score, c.after[place].second) << c.what << ", place " << place;
            ids.insert(table[place].id);
        }
        // A line left behind at a player's old place would repeat an id and make the set smaller
        // than ten.
        EXPECT_EQ(ids.size(), 10u) << c.what << ": one line per player";
    }
}

TEST(HighScores, FileSectionReadsWritesAndDefaults)
{
    const HighScoreTable defaults = DefaultHighScores();
    for (int place = 0; place < kHighScoreLines; ++place) {
        // Default ids equal their places, 0 to 9, so even the ten equal lines stay distinct.
        EXPECT_EQ(defaults[place], (HighScoreLine{"Noname", 1, 1, 1000, place}));
    }
    // Without a root element the reader falls back to the whole default table.
    EXPECT_TRUE(ReadHighScores(nullptr) == defaults);

    // These scores and ids all differ from the defaults, so a reader that fell back to the
    // defaults could not pass the round trip below. The name at place 3 checks text outside ASCII
    // as well.
    HighScoreTable table = TableOf({90, 80, 70, 60, 50, 40, 30, 20, 10, 5});
    table[3].playerName = "Ян";
    XmlTextWriter root;
    root.Start("root");
    root.Open();
    // The section goes inside a root element because ReadHighScores is handed the root and looks
    // for the section below it.
    WriteHighScores(root, table);
    root.End("root");
    EXPECT_NE(root.Text().find("<Line id=\"100\" playerName=\"P0\" score=\"90\" level=\"1\" levelType=\"1\" />"),
              std::string::npos)
        << root.Text();
    TiXmlDocument written;
    written.Parse(root.Text().c_str());
    EXPECT_TRUE(ReadHighScores(written.RootElement()) == table);

    // A short section keeps the default lines below what it gives; a missing attribute reads as 0.
    TiXmlDocument doc;
    doc.Parse("<root><HighScores><Line id=\"4\" playerName=\"Ann\" score=\"77\"/></HighScores></root>");
    // Place follows the order in the file and not the id: the line with id 4 comes first and so
    // lands at place 0. Its level and level type are absent and read as 0, not as the default 1.
    const HighScoreTable partial = ReadHighScores(doc.RootElement());
    EXPECT_EQ(partial[0], (HighScoreLine{"Ann", 0, 0, 77, 4}));
    EXPECT_EQ(partial[1], defaults[1]);
}

}  // namespace
