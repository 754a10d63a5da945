# The text screen's glyphs come from a console font of Debian's console-setup-linux package.
# FullGreek-VGA16 has every code page 437 character but six the game never prints (two arrows
# and four accented letters), the double-line box characters included.
set(QUINTRIX_TEXT_FONT /usr/share/consolefonts/FullGreek-VGA16.psf.gz CACHE FILEPATH
    "8 x 16 console font with code page 437's box characters")
# What the text screen shows: ASCII and the boot screen's double-line frame (186 187 188 200
# 201 205). The build stops when the font lacks one of them.
set(QUINTRIX_TEXT_CHARACTERS "32-126,186-188,200,201,205")
if(NOT EXISTS ${QUINTRIX_TEXT_FONT})
  message(FATAL_ERROR "Console font ${QUINTRIX_TEXT_FONT} not found: install console-setup-linux")
endif()
add_executable(psf2cpp tools/psf2cpp.cpp)
set_target_properties(psf2cpp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_link_libraries(psf2cpp PRIVATE ZLIB::ZLIB quintrix_warnings)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/textfont.cpp
  COMMAND psf2cpp ${QUINTRIX_TEXT_FONT} ${CMAKE_BINARY_DIR}/generated/textfont.cpp
          ${QUINTRIX_TEXT_CHARACTERS}
  DEPENDS psf2cpp ${QUINTRIX_TEXT_FONT}
  COMMENT "Generating the text screen font"
  VERBATIM)
list(APPEND GENERATED_SOURCES ${CMAKE_BINARY_DIR}/generated/textfont.cpp)
