# A town left open at exit, closed by the statics' end or never: the program
# must end within its time, and the saves it owed must be in the folder.
foreach(way close leave)
  execute_process(COMMAND ${PROGRAM} ${way} ${DIR} RESULT_VARIABLE saved TIMEOUT 60)
  if(NOT saved EQUAL 0)
    message(FATAL_ERROR "${way}: the program with its town open at exit did not end well: ${saved}")
  endif()
  execute_process(COMMAND ${PROGRAM} check ${DIR} RESULT_VARIABLE checked)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "${way}: the saves owed at exit are not in the folder: ${checked}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DIR})
