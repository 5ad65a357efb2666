# LibreOffice's C++ UNO runtime. The office API headers (com/sun/star/...) ship only as type
# databases, so they are generated at build time with cppumaker.
set(LO_PROGRAM_DIR /usr/lib/libreoffice/program CACHE PATH "LibreOffice program folder")
find_program(CPPUMAKER cppumaker HINTS /usr/lib/libreoffice/sdk/bin NO_DEFAULT_PATH REQUIRED)
set(UNO_RDBS ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb)
# The generator also writes every type these depend on.
set(UNO_TYPES
    com.sun.star.uno.XComponentContext com.sun.star.uno.DeploymentException
    com.sun.star.bridge.BridgeFactory com.sun.star.bridge.XBridge com.sun.star.connection.Connector
    com.sun.star.connection.NoConnectException com.sun.star.lang.XComponent
    com.sun.star.lang.XMultiComponentFactory com.sun.star.lang.XMultiServiceFactory
    com.sun.star.lang.XServiceInfo com.sun.star.lang.DisposedException
    com.sun.star.frame.Desktop com.sun.star.frame.XDesktop2 com.sun.star.frame.XModel
    com.sun.star.frame.XComponentLoader com.sun.star.frame.XLoadable com.sun.star.frame.XStorable
    com.sun.star.frame.TerminationVetoException com.sun.star.awt.XWindow2 com.sun.star.awt.XTopWindow
    com.sun.star.beans.PropertyValue com.sun.star.beans.NamedValue com.sun.star.beans.XPropertySet
    com.sun.star.text.XTextDocument com.sun.star.text.XText com.sun.star.text.XTextCursor
    com.sun.star.text.XParagraphCursor
    com.sun.star.text.ControlCharacter com.sun.star.style.BreakType
    com.sun.star.container.XEnumerationAccess com.sun.star.container.XEnumeration
    com.sun.star.container.XNameAccess com.sun.star.configuration.theDefaultProvider
    com.sun.star.util.XCloseable com.sun.star.util.theMacroExpander)
set(UNO_GEN_DIR ${CMAKE_BINARY_DIR}/uno_generated)
foreach(t IN LISTS UNO_TYPES)
    list(APPEND UNO_TYPE_ARGS -T${t})
endforeach()
add_custom_command(OUTPUT ${UNO_GEN_DIR}/cppumaker.stamp
    COMMAND ${CPPUMAKER} -Gc -O${UNO_GEN_DIR} ${UNO_TYPE_ARGS} ${UNO_RDBS}
    COMMAND ${CMAKE_COMMAND} -E touch ${UNO_GEN_DIR}/cppumaker.stamp
    DEPENDS ${UNO_RDBS} VERBATIM)
add_custom_target(uno_headers DEPENDS ${UNO_GEN_DIR}/cppumaker.stamp)
add_library(lo_uno INTERFACE)
add_dependencies(lo_uno uno_headers)
target_include_directories(lo_uno SYSTEM INTERFACE ${UNO_GEN_DIR} /usr/include/libreoffice)
target_compile_definitions(lo_uno INTERFACE LINUX UNX GCC CPPU_ENV=gcc3
    QUORVANE_LO_PROGRAM_DIR="${LO_PROGRAM_DIR}")
target_link_libraries(lo_uno INTERFACE
    ${LO_PROGRAM_DIR}/libuno_cppuhelpergcc3.so.3 ${LO_PROGRAM_DIR}/libuno_cppu.so.3
    ${LO_PROGRAM_DIR}/libuno_salhelpergcc3.so.3 ${LO_PROGRAM_DIR}/libuno_sal.so.3)

# Every executable that links the UNO runtime finds its libraries in the office's program folder.
function(lo_uno_set_rpath target)
    set_target_properties(${target} PROPERTIES BUILD_RPATH ${LO_PROGRAM_DIR} INSTALL_RPATH ${LO_PROGRAM_DIR})
endfunction()

