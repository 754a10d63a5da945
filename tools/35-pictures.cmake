# The title and farewell pictures: drawing scripts in data/pictures/, painted with the game's
# own font into 16-colour bitmaps.
add_executable(bmpgen tools/bmpgen.cpp)
set_target_properties(bmpgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
foreach(picture LOGO THANKS)
  string(TOLOWER ${picture} source)
  quintrix_data(OUTPUT ${picture}.QDX
    COMMAND ${TOOLS_DIR}/bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/${source}.txt
            ${GAME_DIR}/QUINTRIX.FNT ${GAME_DIR}/${picture}.QDX
    DEPENDS bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/${source}.txt ${GAME_DIR}/QUINTRIX.FNT)
endforeach()
