-- The sample cut-scene: the night comes up out of black over the village,
-- the moon rises, a cloud drifts by and the fairy, sitting beside the house,
-- lifts her hand. Every place is worked out from the scene's time, so a
-- reset starts the scene over.

local sceneTime = 0
local handRaised = false

function AnimationInit()
  local clouds = Mult.Clouds
  clouds.Veil.color = Color(0, 0, 0, 255)
end

function AnimationReset()
  sceneTime = 0
  handRaised = false
  SetIdTextScene(1, 400, 160)
  SetAlpha(0)
end

local function PlaceStill()
  local sky = Mult.Sky
  sky.Sky.x = 250
  sky.Sky.y = 170
  local village = Mult.Village
  village.House.x = 160
  village.House.y = 110
end

function AnimationDo(dt)
  sceneTime = sceneTime + dt
  PlaceStill()

  local moon = Mult.Sky.Moon
  moon.x = 400
  moon.y = 200 + math.min(sceneTime, 8) * 10

  local cloud = Mult.Clouds.Cloud
  cloud.x = -70 + (sceneTime * 30) % 640
  cloud.y = 290

  -- Out of black in the first two seconds; the title comes with it.
  local fade = math.min(sceneTime / 2, 1)
  Mult.Clouds.Veil.color = Color(0, 0, 0, math.floor(255 * (1 - fade)))
  Mult.Clouds.layer.isVisible = true
  SetAlpha(math.floor(255 * fade))

  if sceneTime > 4 and not handRaised then
    handRaised = true
    Mult.Village.Faerie:Do("HandUp")
  end
end
