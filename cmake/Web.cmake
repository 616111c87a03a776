# The browser build, configured by tools/web.sh through emcmake: the game's layers compiled for
# wasm32, the render layer with its WebGL 2 backend linked in, the page and its files. The
# header-only libraries come from Debian's packages; Bullet and SQLite were compiled for wasm32
# from Debian's sources by tools/web/deps.sh into GA_WEB_DEPS.
set(GA_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Bullet and SQLite built for wasm32 (tools/web/deps.sh)")
set(GA_WEB_FONTS "${CMAKE_BINARY_DIR}/fonts" CACHE PATH "The page's fonts (tools/web.sh subsets DejaVu Sans)")
set(GA_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}" CACHE PATH "Where the page and its files go")
foreach(lib LinearMath BulletCollision sqlite3)
  if(NOT EXISTS ${GA_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${GA_WEB_DEPS}/lib/lib${lib}.a is missing: build it with bash tools/web/deps.sh")
  endif()
endforeach()

# Each header-only package gets a link of its own in one folder, so no system include folder
# (with glibc's headers in it) reaches emscripten's compiler.
set(system_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${system_headers})
foreach(entry glm nlohmann spdlog fmt tweeny stb tiny_obj_loader.h)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: install the header packages (bash tools/web.sh)")
  endif()
  if(NOT EXISTS ${system_headers}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${system_headers}/${entry} SYMBOLIC)
  endif()
endforeach()
add_library(ga_web_libraries INTERFACE)
target_include_directories(ga_web_libraries SYSTEM INTERFACE ${system_headers} ${system_headers}/stb
  ${GA_WEB_DEPS}/include ${GA_WEB_DEPS}/include/bullet)
# fmt and spdlog in header-only mode: no compiled library of theirs exists for wasm32.
target_compile_definitions(ga_web_libraries INTERFACE FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)
target_link_libraries(ga_web_libraries INTERFACE ${GA_WEB_DEPS}/lib/libBulletCollision.a
  ${GA_WEB_DEPS}/lib/libLinearMath.a ${GA_WEB_DEPS}/lib/libsqlite3.a)

# The game throws and catches (a component's fault is caught at its callback): the browser's
# own WebAssembly exceptions keep that cheap.
set(GA_WEB_EXCEPTIONS "-fwasm-exceptions" CACHE STRING "emscripten's exception mode")
add_compile_options(${GA_WEB_EXCEPTIONS})
add_link_options(${GA_WEB_EXCEPTIONS})

ga_layer(engine)
target_link_libraries(ga_engine PUBLIC ga_web_libraries)
target_compile_definitions(ga_engine PUBLIC GA_VERSION="${PROJECT_VERSION}" GA_DEFAULT_ASSETS="/assets")
foreach(layer records ui framework services analytics game demo)
  ga_layer(${layer})
endforeach()
target_link_libraries(ga_records PUBLIC ga_engine)
target_link_libraries(ga_ui PUBLIC ga_records)
target_link_libraries(ga_framework PUBLIC ga_ui)
target_link_libraries(ga_services PUBLIC ga_framework)
target_link_libraries(ga_analytics PUBLIC ga_engine)
target_link_libraries(ga_game PUBLIC ga_analytics ga_services)
target_link_libraries(ga_demo PUBLIC ga_framework)

file(GLOB_RECURSE render_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/render/*.cpp)
list(FILTER render_sources EXCLUDE REGEX ".*/src/render/sdl/.*")
add_library(ga_render STATIC ${render_sources})
target_link_libraries(ga_render PUBLIC ga_engine)

file(GLOB_RECURSE app_sources CONFIGURE_DEPENDS src/app/*.cpp)
# The page runs the game only: the simulator (processes and shared memory) and the command-line
# entry stay the desktop program's.
list(FILTER app_sources EXCLUDE REGEX ".*/src/app/(main|App|web/.*|simulate/.*)\\.cpp$")
add_library(ga_app STATIC ${app_sources})
target_link_libraries(ga_app PUBLIC ga_game ga_demo ga_render)
target_compile_definitions(ga_app PUBLIC GA_HAS_RENDER=1)

# The page's program: src/app/web/ drives the game one frame per animation frame.
set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/app/web)
add_executable(garage-auction ${page_dir}/WebMain.cpp)
target_link_libraries(garage-auction PRIVATE ga_app)
set_target_properties(garage-auction PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${GA_WEB_PAGE_DIR})
target_link_options(garage-auction PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_GaWebCommand,_GaWebScreenPoint,_GaWebSavedRecord,_GaWebPageHide
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  --pre-js ${page_dir}/page.js
  # The models travel in their packed form only: the OBJ and MTL beside them are their source.
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file *.obj"
  "SHELL:--exclude-file *.mtl"
  "SHELL:--preload-file ${GA_WEB_FONTS}@/fonts")
set_property(TARGET garage-auction APPEND PROPERTY LINK_DEPENDS ${page_dir}/page.js)
configure_file(${page_dir}/index.html ${GA_WEB_PAGE_DIR}/index.html COPYONLY)
