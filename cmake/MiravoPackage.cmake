# The Debian package (cpack in the build folder): everything the install
# rules put under the prefix /usr, depending on the Debian runtime packages
# of the libraries the programs and the link library use.
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME miravo)
# The version of the build (project() in CMakeLists.txt), as the about box
# and miravo-cli --version show it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VKT srl")
set(CPACK_PACKAGE_CONTACT "VKT srl")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the ECU of LPG/CNG injection kits")
set(CPACK_PACKAGE_DESCRIPTION
    "VKT Miravo connects to the ECU of a sequential LPG/CNG injection kit, \
shows the engine's live values, edits every setting and saves and loads \
configuration files. miravo-cli does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The library packages come from the binaries themselves when
# dpkg-shlibdeps is there (package dpkg-dev); the list below is what it
# finds on Debian 12, for machines without it.
find_program(MIRAVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MIRAVO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(library_packages "")
else()
    set(library_packages
        "libc6, libgcc-s1, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, \
libqt6network6, libqt6serialport6, libqt6charts6, libshp2, ")
endif()
# Loaded at run time, not linked: the fonts of the windows (Bookman and the
# arrows of DejaVu Sans).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${library_packages}fonts-urw-base35, fonts-dejavu-core")

include(CPack)
