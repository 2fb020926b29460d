/*
 * Animates one book's visibility: Update steps progress and writes the values in between, and
 * IsFinished writes the exact end value and, when taking a book out, launches the flight. The flag
 * on the screen stays raised for the controller's whole life.
 */
#include "books/BookOpenController.h"

#include "books/Books.h"

BookOpenController::BookOpenController(Books* books, bool reverse_, int book_)
    : book(book_), reverse(reverse_), books_(books)
{
    if (books)
        books->bookControllerAlive = true;
}

BookOpenController::~BookOpenController()
{
    if (Books* books = Screen())
        books->bookControllerAlive = false;
}

Books* BookOpenController::Screen() const
{
    return static_cast<Books*>(books_.Pointer());
}

void BookOpenController::Update(float dt)
{
    progress += 4.0f * dt;
    Books* books = Screen();
    if (!books || progress > 1 || book < 0 || book >= int(books->books.size()))
        return;
    books->books[size_t(book)]->visibility = reverse ? 1.0f - progress : progress;
}

bool BookOpenController::IsFinished()
{
    if (progress < 1)
        return false;
    // With no screen or a bad index there is nothing to end, so the controller just retires.
    Books* books = Screen();
    if (!books || book < 0 || book >= int(books->books.size()))
        return true;
    if (!reverse) {
        books->books[size_t(book)]->visibility = 1.0f;
        return true;
    }
    books->FinishGlowEffects();
    books->books[size_t(book)]->visibility = 0.0f;
    books->FlyAndOpenBook(book);
    return true;
}
