# Exports the town of every piece and colour through a script (`export`) and
# through `--export-model`, checks the exit codes and messages of failed
# exports, that an export leaves the save folder as it was, and has
# check_model.mjs read each model with the Khronos validator.
# cmake -DGAME=... -DTOWN=... -DNODE=... -DCHECK=... -DDIR=... -P model_export.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})

function(run)
  cmake_parse_arguments(R "" "EXPECT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} WORKING_DIRECTORY ${DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL R_EXPECT)
    message(FATAL_ERROR "${R_COMMAND}: exit ${rc}, not ${R_EXPECT}\n${out}${err}")
  endif()
  set(run_err "${err}" PARENT_SCOPE)
endfunction()

# In a session: a visit of the town, exported with and without a base plate.
run(COMMAND ${TOWN} code EXPECT 0)
execute_process(COMMAND ${TOWN} code OUTPUT_FILE ${DIR}/every.code)
file(WRITE ${DIR}/export.txt "export every.glb\nexport plate.glb plate\ndump every.json\n")
run(COMMAND ${GAME} --headless --save-dir home --visit every.code --script export.txt EXPECT 0)

# From the command line: the same town saved in a folder.
run(COMMAND ${TOWN} save ${DIR}/saved EXPECT 0)
function(folder_hashes out)
  file(GLOB files ${DIR}/saved/*)
  set(hashes "")
  foreach(f ${files})
    if(NOT f MATCHES "lock$")
      file(SHA256 ${f} h)
      list(APPEND hashes "${f}=${h}")
    endif()
  endforeach()
  set(${out} "${hashes}" PARENT_SCOPE)
endfunction()
folder_hashes(before)
run(COMMAND ${GAME} --save-dir saved --export-model saved.glb EXPECT 0)
folder_hashes(after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the export changed the save folder:\n${before}\n${after}")
endif()

# Failures: exit 2 with one line, and no file left behind.
foreach(case "nosuchfolder;saved.glb" "saved;missing/folder/town.glb" "saved;.")
  list(GET case 0 folder)
  list(GET case 1 file)
  file(MAKE_DIRECTORY ${DIR}/empty)
  run(COMMAND ${GAME} --save-dir ${folder} --export-model ${file} EXPECT 2)
  string(REGEX MATCHALL "\n" lines "${run_err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1 OR NOT run_err MATCHES "^quayholm: ")
    message(FATAL_ERROR "--save-dir ${folder} --export-model ${file}: not one line: '${run_err}'")
  endif()
endforeach()
run(COMMAND ${GAME} --save-dir empty --export-model empty.glb EXPECT 2)
if(EXISTS ${DIR}/empty.glb OR EXISTS ${DIR}/missing)
  message(FATAL_ERROR "a failed export left a file")
endif()

get_filename_component(here ${CHECK} DIRECTORY)
if(NOT EXISTS ${here}/node_modules/gltf-validator OR NOT NODE)
  message("gltf-validator is not installed (npm ci in tests/model): the models were not validated")
  return()
endif()
run(COMMAND ${NODE} ${CHECK} every.glb every.json EXPECT 0)
run(COMMAND ${NODE} ${CHECK} plate.glb every.json --plate EXPECT 0)
run(COMMAND ${NODE} ${CHECK} saved.glb every.json EXPECT 0)
