# Where an installed Orvo keeps what it ships (the GNU layout under the
# prefix), and the rules that put it there: the client, its updater, the
# read-only files it reads, the system-wide network settings, the manual
# page, the desktop entry, the icons and the AppStream metainfo. Stand-ins,
# tools, tests and benchmarks are not installed. The Debian package is built
# from debian/ with these rules (scripts/package.sh).
include(GNUInstallDirs)
set(ORVO_APP_ID com.dunmarsh.orvo)
# The installed command; the build tree keeps the target's name "Orvo".
set(ORVO_COMMAND orvo)
set(ORVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orvo)
set(ORVO_INSTALL_UPDATERDIR ${CMAKE_INSTALL_LIBEXECDIR}/orvo)
set(ORVO_HOMEPAGE "" CACHE STRING
    "Project site the AppStream metainfo and the package name, with the screenshot under docs/ (none when empty)")
# The client finds them from its own folder, so the prefix may be any.
file(RELATIVE_PATH ORVO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/orvo)
file(RELATIVE_PATH ORVO_UPDATER_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/orvo)
# The system's configuration: /etc for the /usr prefix (GNUInstallDirs makes
# it so, as Debian Policy wants), else etc under the prefix, found from the
# program's folder like the data.
if(IS_ABSOLUTE ${CMAKE_INSTALL_SYSCONFDIR})
  set(ORVO_INSTALL_CONFDIR ${CMAKE_INSTALL_SYSCONFDIR}/orvo)
elseif(CMAKE_INSTALL_FULL_SYSCONFDIR STREQUAL "/etc")
  set(ORVO_INSTALL_CONFDIR /etc/orvo)
else()
  set(ORVO_INSTALL_CONFDIR ${CMAKE_INSTALL_SYSCONFDIR}/orvo)
endif()
if(IS_ABSOLUTE ${ORVO_INSTALL_CONFDIR})
  set(ORVO_CONFIG_FROM_BIN ${ORVO_INSTALL_CONFDIR})
else()
  file(RELATIVE_PATH ORVO_CONFIG_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${ORVO_INSTALL_CONFDIR})
endif()

# Called once every target is defined.
macro(orvo_install_rules)
  if(TARGET Orvo)
    set(_orvo_pkg ${CMAKE_SOURCE_DIR}/packaging)
    set(_orvo_gen ${CMAKE_BINARY_DIR}/packaging)
    install(PROGRAMS $<TARGET_FILE:Orvo> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${ORVO_COMMAND})
    if(TARGET orvoupdate)
      install(TARGETS orvoupdate RUNTIME DESTINATION ${ORVO_INSTALL_UPDATERDIR})
    endif()
    install(FILES ${ORVO_PINYIN_TABLE} DESTINATION ${ORVO_INSTALL_DATADIR})
    install(FILES ${_orvo_pkg}/network.config DESTINATION ${ORVO_INSTALL_CONFDIR})
    install(FILES ${_orvo_pkg}/orvo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${_orvo_pkg}/${ORVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # Without a project site the metainfo names no address; the screenshot
    # is shipped beside the documentation either way.
    set(ORVO_METAINFO_LINKS "")
    if(ORVO_HOMEPAGE)
      string(CONCAT ORVO_METAINFO_LINKS
        "  <url type=\"homepage\">${ORVO_HOMEPAGE}</url>\n"
        "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The Scene tab signed in to the service</caption>\n"
        "      <image>${ORVO_HOMEPAGE}/docs/scene-tab.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
    endif()
    configure_file(${_orvo_pkg}/${ORVO_APP_ID}.metainfo.xml.in ${_orvo_gen}/${ORVO_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${_orvo_gen}/${ORVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${CMAKE_SOURCE_DIR}/docs/scene-tab.png DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvo)
    foreach(size ${ORVO_ICON_SIZES})
      install(FILES ${ORVO_ICON_DIR}/${size}/${ORVO_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${ORVO_ICON_DIR}/scalable/${ORVO_APP_ID}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endmacro()
