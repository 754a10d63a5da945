# The computer player as a brain for board programs and match runners (the brain protocol), and
# our match runner that plays two brains against each other.
add_executable(pbrain-quintrix ${CMAKE_SOURCE_DIR}/tools/pbrain.cpp)
set_target_properties(pbrain-quintrix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
target_link_libraries(pbrain-quintrix PRIVATE quintrix_ai)
add_executable(quintrix-brain-match ${CMAKE_SOURCE_DIR}/tools/brain_match.cpp)
set_target_properties(quintrix-brain-match PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
