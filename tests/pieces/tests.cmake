# The piece tests: placement, platforms, blocks, railings, ornaments and removal,
# played on the real scene "Main" through the game fixture.
if(TARGET qh_test_support)
  qh_layer_tests(pieces qh_test_support)
endif()
