# The Debian package (scripts/package): stripped programs under /usr, the libraries' packages found by
# dpkg-shlibdeps, and by hand what is loaded at run time (QML modules, fonts, codecs, OCR data).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "Velquor")
set(CPACK_PACKAGE_CONTACT "Morvel developers <morvel@velquor.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard manager that keeps every copy")
# The long description's lines stay within 80 columns, as Debian's tools show them.
# One string: a list would put a ';' at the start of each line.
set(CPACK_PACKAGE_DESCRIPTION
    "Morvel keeps every copy as a clip (text, rich text, pictures, SVG, links,\n\
colours, videos, files) and lets you find one again and paste it into the\n\
window you came from, with pinboards, reminders, jot notes, secret\n\
detection, a browser bridge and sync between your machines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-window, qml6-module-qtquick-templates, \
qml6-module-qtqml-workerscript, qml6-module-qtquick-layouts, qml6-module-qtquick-pdf, qml6-module-qtmultimedia, \
fonts-inter, fonts-jetbrains-mono, fonts-vollkorn")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-color-emoji, tesseract-ocr-eng, gstreamer1.0-plugins-good, gstreamer1.0-libav, gnome-keyring")
# The package is made from a finished build (scripts/package builds first); installing builds nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
