# The helpers the platform backends share (the locale table).
qh_layer_tests(platform qh_platform_common)
