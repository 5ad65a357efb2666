# Installation: the program and the files that stand beside it go together into
# <prefix>/lib/quorvane, with a link <prefix>/bin/quorvane on the user's PATH. The program finds its
# folder through the real path of its executable, so starting it through the link still finds them.
include(GNUInstallDirs)
set(QUORVANE_INSTALL_DIR lib/quorvane)
set(QUORVANE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

install(TARGETS quorvane RUNTIME DESTINATION ${QUORVANE_INSTALL_DIR})
install(FILES ${QUORVANE_RESOURCE_DIR}/HAND-M.CUR ${QUORVANE_RESOURCE_DIR}/drag.ico
        DESTINATION ${QUORVANE_INSTALL_DIR})
install(DIRECTORY ${QUORVANE_RESOURCE_DIR}/Samples DESTINATION ${QUORVANE_INSTALL_DIR})
if(QUORVANE_SKIN)
    install(FILES ${QUORVANE_RESOURCE_DIR}/skin/o.cjs DESTINATION ${QUORVANE_INSTALL_DIR}/x)
endif()
install(CODE "
    set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${prefix}/bin\")
    file(REMOVE \"\${prefix}/bin/quorvane\")
    file(CREATE_LINK ../${QUORVANE_INSTALL_DIR}/quorvane \"\${prefix}/bin/quorvane\" SYMBOLIC)
")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORVANE_RESOURCE_DIR}/icons/quorvane-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME quorvane.png)
install(FILES ${QUORVANE_RESOURCE_DIR}/icons/quorvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${QUORVANE_RESOURCE_DIR}/icons/quorvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# A Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <support@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Types an ordered list of text files into one new Writer document")
set(CPACK_PACKAGE_DESCRIPTION "Quorvane builds an ordered list of text files (by file dialog, whole folder \
trees filtered by extension, drag and drop, or the bundled samples) and types every file's text into one \
new LibreOffice Writer document, in list order, leaving Writer open with the unsaved document.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example")
# The office's runtime libraries live in its private program folder, where dpkg-shlibdeps cannot see
# them: the dependencies are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libqt6core6 (>= 6.4), \
libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libreoffice-writer (>= 4:7.4), \
libuno-cppu3, libuno-sal3, libuno-salhelpergcc3-3, libuno-cppuhelpergcc3-3, fonts-liberation")
include(CPack)
