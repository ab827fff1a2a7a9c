# Installing like a desktop program: both programs, their manual pages, the
# desktop entry and AppStream metadata, the icon at the sizes desktops look
# for and as SVG, and the judge's result-file schema; and a Debian package of
# the same files (cpack -G DEB) with its copyright file and changelog.
include(GNUInstallDirs)

# Who we are, from the project's home page (project() in CMakeLists.txt):
# the address bug reports go to at its domain, and the reverse-DNS name
# AppStream knows the program by.
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" SERRIVUE_HOME_HOST "${PROJECT_HOMEPAGE_URL}")
set(SERRIVUE_CONTACT "bugs@${SERRIVUE_HOME_HOST}")
string(REPLACE "." ";" host_parts "${SERRIVUE_HOME_HOST}")
list(REVERSE host_parts)
list(JOIN host_parts "." SERRIVUE_APPSTREAM_ID)
string(APPEND SERRIVUE_APPSTREAM_ID ".serrivue")

# The day this version was released, for the changelog and the metadata.
set(SERRIVUE_RELEASE_DATE 2027-01-02)
# The package's version: the program's, and the first packaging of it.
set(SERRIVUE_PACKAGE_RELEASE 1)
set(SERRIVUE_PACKAGE_VERSION ${PROJECT_VERSION}-${SERRIVUE_PACKAGE_RELEASE})

# The version header: the window title, the caption of the usage box, the
# contact in the usage text and both programs' --version come from here.
configure_file(${CMAKE_SOURCE_DIR}/packaging/serrivue_version.h.in
               ${CMAKE_BINARY_DIR}/generated/serrivue_version.h @ONLY)
target_include_directories(serrivue_core PUBLIC ${CMAKE_BINARY_DIR}/generated)

# The icon at each size and as SVG, drawn at build time from the drawing the
# program's own icon resource is made from, so the menu shows what the
# window's title bar shows.
if(NOT SERRIVUE_PIL_PYTHON)
    message(FATAL_ERROR "drawing the icons needs python3 with PIL (python3-pil)")
endif()
set(SERRIVUE_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_files ${CMAKE_BINARY_DIR}/icons/scalable/apps/serrivue.svg)
foreach(size IN LISTS SERRIVUE_ICON_SIZES)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/serrivue.png)
endforeach()
add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${SERRIVUE_PIL_PYTHON} ${CMAKE_SOURCE_DIR}/packaging/icons.py ${CMAKE_BINARY_DIR}/icons
            ${SERRIVUE_ICON_SIZES}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons.py ${CMAKE_SOURCE_DIR}/resources/icon_design.py
    COMMENT "Drawing the icon at its installed sizes"
    VERBATIM)

# Manual pages: scdoc sources turned into roff, compressed as Debian keeps them.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_pages "")
foreach(program IN ITEMS serrivue serrivue-judge)
    # The sources name the contact address as @SERRIVUE_CONTACT@.
    set(source ${CMAKE_BINARY_DIR}/man/${program}.1.scd)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${program}.1.scd ${source} @ONLY)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" ${SCDOC} ${source} ${page}
        COMMAND ${GZIP} -9nf ${page}
        DEPENDS ${source}
        COMMENT "Writing the manual page ${program}(1)"
        VERBATIM)
    list(APPEND man_pages ${page}.gz)
endforeach()

# The Debian changelog and the AppStream metadata, with the version, the
# release day and the addresses filled in; the changelog compressed as Debian
# keeps it, with no name or time stamp in the gzip header.
execute_process(COMMAND date -u -R -d "${SERRIVUE_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE SERRIVUE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${package_doc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${package_doc}/changelog.Debian @ONLY)
add_custom_command(
    OUTPUT ${package_doc}/changelog.Debian.gz
    COMMAND ${GZIP} -9nkf ${package_doc}/changelog.Debian
    DEPENDS ${package_doc}/changelog.Debian
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
set(SERRIVUE_METAINFO ${CMAKE_BINARY_DIR}/metainfo/${SERRIVUE_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/serrivue.metainfo.xml.in ${SERRIVUE_METAINFO} @ONLY)

add_custom_target(serrivue_desktop_files ALL DEPENDS ${icon_files} ${man_pages} ${package_doc}/changelog.Debian.gz)

install(TARGETS serrivue serrivue-judge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/serrivue.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SERRIVUE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${package_doc}/copyright ${package_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/serrivue)
# What lintian may not hold against the package, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME serrivue)
# The layout of serrivue-judge's result files (--json, results.json), for
# anyone who reads them.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/serrivue-judge-results.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/serrivue)
foreach(size IN LISTS SERRIVUE_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/serrivue.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/scalable/apps/serrivue.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package. Its library dependencies come from the programs'
# shared libraries (dpkg-shlibdeps); what they open by name at run time
# is listed by hand: the Arial-metric font the overlay and the usage box ask
# fontconfig for, and the GL and EGL loaders SDL opens for the HAL device
# (the viewer's and the judge's).
set(CPACK_PACKAGE_NAME serrivue)
set(CPACK_PACKAGE_VENDOR "Serrivue")
set(CPACK_PACKAGE_CONTACT "Serrivue <${SERRIVUE_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "judges full-scene anti-aliasing and texture filtering")
# Lines of at most 80 characters, as the package's description is shown.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Serrivue shows how well a graphics device does full-scene anti-aliasing"
    "(multisampling) and texture filtering. It draws a textured tube that"
    "recedes into the distance, or a fan of sixty thin coloured triangles, over"
    "a background that is half black and half white, on a Direct3D 9 style"
    "device: the GPU through OpenGL, or an exact software rasterizer. Single"
    "keys choose the sample count, the texture filter, mipmapping, fog and"
    "animation; screenshots and picture sequences are saved as BMP files."
    ""
    "serrivue-judge draws the same scenes without a window and measures them:"
    "coverage, edges, sample patterns and filtering, as tables, JSON and an"
    "HTML report.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SERRIVUE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
include(CPack)
