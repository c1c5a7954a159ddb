# The engine's and the game's sources, one list for every program that builds them (the desktop and
# the browser), so a new folder of the game reaches both.
#   tessaloo_engine_sources(VAR ROOT)   every engine/*.cpp under ROOT
#   tessaloo_game_sources(VAR ROOT)     the screens, services and the start hook under ROOT
function(tessaloo_engine_sources var root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/engine/*.cpp)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

function(tessaloo_game_sources var root)
  set(folders app common scenes frontend activities bridge promotion)
  list(TRANSFORM folders PREPEND ${root}/)
  list(TRANSFORM folders APPEND /*.cpp)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folders})
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
