# Option parsing of `quayholm` and the save folder it settles on.
add_executable(app_tests ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp ${CMAKE_CURRENT_LIST_DIR}/save_folder_test.cpp
  ${QH_SRC}/app/options.cpp ${QH_SRC}/app/game_save_folder.cpp)
target_include_directories(app_tests PRIVATE ${QH_SRC})
target_compile_definitions(app_tests PRIVATE QH_VERSION="${PROJECT_VERSION}")
target_link_libraries(app_tests PRIVATE GTest::gtest GTest::gtest_main qh_warnings)
gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS app)
