-- Prints what the scripted input delivers: touches (scene points) and keys, with the number of
-- frames the director has run, so background frames (not run) show in the count.
local director = Director:instance()
local layer = Layer:create()
layer:registerScriptTouchHandler(function(event, x, y)
    print(string.format("touch %s %d %d", event, math.floor(x + 0.5), math.floor(y + 0.5)))
    return true
end)
layer:setTouchEnabled(true)
layer:registerScriptKeypadHandler(function(key)
    print(string.format("key %s after %d frames", key, director:getTotalFrames()))
end)
layer:setKeypadEnabled(true)
director:getRunningScene():addChild(layer)
print("observer ready")
