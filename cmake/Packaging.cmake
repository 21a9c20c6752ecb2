# The Debian package: `cpack -G DEB` in a build tree (scripts/package.sh runs it).
# Programs live in /opt/tarven because the connection file and the installation identity
# are read beside the executable; /usr/bin holds links to them. Paths are relative to the
# packaging prefix "/".

set(TARVEN_INSTALL_DIR opt/tarven)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

# /usr/bin links. Absolute, since they cross from /usr to /opt; the program resolves its
# folder through /proc/self/exe, so it still finds its files beside the real executable.
file(MAKE_DIRECTORY ${packaging_out}/links)
foreach(program tarven tarven-connfile tarven-dbsetup)
  file(CREATE_LINK /${TARVEN_INSTALL_DIR}/${program} ${packaging_out}/links/${program} SYMBOLIC)
  install(FILES ${packaging_out}/links/${program} DESTINATION usr/bin)
endforeach()

# Manual pages and the changelog are compressed without a time stamp, so two builds of
# the same sources give the same package.
set(packaging_gz)
foreach(doc man/tarven.1 man/tarven-connfile.1 man/tarven-dbsetup.1 changelog)
  set(gz ${packaging_out}/${doc}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/man
    COMMAND gzip -9nc ${packaging_src}/${doc} > ${gz}
    DEPENDS ${packaging_src}/${doc} VERBATIM)
  list(APPEND packaging_gz ${gz})
endforeach()
add_custom_target(tarven_packaging_docs ALL DEPENDS ${packaging_gz})
install(FILES ${packaging_out}/man/tarven.1.gz ${packaging_out}/man/tarven-connfile.1.gz
              ${packaging_out}/man/tarven-dbsetup.1.gz DESTINATION usr/share/man/man1)
install(FILES ${packaging_out}/changelog.gz ${packaging_src}/copyright DESTINATION usr/share/doc/tarven)
# The clerk's guide with the pictures it shows (the names it links, nothing else).
set(guide ${PROJECT_SOURCE_DIR}/docs/panduan.md)
file(STRINGS ${guide} guide_pictures REGEX "\\(screenshots/[^)]+\\.png\\)")
list(TRANSFORM guide_pictures REPLACE ".*\\(screenshots/([^)]+\\.png)\\).*" "${PROJECT_SOURCE_DIR}/docs/screenshots/\\1")
install(FILES ${guide} DESTINATION usr/share/doc/tarven)
install(FILES ${guide_pictures} DESTINATION usr/share/doc/tarven/screenshots)

install(FILES ${PROJECT_SOURCE_DIR}/db/schema.sql DESTINATION usr/share/tarven)
install(FILES ${packaging_src}/tarven.desktop DESTINATION usr/share/applications)
install(FILES ${packaging_src}/tarven.metainfo.xml DESTINATION usr/share/metainfo)
install(FILES ${packaging_src}/lintian-overrides DESTINATION usr/share/lintian/overrides RENAME tarven)
foreach(size 16 22 24 32 48 64 128)
  install(FILES ${packaging_src}/icons/tarven-${size}.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps RENAME tarven.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
# The address lintian accepts as a maintainer's: set it to the team's real one.
set(TARVEN_PACKAGE_MAINTAINER "TARVEN developers <dev@tarven.example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TARVEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pharmacy suite module: master data and maintenance-fee statement")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the binaries link: Qt's X11 platform plugin (loaded at run time),
# the fonts the layout is designed with, isql-fb for the database set-up tool, and adduser
# for the maintainer scripts' group tarven (addgroup at configure, delgroup at purge).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, qt6-qpa-plugins, fonts-crosextra-carlito, fonts-dejavu-core, firebird3.0-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server")
# CPack writes the summary as the synopsis and indents these lines; an empty line
# becomes the paragraph separator.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A desktop module of a pharmacy and health-centre suite, working against a
Firebird 3 database. Staff sign in, keep doctors, clinic units, health
centres and users with their privileges up to date, change their password,
and print the monthly statement of the application maintenance fee.

The package also holds tarven-connfile, which writes the connection file,
and tarven-dbsetup, which creates or checks the database.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging_src}/postinst ${packaging_src}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
