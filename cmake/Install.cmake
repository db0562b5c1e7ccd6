# What `cmake --install` puts where, and the Debian package CPack builds from
# the same install:
#
#   <prefix>/lib/ostrakin/ostrakin            the program
#   <prefix>/lib/ostrakin/ostrakin_<ll>.qm    its translations, beside it
#   <prefix>/bin/ostrakin                     relative link to the program
#   <prefix>/share/applications/org.ostrakin.Ostrakin.desktop   starts it via pkexec
#   <prefix>/share/metainfo/org.ostrakin.Ostrakin.metainfo.xml   for software centres
#   <prefix>/share/icons/hicolor/scalable/apps/ostrakin.svg
#   <prefix>/share/man/man1/ostrakin.1.gz
#   <prefix>/share/doc/ostrakin/copyright, changelog.gz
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

# The manual page and the AppStream metainfo carry the project's version.
# Manual pages and the changelog are installed compressed, as Debian wants
# them: gzip -9n keeps neither a name nor a time stamp in the file.
string(TIMESTAMP OSTRAKIN_MAN_DATE "%Y-%m-%d" UTC)
configure_file("${CMAKE_SOURCE_DIR}/resources/ostrakin.1.in" "${_ostrakin_stage}/ostrakin.1" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/resources/org.ostrakin.Ostrakin.metainfo.xml"
               "${_ostrakin_stage}/org.ostrakin.Ostrakin.metainfo.xml" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/resources/changelog.in" "${_ostrakin_stage}/changelog" @ONLY)
find_program(OSTRAKIN_GZIP gzip REQUIRED)
foreach(_doc IN ITEMS ostrakin.1 changelog)
    add_custom_command(OUTPUT "${_ostrakin_stage}/${_doc}.gz"
        COMMAND "${OSTRAKIN_GZIP}" -9n -c "${_ostrakin_stage}/${_doc}" > "${_ostrakin_stage}/${_doc}.gz"
        DEPENDS "${_ostrakin_stage}/${_doc}" VERBATIM)
endforeach()
add_custom_target(ostrakin_docs ALL DEPENDS "${_ostrakin_stage}/ostrakin.1.gz" "${_ostrakin_stage}/changelog.gz")
install(FILES "${_ostrakin_stage}/ostrakin.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${_ostrakin_stage}/org.ostrakin.Ostrakin.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/resources/copyright" "${_ostrakin_stage}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ostrakin")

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
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/org.ostrakin.Ostrakin.desktop.in\"
                   \"${_ostrakin_stage}/org.ostrakin.Ostrakin.desktop\" @ONLY)
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/org.ostrakin.pkexec.policy.in\"
                   \"${_ostrakin_stage}/org.ostrakin.pkexec.policy\" @ONLY)
")
install(FILES "${_ostrakin_stage}/org.ostrakin.Ostrakin.desktop"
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
# Depends: the packages of the tools Ostrakin runs and the files it reads,
# taken from the two tables in system/runtimedeps.cpp (the lines between
# "begin" and "end"; Essential packages are never listed). dpkg-shlibdeps
# (dpkg-dev) adds the shared libraries with their versions; without it they
# are named here. Qt's X11 platform plugin comes with libqt6gui6.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/system/runtimedeps.cpp")
file(STRINGS "${CMAKE_SOURCE_DIR}/system/runtimedeps.cpp" _ostrakin_dep_lines
     REGEX "^ *\\{\"[^\"]+\", \"[^\"]+\", Declared::Depends\\},")
set(_ostrakin_depends "")
foreach(_l IN LISTS _ostrakin_dep_lines)
    string(REGEX REPLACE "^ *\\{\"[^\"]+\", \"([^\"]+)\".*" "\\1" _pkg "${_l}")
    list(APPEND _ostrakin_depends "${_pkg}")
endforeach()
list(REMOVE_DUPLICATES _ostrakin_depends)
if(NOT _ostrakin_depends)
    message(FATAL_ERROR "No packages read from system/runtimedeps.cpp")
endif()
find_program(OSTRAKIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(OSTRAKIN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    list(APPEND _ostrakin_depends libqt6core6 libqt6gui6 libqt6widgets6)
endif()
list(JOIN _ostrakin_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Recommends: the table entries declared so (Debian's signed UEFI loaders).
file(STRINGS "${CMAKE_SOURCE_DIR}/system/runtimedeps.cpp" _ostrakin_rec_lines
     REGEX "^ *\\{\"[^\"]+\", \"[^\"]+\", Declared::Recommends\\},")
set(_ostrakin_recommends "")
foreach(_l IN LISTS _ostrakin_rec_lines)
    string(REGEX REPLACE "^ *\\{\"[^\"]+\", \"([^\"]+)\".*" "\\1" _pkg "${_l}")
    list(APPEND _ostrakin_recommends "${_pkg}")
endforeach()
list(REMOVE_DUPLICATES _ostrakin_recommends)
list(JOIN _ostrakin_recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
include(CPack)
