#pragma once
// Registers the fairy's hint window under its element name.
void RegisterHintTypes();
