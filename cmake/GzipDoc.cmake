# Script (cmake -P): writes OUTPUT, INPUT compressed with gzip -9n (no name
# or time stamp, so the same input gives the same bytes). With SCDOC set,
# INPUT is an scdoc source: it is turned into roff first, kept as OUTPUT
# without ".gz" as well.
if(SCDOC)
  string(REGEX REPLACE "\\.gz$" "" roff "${OUTPUT}")
  execute_process(COMMAND "${SCDOC}" INPUT_FILE "${INPUT}" OUTPUT_FILE "${roff}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE "${roff}")
    message(FATAL_ERROR "scdoc failed on ${INPUT}")
  endif()
  set(INPUT "${roff}")
endif()
execute_process(COMMAND "${GZIP}" -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
