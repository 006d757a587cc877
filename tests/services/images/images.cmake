find_package(TIFF REQUIRED)

lumivane_tests(image_tests LINK lumivane FOLDERS services/images NEEDS tiff_plugin test_plugins)
target_link_libraries(image_tests PRIVATE TIFF::TIFF)
