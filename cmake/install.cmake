# Installation of the self-contained game folder: `cmake --install build --prefix DIR` gives
#   DIR/lib/zorvant/zorvant, DIR/lib/zorvant/opensees.exe   the game and its solver, side by side
#   DIR/bin/zorvant                                          a link to the game
#   DIR/share/applications/zorvant.desktop                   the menu entry
#   DIR/share/icons/hicolor/{scalable,64x64}/apps/zorvant.*  the icon
# The game writes its work files beside itself, so DIR/lib/zorvant must be writable by the player.
include(GNUInstallDirs)

# A program folder like /usr/lib/firefox: fixed, never the multiarch library directory.
set(ZORVANT_GAME_SUBDIR "lib/zorvant")

install(TARGETS zorvant opensees.exe
        RUNTIME DESTINATION "${ZORVANT_GAME_SUBDIR}"
        COMPONENT game)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/zorvant.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT game)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/zorvant.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps"
        COMPONENT game)

# The prefix is only known at install time (--prefix), so the link and the menu entry, which name
# the game's absolute folder, are made then.
install(CODE "
  set(zorvant_prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(ZORVANT_GAME_DIR \"\${CMAKE_INSTALL_PREFIX}/${ZORVANT_GAME_SUBDIR}\")
  file(MAKE_DIRECTORY \"\${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"../${ZORVANT_GAME_SUBDIR}/zorvant\" \"\${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}/zorvant\"
       SYMBOLIC)
  message(STATUS \"Installing: \${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}/zorvant -> ../${ZORVANT_GAME_SUBDIR}/zorvant\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zorvant\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/zorvant.desktop.in\"
                 \"\${zorvant_prefix}/${CMAKE_INSTALL_DATADIR}/applications/zorvant.desktop\" @ONLY)
  message(STATUS \"Installing: \${zorvant_prefix}/${CMAKE_INSTALL_DATADIR}/applications/zorvant.desktop\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES
       \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/zorvant.desktop\")
" COMPONENT game)

# The installed layout, checked by installing into a fresh temporary prefix.
if(ZORVANT_BUILD_TESTS)
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND}
                   -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSCRATCH_DIR=${CMAKE_BINARY_DIR}/install-check
                   -P ${CMAKE_SOURCE_DIR}/packaging/check_install.cmake)
  set_tests_properties(install_layout PROPERTIES LABELS install TIMEOUT 120)
endif()
