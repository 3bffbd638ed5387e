# Links, hard links, named pipes and a forged record planted in a built
# town's save folder, then the game and the save inspector run on it.
if(TARGET quayholm AND TARGET quayholm-save AND NOT EMSCRIPTEN)
  add_executable(planted_tests ${CMAKE_CURRENT_LIST_DIR}/planted_test.cpp)
  target_include_directories(planted_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(planted_tests PRIVATE qh_save GTest::gtest GTest::gtest_main qh_warnings)
  add_dependencies(planted_tests quayholm quayholm-save)
  target_compile_definitions(planted_tests PRIVATE
    QH_GAME="$<TARGET_FILE:quayholm>"
    QH_SAVE_TOOL="$<TARGET_FILE:quayholm-save>")
  gtest_discover_tests(planted_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS save)
endif()
