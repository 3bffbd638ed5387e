# The kill test: the game killed at every save step of a building session, then
# started again. The shim is plain C without sanitizers, preloaded into the game.
if(TARGET quayholm AND TARGET quayholm-save AND NOT EMSCRIPTEN)
  add_library(qh_kill_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/kill_shim.c)
  set_property(TARGET qh_kill_shim PROPERTY COMPILE_OPTIONS "")
  set_property(TARGET qh_kill_shim PROPERTY LINK_OPTIONS "")
  target_link_libraries(qh_kill_shim PRIVATE dl)

  add_executable(kill_tests ${CMAKE_CURRENT_LIST_DIR}/kill_test.cpp)
  target_include_directories(kill_tests PRIVATE ${QH_SRC} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(kill_tests PRIVATE qh_save GTest::gtest GTest::gtest_main qh_warnings)
  add_dependencies(kill_tests quayholm quayholm-save qh_kill_shim)
  target_compile_definitions(kill_tests PRIVATE
    QH_GAME="$<TARGET_FILE:quayholm>"
    QH_SAVE_TOOL="$<TARGET_FILE:quayholm-save>"
    QH_KILL_SHIM="$<TARGET_FILE:qh_kill_shim>"
    QH_SESSION="${CMAKE_CURRENT_LIST_DIR}/building_session.txt"
    QH_TRADE_SESSION="${CMAKE_CURRENT_LIST_DIR}/trade_session.txt")
  if(QH_MONO AND QH_INTEROP_EXE)
    add_dependencies(kill_tests save_interop_exe)
    target_compile_definitions(kill_tests PRIVATE QH_MONO="${QH_MONO}" QH_INTEROP_EXE="${QH_INTEROP_EXE}")
  endif()
  gtest_discover_tests(kill_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS kill)
endif()
