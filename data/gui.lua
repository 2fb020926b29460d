-- Helpers shared by every screen's script; run once at start, before the
-- splash screens.

-- Layers faded in or out by the cross-fades; emptied whenever the screen is
-- cleared.
FadeScreens = {}

function ResetFadeScreens()
  FadeScreens = {}
end

-- The fairy: her sounds and effects, her animations and job presets, then
-- her skeleton, wings and per-frame controller ("Idle" must be loaded first).
function InitFaerie()
  StartInitFaerie()
  LoadFaerieAnimations("animations.xml")
  LoadFaerieJobPresets("JobPresets.xml")
  EndInitFaerie()
end

InitFaerie()
