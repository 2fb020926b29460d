-- A match-3 or hidden-object level left in the middle goes on where it
-- was. Play on the players' screen asks first: Continue restores the level
-- (the question posts "StartInLevelSavedGame", which opens the field's
-- screen, or "StartInISpyLevel", which loads the hidden-object level with
-- what was found and its hint wait), Start new
-- game goes to the main menu as Play does without a saved level (the level
-- starts afresh from the shelf), Cancel stays with the players.

function ContinueGameQuestion()
    return GUI:getLayer('ContinueGame'):getWidget('ContinueGameConfirm')
end

-- Asks when the active player has a saved level; false when there is none.
function AskContinueSavedGame()
    if not gameInfo:isSavedStateInLevel() and not gameInfo:PlayerInISpyLevel() then
        return false
    end
    ContinueGameQuestion():AcceptMessage(Message('UpdateView'))
    Screen:pushLayer(GUI:getLayer('ContinueGame'))
    return true
end

function OnContinueGame(m)
    if m:is('Continue', 'press') then
        gameInfo:ContinueSavedGame()
    elseif m:is('StartInLevelSavedGame') then
        Screen:popLayer()
        ShowSavedLevel()
    elseif m:is('StartInISpyLevel') then
        Screen:popLayer()
        ContinueISpyLevel()
    elseif m:is('StartNewGame', 'press') then
        Screen:popLayer()
        ShowMainMenu()
    elseif m:is('Cancel', 'press') or m:is('Escape') then
        Screen:popLayer()
    end
end
