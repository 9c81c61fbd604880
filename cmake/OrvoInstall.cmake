# Where an installed Orvo keeps what it ships (the GNU layout under the
# prefix), and the rules that put it there: the client, its updater, the
# read-only files it reads, the desktop entry, the icons and the AppStream
# metainfo. Stand-ins, tools, tests and benchmarks are not installed.
# `cpack -G DEB` in a built tree makes the Debian package of the same files
# (scripts/package.sh).
include(GNUInstallDirs)
set(ORVO_APP_ID com.dunmarsh.orvo)
set(ORVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orvo)
set(ORVO_INSTALL_UPDATERDIR ${CMAKE_INSTALL_LIBEXECDIR}/orvo)
set(ORVO_HOMEPAGE "https://orvo.invalid" CACHE STRING
    "Project site the AppStream metainfo names, with the screenshot under docs/")
# The client finds them from its own folder, so the prefix may be any.
file(RELATIVE_PATH ORVO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/orvo)
file(RELATIVE_PATH ORVO_UPDATER_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/orvo)

# Called once every target is defined.
macro(orvo_install_rules)
  if(TARGET Orvo)
    set(_orvo_pkg ${CMAKE_SOURCE_DIR}/packaging)
    set(_orvo_gen ${CMAKE_BINARY_DIR}/packaging)
    install(TARGETS Orvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(TARGET orvoupdate)
      install(TARGETS orvoupdate RUNTIME DESTINATION ${ORVO_INSTALL_UPDATERDIR})
    endif()
    install(FILES ${_orvo_pkg}/network.config ${ORVO_PINYIN_TABLE} DESTINATION ${ORVO_INSTALL_DATADIR})
    install(FILES ${_orvo_pkg}/${ORVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${_orvo_pkg}/${ORVO_APP_ID}.metainfo.xml.in ${_orvo_gen}/${ORVO_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${_orvo_gen}/${ORVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size ${ORVO_ICON_SIZES})
      install(FILES ${ORVO_ICON_DIR}/${size}/${ORVO_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()

    # Debian wants the copyright and a packed changelog in the package's doc folder.
    set(ORVO_DEB_VERSION ${PROJECT_VERSION}-1)
    configure_file(${_orvo_pkg}/changelog.in ${_orvo_gen}/changelog.Debian @ONLY)
    add_custom_command(OUTPUT ${_orvo_gen}/changelog.Debian.gz
      COMMAND gzip -9nc ${_orvo_gen}/changelog.Debian > ${_orvo_gen}/changelog.Debian.gz
      DEPENDS ${_orvo_gen}/changelog.Debian)
    add_custom_target(orvo_changelog ALL DEPENDS ${_orvo_gen}/changelog.Debian.gz)
    install(FILES ${_orvo_pkg}/copyright ${_orvo_gen}/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvo)

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME orvo)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_VENDOR dunmarsh)
    set(CPACK_PACKAGE_CONTACT "dunmarsh <orvo@dunmarsh.example>")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for PLCs and HMI panels behind a cloud service")
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Orvo reaches industrial controllers (PLCs) and operator panels (HMIs)\n"
        "by way of a cloud service: devices and device groups, pushed\n"
        "notifications, remote programming relays and LAN gateway set-up. HMI\n"
        "projects (scenes) are kept in step with the service and run in the\n"
        "built-in HMI runtime.")
    string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVO_HOMEPAGE})
    # The libraries come from the binaries; what is loaded at run time does
    # not show there: the SQLite driver, the sound player, the secret store.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5multimedia5-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libsecret-1-0")
    # Qt's own texts in Chinese, remembered passwords, the Chinese font.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qttranslations5-l10n, gnome-keyring, fonts-wqy-microhei")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
    include(CPack)
  endif()
endmacro()
