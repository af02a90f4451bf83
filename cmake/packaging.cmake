# Installation and the Debian package: `cmake --install` puts the two programs, the desktop
# entry, the icon, the man pages and the licence in place; `cpack` wraps them in a .deb
# whose Depends dpkg-shlibdeps works out from the programs' libraries.
include(GNUInstallDirs)

set(MANDEL_VERSION 1.0.0)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/runtime/core/command_requests.cpp
    PROPERTIES COMPILE_DEFINITIONS "MANDEL_VERSION=\"${MANDEL_VERSION}\"")

# Directories the install creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(mandel_packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(TARGETS mandelbrot mandelbrot-snapshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${mandel_packaging}/mandelbrot.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icons are the program's own picture, made by scripts/make-pictures.sh.
foreach(size 48 128 256)
    install(FILES ${mandel_packaging}/icons/mandelbrot-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME mandelbrot.png)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${mandel_packaging}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages carry the version and are installed compressed, as Debian keeps them.
set(mandel_man_pages)
foreach(page mandelbrot mandelbrot-snapshot)
    set(VERSION ${MANDEL_VERSION})
    configure_file(${mandel_packaging}/${page}.1 ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz
        COMMAND gzip -9nf -k ${page}.1
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
    list(APPEND mandel_man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(mandel_man_pages ALL DEPENDS ${mandel_man_pages})
install(FILES ${mandel_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mandelbrot)
set(CPACK_PACKAGE_VERSION ${MANDEL_VERSION})
set(CPACK_PACKAGE_CONTACT "Mandelbrot maintainers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws the Mandelbrot set in a window")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program that computes the Mandelbrot set on a 640 by 480 screen with the\n"
    "256-colour VGA palette and shows the picture growing column by column.\n"
    "mandelbrot-snapshot draws the same picture without a display and saves it as PNG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# Builds the package, checks what it holds and runs the snapshot from it unpacked.
add_test(NAME package.deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/test_package.sh
    ${CMAKE_CURRENT_BINARY_DIR} $<TARGET_FILE:mandelbrot-snapshot>)
set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 120 RUN_SERIAL ON)
