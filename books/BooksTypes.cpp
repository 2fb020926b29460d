/*
 * Lets the widget factory build a Books screen by name.
 */
#include "books/BooksTypes.h"

#include "books/Books.h"
#include "engine/TypeRegistry.h"

void RegisterBooksTypes()
{
    widgetFactory.Register<Books>("Books");
}
