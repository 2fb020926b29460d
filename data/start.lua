-- Builds the first screen once the splash screens are over. The load screen
-- shows while the menus' resources, texts, effects and layers load (each
-- load step draws it); then it fills its bar, turns into the title picture
-- and waits for a click, which posts "Start": the players' screen comes in
-- with its music.

-- The fonts and texts load before the load screen's layer: its widget takes
-- the "click to start" line from the texts when it is built, and formatted
-- texts are measured in their fonts as they load.
LoadResource('Resources.xml')
LoadResource('MultResource.xml')
GUI:LoadText('Texts.xml')
GUI:LoadLayers('LoadScreen.xml')
local loadScreen = GUI:getLayer('LoadScreen')
if loadScreen then
  Screen:pushLayer(loadScreen)
end

LoadParticles('Particles.xml')
LoadEffects('Effects.xml')
gameInfo:LoadHintMessages('Hints.xml')
GUI:LoadLayers('Menus.xml')
GUI:LoadLayers('Mult.xml')
-- The differences levels, before the shelf, which draws their cards.
LoadResource('BonusResources.xml')
GUI:LoadText('BonusTexts.xml')
LoadEffects('BonusEffects.xml')
gameInfo:LoadHintMessages('BonusHints.xml')
GUI:LoadLayers('BonusLevel.xml')
-- The match-3 field: its resources, texts and effects, then its screen.
LoadResource('FieldResources.xml')
GUI:LoadText('FieldTexts.xml')
LoadEffects('FieldEffects.xml')
gameInfo:LoadHintMessages('FieldHints.xml')
-- The level title and end scene: fonts, texts, effects and the wise tips.
LoadResource('EndSceneResources.xml')
GUI:LoadText('EndSceneTexts.xml')
LoadEffects('EndSceneEffects.xml')
gameInfo:LoadHintMessages('EndSceneHints.xml')
GUI:LoadLayers('FieldLayers.xml')
-- The hidden-object levels: their resources, texts, effects, hints and layers.
LoadResource('ISpyResources.xml')
GUI:LoadText('ISpyTexts.xml')
LoadEffects('ISpyEffects.xml')
gameInfo:LoadHintMessages('ISpyHints.xml')
GUI:LoadLayers('ISpyLayers.xml')
-- The levels' decorations: their pictures and the torches' fire.
LoadResource('DecorationResources.xml')
LoadEffects('DecorationEffects.xml')
GUI:LoadLayers('DecorationEditor.xml')
-- The level editor's fonts, pictures and pickers.
LoadResource('EditorResources.xml')
GUI:LoadLayers('EditorLayers.xml')
-- The book shelf brings its own resources, texts and hints.
GUI:LoadLayers('BooksLayer.xml')
-- The main menu brings its own resources, texts and effects.
GUI:LoadLayers('MainMenu.xml')
-- The question whether to continue a saved level, over the players' screen.
LoadResource('SavedGameResources.xml')
GUI:LoadText('SavedGameTexts.xml')
GUI:LoadLayers('SavedGame.xml')
-- The information screens bring their own resources, texts, hints and effects.
GUI:LoadLayers('Info.xml')

ApplyOptions()
Sound:FadeInTrack('MenuTheme', 1.0, true)

if loadScreen then
  loadScreen:getWidget('LoadScreen'):AcceptMessage(Message('SetMode', '0'))
else
  ShowProfiles()
end

function LoadScreenMessage(message)
  if message:is('Start') then
    ShowProfiles()
  end
end
