# A program that ends with its town still open: it must exit, its saves made.
if(TARGET qh_content AND TARGET qh_platform_headless)
  add_executable(town_at_exit ${CMAKE_CURRENT_LIST_DIR}/town_at_exit.cpp)
  target_include_directories(town_at_exit PRIVATE ${QH_SRC})
  target_link_libraries(town_at_exit PRIVATE qh_content qh_game qh_platform_headless qh_warnings)
  add_test(NAME game_town_open_at_exit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:town_at_exit>
      -DDIR=${CMAKE_CURRENT_BINARY_DIR}/town-at-exit
      -P ${CMAKE_CURRENT_LIST_DIR}/town_at_exit.cmake)
  set_tests_properties(game_town_open_at_exit PROPERTIES LABELS game TIMEOUT 120)
endif()
