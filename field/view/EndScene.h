#pragma once
// What the field shows around the end of a level and at its start, owned by
// the field: the level title, the statistics tally, the lose-life words and
// the level-complete letters, each with its shown flag.
#include <memory>

#include "field/view/LevelStatistics.h"
#include "field/view/LevelTitle.h"
#include "field/view/LoseLifeEffect.h"
#include "widgets/LevelCompleteText.h"

class GameField;

struct EndSceneParts {
    explicit EndSceneParts(GameField& field);

    LevelTitle title;
    bool titleShown = false;
    LevelStatistics statistics;  // shown while the field's statisticsShown is set
    LoseLifeEffect loseLife;
    LevelCompleteText levelComplete;
};
