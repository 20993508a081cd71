/* libgame.so is the client core and the engine linked as whole archives; this file only gives
 * the shared library a source of its own. */
