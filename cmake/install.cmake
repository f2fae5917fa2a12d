# The install tree and the Debian package: both programs in bin/, the shipped
# library with the datasheet tables it is fitted from in share/tempnet/,
# manual pages and bash completion. The version header is cmake/version.cmake's,
# the installed library's path compiled into core is core.cmake's.
include(GNUInstallDirs)

# The programs install themselves (guide.cmake, launcher.cmake) into bin/.
install(FILES ${CMAKE_SOURCE_DIR}/data/coeffcnt.dat ${CMAKE_SOURCE_DIR}/data/library_parts.txt
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tempnet)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/thermistors
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tempnet)
install(FILES ${CMAKE_SOURCE_DIR}/man/tempnet.1 ${CMAKE_SOURCE_DIR}/man/diskmenu.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completion/tempnet
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME tempnet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tempnet developers")
set(CPACK_PACKAGE_CONTACT "tempnet developers <tempnet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Thermistor network design for VK7140 battery chargers")
set(CPACK_PACKAGE_DESCRIPTION
    "tempnet designs the thermistor and resistor network around the VK7140 fast-charge\n"
    "controller, in a text-mode guide or from the command line; diskmenu is its launcher.\n"
    "Ships a library of thermistors fitted from their makers' datasheet tables.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
find_program(TEMPNET_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TEMPNET_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # What the two programs link against on Debian 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
endif()
include(CPack)

if(NOT TEMPNET_BUILD_TESTS)
  return()
endif()

add_executable(install_unit_tests ${CMAKE_SOURCE_DIR}/tests/install/shipped_library_test.cpp)
tempnet_target_options(install_unit_tests)
target_link_libraries(install_unit_tests PRIVATE tempnet_core tempnet_version GTest::gtest_main)
target_compile_definitions(install_unit_tests PRIVATE
    TEMPNET_SHIPPED_LIBRARY="${TEMPNET_SHIPPED_LIBRARY}" TEMPNET_PROJECT_VERSION="${PROJECT_VERSION}"
    TEMPNET_SOURCE_LIBRARY="${CMAKE_SOURCE_DIR}/data/coeffcnt.dat")
gtest_discover_tests(install_unit_tests TEST_PREFIX install. PROPERTIES LABELS unit)

# An install into a temporary prefix: files, manual pages, completion, versions.
add_test(NAME install.tree
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_tree.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
# The .deb built, unpacked and run.
add_test(NAME install.deb
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/deb_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
# cpack runs the build folder's own build first: nothing else may read
# build/bin meanwhile.
set_tests_properties(install.tree install.deb PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
