# The game for a web browser: Emscripten compiles the game and the web backend into
# quintrix.js and quintrix.wasm, packs the data files into quintrix.data, and puts them into
# QUINTRIX_WEB_DIR with the page and its music synthesizer (js-synthesizer from node_modules).
set(QUINTRIX_HOST_BUILD "" CACHE PATH "A host build of this tree: its data files and generated sources")
set(QUINTRIX_WEB_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page goes")
if(NOT EXISTS ${QUINTRIX_HOST_BUILD}/web-inputs.cmake)
  message(FATAL_ERROR "QUINTRIX_HOST_BUILD must name a host build of this tree (make web does it)")
endif()
include(${QUINTRIX_HOST_BUILD}/web-inputs.cmake)
set(JS_SYNTHESIZER ${CMAKE_SOURCE_DIR}/node_modules/js-synthesizer)
if(NOT EXISTS ${JS_SYNTHESIZER}/dist/js-synthesizer.min.js)
  message(FATAL_ERROR "js-synthesizer not found in node_modules: run npm ci")
endif()

# The page plays a SoundFont through FluidSynth in the page, and writes no PNG itself (the
# page's canvas makes the screenshots), so neither the native synthesizer nor the PNG writer is
# in. The FM chip is the window's: its voice driver and bank, on Nuked OPL3 built from Debian's
# own source of adplug, the library the window links it from.
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/host/png.cpp)
execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/debian_source.sh adplug
    ${CMAKE_BINARY_DIR}/debian
  OUTPUT_VARIABLE ADPLUG_SOURCE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0 OR NOT EXISTS ${ADPLUG_SOURCE}/src/nukedopl.c)
  message(FATAL_ERROR "Debian's source of adplug could not be unpacked (tools/debian_source.sh)")
endif()
# The window's code includes the chip as the installed library has it: <adplug/nukedopl.h>.
file(COPY ${ADPLUG_SOURCE}/src/nukedopl.h DESTINATION ${CMAKE_BINARY_DIR}/include/adplug)
add_library(web_opl3 STATIC ${ADPLUG_SOURCE}/src/nukedopl.c)
target_include_directories(web_opl3 PUBLIC ${CMAKE_BINARY_DIR}/include)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
list(APPEND WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/audio/fm_synth.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/fm_bank.cpp)
set(WEB_PARTS ${CMAKE_SOURCE_DIR}/src/platform/web)

# The game ends by throwing through the whole call chain, so exceptions are on everywhere.
add_compile_options(-fexceptions)
add_executable(quintrix ${AI_SOURCES} ${MASTER_SOURCES} ${GAME_SOURCES} ${PLATFORM_SOURCES} ${WEB_SOURCES}
  ${WEB_GENERATED_SOURCES})
target_include_directories(quintrix PRIVATE src)
target_link_libraries(quintrix PRIVATE web_opl3)
target_link_libraries(quintrix PRIVATE quintrix_checks)
# The page is an installed game: its data files lie where an install puts them, and the
# player's files go to the user folder, which lives in the browser's storage (pre.js). The
# SoundFont lies beside the page.
set(WEB_DATA_DIR /usr/share/quintrix/)
target_compile_definitions(quintrix PRIVATE QUINTRIX_VERSION="${PROJECT_VERSION}"
  QUINTRIX_SOUNDFONT="soundfont.sf2" QUINTRIX_DATA_DIR="${WEB_DATA_DIR}")
set_target_properties(quintrix PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${QUINTRIX_WEB_DIR})

set(PRELOADS "")
foreach(file ${WEB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND PRELOADS "SHELL:--preload-file ${file}@${WEB_DATA_DIR}${name}")
endforeach()
target_link_options(quintrix PRIVATE
  -fexceptions
  # The game's waiting loops sleep in the poll; Asyncify lets the browser run meanwhile. Its
  # stack holds what a sleep unwinds, the master's search too when it lets the page breathe.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sASYNCIFY_IMPORTS=quintrix_sleep
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sMODULARIZE=1 -sEXPORT_NAME=QuintrixModule
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS
  -lidbfs.js
  "SHELL:--js-library ${WEB_PARTS}/library.js"
  "SHELL:--pre-js ${WEB_PARTS}/pre.js"
  ${PRELOADS})
set_property(TARGET quintrix APPEND PROPERTY LINK_DEPENDS
  ${WEB_PARTS}/library.js ${WEB_PARTS}/pre.js ${WEB_DATA_FILES})

# The page beside the program: the page itself, its manifest and icons, the synthesizer and the
# SoundFont.
set(PAGE_FILES
  ${WEB_PARTS}/index.html
  ${WEB_PARTS}/page.js
  ${WEB_PARTS}/quintrix.webmanifest
  ${JS_SYNTHESIZER}/dist/js-synthesizer.min.js
  ${JS_SYNTHESIZER}/externals/libfluidsynth-2.4.6.js
  ${JS_SYNTHESIZER}/externals/LICENSE.fluidsynth.txt)
set(PAGE_OUTPUTS "")
set(PAGE_NAMES quintrix.js quintrix.wasm quintrix.data)
# The icons keep the size in their names: icon-192.png, icon-512.png.
foreach(file ${PAGE_FILES} ${WEB_ICONS})
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "^quintrix-([0-9]+)[.]png$" "icon-\\1.png" name ${name})
  add_custom_command(OUTPUT ${QUINTRIX_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QUINTRIX_WEB_DIR}/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND PAGE_OUTPUTS ${QUINTRIX_WEB_DIR}/${name})
  list(APPEND PAGE_NAMES ${name})
endforeach()
set(PAGE_LATER "")
if(EXISTS ${WEB_SOUNDFONT})
  add_custom_command(OUTPUT ${QUINTRIX_WEB_DIR}/soundfont.sf2
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOUNDFONT} ${QUINTRIX_WEB_DIR}/soundfont.sf2
    DEPENDS ${WEB_SOUNDFONT} VERBATIM)
  list(APPEND PAGE_OUTPUTS ${QUINTRIX_WEB_DIR}/soundfont.sf2)
  set(PAGE_LATER soundfont.sf2)
else()
  message(WARNING "SoundFont ${WEB_SOUNDFONT} not found: the page's music will stay silent")
endif()
# The service worker and the list of sizes, once every other file is there.
add_custom_command(OUTPUT ${QUINTRIX_WEB_DIR}/sw.js ${QUINTRIX_WEB_DIR}/files.json
  COMMAND ${CMAKE_COMMAND} -DDIR=${QUINTRIX_WEB_DIR} "-DFILES=${PAGE_NAMES}" "-DLATER=${PAGE_LATER}"
          -DTEMPLATE=${WEB_PARTS}/sw.js -P ${WEB_PARTS}/page_files.cmake
  DEPENDS quintrix ${PAGE_OUTPUTS} ${WEB_PARTS}/sw.js ${WEB_PARTS}/page_files.cmake VERBATIM)
add_custom_target(page ALL DEPENDS ${PAGE_OUTPUTS} ${QUINTRIX_WEB_DIR}/sw.js)
