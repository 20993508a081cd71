// Registration of the client's script binding with the engine's Lua engine.
#pragma once

// Adds the client package (every class, function, variable and constant of the client that the
// scripts see) to the Lua engine's package openers: it is opened in the engine's state when that
// is created, or at once when it exists already. Later calls do nothing. Main thread.
void registerClientBinding();
