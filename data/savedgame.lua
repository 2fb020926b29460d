-- A match-3, differences or hidden-object level left in the middle goes on
-- where it was. Play on the players' screen asks first: Continue restores
-- the level (the question posts "StartInLevelSavedGame", which opens the
-- field's screen, "StartInBonusLevel", which brings the card back with its
-- finds over its open book, or "StartInISpyLevel", which loads the
-- hidden-object level with what was found and its hint wait), Start new
-- game goes to the main menu as Play does without a saved level (the level
-- starts afresh from the shelf), Cancel stays with the players.

function ContinueGameQuestion()
    return GUI:getLayer('ContinueGame'):getWidget('ContinueGameConfirm')
end

-- Asks when the active player has a saved level; false when there is none.
function AskContinueSavedGame()
    if not gameInfo:isSavedStateInLevel() and not gameInfo:PlayerInBonusLevel() and
        not gameInfo:PlayerInISpyLevel() then
        return false
    end
    -- Its pictures (and its buttons' hit masks) are there before it shows,
    -- and go with it.
    UploadResourceGroup('ContinueGame')
    ContinueGameQuestion():AcceptMessage(Message('UpdateView'))
    Screen:pushLayer(GUI:getLayer('ContinueGame'))
    return true
end

local function CloseQuestion()
    Screen:popLayer()
    ReleaseResourceGroup('ContinueGame')
end

function OnContinueGame(m)
    if m:is('Continue', 'press') then
        gameInfo:ContinueSavedGame()
    elseif m:is('StartInLevelSavedGame') then
        CloseQuestion()
        ShowSavedLevel()
    elseif m:is('StartInBonusLevel') then
        CloseQuestion()
        ContinueBonusLevelFromPlayers()
    elseif m:is('StartInISpyLevel') then
        CloseQuestion()
        ContinueISpyLevel()
    elseif m:is('StartNewGame', 'press') then
        CloseQuestion()
        if gameInfo:PlayerInBonusLevel() then
            -- The menu's start would go back into the card: it is given up,
            -- and the card's book offers it afresh.
            gameInfo:myDebug1()
        end
        ShowMainMenu()
    elseif m:is('Cancel', 'press') or m:is('Escape') then
        CloseQuestion()
    end
end
