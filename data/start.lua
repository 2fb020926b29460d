-- Builds the first screen once the splash screens are over: the menus'
-- resources, texts, effects and layers, the stored options, then the
-- players' screen with its music.

LoadResource('Resources.xml')
GUI:LoadText('Texts.xml')
LoadParticles('Particles.xml')
LoadEffects('Effects.xml')
gameInfo:LoadHintMessages('Hints.xml')
GUI:LoadLayers('Menus.xml')

ApplyOptions()
Sound:FadeInTrack('MenuTheme', 1.0, true)
ShowProfiles()
