# The browser build's third-party libraries. Emscripten's own cache here has no ports, so expat
# and zlib are built from Debian's source packages, at the versions the desktop links, into a
# cache under build/ that survives a fresh configure; GoogleTest comes from Debian's sources.

# The same seed and input must give the same game as on the desktop, float for float: clang would
# otherwise fuse a multiply and an add where GCC rounds twice (and fold them fused at compile time).
add_compile_options(-ffp-contract=off)

set(PK_WASM_DEPS "${PROJECT_SOURCE_DIR}/build/wasm-deps" CACHE PATH "Where expat and zlib for wasm are fetched and built")

function(pk_desktop_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version RESULT_VARIABLE failed)
  if(failed OR NOT version)
    message(FATAL_ERROR "${package} is not installed: the wasm build takes its version from the desktop's")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# Fetches SOURCE at the desktop's version of DESKTOP_PACKAGE and installs it, built with our
# toolchain, into the cache's prefix.
function(pk_wasm_library source desktop_package)
  pk_desktop_version(${desktop_package} version)
  string(REGEX REPLACE "[:+~]" "_" tag "${version}")
  set(src "${PK_WASM_DEPS}/src/${source}-${tag}")
  set(stamp "${PK_WASM_DEPS}/prefix/.${source}-${tag}")
  if(EXISTS "${stamp}")
    return()
  endif()
  message(STATUS "Building ${source} ${version} for wasm")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/cmake/web/fetch-sources.sh" "${PK_WASM_DEPS}/apt" ${source} ${version} "${src}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot fetch the source of ${source} ${version}")
  endif()
  set(root "${src}")
  if(EXISTS "${src}/expat/CMakeLists.txt")
    set(root "${src}/expat") # expat keeps its library one folder down
  elseif(source STREQUAL "zlib")
    set(root "${PROJECT_SOURCE_DIR}/cmake/web/zlib")
  endif()
  set(build "${PK_WASM_DEPS}/build/${source}-${tag}")
  # Their own warnings (unused switches, zlib's redefined macros) are theirs to mend: shown only
  # when a step fails.
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${root}" -B "${build}" -G "${CMAKE_GENERATOR}"
                          "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}" -DCMAKE_BUILD_TYPE=Release
                          "-DCMAKE_INSTALL_PREFIX=${PK_WASM_DEPS}/prefix" -DBUILD_SHARED_LIBS=OFF "-DZLIB_SOURCE=${src}"
                          -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
                          -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  # Debian's patches test the feature switches with "#if XML_DTD == 1", as its autotools build
  # defines them; expat's CMake defines them empty.
  if(NOT failed AND EXISTS "${build}/expat_config.h")
    file(READ "${build}/expat_config.h" config)
    string(REGEX REPLACE "#define (XML_[A-Z_]+)\n" "#define \\1 1\n" config "${config}")
    file(WRITE "${build}/expat_config.h" "${config}")
  endif()
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" -j OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE failed)
  endif()
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${build}" OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "cannot build ${source} ${version} for wasm (see ${build}):\n${output}")
  endif()
  file(TOUCH "${stamp}")
endfunction()

pk_wasm_library(expat libexpat1-dev)
pk_wasm_library(zlib zlib1g-dev)
set(EXPAT_INCLUDE_DIR "${PK_WASM_DEPS}/prefix/include" CACHE PATH "" FORCE)
set(EXPAT_LIBRARY "${PK_WASM_DEPS}/prefix/lib/libexpat.a" CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR "${PK_WASM_DEPS}/prefix/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${PK_WASM_DEPS}/prefix/lib/libz.a" CACHE FILEPATH "" FORCE)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
# Its own build names the targets GTest::gtest and GTest::gtest_main, as the desktop's package does.
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# Emscripten 3.1.6's output fails under node 18 and later unless node's own fetch is off.
find_program(PK_NODE node REQUIRED)
set(PK_WASM_NODE "${PK_NODE};--no-experimental-fetch")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PK_WASM_NODE}")
# Test programs run under node and read the fixtures and resources from the real disk. They catch
# exceptions (the game itself is built without, which keeps the page small and fast).
set(PK_WASM_TEST_COMPILE_OPTIONS -fexceptions)
# Their link optimises less than the page's: it is the slowest step of the build.
set(PK_WASM_TEST_LINK_OPTIONS -O1 -fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
foreach(target gtest gtest_main gmock)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
