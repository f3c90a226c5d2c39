# Game content: the key of the grade data scramble, the `tables` target that regenerates the table
# resources and the grade data from their readable sources in assets/authoring/, and the tests that fail
# when the committed resources no longer match those sources.

# Shared by the converter that writes the grade data and the game that reads it. It only hides the data
# from a casual look (obfuscation, not protection), so it is an ordinary setting.
set(HALVIK_GRADE_KEY "星级段位表" CACHE STRING "Five-character XOR key of the grade design data")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/data/encrypt_tool.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "HALVIK_GRADE_KEY=\"${HALVIK_GRADE_KEY}\"")

set(HALVIK_TABLE_SOURCES ${CMAKE_SOURCE_DIR}/assets/authoring/tables)
set(HALVIK_GRADE_SOURCE ${CMAKE_SOURCE_DIR}/assets/authoring/GradeData.json)
set(HALVIK_GRADE_SHEET ${CMAKE_SOURCE_DIR}/assets/authoring/GradeData.xlsx)
set(HALVIK_RESOURCES ${CMAKE_SOURCE_DIR}/assets/resources)
set(HALVIK_GRADE_DATA ${HALVIK_RESOURCES}/DesignBinaryData/DesignGradeData.bytes)

# Readable sources -> table texts; grade source -> spreadsheet -> scrambled grade data.
add_custom_target(tables
  COMMAND halvik-table-gen write ${HALVIK_TABLE_SOURCES} ${HALVIK_RESOURCES}
  COMMAND halvik-table-gen grade-xlsx ${HALVIK_GRADE_SOURCE} ${HALVIK_GRADE_SHEET}
  COMMAND halvik-grade-convert ${HALVIK_GRADE_SHEET} ${HALVIK_GRADE_DATA}
  DEPENDS halvik-table-gen halvik-grade-convert
  COMMENT "Regenerating the table resources and the grade data from assets/authoring"
  VERBATIM)

if(HALVIK_TESTS)
  add_test(NAME content.tables_match_sources
           COMMAND halvik-table-gen check ${HALVIK_TABLE_SOURCES} ${HALVIK_RESOURCES})
  add_test(NAME content.grade_sheet_matches_source
           COMMAND halvik-table-gen grade-check ${HALVIK_GRADE_SOURCE} ${HALVIK_GRADE_SHEET})
  # The shipped grade data is what the converter makes of the committed spreadsheet, byte for byte.
  file(WRITE ${CMAKE_BINARY_DIR}/check_grade_data.cmake [=[
execute_process(COMMAND ${CONVERT} ${SHEET} ${OUT} RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "halvik-grade-convert failed on ${SHEET}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SHIPPED} RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${SHIPPED} differs from the conversion of ${SHEET}; rebuild it with the target `tables`")
endif()
]=])
  add_test(NAME content.grade_data_matches_sheet
           COMMAND ${CMAKE_COMMAND} -DCONVERT=$<TARGET_FILE:halvik-grade-convert> -DSHEET=${HALVIK_GRADE_SHEET}
                   -DOUT=${CMAKE_BINARY_DIR}/DesignGradeData.check.bytes -DSHIPPED=${HALVIK_GRADE_DATA}
                   -P ${CMAKE_BINARY_DIR}/check_grade_data.cmake)
  set_tests_properties(content.tables_match_sources content.grade_sheet_matches_source
                       content.grade_data_matches_sheet PROPERTIES LABELS data)
endif()
