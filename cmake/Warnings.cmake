# Warnings for our own targets; dependencies' headers come in as system headers.
add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
