-- The spot-the-differences level. The books start a card's level with
-- StartBonusLevel(card) and a saved one with ContinueBonusLevel(); the
-- screen flies the card in from the book and back itself, and posts
-- "CompleteLevelReturnToBooks" when it is back.

function BonusLevelWidget()
    return GUI:getLayer('BonusLevel'):getWidget('BonusLevel')
end

-- Set when the game flow has taken the card's end: the screen posts it again
-- on every frame until another screen is up.
local returnedToBooks = false

local function ShowBonusLevel()
    UploadResourceGroup('BonusLevelRes')
    BonusLevelWidget():AcceptMessage(Message('Init'))
    returnedToBooks = false
    Screen:setMainLayer(GUI:getLayer('BonusLevel'))
end

function StartBonusLevel(card)
    ShowBonusLevel()
    local level = BonusLevelWidget()
    level:AcceptMessage(Message('StartLevel', card))
    -- The first card teaches itself, its help marks over a difference in
    -- each picture until the first find; the second explains the lights,
    -- and the first card of each later book greets the player. Never later
    -- in a card: a fairy busy after the last find would hold up its end.
    if card == 0 then
        level:AcceptMessage(Message('FirstDiff'))
        level:AcceptMessage(Message('SecondDiff'))
    elseif card == 1 then
        level:AcceptMessage(Message('FaerieBonusLevelProgress'))
    elseif card > 0 and card % 4 == 0 then
        level:AcceptMessage(Message('FaerieBonusLevelStart'))
    end
end

function ContinueBonusLevel()
    ShowBonusLevel()
    BonusLevelWidget():AcceptMessage(Message('LoadState'))
end

-- The card continued from the players' screen: its book waits open on the
-- shelf under it, as when the menu's zoom reaches the shelf.
function ContinueBonusLevelFromPlayers()
    if PrepareShelf() then
        Screen:setMainLayer(GUI:getLayer('BooksLayer'))
    end
    ContinueBonusLevel()
end

-- The card is back in its book: the shelf, drawn under the screen's veil
-- until now, takes over and goes on with its own steps. No cross-fade
-- writes the player file on this way back, so the won card is written here:
-- a game closed or killed on the shelf keeps it.
function ReturnFromBonusLevel()
    Screen:setMainLayer(GUI:getLayer('BooksLayer'))
    gameInfo:Save()
end

function OnBonusLevel(m)
    if m:is('1_BonusHint', 'press') then
        BonusLevelWidget():AcceptMessage(Message('FaerieBonusLevelShowHint'))
    elseif m:is('1_BonusExit', 'press') then
        PauseBonusLevel()
    elseif m:is('CompleteLevelReturnToBooks') and not returnedToBooks then
        returnedToBooks = true
        ReturnFromBonusLevel()
    end
end

-- The pause: everything stops under it; Leave keeps the card as it is for
-- a later continuation and goes where leaving the shelf goes.
function PauseBonusLevel()
    ShowLevelPause('BonusPause')
end

function OnBonusPause(m)
    OnLevelPause(m, function()
        gameInfo:SaveState()
        returnedToBooks = true
        LeaveBooks()
    end)
end
