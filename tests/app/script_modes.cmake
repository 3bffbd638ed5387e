# Runs the example session of docs/scripting.md headless and in the offscreen
# window (--screenshot --script) and checks both write the same dumps.
# cmake -DGAME=... -DDOC=... -DDIR=... -P script_modes.cmake
file(READ ${DOC} doc)
string(FIND "${doc}" "\nExample:\n\n```\n" at)
if(at LESS 0)
  message(FATAL_ERROR "no example session in ${DOC}")
endif()
math(EXPR at "${at} + 14")
string(SUBSTRING "${doc}" ${at} -1 rest)
string(FIND "${rest}" "```" end)
string(SUBSTRING "${rest}" 0 ${end} example)
string(REGEX MATCHALL "dump [^ \n#]+" dumps "${example}")
if(NOT dumps)
  message(FATAL_ERROR "the example writes no dump")
endif()

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/headless ${DIR}/window ${DIR}/scripts)
file(WRITE ${DIR}/scripts/example.txt "${example}")
execute_process(COMMAND ${GAME} --headless --save-dir save --script ../scripts/example.txt
  WORKING_DIRECTORY ${DIR}/headless RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "headless run failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
  ${GAME} --save-dir save --script ../scripts/example.txt --screenshot town.png
  WORKING_DIRECTORY ${DIR}/window RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window run failed: ${rc}")
endif()
foreach(d ${dumps})
  string(REPLACE "dump " "" name "${d}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${DIR}/headless/${name} ${DIR}/window/${name} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${name} differs between the headless run and the window")
  endif()
endforeach()
