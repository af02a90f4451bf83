# Installation and the Debian package: `cmake --install` puts the two programs, the desktop
# entry, the icon, the AppStream metainfo, the man pages, the changelog and the copyright
# notice in place; `cpack` wraps them in a .deb whose Depends dpkg-shlibdeps works out from
# the programs' libraries. Version and release date come from the top CMakeLists.txt.
include(GNUInstallDirs)

# The AppStream component id, reverse-DNS of the project's address; the desktop entry and
# the metainfo are installed under it, as software centres look them up.
set(MANDEL_APP_ID example.mandelbrot.Mandelbrot)
# A listing's screenshot must be on the web: each release publishes docs/screenshot.png
# beside its source, so the listing shows the picture of the version it describes.
set(MANDEL_SCREENSHOT_URL ${PROJECT_HOMEPAGE_URL}/releases/${PROJECT_VERSION}/screenshot.png)
set(MANDEL_MAINTAINER "Mandelbrot maintainers <maintainers@users.noreply.example>")
# The changelog's trailer gives the release date in RFC 2822 form.
execute_process(COMMAND date -u -R -d ${MANDEL_RELEASE_DATE}
    OUTPUT_VARIABLE MANDEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/runtime/core/command_requests.cpp
    PROPERTIES COMPILE_DEFINITIONS "MANDEL_VERSION=\"${PROJECT_VERSION}\"")

# Directories the install creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(mandel_packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(mandel_generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)

set(mandel_programs mandelbrot mandelbrot-snapshot)
install(TARGETS ${mandel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops the compiler's notes, as
# Debian's own packages do.
foreach(program ${mandel_programs})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES ${mandel_packaging}/mandelbrot.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${MANDEL_APP_ID}.desktop)
configure_file(${mandel_packaging}/mandelbrot.metainfo.xml.in
    ${mandel_generated}/${MANDEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${mandel_generated}/${MANDEL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons are the program's own picture, made by scripts/make-pictures.sh.
foreach(size 48 128 256)
    install(FILES ${mandel_packaging}/icons/mandelbrot-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME mandelbrot.png)
endforeach()
# The licence's text is Debian's own /usr/share/common-licenses/LGPL-2.1, which the notice
# points to.
install(FILES ${mandel_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages and the changelog carry the version and are installed compressed, as Debian
# keeps them (the package's version has no Debian revision, so its changelog is changelog.gz).
set(mandel_compressed)
foreach(file man/mandelbrot.1 man/mandelbrot-snapshot.1 changelog)
    get_filename_component(name ${file} NAME)
    configure_file(${mandel_packaging}/${name} ${mandel_generated}/${file} @ONLY)
    add_custom_command(OUTPUT ${mandel_generated}/${file}.gz
        COMMAND gzip -9nf -k ${mandel_generated}/${file}
        DEPENDS ${mandel_generated}/${file})
    list(APPEND mandel_compressed ${mandel_generated}/${file}.gz)
endforeach()
add_custom_target(mandel_compressed_docs ALL DEPENDS ${mandel_compressed})
install(FILES ${mandel_generated}/man/mandelbrot.1.gz
    ${mandel_generated}/man/mandelbrot-snapshot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${mandel_generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mandelbrot)
set(CPACK_PACKAGE_CONTACT ${MANDEL_MAINTAINER})
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program that computes the Mandelbrot set on a 640 by 480\n"
    "screen with the 256-colour VGA palette and shows the picture growing\n"
    "column by column. mandelbrot-snapshot draws the same picture without\n"
    "a display and saves it as PNG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package is for the processor the programs run on: CPack asks dpkg on the build machine
# (`dpkg --print-architecture`); a cross build names the toolchain's, from its multiarch
# tuple (dpkg-shlibdeps finds that processor's libraries by the programs themselves).
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
include(CPack)

if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
    # Builds the package, checks what it holds and runs the snapshot from it unpacked.
    add_test(NAME package.deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/test_package.sh
        ${CMAKE_CURRENT_BINARY_DIR} $<TARGET_FILE:mandelbrot-snapshot>)
    set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 120 RUN_SERIAL ON)
endif()
