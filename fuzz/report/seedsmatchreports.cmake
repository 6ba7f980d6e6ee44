# Checks that the report seeds hold the reports the program ships: each
# app/reports/NAME.rpx has a seed program-NAME.rpx (underscores as
# hyphens) whose bytes after the mode byte are the report's bytes.
# Run as: cmake -DREPORTS=<app/reports> -DSEEDS=<fuzz/report/corpus> -P seedsmatchreports.cmake
file(GLOB reports "${REPORTS}/*.rpx")
if(NOT reports)
    message(FATAL_ERROR "no reports in ${REPORTS}")
endif()
set(failed "")
foreach(report IN LISTS reports)
    get_filename_component(name "${report}" NAME_WE)
    string(REPLACE "_" "-" seedName "${name}")
    set(seed "${SEEDS}/program-${seedName}.rpx")
    if(NOT EXISTS "${seed}")
        list(APPEND failed "program-${seedName}.rpx is missing")
        continue()
    endif()
    file(READ "${report}" want HEX)
    file(READ "${seed}" got HEX)
    string(SUBSTRING "${got}" 2 -1 got)  # the mode byte
    if(NOT got STREQUAL want)
        list(APPEND failed "program-${seedName}.rpx differs from ${name}.rpx")
    endif()
endforeach()
if(failed)
    string(REPLACE ";" "\n" failed "${failed}")
    message(FATAL_ERROR "seeds out of date (copy the report behind its mode byte):\n${failed}")
endif()
