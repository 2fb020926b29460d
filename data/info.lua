-- The information screens: the high-score table, help, credits, the final
-- screen and the presentation. Runs when Info.xml is loaded, before the
-- layers' widgets are made, so their resources, texts, hints and effects are
-- loaded first. Each screen comes in through a cross-fade and returns to
-- the main menu. Made by tools/infomaker.

LoadResource('InfoResources.xml')
GUI:LoadText('InfoTexts.xml')
gameInfo:LoadHintMessages('InfoHints.xml')
LoadParticles('InfoParticles.xml')
LoadEffects('InfoEffects.xml')

local function InfoWidget(layerName, widgetName)
    return GUI:getLayer(layerName):getWidget(widgetName)
end

local function Tell(layerName, name, value)
    local message = value and Message(name, value) or Message(name)
    InfoWidget(layerName, layerName):AcceptMessage(message)
end

-- A screen change under way: further requests (the screens ask on every
-- update) wait until the next screen has come in.
local changing = false

local function Change(action)
    if not changing then
        changing = true
        action()
    end
end

-- Whether the screen on its way in was opened from the main menu, whose
-- front flew out for it.
local fromMenu = false

-- A screen on its way in: a second request meanwhile (a double press on
-- the menu, which the menu still takes during the fade) changes nothing, and
-- above all does not forget that the first came from the menu.
local crossing = false

-- The screen comes in; onCrossed runs while the screen is black.
local function CrossTo(layerName, onCrossed)
    if crossing then
        return
    end
    crossing = true
    fromMenu = Screen:isLayerOnScreen('MainMenu')
    local parameters = VariableSet()
    parameters:setString('Layer1', layerName)
    parameters:setString('CrossHandler', onCrossed)
    kernel:addController(controlFactory:Create('CrossFade', parameters))
end

local function Crossed()
    changing = false
    crossing = false
end

function ReturnToMainMenu()
    -- The menu's front flies back in as the menu comes back.
    if fromMenu then
        ShowMainMenuInterface()
    end
    ShowMainMenu()
end

-- The pictures the screens share, which no cross-fade releases by a layer's
-- name: the back of the high scores, help and presentation, and what the
-- presentation draws (the title picture among them). The menu's cross-fade
-- calls this while the screen is black; each screen brings its own back.
function ReleaseInformationGroups()
    ReleaseResourceGroup('InfoBack')
    ReleaseResourceGroup('PresentationTextures')
    ReleaseResourceGroup('LoadScreen')
    ReleaseResourceGroup('ISpy')
end

-- High scores ------------------------------------------------------------------

function ShowHighscores()
    CrossTo('Highscores', 'OnHighscoresCrossed')
end

function OnHighscoresCrossed()
    Crossed()
    Tell('Highscores', 'Start')
end

function OnHighscores(m)
    if m:is('zBack', 'press') or m:is('Escape') then
        Tell('Highscores', 'Finish')
        Change(ReturnToMainMenu)
    end
end

-- Help ------------------------------------------------------------------------------

function ShowHelp()
    CrossTo('Help', 'OnHelpCrossed')
end

-- Outside the game the help loads the receiver symbols itself.
function OnHelpCrossed()
    Crossed()
    Tell('Help', 'Init')
    Tell('Help', 'Upload')
    Tell('Help', 'SetPage', 0)
end

function OnHelp(m)
    if m:is('Prev', 'press') then
        Tell('Help', 'PrevPage')
    elseif m:is('Next', 'press') then
        Tell('Help', 'NextPage')
    elseif m:is('zBack', 'press') or m:is('Escape') then
        Change(function()
            Tell('Help', 'Release')
            ReturnToMainMenu()
        end)
    end
end

-- Credits ---------------------------------------------------------------------------

function ShowCredits()
    CrossTo('Credits', 'OnCreditsCrossed')
end

function OnCreditsCrossed()
    Crossed()
    Tell('Credits', 'Reset')
end

-- A click fades the credits out; then they ask to leave on every update.
function OnCredits(m)
    if m:is('Exit') then
        Change(ReturnToMainMenu)
    end
end

-- The final screen --------------------------------------------------------------

-- The shelf's last scene leads here.
function ShowFinalScreen()
    CrossTo('FinalScreen', 'OnFinalScreenCrossed')
end

function OnFinalScreenCrossed()
    Crossed()
    Tell('FinalScreen', 'Reset')
end

-- A click or a key goes on to the credits.
function OnFinalScreen(m)
    if m:is('Continue') then
        Change(ShowCredits)
    end
end

-- The presentation ----------------------------------------------------------------

function ShowPresentation()
    CrossTo('Presentation', 'OnPresentationCrossed')
end

-- The fairy asks at once whether to show the tour.
function OnPresentationCrossed()
    Crossed()
    Tell('Presentation', 'Activate')
end

-- The hint window's second pair of answer buttons (the presentation's).
function AnswerPresentation(yes)
    Tell('Presentation', yes and 'FaerieYes' or 'FaerieNo')
end

function OnPresentation(m)
    if m:is('ClosePresentation') then
        Change(ReturnToMainMenu)
    end
end
