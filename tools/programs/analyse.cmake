# The analyser: the computer player's scores of a position read from stdin. Its reading of the
# input is a library of its own, which the fuzz target feeds too.
add_library(quintrix_analyse_position STATIC ${CMAKE_SOURCE_DIR}/tools/analyse_position.cpp)
target_include_directories(quintrix_analyse_position PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(quintrix_analyse_position PUBLIC quintrix_ai)
add_executable(quintrix-analyse ${CMAKE_SOURCE_DIR}/tools/analyse.cpp)
set_target_properties(quintrix-analyse PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
target_link_libraries(quintrix-analyse PRIVATE quintrix_analyse_position)
