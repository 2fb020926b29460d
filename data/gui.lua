-- Helpers shared by every screen's script; run once at start, before the
-- splash screens.

-- Layers faded in or out by the cross-fades; emptied whenever the screen is
-- cleared.
FadeScreens = {}

function ResetFadeScreens()
  FadeScreens = {}
end
