# The computer player as a brain for board programs and match runners (the brain protocol): one
# program twice, the second starting at the master level; and our match runner that plays two
# brains against each other.
find_package(Threads REQUIRED)
foreach(program pbrain-quintrix pbrain-quintrix-master)
  add_executable(${program} ${CMAKE_SOURCE_DIR}/tools/pbrain.cpp)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
  target_link_libraries(${program} PRIVATE quintrix_ai Threads::Threads)
endforeach()
target_compile_definitions(pbrain-quintrix-master PRIVATE PBRAIN_MASTER)
# Its referee, records and Elo are a library of their own, which the tests take too; it writes
# the records through the game's file code.
add_library(quintrix_match STATIC ${CMAKE_SOURCE_DIR}/tools/match.cpp)
target_include_directories(quintrix_match PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(quintrix_match PUBLIC quintrix_checks)
add_executable(quintrix-brain-match ${CMAKE_SOURCE_DIR}/tools/brain_match.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/host/files.cpp ${CMAKE_SOURCE_DIR}/src/platform/host/terminal.cpp)
target_include_directories(quintrix-brain-match PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(quintrix-brain-match PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
target_link_libraries(quintrix-brain-match PRIVATE quintrix_match)
