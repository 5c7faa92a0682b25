# Installation of the self-contained game folder: `cmake --install build --prefix DIR` gives
#   DIR/lib/zorvant/zorvant, DIR/lib/zorvant/opensees.exe   the game and its solver, side by side
#   DIR/lib/zorvant/zorvant-par                              the par optimiser, beside the solver
#   DIR/bin/zorvant, DIR/bin/zorvant-par                     links to the game and the optimiser
#   DIR/share/applications/zorvant.desktop                   the menu entry
#   DIR/share/icons/hicolor/{scalable,64x64}/apps/zorvant.*  the icon
#   DIR/share/man/man6/zorvant.6, man6/zorvant-par.6,
#                     man1/opensees.exe.1                    the manual pages
# The programs are stripped. The game works beside itself when it may write there, otherwise in a
# private folder of the player's ($XDG_RUNTIME_DIR/zorvant). scripts/package.sh makes the Debian
# package from this installation.
include(GNUInstallDirs)

# A program folder like /usr/lib/firefox: fixed, never the multiarch library directory.
set(ZORVANT_GAME_SUBDIR "lib/zorvant")

# Installed programs carry no symbols or debug information (the solver of a RelWithDebInfo build
# shrinks from 28 MB to 0.35 MB); ZORVANT_INSTALL_STRIP=OFF installs them as built, for debugging.
option(ZORVANT_INSTALL_STRIP "Strip the programs when installing" ON)
if(ZORVANT_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)" COMPONENT game)
endif()

set(ZORVANT_PROGRAMS zorvant opensees.exe)
# The programs that players and engineers start by name, each with a link in DIR/bin.
set(ZORVANT_COMMANDS zorvant)
if(TARGET zorvant-par)
  list(APPEND ZORVANT_PROGRAMS zorvant-par)
  list(APPEND ZORVANT_COMMANDS zorvant-par)
endif()
install(TARGETS ${ZORVANT_PROGRAMS}
        RUNTIME DESTINATION "${ZORVANT_GAME_SUBDIR}"
        COMPONENT game)

install(FILES "${CMAKE_SOURCE_DIR}/packaging/zorvant.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT game)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/zorvant.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps"
        COMPONENT game)

# The manual pages, with the version filled in: the game's own page, and the solver's and the
# optimiser's made from their manuals docs/solver.md and docs/zorvant-par.md, so that a page and its
# manual never differ.
set(ZORVANT_VERSION "${PROJECT_VERSION}")
configure_file("${CMAKE_SOURCE_DIR}/packaging/zorvant.6" "${CMAKE_BINARY_DIR}/man/zorvant.6" @ONLY)
find_package(Perl REQUIRED)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/man/opensees.exe.1"
  COMMAND "${PERL_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/packaging/markdown-to-man.pl"
          "${CMAKE_SOURCE_DIR}/docs/solver.md" "${CMAKE_BINARY_DIR}/man/opensees.exe.1"
          opensees.exe 1 "${PROJECT_VERSION}" "structural solver for scripts in the language of OpenSees"
          "zorvant(6) tclsh(1)"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/markdown-to-man.pl" "${CMAKE_SOURCE_DIR}/docs/solver.md"
  COMMENT "Making the manual page opensees.exe(1) from docs/solver.md"
  VERBATIM)
set(ZORVANT_MANUAL_PAGES "${CMAKE_BINARY_DIR}/man/opensees.exe.1")
if(TARGET zorvant-par)
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/man/zorvant-par.6"
    COMMAND "${PERL_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/packaging/markdown-to-man.pl"
            "${CMAKE_SOURCE_DIR}/docs/zorvant-par.md" "${CMAKE_BINARY_DIR}/man/zorvant-par.6"
            zorvant-par 6 "${PROJECT_VERSION}" "find the fewest-block winning structure of a ZORVANT level"
            "zorvant(6) opensees.exe(1)"
    DEPENDS "${CMAKE_SOURCE_DIR}/packaging/markdown-to-man.pl" "${CMAKE_SOURCE_DIR}/docs/zorvant-par.md"
    COMMENT "Making the manual page zorvant-par(6) from docs/zorvant-par.md"
    VERBATIM)
  list(APPEND ZORVANT_MANUAL_PAGES "${CMAKE_BINARY_DIR}/man/zorvant-par.6")
  install(FILES "${CMAKE_BINARY_DIR}/man/zorvant-par.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)
endif()
add_custom_target(manual_pages ALL DEPENDS ${ZORVANT_MANUAL_PAGES})
install(FILES "${CMAKE_BINARY_DIR}/man/zorvant.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)
install(FILES "${CMAKE_BINARY_DIR}/man/opensees.exe.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT game)

# The prefix is only known at install time (--prefix), so the links and the menu entry, which name
# the game's absolute folder, are made then. The programs find the solver beside their real file, so
# they run from a link.
install(CODE "
  set(zorvant_prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(ZORVANT_GAME_DIR \"\${CMAKE_INSTALL_PREFIX}/${ZORVANT_GAME_SUBDIR}\")
  file(MAKE_DIRECTORY \"\${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}\")
  foreach(command ${ZORVANT_COMMANDS})
    file(CREATE_LINK \"../${ZORVANT_GAME_SUBDIR}/\${command}\" \"\${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}/\${command}\"
         SYMBOLIC)
    message(STATUS \"Installing: \${zorvant_prefix}/${CMAKE_INSTALL_BINDIR}/\${command} -> ../${ZORVANT_GAME_SUBDIR}/\${command}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${command}\")
  endforeach()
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
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                   -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSCRATCH_DIR=${CMAKE_BINARY_DIR}/install-check
                   -P ${CMAKE_SOURCE_DIR}/packaging/check_install.cmake)
  set_tests_properties(install_layout PROPERTIES LABELS install TIMEOUT 120)
endif()
