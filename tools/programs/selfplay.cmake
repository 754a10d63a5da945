# Computer against computer on the board alone, for comparing the computer player's settings.
add_executable(quintrix-selfplay ${CMAKE_SOURCE_DIR}/tools/selfplay.cpp)
set_target_properties(quintrix-selfplay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
target_link_libraries(quintrix-selfplay PRIVATE quintrix_ai)
