# The installed layout: the two programs in bin/, the read-only resources in share/plantdesk/
# (where the program looks for them beside bin/), and the desktop integration: the menu entry,
# the AppStream metadata and the application icon in the hicolor theme. Packaged as a .deb by
# CPack (scripts/package).
include(GNUInstallDirs)

set(PLANTDESK_APP_ID org.plantdesk.PlantDesk)

install(TARGETS plantdesk plantdesk-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/plantdesk)
# The menu entry and the metadata name the product as the program does.
foreach(file ${PLANTDESK_APP_ID}.desktop ${PLANTDESK_APP_ID}.metainfo.xml)
    configure_file(packaging/${file}.in ${CMAKE_BINARY_DIR}/packaging/${file} @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLANTDESK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLANTDESK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/plantdesk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PLANTDESK_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES packaging/icons/${size}x${size}/${PLANTDESK_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual pages, in English and Chinese, made from each program's own --help.
set(PLANTDESK_MAN_SUMMARY_plantdesk_en "equipment management for plants and workshops")
set(PLANTDESK_MAN_SUMMARY_plantdesk_zh_CN "工厂和车间的设备管理系统")
set(PLANTDESK_MAN_SUMMARY_plantdesk-admin_en "install, check and fill a PlantDesk database")
set(PLANTDESK_MAN_SUMMARY_plantdesk-admin_zh_CN "安装、检查 PlantDesk 数据库并填入演示数据")
set(PLANTDESK_MAN_SEE_ALSO_plantdesk plantdesk-admin)
set(PLANTDESK_MAN_SEE_ALSO_plantdesk-admin plantdesk)
set(man_pages)
foreach(program plantdesk plantdesk-admin)
    foreach(lang en zh_CN)
        set(page ${CMAKE_BINARY_DIR}/man/${lang}/${program}.1.gz)
        add_custom_command(
            OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
                    -DLANG=${lang} "-DSUMMARY=${PLANTDESK_MAN_SUMMARY_${program}_${lang}}"
                    "-DTITLE=${PLANTDESK_NAME}" -DVERSION=${PROJECT_VERSION}
                    -DSEE_ALSO=${PLANTDESK_MAN_SEE_ALSO_${program}} -DOUT=${page}
                    -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
            DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
            VERBATIM)
        list(APPEND man_pages ${page})
    endforeach()
    install(FILES ${CMAKE_BINARY_DIR}/man/en/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_BINARY_DIR}/man/zh_CN/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
endforeach()

# The package's copyright and its changelog (a native package's, compressed as Debian wants).
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${man_pages} ${changelog})
install(FILES packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plantdesk)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; the rest are loaded
# at run time: the Qt database drivers and SVG plugin, Qt's Chinese texts, the CJK fonts, and
# pg_dump/pg_restore for the backups of a site database.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plantdesk)
set(CPACK_PACKAGE_VENDOR PlantDesk)
set(CPACK_PACKAGE_CONTACT "PlantDesk <support@plantdesk.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Equipment management for plants and workshops")
# One string: lines given as separate arguments would make a list, joined with ";".
set(CPACK_PACKAGE_DESCRIPTION "\
${PLANTDESK_NAME} keeps the equipment register of a plant, runs its spare-parts store
and records repairs, inspections, maintenance plans, lubrication, special
equipment, movements, accidents and running hours, with printing and data
exchange for every list and bill. The program speaks Chinese.
.
One workstation runs it on an embedded SQLite file; a site runs it on a
PostgreSQL server.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.plantdesk.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, postgresql-client")
include(CPack)
