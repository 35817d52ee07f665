# The SDL family for the browser: the static libraries that platform/web/build_libs.sh built from
# Debian's sources, under the same target names that pkg-config gives the desktop build. The
# sysroot's own SDL2 files describe emscripten's downloadable port and must not be used.
if(NOT JT_WEB_LIBS)
  message(FATAL_ERROR "JT_WEB_LIBS: the prefix printed by platform/web/build_libs.sh")
endif()
function(jt_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(lib ${ARGN})
    list(APPEND paths ${JT_WEB_LIBS}/lib/${lib})
  endforeach()
  target_link_libraries(${target} INTERFACE ${paths})
  target_include_directories(${target} SYSTEM INTERFACE ${JT_WEB_LIBS}/include/SDL2 ${JT_WEB_LIBS}/include)
endfunction()
# Listed so that each archive comes before the ones it needs.
jt_web_lib(PkgConfig::SDL2_IMAGE libSDL2_image.a libpng16.a libjpeg.a libz.a)
jt_web_lib(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a libz.a)
jt_web_lib(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
jt_web_lib(PkgConfig::SDL2 libSDL2.a)

# rapidjson is headers only; Debian's copy is used through a folder of its own, so that no other
# host header can be picked up by accident.
set(JT_WEB_RAPIDJSON ${CMAKE_BINARY_DIR}/rapidjson-include)
file(MAKE_DIRECTORY ${JT_WEB_RAPIDJSON})
file(CREATE_LINK /usr/include/rapidjson ${JT_WEB_RAPIDJSON}/rapidjson SYMBOLIC)
set(RAPIDJSON_INCLUDE_DIRS ${JT_WEB_RAPIDJSON})
