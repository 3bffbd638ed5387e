# Every include of a folder of src/ points down an arrow the folder declares.
# Each folder is its own library, so the linker refuses a call that runs up or
# sideways, but not an include of a header alone (an inline function, a type);
# this does. Run with -DSRC=.
cmake_minimum_required(VERSION 3.25)
set(QH_ARROWS
  "engine:"
  "save:"
  "model:engine"
  "album:engine,save"
  "world:engine,save"
  "game:town,ui,economy,world,model,album,engine,save"
  "town:world,engine,save"
  "economy:world,album,engine,save"
  "ui:world,album,engine,save"
  "render:engine")

set(wrong 0)
foreach(entry ${QH_ARROWS})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 folder)
  set(allowed "")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 targets)
    string(REPLACE "," ";" allowed "${targets}")
  endif()
  file(GLOB_RECURSE files ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.hpp)
  if(NOT files)
    message(SEND_ERROR "src/${folder}/ holds no sources: the table names a folder that is gone")
    math(EXPR wrong "${wrong} + 1")
  endif()
  foreach(f ${files})
    file(STRINGS ${f} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" to "${line}")
      if(NOT to STREQUAL folder AND NOT to IN_LIST allowed)
        file(RELATIVE_PATH rel ${SRC} ${f})
        message(SEND_ERROR "src/${rel} includes ${to}/, which src/${folder}/ may not use")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} include(s) against the layers' arrows (docs/architecture.md)")
endif()
