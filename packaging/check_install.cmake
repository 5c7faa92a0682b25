# Installs the build into fresh prefixes and checks the game folder, the links, the menu entry, the
# icons and the manual pages, and runs the installed solver and optimiser.
# Run as: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DSCRATCH_DIR=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "install layout: ${message}")
endfunction()

function(expect_executable path)
  if(NOT EXISTS "${path}")
    fail("missing ${path}")
  endif()
  execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
  if(not_executable)
    fail("not executable: ${path}")
  endif()
endfunction()

function(expect_line file line)
  file(STRINGS "${file}" lines)
  list(FIND lines "${line}" found)
  if(found EQUAL -1)
    fail("${file} lacks the line \"${line}\"")
  endif()
endfunction()

# Checks one installed tree. root: where the files are; prefix: the path the game will run from.
function(check_tree root prefix)
  set(game_dir "${root}/lib/zorvant")
  expect_executable("${game_dir}/zorvant")
  expect_executable("${game_dir}/opensees.exe")

  # The folder holds the programs and nothing else: the game's work files go there at run time.
  file(GLOB game_files RELATIVE "${game_dir}" "${game_dir}/*")
  list(SORT game_files)
  list(REMOVE_ITEM game_files zorvant-par)
  if(NOT game_files STREQUAL "opensees.exe;zorvant")
    fail("${game_dir} holds \"${game_files}\", expected opensees.exe, zorvant (and zorvant-par) only")
  endif()
  # Stripped: no symbol table and no debug information.
  foreach(program zorvant opensees.exe)
    execute_process(COMMAND readelf -S -W "${game_dir}/${program}" OUTPUT_VARIABLE sections
                    RESULT_VARIABLE readelf_failed)
    if(readelf_failed)
      fail("readelf cannot read ${game_dir}/${program}")
    endif()
    if(sections MATCHES "\\.symtab|\\.debug_")
      fail("${game_dir}/${program} is not stripped")
    endif()
  endforeach()

  # A command in bin for the game, and for the optimiser when the build has it.
  set(commands zorvant)
  if(EXISTS "${game_dir}/zorvant-par")
    list(APPEND commands zorvant-par)
  endif()
  foreach(command IN LISTS commands)
    set(link "${root}/bin/${command}")
    if(NOT IS_SYMLINK "${link}")
      fail("${link} is not a link")
    endif()
    file(REAL_PATH "${link}" link_target)
    file(REAL_PATH "${game_dir}/${command}" program_path)
    if(NOT link_target STREQUAL program_path)
      fail("${link} leads to ${link_target}, not to ${program_path}")
    endif()
  endforeach()

  set(desktop "${root}/share/applications/zorvant.desktop")
  if(NOT EXISTS "${desktop}")
    fail("missing ${desktop}")
  endif()
  expect_line("${desktop}" "[Desktop Entry]")
  expect_line("${desktop}" "Type=Application")
  expect_line("${desktop}" "Exec=${prefix}/lib/zorvant/zorvant")
  expect_line("${desktop}" "Path=${prefix}/lib/zorvant")
  expect_line("${desktop}" "Icon=zorvant")
  expect_line("${desktop}" "Categories=Game;LogicGame;")
  file(READ "${desktop}" desktop_text)
  if(desktop_text MATCHES "@")
    fail("${desktop} still holds a placeholder")
  endif()

  foreach(icon scalable/apps/zorvant.svg 64x64/apps/zorvant.png)
    if(NOT EXISTS "${root}/share/icons/hicolor/${icon}")
      fail("missing icon ${root}/share/icons/hicolor/${icon}")
    endif()
  endforeach()

  set(pages man6/zorvant.6 man1/opensees.exe.1)
  if(EXISTS "${game_dir}/zorvant-par")
    list(APPEND pages man6/zorvant-par.6)
  endif()
  foreach(page IN LISTS pages)
    if(NOT EXISTS "${root}/share/man/${page}")
      fail("missing manual page ${root}/share/man/${page}")
    endif()
    file(READ "${root}/share/man/${page}" page_text)
    if(page_text MATCHES "@")
      fail("${root}/share/man/${page} still holds a placeholder")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${SCRATCH_DIR}")

# A per-user style install straight into a prefix.
set(prefix "${SCRATCH_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE install_failed)
if(install_failed)
  fail("cmake --install --prefix failed")
endif()
check_tree("${prefix}" "${prefix}")

# The installed solver runs from its new folder: a script that only wipes the model succeeds.
file(WRITE "${SCRATCH_DIR}/wipe.tcl" "wipe\n")
execute_process(COMMAND "${prefix}/lib/zorvant/opensees.exe" "${SCRATCH_DIR}/wipe.tcl"
                WORKING_DIRECTORY "${SCRATCH_DIR}"
                RESULT_VARIABLE solver_failed)
if(solver_failed)
  fail("the installed opensees.exe failed on a one-line script (${solver_failed})")
endif()

# The installed optimiser, started by its command, finds the solver beside its real file and judges
# a par structure as the game does.
if(EXISTS "${prefix}/bin/zorvant-par")
  execute_process(COMMAND "${prefix}/bin/zorvant-par" --check "${SOURCE_DIR}/docs/par/level3.txt" 3
                  WORKING_DIRECTORY "${SCRATCH_DIR}"
                  RESULT_VARIABLE check_status
                  OUTPUT_VARIABLE check_output
                  ERROR_VARIABLE check_error)
  if(NOT check_status EQUAL 0 OR NOT check_output MATCHES "\nverdict WIN, YOUR SCORE IS [0-9]+ !!")
    fail("the installed zorvant-par --check of level 3's par ended with ${check_status}: ${check_output}${check_error}")
  endif()
endif()

# A staged install, as a package build makes it: the files go under DESTDIR, the paths name the prefix.
set(ENV{DESTDIR} "${SCRATCH_DIR}/stage")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE staged_failed)
unset(ENV{DESTDIR})
if(staged_failed)
  fail("cmake --install with DESTDIR failed")
endif()
check_tree("${SCRATCH_DIR}/stage/usr" "/usr")

file(REMOVE_RECURSE "${SCRATCH_DIR}")
