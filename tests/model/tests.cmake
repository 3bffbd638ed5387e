# The town as a 3D model: a town of every piece and colour is exported through
# the command line and a script, and the Khronos glTF validator (node) reads it.
add_executable(every_piece_town ${CMAKE_CURRENT_LIST_DIR}/every_piece_town.cpp)
target_link_libraries(every_piece_town PRIVATE qh_save qh_warnings)

if(TARGET quayholm)
  find_program(QH_NODE node)
  add_test(NAME model_export_validates
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quayholm> -DTOWN=$<TARGET_FILE:every_piece_town>
      -DNODE=${QH_NODE} -DCHECK=${CMAKE_CURRENT_LIST_DIR}/check_model.mjs
      -DDIR=${CMAKE_CURRENT_BINARY_DIR}/model-export
      -P ${CMAKE_CURRENT_LIST_DIR}/model_export.cmake)
  # Skipped when the validator is not installed (scripts/test.sh installs it).
  set_tests_properties(model_export_validates PROPERTIES LABELS model
    SKIP_REGULAR_EXPRESSION "gltf-validator is not installed")
endif()
