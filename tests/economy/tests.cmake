# The economy tests: taxes, the gold and diamond panels, the trade, level-ups,
# unlocks and the shop, played on the real scene "Main" through the game fixture,
# and the whole loop from a scripted session.
if(TARGET qh_test_support)
  qh_layer_tests(economy qh_test_support)
endif()
