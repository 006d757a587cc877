find_package(TIFF REQUIRED)

add_library(image_probe_plugin MODULE services/images/probe_plugin.cpp)
target_include_directories(image_probe_plugin PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(image_probe_plugin PRIVATE lumivane)

lumivane_tests(image_tests LINK lumivane FOLDERS services/images
  NEEDS tiff_plugin image_probe_plugin)
target_link_libraries(image_tests PRIVATE TIFF::TIFF)
target_compile_definitions(image_tests PRIVATE PROBE_PLUGIN="$<TARGET_FILE:image_probe_plugin>")
