# The browser build: the program as WebAssembly (velmora.js, velmora.wasm)
# beside the page's own files, in site/ of the build folder, a folder of
# static files. Included by the top CMakeLists.txt under emcmake; libpng and
# giflib are not needed (the page makes and reads PNGs itself), so the
# layers are the program's and only the host support the page's host uses.
# The fast paths written for SSE2 run as WebAssembly's 128-bit SIMD
# (emscripten's SSE2 headers); they halve the time of a redraw.
add_compile_options(-fexceptions -msimd128 -msse2)

velmora_layer(velmora_raster platform/raster HEADERS platform/screen_limits.h platform/rounding.h)
velmora_layer(velmora_platform platform PRIVATE_DEPS velmora_raster)
velmora_layer(velmora_host_support host_support DEPS velmora_platform
  SOURCES window_geometry.cpp)
velmora_layer(velmora_design design DEPS velmora_platform)
velmora_layer(velmora_shell shell DEPS velmora_design)
velmora_layer(velmora_tools tools DEPS velmora_shell)
velmora_layer(velmora_blocks blocks DEPS velmora_shell)
velmora_layer(velmora_utilities utilities DEPS velmora_shell)
velmora_layer(velmora_history history DEPS velmora_shell)
# The render walk only, for the page's benchmark (no GIFs, no linter).
velmora_layer(velmora_render render DEPS velmora_history SOURCES render.cpp repeat_drawing.cpp)
velmora_layer(velmora_app app DEPS velmora_tools velmora_blocks velmora_utilities velmora_history
  SOURCES entries.cpp)
velmora_layer(velmora_web_host platform/web DEPS velmora_platform SOURCES web_host.cpp)

set(site ${CMAKE_BINARY_DIR}/site)
set(web ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
# memchr.cpp replaces the C library's memchr: an object of the program's
# own, so that it is linked whatever the order of the libraries.
add_executable(velmora-web app/web_main.cpp platform/web/memchr.cpp)
target_link_libraries(velmora-web PRIVATE velmora_app velmora_render velmora_host_support
  velmora_web_host)
set_target_properties(velmora-web PROPERTIES OUTPUT_NAME velmora SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(velmora-web PRIVATE
  -O2 -fexceptions -msimd128
  -sENVIRONMENT=web
  # The program's waits hand the page the flow: ASYNCIFY, with room for
  # the program's deepest stack (a load run from a mouse read in a poll).
  # Its own analysis chooses what it instruments: every function that can
  # reach a sleep, taking each indirect call for one that can. No list
  # narrows it (a function left out that can sleep would stop the page);
  # the raster engine makes no indirect call, so the redraw's fills are
  # left as they are.
  -sASYNCIFY -sASYNCIFY_IMPORTS=velmora_page_sleep -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_velmora_record_count,_velmora_movie,_velmora_bench
  -lidbfs.js
  --js-library ${web}/web_host.js
  --pre-js ${web}/web_files.js)
set_property(TARGET velmora-web APPEND PROPERTY LINK_DEPENDS
  ${web}/web_host.js ${web}/web_files.js)

# The page's memchr against a plain search, run under node by
# tests/web/run.sh.
add_executable(velmora-web-memchr-test tests/web/memchr_test.cpp platform/web/memchr.cpp)
set_target_properties(velmora-web-memchr-test PROPERTIES OUTPUT_NAME memchr_test SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(velmora-web-memchr-test PRIVATE -O2 -fexceptions -msimd128 -sENVIRONMENT=node
  -sSINGLE_FILE)  # (node 18 and later would fetch a .wasm beside it as a URL)

# The page's own files, copied beside the program.
file(GLOB page_files CONFIGURE_DEPENDS ${web}/page/*)
foreach(page_file ${page_files})
  get_filename_component(name ${page_file} NAME)
  add_custom_command(OUTPUT ${site}/${name} DEPENDS ${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_file} ${site}/${name})
  list(APPEND site_files ${site}/${name})
endforeach()
add_custom_target(velmora-page ALL DEPENDS ${site_files})
