# cmake -P: the configure check of the fast PDF level reads nm's output of
# Qt Gui as it appears on systems with a plain and with a versioned zlib.
include(${SOURCE_DIR}/src/platform/canvas/ZlibImports.cmake)

set(cases
    # expected | nm output, lines joined by "#"
    "TRUE|                 U deflateInit_"
    "TRUE|                 U deflateInit2_#                 U deflateInit_"
    "TRUE|                 U deflateInit_@ZLIB_1.2.0#                 U inflate@ZLIB_1.2.0"
    "TRUE|                 U deflateInit_@@ZLIB_1.2.0"
    "TRUE|U deflateInit_"
    "FALSE|                 U deflateInit2_"
    "FALSE|                 U deflateInit2_@ZLIB_1.2.0"
    "FALSE|                 U deflateInit_x"
    "FALSE|0000000000012345 T deflateInit_"
    "FALSE|")
set(_failed 0)
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" _bar)
    string(SUBSTRING "${case}" 0 ${_bar} expected)
    math(EXPR _from "${_bar} + 1")
    string(SUBSTRING "${case}" ${_from} -1 lines)
    string(REPLACE "#" "\n" output "${lines}")
    string(APPEND output "\n")
    tallyra_nm_takes_deflate_init("${output}" got)
    if(NOT got STREQUAL expected)
        message(SEND_ERROR "expected ${expected}, got ${got} for: ${lines}")
        set(_failed 1)
    endif()
endforeach()
if(NOT _failed)
    message(STATUS "every nm output read as expected")
endif()
