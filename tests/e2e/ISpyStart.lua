-- The start script of the hidden-object levels' end-to-end test, not the
-- game's way: everything loads as the game's own start script loads it
-- (linked beside it as game_start.lua), but the title's click leads a new
-- player straight into the earth level, and one who is already there back
-- into the level that player left.
dofile('game_start.lua')

function LoadScreenMessage(message)
  if message:is('Start') then
    if gameInfo:NoPlayers() then
      gameInfo:AddNewPlayer('Ann')
      StartISpyLevel(0)
    else
      ContinueISpyLevel()
    end
  end
end
