# Installs the build into a fresh prefix and checks that every file lands where it belongs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
if(WINDOWS)
  set(expected tavu${EXE_SUFFIX} tavu.txt tavu.ja.txt README.md README.ja.md LICENSE THIRD-PARTY-NOTICES examples/face.cnf examples/body.cnf examples/room.cnf
      examples/merged.cnf)
  set(program ${PREFIX}/tavu${EXE_SUFFIX})
else()
  set(expected
    bin/tavu${EXE_SUFFIX}
    share/man/man1/tavu.1
    share/man/ja/man1/tavu.1
    share/doc/tavu/README.md
    share/doc/tavu/README.ja.md
    share/doc/tavu/LICENSE
    share/doc/tavu/THIRD-PARTY-NOTICES
    share/doc/tavu/examples/face.cnf
    share/doc/tavu/examples/body.cnf
    share/doc/tavu/examples/room.cnf
    share/doc/tavu/examples/merged.cnf)
  set(program ${PREFIX}/bin/tavu${EXE_SUFFIX})
endif()
if(WEB)
  list(APPEND expected share/tavu/web/index.html share/tavu/web/style.css share/tavu/web/app.js
       share/tavu/web/worker-source.js)
  list(APPEND expected share/tavu/web/words.js share/tavu/web/sjis.js share/tavu/web/worker-calls.js share/tavu/web/bundles.js share/tavu/web/zip.js
       share/tavu/web/state.js share/tavu/web/core-client.js share/tavu/web/list.js share/tavu/web/outcome.js)
endif()
if(PAGE AND WINDOWS)
  list(APPEND expected tavu.html)
elseif(PAGE OR WEB)
  list(APPEND expected share/tavu/tavu.html)
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(wanted ${expected})
list(SORT wanted)
if(NOT installed STREQUAL wanted)
  message(FATAL_ERROR "installed tree differs:\n  got:  ${installed}\n  want: ${wanted}")
endif()
execute_process(COMMAND ${EMULATOR} ${program} RESULT_VARIABLE status OUTPUT_VARIABLE usage)
if(NOT status EQUAL 2 OR NOT usage MATCHES "^TAVU Version 1.00")
  message(FATAL_ERROR "installed tavu does not run: ${status} ${usage}")
endif()
