-- A start script: leaves a mark and uses a module from the search paths.
local greeting = require("lua.util.greeting")
started = greeting.greet("script")
