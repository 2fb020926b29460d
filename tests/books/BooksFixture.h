#pragma once
// The books screen on the recording device, in a game folder of the test's
// own that holds the sample game's data (data files the test writes take
// the place of the sample's): the shelf's resources, texts and effects are
// loaded, the layers it talks to exist ("BooksLayer" with recording
// buttons, "Hint", and "BonusLevel" with a recording stand-in that the
// card pictures go to), and one player plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "books/Books.h"
#include "tests/support/RecordingFixture.h"

// A widget that keeps what is sent to it and counts its draws.
class RecordingWidget : public Widget {
public:
    explicit RecordingWidget(const std::string& name) : Widget(name) {}
    void AcceptMessage(const Message& m) override { received.push_back(m); }
    void Draw() override { draws.push_back(visible); }
    // Names of the messages received, in order.
    std::vector<std::string> Names() const;
    // The last message of that name, or null.
    const Message* Last(const std::string& name) const;
    void Forget() { received.clear(); }

    std::vector<Message> received;
    std::vector<bool> draws;  // the visible flag at each draw
};

class BooksFixture : public test_support::RecordingFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files written into the game folder before the screen is made.
    void WriteGameFile(const std::string& name, const std::string& text);
    // The screen, made as the layer file makes it, in "BooksLayer".
    Books& MakeBooks();
    // The screen taken out of its layer and deleted (to make it again).
    void DropBooks();
    // One frame: controllers started and advanced, then the screen.
    void Frame(float dt);
    // Frames of dt until `seconds` have passed.
    void Run(float seconds, float dt = 1.0f / 60);

    // The player's progress.
    void SetLevel(int level, int completedISpyLevels);
    void SetVariable(const std::string& name, int value);
    int Variable(const std::string& name);
    void MarkAllBookHintsShown();

    // Posted messages as "name:int", oldest first; the queues are emptied.
    std::vector<std::string> TakePosted();

    Books* books = nullptr;
    RecordingWidget* bonusLevel = nullptr;
    RecordingWidget* hint = nullptr;
    RecordingWidget* levelStart = nullptr;
    RecordingWidget* backButton = nullptr;
    RecordingWidget* continueButton = nullptr;
    std::filesystem::path game;
};
