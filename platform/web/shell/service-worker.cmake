# Writes DIST/service-worker.js from service-worker.js.in: the list of every file in DIST with
# its SHA-256, and the build's version, a hash of that list and of the worker's own template.
# Run after everything else in DIST is built:  cmake -DDIST=folder -P service-worker.cmake
# The file is rewritten only when its text changes, so an unchanged build keeps its worker.
# Needs node, with Debian's node-terser (scripts/web/setup.sh).
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${DIST}")
  message(FATAL_ERROR "service-worker.cmake: DIST must name the built web folder")
endif()
file(REAL_PATH "${DIST}" DIST)
set(worker_name service-worker.js)
set(template ${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in)

file(GLOB_RECURSE names RELATIVE ${DIST} LIST_DIRECTORIES false ${DIST}/*)
list(REMOVE_ITEM names ${worker_name})
list(SORT names)
if(NOT "index.html" IN_LIST names)
  message(FATAL_ERROR "service-worker.cmake: ${DIST} has no index.html")
endif()

file(SHA256 ${template} template_hash)
set(listing "${template_hash}\n")
set(entries "")
foreach(name IN LISTS names)
  # Names go into a script string and a URL as they are: keep them to plain characters.
  if(NOT name MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "service-worker.cmake: \"${name}\" needs characters the worker does not list")
  endif()
  file(SHA256 ${DIST}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND entries "  \"${name}\": \"${hash}\"")
endforeach()

string(SHA256 listing_hash "${listing}")
string(SUBSTRING "${listing_hash}" 0 16 TESSELLON_OFFLINE_VERSION)
list(JOIN entries ",\n" TESSELLON_OFFLINE_FILES)
set(TESSELLON_OFFLINE_FILES "{\n${TESSELLON_OFFLINE_FILES}\n}")
# Downloaded without its comments and spacing, as the page's scripts are
# (scripts/web/strip-script.mjs), from the whole text written beside DIST.
set(whole "${DIST}.${worker_name}")
configure_file(${template} ${whole} @ONLY)
find_program(TESSELLON_NODE node REQUIRED)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TESSELLON_NODE}
          ${CMAKE_CURRENT_LIST_DIR}/../../../scripts/web/strip-script.mjs ${whole} ${whole}.stripped
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(${whole}.stripped ${DIST}/${worker_name} COPYONLY)
file(REMOVE ${whole} ${whole}.stripped)
