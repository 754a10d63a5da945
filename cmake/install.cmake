# Installing the game as a player gets it: the programs a player uses in bin/, their data in
# share/quintrix/ (found from bin/../share/quintrix/), a menu entry with its icons, the AppStream
# metainfo, the manual page. The test and measuring tools stay in the build. `make deb` packs
# the same tree into a Debian package.

# The programs a player uses, installed when the build has them.
set(QUINTRIX_INSTALLED_PROGRAMS quintrix pbrain-quintrix pbrain-quintrix-master)
foreach(program ${QUINTRIX_INSTALLED_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

get_property(QUINTRIX_INSTALLED_DATA GLOBAL PROPERTY QUINTRIX_DATA_FILES)
install(FILES ${QUINTRIX_INSTALLED_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/quintrix)

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${QUINTRIX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${QUINTRIX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QUINTRIX_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/quintrix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${QUINTRIX_APP_ID}.png)
endforeach()

# The manual pages and the changelog go compressed, without a time stamp, as Debian has them.
find_program(GZIP gzip REQUIRED)
set(QUINTRIX_PACKED ${CMAKE_BINARY_DIR}/packed)
file(MAKE_DIRECTORY ${QUINTRIX_PACKED})
add_custom_command(OUTPUT ${QUINTRIX_PACKED}/quintrix.6.gz ${QUINTRIX_PACKED}/pbrain-quintrix.6.gz
  ${QUINTRIX_PACKED}/changelog.gz
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/quintrix.6 > ${QUINTRIX_PACKED}/quintrix.6.gz
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/pbrain-quintrix.6 >
          ${QUINTRIX_PACKED}/pbrain-quintrix.6.gz
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/desktop/changelog > ${QUINTRIX_PACKED}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/quintrix.6 ${CMAKE_SOURCE_DIR}/docs/pbrain-quintrix.6
          ${CMAKE_SOURCE_DIR}/data/desktop/changelog
  COMMENT "Packing the manual pages and the changelog")
add_custom_target(packed ALL DEPENDS ${QUINTRIX_PACKED}/quintrix.6.gz
  ${QUINTRIX_PACKED}/pbrain-quintrix.6.gz ${QUINTRIX_PACKED}/changelog.gz)
# The master brain is the same program and has the same page, by a link.
file(CREATE_LINK pbrain-quintrix.6.gz ${QUINTRIX_PACKED}/pbrain-quintrix-master.6.gz SYMBOLIC)
install(FILES ${QUINTRIX_PACKED}/quintrix.6.gz ${QUINTRIX_PACKED}/pbrain-quintrix.6.gz
  ${QUINTRIX_PACKED}/pbrain-quintrix-master.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${QUINTRIX_PACKED}/changelog.gz ${CMAKE_SOURCE_DIR}/data/desktop/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its dependencies are the libraries the programs link (dpkg-shlibdeps) and
# the SoundFont the music is played with; the fonts are compiled into the game.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QUINTRIX Team <team@quintrix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "connect five with artificial intelligence")
set(CPACK_PACKAGE_DESCRIPTION
  "A re-creation of an early-1990s PC game: two players take turns putting their\n"
  "symbols on a field of 30 by 18 cells, and whoever first has five in a row wins.\n"
  "Either player can be a human at the mouse or the built-in computer player. The\n"
  "game keeps its 320 x 200 pixels and 16 colours, scaled sharply to any window,\n"
  "and plays six background songs of its own through FluidSynth.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
