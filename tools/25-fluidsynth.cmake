# The music's synthesizer: FluidSynth with a General MIDI SoundFont, read at run time.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
set(QUINTRIX_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
    "General MIDI SoundFont for the background music (Debian's timgm6mb-soundfont)")
if(NOT EXISTS ${QUINTRIX_SOUNDFONT})
  message(WARNING "SoundFont ${QUINTRIX_SOUNDFONT} not found: the music will stay silent")
endif()
add_library(quintrix_fluidsynth OBJECT ${CMAKE_SOURCE_DIR}/src/platform/audio/synth.cpp)
target_include_directories(quintrix_fluidsynth PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quintrix_fluidsynth PUBLIC PkgConfig::FLUIDSYNTH quintrix_checks)
target_compile_definitions(quintrix_fluidsynth PUBLIC QUINTRIX_SOUNDFONT="${QUINTRIX_SOUNDFONT}")
list(APPEND QUINTRIX_GAME_LIBRARIES quintrix_fluidsynth)
