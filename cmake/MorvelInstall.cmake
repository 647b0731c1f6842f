# The install step: the programs, the modules they load on first use (beside them in lib/morvel), the
# desktop entry and the search provider file through which the desktop's search asks Morvel for clips.
include(GNUInstallDirs)
install(TARGETS morvel morvel-bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS morvel_video morvel_ocr LIBRARY DESTINATION lib/morvel)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/com.velquor.morvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/com.velquor.morvel.search-provider.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/search-providers)
