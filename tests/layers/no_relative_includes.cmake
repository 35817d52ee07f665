# The include roots are the layers' walls; a relative include ("../grocer/...") would climb over
# them. Fails, naming each, if any source of the game's libraries includes a path with "..".
file(GLOB_RECURSE sources ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/sound/*.h ${ROOT}/sound/*.cpp
     ${ROOT}/framework/*.h ${ROOT}/framework/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
     ${ROOT}/minigames/*.h ${ROOT}/minigames/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.[/\\\\]")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${ROOT} ${source})
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their folder:${found}")
endif()
