# Installing like a desktop program: both programs, their manual pages, the
# desktop entry, the icon at the sizes desktops look for and the judge's
# result-file schema; and a Debian
# package of the same files (cpack -G DEB).
include(GNUInstallDirs)

# The version header: the caption of the usage box and both programs'
# --version print the project's version from here.
configure_file(${CMAKE_SOURCE_DIR}/packaging/serrivue_version.h.in
               ${CMAKE_BINARY_DIR}/generated/serrivue_version.h @ONLY)
target_include_directories(serrivue_core PUBLIC ${CMAKE_BINARY_DIR}/generated)

# The icon at each size, drawn at build time from the program's own icon
# resource, so the menu shows what the window's title bar shows.
if(NOT SERRIVUE_PIL_PYTHON)
    message(FATAL_ERROR "drawing the icons needs python3 with PIL (python3-pil)")
endif()
set(SERRIVUE_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_files "")
foreach(size IN LISTS SERRIVUE_ICON_SIZES)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/serrivue.png)
endforeach()
add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${SERRIVUE_PIL_PYTHON} ${CMAKE_SOURCE_DIR}/packaging/icons.py
            ${CMAKE_SOURCE_DIR}/resources/serrivue.ico ${CMAKE_BINARY_DIR}/icons ${SERRIVUE_ICON_SIZES}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons.py ${CMAKE_SOURCE_DIR}/resources/serrivue.ico
    COMMENT "Drawing the icon at its installed sizes"
    VERBATIM)

# Manual pages: scdoc sources turned into roff, compressed as Debian keeps them.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_pages "")
foreach(program IN ITEMS serrivue serrivue-judge)
    set(source ${CMAKE_SOURCE_DIR}/packaging/man/${program}.1.scd)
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

add_custom_target(serrivue_desktop_files ALL DEPENDS ${icon_files} ${man_pages})

install(TARGETS serrivue serrivue-judge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/serrivue.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The layout of serrivue-judge's result files (--json, results.json), for
# anyone who reads them.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/serrivue-judge-results.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/serrivue)
foreach(size IN LISTS SERRIVUE_ICON_SIZES)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/serrivue.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. Its library dependencies come from the programs'
# shared libraries (dpkg-shlibdeps); what they open by name at run time
# is listed by hand: the Arial-metric font the overlay and the usage box ask
# fontconfig for, and the GL and EGL loaders SDL opens for the HAL device
# (the viewer's and the judge's).
set(CPACK_PACKAGE_NAME serrivue)
set(CPACK_PACKAGE_VENDOR "Serrivue")
set(CPACK_PACKAGE_CONTACT "Serrivue <bugs@serrivue.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "judges full-scene anti-aliasing and texture filtering")
set(CPACK_PACKAGE_DESCRIPTION
    "Serrivue draws a textured tube and a fan of thin triangles on a Direct3D 9 style device - the GPU \
through OpenGL or an exact software rasterizer - with any sample count, filter and mipmapping the keys \
choose. serrivue-judge renders the same scenes without a window and measures them.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://serrivue.example.org")
include(CPack)
