#pragma once
// Takes a book off the shelf (its sprite fades out in a quarter of a second,
// then the book starts its flight) or puts it back (the sprite fades in).
// The screen ignores clicks on the shelf while one is alive.
#include "engine/Controller.h"
#include "engine/ScriptHandles.h"

class Books;
class Widget;

class BookOpenController : public IController {
public:
    BookOpenController(Books* books, bool reverse, int book);
    ~BookOpenController() override;
    void Update(float dt) override;
    bool IsFinished() override;

    float progress = 0;
    int book = 0;
    bool reverse = false;

private:
    // Null once the screen is gone (at exit the controllers may outlive it).
    Books* Screen() const;

    ScriptRef<Widget> books_;
};
