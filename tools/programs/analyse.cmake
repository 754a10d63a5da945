# The analyser: the computer player's scores of a position read from stdin.
add_executable(quintrix-analyse ${CMAKE_SOURCE_DIR}/tools/analyse.cpp)
set_target_properties(quintrix-analyse PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
# The game's library and the backend call each other: the linker must go round twice.
target_link_libraries(quintrix-analyse PRIVATE "$<LINK_GROUP:RESCAN,quintrix_headless,quintrix_game>")
