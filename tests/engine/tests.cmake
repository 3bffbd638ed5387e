# The engine tests use the general EngineHarness without the game layers: its
# source is compiled into engine_tests directly (qh_test_support links the game).
if(TARGET engine_tests)
  target_sources(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support/engine_harness.cpp)
endif()
