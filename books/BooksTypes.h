#pragma once
// Registers the books screen under its element name "Books".
void RegisterBooksTypes();
