-- A bitmap-font label made and destroyed by a script: the font's configuration stays cached until
-- the client ends, and must be gone by then (the sanitize host's leak check fails the run otherwise).
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local scene = Director:instance():getRunningScene()
local label = LabelBMFont:create("0123", here .. "../widgets/digits.fnt")
assert(label, "no bitmap-font label")
scene:addChild(label)
label:removeFromParent()
print("bitmap label destroyed")
