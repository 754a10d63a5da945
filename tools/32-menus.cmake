# The menu bar's texts: data/menus.txt becomes MENUBAR1.QDX and MENUBAR2.QDX. The generator
# compiles the game's own encoder, so the files and the game's decoder always agree.
add_executable(menugen tools/menugen.cpp src/ui/menu_field.cpp)
set_target_properties(menugen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_include_directories(menugen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(menugen PRIVATE quintrix_tool_files quintrix_warnings)
quintrix_data(OUTPUT MENUBAR1.QDX
  COMMAND menugen ${CMAKE_SOURCE_DIR}/data/menus.txt texts ${GAME_DIR}/MENUBAR1.QDX
  DEPENDS menugen ${CMAKE_SOURCE_DIR}/data/menus.txt)
quintrix_data(OUTPUT MENUBAR2.QDX
  COMMAND menugen ${CMAKE_SOURCE_DIR}/data/menus.txt help ${GAME_DIR}/MENUBAR2.QDX
  DEPENDS menugen ${CMAKE_SOURCE_DIR}/data/menus.txt)
