# SPDX-License-Identifier: GPL-3.0-or-later
# perunoka_changelog_releases(CHANGELOG OUT_VARIABLE): the <release> elements
# of the AppStream entry, newest first, made from debian/changelog so that the
# software centre's release notes are the changelog's. Each upstream version
# is one release, dated by its first Debian revision, its notes the items of
# that entry.
function(perunoka_changelog_releases changelog out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(STRINGS ${changelog} lines ENCODING UTF-8)
  # Plain strings rather than lists: a note may hold a semicolon.
  set(releases "")
  set(before_last "")
  set(last_version "")
  set(notes "")
  set(item "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^perunoka \\(([0-9][0-9.]*)(-[^)]*)?\\)")
      set(version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^  \\* (.*)$" OR line MATCHES "^ -- ")
      if(item)
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        string(APPEND notes "          <li>${item}</li>\n")
      endif()
      set(item "")
      if(line MATCHES "^  \\* (.*)$")
        set(item "${CMAKE_MATCH_1}")
      elseif(line MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1")
        # Two digits each, as ISO 8601 has them.
        set(day ${CMAKE_MATCH_1})
        string(LENGTH "${day}" length)
        if(length EQUAL 1)
          set(day "0${day}")
        endif()
        if(month LESS 10)
          set(month "0${month}")
        endif()
        set(release "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\">
      <description>
        <ul>
${notes}        </ul>
      </description>
    </release>
")
        # An older revision of the same version comes later in the file: the
        # release is dated by it.
        if(version STREQUAL last_version)
          set(releases "${before_last}")
        endif()
        set(before_last "${releases}")
        string(APPEND releases "${release}")
        set(last_version ${version})
        set(notes "")
      endif()
    elseif(line MATCHES "^    +(.*)$" AND item)
      string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${releases}" PARENT_SCOPE)
endfunction()
