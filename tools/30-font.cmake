# The game's bitmap font: a readable picture of every glyph, compiled into QUINTRIX.FNT.
add_executable(fontgen tools/fontgen.cpp)
set_target_properties(fontgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_link_libraries(fontgen PRIVATE quintrix_tool_files quintrix_warnings)
quintrix_data(OUTPUT QUINTRIX.FNT
  COMMAND ${TOOLS_DIR}/fontgen ${CMAKE_SOURCE_DIR}/data/font.txt ${GAME_DIR}/QUINTRIX.FNT
  DEPENDS fontgen ${CMAKE_SOURCE_DIR}/data/font.txt)
