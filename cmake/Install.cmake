# What `cmake --install` puts where, and the Debian package CPack builds from
# the same install:
#
#   <prefix>/lib/ostrakin/ostrakin            the program
#   <prefix>/lib/ostrakin/ostrakin_<ll>.qm    its translations, beside it
#   <prefix>/bin/ostrakin                     relative link to the program
#   <prefix>/share/applications/ostrakin.desktop          starts it via pkexec
#   <prefix>/share/icons/hicolor/scalable/apps/ostrakin.svg
#   /usr/share/polkit-1/actions/org.ostrakin.pkexec.policy
#
# The program lives in a folder of its own because start-up looks for its
# translations in the folder of the real program file. The polkit action goes
# where polkitd reads actions, whatever the prefix; it names the installed
# program as the one pkexec may start with the user's display.
#
#   cpack -G DEB            in the build folder builds ostrakin_<version>_<arch>.deb

set(OSTRAKIN_INSTALL_PKGDIR "lib/ostrakin" CACHE STRING
    "Folder (relative to the prefix, or absolute) for the program and its translations")
set(OSTRAKIN_POLKIT_ACTIONS_DIR "/usr/share/polkit-1/actions" CACHE STRING
    "Folder polkitd reads actions from")

install(TARGETS ostrakin RUNTIME DESTINATION "${OSTRAKIN_INSTALL_PKGDIR}")
if(OSTRAKIN_QM_FILES)
    install(FILES ${OSTRAKIN_QM_FILES} DESTINATION "${OSTRAKIN_INSTALL_PKGDIR}")
endif()

# bin/ostrakin -> ../lib/ostrakin/ostrakin, made here and installed as a link.
if(IS_ABSOLUTE "${OSTRAKIN_INSTALL_PKGDIR}")
    set(_ostrakin_link_target "${OSTRAKIN_INSTALL_PKGDIR}/ostrakin")
else()
    file(RELATIVE_PATH _ostrakin_link_target "/${CMAKE_INSTALL_BINDIR}"
         "/${OSTRAKIN_INSTALL_PKGDIR}/ostrakin")
endif()
set(_ostrakin_stage "${CMAKE_BINARY_DIR}/install-stage")
file(MAKE_DIRECTORY "${_ostrakin_stage}")
file(CREATE_LINK "${_ostrakin_link_target}" "${_ostrakin_stage}/ostrakin" SYMBOLIC)
install(FILES "${_ostrakin_stage}/ostrakin" DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${CMAKE_SOURCE_DIR}/resources/ostrakin.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The desktop entry and the polkit action name the program by its full path,
# which is known only at install time (`cmake --install --prefix`, or CPack's
# packaging prefix), so they are written then.
install(CODE "
    set(_pkgdir \"${OSTRAKIN_INSTALL_PKGDIR}\")
    if(NOT IS_ABSOLUTE \"\${_pkgdir}\")
        set(_pkgdir \"\${CMAKE_INSTALL_PREFIX}/\${_pkgdir}\")
    endif()
    set(OSTRAKIN_EXEC_PATH \"\${_pkgdir}/ostrakin\")
    cmake_path(NORMAL_PATH OSTRAKIN_EXEC_PATH)
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/ostrakin.desktop.in\"
                   \"${_ostrakin_stage}/ostrakin.desktop\" @ONLY)
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/org.ostrakin.pkexec.policy.in\"
                   \"${_ostrakin_stage}/org.ostrakin.pkexec.policy\" @ONLY)
")
install(FILES "${_ostrakin_stage}/ostrakin.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_ostrakin_stage}/org.ostrakin.pkexec.policy"
        DESTINATION "${OSTRAKIN_POLKIT_ACTIONS_DIR}")

# ---- Debian package ----------------------------------------------------------
# Installing (and so cpack) takes the build as it is instead of building
# "all" first: the scripts build before they install, and a package test
# then never waits on a rebuild of the tree it runs from.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "ostrakin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Ostrakin developers <ostrakin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "boot a Linux or BSD distribution from a USB drive or the hard disk")
set(CPACK_PACKAGE_DESCRIPTION
    "Ostrakin puts a distribution's boot files onto a FAT USB drive, made
bootable with syslinux, or onto the hard disk with a boot-menu entry.
The files come from a built-in download catalogue, from an ISO or floppy
image, or from a kernel and initrd of your own.")
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The package installs under /usr whatever prefix this build was configured
# with; absolute destinations (the polkit action) need DESTDIR-style staging.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# The tools Ostrakin runs, and the libraries and Qt plugins it needs to open
# its window; dpkg-shlibdeps (dpkg-dev) adds the exact library versions.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "p7zip-full, syslinux, syslinux-common, mtools, dosfstools, fdisk, util-linux, mount, pkexec, libqt6core6, libqt6gui6, libqt6widgets6, qt6-qpa-plugins, libcurl4")
find_program(OSTRAKIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(OSTRAKIN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
