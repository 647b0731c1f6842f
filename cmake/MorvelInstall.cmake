# The install step: the programs and the modules they load on first use together in lib/morvel (each
# finds the others beside itself), bin/morvel pointing there, the desktop entry and icon, and the
# search provider files through which the desktop's search asks Morvel for clips.
include(GNUInstallDirs)
set(MORVEL_LIB_DIR lib/morvel)
install(TARGETS morvel morvel-bridge RUNTIME DESTINATION ${MORVEL_LIB_DIR})
install(TARGETS morvel_video morvel_ocr morvel_sync_backend LIBRARY DESTINATION ${MORVEL_LIB_DIR})
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../${MORVEL_LIB_DIR}/morvel \"\${bin}/morvel\" SYMBOLIC)
")
set(MORVEL_DESKTOP ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${MORVEL_DESKTOP}/com.velquor.morvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MORVEL_DESKTOP}/com.velquor.morvel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${MORVEL_DESKTOP}/com.velquor.morvel.search-provider.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/search-providers)
install(FILES ${MORVEL_DESKTOP}/com.velquor.morvel.service DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
install(FILES ${MORVEL_DESKTOP}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvel)
# The changelog and the manual page, compressed as Debian wants them: gzip -9, no name or time inside.
foreach(pair "changelog|${CMAKE_INSTALL_DATADIR}/doc/morvel/changelog.gz"
             "morvel.1|${CMAKE_INSTALL_MANDIR}/man1/morvel.1.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    install(CODE "
        set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${target}\")
        get_filename_component(folder \"\${target}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${folder}\")
        execute_process(COMMAND gzip -9 -n -c \"${MORVEL_DESKTOP}/${source}\" OUTPUT_FILE \"\${target}\"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"gzip ${source}: \${failed}\")
        endif()
    ")
endforeach()

include(cmake/MorvelPackage.cmake)
