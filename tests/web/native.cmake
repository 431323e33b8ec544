# The browser build's Shift-JIS table, made by the same generator from this machine's iconv, run
# natively against iconv itself.
add_executable(cp932-table ${CMAKE_SOURCE_DIR}/platform/web/cp932_table.cpp)
set(CP932_DIR ${CMAKE_CURRENT_BINARY_DIR}/cp932)
file(MAKE_DIRECTORY ${CP932_DIR})
add_custom_command(OUTPUT ${CP932_DIR}/cp932_table.inc
                   COMMAND cp932-table ${CP932_DIR}/cp932_table.inc
                   DEPENDS cp932-table VERBATIM)
add_executable(shift_jis_check web/shift_jis_check.cpp ${CMAKE_SOURCE_DIR}/platform/web/text_encoding.cpp
               ${CMAKE_SOURCE_DIR}/platform/linux/iconv_text.cpp ${CP932_DIR}/cp932_table.inc)
target_include_directories(shift_jis_check PRIVATE ${CMAKE_SOURCE_DIR} ${CP932_DIR})
