#pragma once
// The differences levels' widget type: "BonusLevel".
void RegisterDifferencesTypes();
