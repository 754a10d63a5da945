# The FM synthesizer beside FluidSynth's, in the same library: FluidSynth's player sequences the
# song, the OPL3 chip emulation of Debian's libadplug (Nuked OPL3) sounds it through our own voice
# driver, with our own instrument bank: data/fm_bank.txt compiled into QUINTRIX.FMB by the
# synthesizer's own encoder.
pkg_check_modules(ADPLUG REQUIRED IMPORTED_TARGET adplug)
target_sources(quintrix_fluidsynth PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/audio/fm_synth.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/fm_bank.cpp)
target_link_libraries(quintrix_fluidsynth PUBLIC PkgConfig::ADPLUG)

add_executable(fmbankgen tools/fmbankgen.cpp src/platform/audio/fm_bank.cpp)
set_target_properties(fmbankgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_include_directories(fmbankgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(fmbankgen PRIVATE quintrix_tool_files quintrix_warnings)
quintrix_data(OUTPUT QUINTRIX.FMB
  COMMAND fmbankgen ${CMAKE_SOURCE_DIR}/data/fm_bank.txt ${GAME_DIR}/QUINTRIX.FMB
  DEPENDS fmbankgen ${CMAKE_SOURCE_DIR}/data/fm_bank.txt)
