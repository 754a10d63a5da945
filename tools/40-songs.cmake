# The six background songs, written in ABC notation in data/songs/ and turned into Standard
# MIDI Files under the names the game loads.
find_program(ABC2MIDI abc2midi)
if(NOT ABC2MIDI)
  message(FATAL_ERROR "abc2midi not found: install abcmidi")
endif()
foreach(song whatage mandms shehasag bob drugood mmbimprs)
  quintrix_data(OUTPUT ${song}.qdx
    COMMAND ${ABC2MIDI} ${CMAKE_SOURCE_DIR}/data/songs/${song}.abc -silent -o ${GAME_DIR}/${song}.qdx
    DEPENDS ${CMAKE_SOURCE_DIR}/data/songs/${song}.abc)
endforeach()
