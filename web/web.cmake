# The web page: the program and the machine compiled to WebAssembly by emscripten, with the host
# parts that a browser has in place of the desktop's (web_*.cpp: the canvas, the page's keys,
# the browser's clock). Included by CMakeLists.txt under emcmake; scripts/build-web runs it and
# puts the site together. Nothing here is downloaded: no emscripten port is used.

# The desktop's own front ends, its entry point and what they load at run time (SDL, libpng).
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS src/*.cpp)
list(FILTER web_sources EXCLUDE REGEX
     "src/host/(main|window_front_end|sdl_library|display_connection|terminal_.*|half_block_picture|front_end_choice|png_files)\\.cpp$")
list(FILTER web_sources EXCLUDE REGEX "_avx2\\.cpp$")
# Every file is built for SIMD128, which every browser of the last years runs, so that the
# headers agree on the forms there are (jpeg/simd_form.h); the SSE2 forms' intrinsics become
# SIMD128 instructions.
add_compile_options(-msimd128 -fexceptions)
file(GLOB_RECURSE web_sse2_sources CONFIGURE_DEPENDS src/*_sse2.cpp)
set_source_files_properties(${web_sse2_sources} PROPERTIES COMPILE_OPTIONS -msse2)
set_property(SOURCE src/host/help_page.cpp APPEND PROPERTY COMPILE_DEFINITIONS MIRUPIX_VERSION="${PROJECT_VERSION}")

add_executable(mirupix ${web_sources})
target_include_directories(mirupix PRIVATE src)
set_target_properties(mirupix PROPERTIES SUFFIX ".js")
# Asyncify: the program's blocking waits (a key, a paced step, a redraw) give the page's thread
# back to the browser and take up where they were. One module serves the page and node.
target_link_options(mirupix PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createMirupix -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=2GB
  -sFORCE_FILESYSTEM -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_web_run,_web_screen,_web_frame,_web_frame_width,_web_frame_lines
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,ENV,HEAPU8)
