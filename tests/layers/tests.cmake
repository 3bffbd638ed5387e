# The layers' arrows: no folder of src/ includes one above it or beside it.
add_test(NAME layers_include_arrows
  COMMAND ${CMAKE_COMMAND} -DSRC=${QH_SRC} -P ${CMAKE_CURRENT_LIST_DIR}/include_arrows.cmake)
set_tests_properties(layers_include_arrows PROPERTIES LABELS layers)
