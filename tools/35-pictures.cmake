# The title and farewell pictures: drawing scripts in data/pictures/, painted with the game's
# own font into 16-colour bitmaps.
add_executable(bmpgen tools/bmpgen.cpp src/platform/host/png.cpp)
set_target_properties(bmpgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_include_directories(bmpgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(bmpgen PRIVATE quintrix_tool_files ZLIB::ZLIB quintrix_warnings)
foreach(picture LOGO THANKS)
  string(TOLOWER ${picture} source)
  quintrix_data(OUTPUT ${picture}.QDX
    COMMAND ${TOOLS_DIR}/bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/${source}.txt
            ${GAME_DIR}/QUINTRIX.FNT ${GAME_DIR}/${picture}.QDX
    DEPENDS bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/${source}.txt ${GAME_DIR}/QUINTRIX.FNT)
endforeach()

# The desktop's icon at the sizes of its icon theme, drawn from data/pictures/icon.txt, and at
# the sizes that a browser asks of an installable web page (WEB_ICONS, for the web build).
set(QUINTRIX_ICON_SIZES 16 24 32 48 64 128 256)
set(QUINTRIX_WEB_ICON_SIZES 192 512)
set(QUINTRIX_ICONS "")
set(WEB_ICONS "")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/icons)
foreach(size ${QUINTRIX_WEB_ICON_SIZES})
  list(APPEND WEB_ICONS ${CMAKE_BINARY_DIR}/icons/quintrix-${size}.png)
endforeach()
foreach(size ${QUINTRIX_ICON_SIZES} ${QUINTRIX_WEB_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/quintrix-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${TOOLS_DIR}/bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/icon.txt ${GAME_DIR}/QUINTRIX.FNT
            ${icon} ${size}
    DEPENDS bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/icon.txt ${GAME_DIR}/QUINTRIX.FNT
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND QUINTRIX_ICONS ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${QUINTRIX_ICONS})

# The same icon compiled into the window, which shows it in the title bar and the task bar.
set(QUINTRIX_WINDOW_ICON ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(OUTPUT ${QUINTRIX_WINDOW_ICON}
  COMMAND ${TOOLS_DIR}/bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/icon.txt ${GAME_DIR}/QUINTRIX.FNT
          ${QUINTRIX_WINDOW_ICON} 128
  DEPENDS bmpgen ${CMAKE_SOURCE_DIR}/data/pictures/icon.txt ${GAME_DIR}/QUINTRIX.FNT
  COMMENT "Drawing the window's icon"
  VERBATIM)
