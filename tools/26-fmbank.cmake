# The FM synthesizer: the OPL3 chip emulation of Debian's libadplug (Nuked OPL3), and our own
# instrument bank, data/fm_bank.txt compiled into QUINTRIX.FMB by the game's own encoder.
pkg_check_modules(ADPLUG REQUIRED IMPORTED_TARGET adplug)
add_library(quintrix_adplug INTERFACE)
target_link_libraries(quintrix_adplug INTERFACE PkgConfig::ADPLUG)
list(APPEND QUINTRIX_GAME_LIBRARIES quintrix_adplug)

add_executable(fmbankgen tools/fmbankgen.cpp src/platform/fm_bank.cpp)
set_target_properties(fmbankgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_include_directories(fmbankgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
quintrix_data(OUTPUT QUINTRIX.FMB
  COMMAND fmbankgen ${CMAKE_SOURCE_DIR}/data/fm_bank.txt ${GAME_DIR}/QUINTRIX.FMB
  DEPENDS fmbankgen ${CMAKE_SOURCE_DIR}/data/fm_bank.txt)
