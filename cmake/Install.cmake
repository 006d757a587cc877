# What `cmake --install` puts into a prefix. Nothing in it names the prefix, so it can be moved.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Lumivane)

install(TARGETS lumivane lumivane_headers EXPORT Lumivane
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/lumivane TYPE INCLUDE)

# The library looks for its system folder beside itself.
install(DIRECTORY ${PROJECT_BINARY_DIR}/Lumivane/Profiles
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/Lumivane)
set(tiff_bundle ${CMAKE_INSTALL_LIBDIR}/Lumivane/Scripting/TIFF)
install(TARGETS tiff_plugin LIBRARY DESTINATION ${tiff_bundle})
install(FILES examples/tiff_plugin/bundle.json DESTINATION ${tiff_bundle})

install(EXPORT Lumivane NAMESPACE Lumivane:: FILE LumivaneConfig.cmake
  DESTINATION ${package_folder})
write_basic_package_version_file(LumivaneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LumivaneConfigVersion.cmake DESTINATION ${package_folder})

file(RELATIVE_PATH headers_from_library ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/lumivane.pc.in lumivane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumivane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
