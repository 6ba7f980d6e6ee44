# Precompiles cmake/precompiled.h for every C++ library and program of
# three or more source files, which saves each file from parsing the Qt
# headers again (see that header). Below three files, building the
# precompiled header costs more than it saves. Called once every target
# exists.

function(bralvo_precompile_headers_in dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
        list(LENGTH sources count)
        if(count GREATER_EQUAL 3)
            # Named from the include path, so the generated header holds
            # no path of this clone.
            target_precompile_headers(${target} PRIVATE
                "$<$<COMPILE_LANGUAGE:CXX>:<cmake/precompiled.h>>")
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        bralvo_precompile_headers_in(${subdir})
    endforeach()
endfunction()
