# Sets VELTRANE_RELEASE (2.0.1) and VELTRANE_RELEASE_DATE (2026-12-26) from
# the newest entry of debian/changelog, so that the programs, their manual
# pages, the metainfo and the packages cannot disagree on them.
function(read_changelog_release changelog)
    file(STRINGS ${changelog} entry LIMIT_COUNT 1 REGEX "^veltrane ")
    file(STRINGS ${changelog} trailer LIMIT_COUNT 1 REGEX "^ -- ")
    if(NOT entry MATCHES "^veltrane \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
        message(FATAL_ERROR "${changelog}: the first entry names no release: ${entry}")
    endif()
    set(VELTRANE_RELEASE ${CMAKE_MATCH_1} PARENT_SCOPE)

    # The trailer's date is in RFC 5322 form: "Sat, 26 Dec 2026 02:30:00 +0000".
    if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "${changelog}: the first entry's trailer has no date: ${trailer}")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month LESS 0)
        message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_2}: ${trailer}")
    endif()
    math(EXPR month "${month} + 1")
    foreach(field day month)
        if(${field} MATCHES "^[0-9]$")
            set(${field} 0${${field}})
        endif()
    endforeach()
    set(VELTRANE_RELEASE_DATE ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

read_changelog_release(${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
