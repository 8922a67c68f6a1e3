# The installed layout: the two programs in bin/, the read-only resources in share/plantdesk/
# (where the program looks for them beside bin/), and the desktop integration: the menu entry,
# the AppStream metadata and the application icon in the hicolor theme. Packaged as a .deb by
# CPack (scripts/package).
include(GNUInstallDirs)

set(PLANTDESK_APP_ID org.plantdesk.PlantDesk)

install(TARGETS plantdesk plantdesk-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/plantdesk)
install(FILES packaging/${PLANTDESK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${PLANTDESK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/plantdesk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PLANTDESK_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES packaging/icons/${size}x${size}/${PLANTDESK_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; the rest are loaded
# at run time: the Qt database drivers and SVG plugin, Qt's Chinese texts, the CJK fonts, and
# pg_dump/pg_restore for the backups of a site database.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plantdesk)
set(CPACK_PACKAGE_VENDOR PlantDesk)
set(CPACK_PACKAGE_CONTACT "PlantDesk <support@plantdesk.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Equipment management for plants and workshops")
set(CPACK_PACKAGE_DESCRIPTION
    "The equipment register, the spare-parts store, repairs, inspections, maintenance plans,\n"
    "lubrication, special equipment, movements, accidents and running hours of a plant, with\n"
    "printing and data exchange for every list and bill. One workstation runs it on an\n"
    "embedded SQLite file; a site runs it on PostgreSQL.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, postgresql-client")
include(CPack)
