# The text screen's glyphs come from a console font of Debian's console-setup-linux package.
set(QUINTRIX_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH
    "8 x 16 console font with code page 437's box characters")
if(NOT EXISTS ${QUINTRIX_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${QUINTRIX_CONSOLE_FONT} not found: install console-setup-linux")
endif()
add_executable(psf2cpp tools/psf2cpp.cpp)
set_target_properties(psf2cpp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_link_libraries(psf2cpp PRIVATE ZLIB::ZLIB)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/textfont.cpp
  COMMAND psf2cpp ${QUINTRIX_CONSOLE_FONT} ${CMAKE_BINARY_DIR}/generated/textfont.cpp
  DEPENDS psf2cpp ${QUINTRIX_CONSOLE_FONT}
  COMMENT "Generating the text screen font"
  VERBATIM)
list(APPEND GENERATED_SOURCES ${CMAKE_BINARY_DIR}/generated/textfont.cpp)
