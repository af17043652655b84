# The version a release is known by in debian/changelog and in the metainfo's newest release is
# the project's: cmake -DSOURCE=<source dir> -DAPP_ID=<app id>
#   -DVERSION=<project version> -P ReleaseVersions.cmake
file(STRINGS ${SOURCE}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^molvex \\(([^)]*)\\)")
  message(FATAL_ERROR "debian/changelog does not begin with 'molvex (VERSION)': ${changelog_head}")
endif()
set(changelog_version ${CMAKE_MATCH_1})

file(READ ${SOURCE}/data/${APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\"")
  message(FATAL_ERROR "the metainfo names no release")
endif()
set(metainfo_version ${CMAKE_MATCH_1})

foreach(where changelog metainfo)
  if(NOT ${where}_version STREQUAL VERSION)
    message(FATAL_ERROR "the ${where} has version ${${where}_version}, CMakeLists.txt has ${VERSION}")
  endif()
endforeach()
