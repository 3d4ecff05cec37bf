# qc_library(<target> <folder> [EXCLUDE <subfolder>...] DEPS <libs>...)
# Builds every .cpp under <folder> (recursively) into one static library. A folder
# that has no sources yet becomes an interface library carrying its dependencies.
function(qc_library target folder)
  cmake_parse_arguments(QL "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  foreach(ex IN LISTS QL_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${ex}/")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${QL_DEPS})
    target_precompile_headers(${target} PRIVATE
      <QString> <QStringList> <QList> <QHash> <QByteArray> <vector> <cstdint> <algorithm>)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${QL_DEPS})
  endif()
endfunction()
