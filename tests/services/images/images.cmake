find_package(TIFF REQUIRED)

lumivane_tests(image_tests LINK lumivane FOLDERS services/images NEEDS tiff_plugin test_plugins)
target_link_libraries(image_tests PRIVATE TIFF::TIFF)

add_executable(starved_image_tests services/images/starved_writing.cpp)
target_link_libraries(starved_image_tests PRIVATE lumivane_test_support lumivane TIFF::TIFF)
target_compile_options(starved_image_tests PRIVATE -O0)
add_dependencies(starved_image_tests generic_profiles tiff_plugin)
gtest_discover_tests(starved_image_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
