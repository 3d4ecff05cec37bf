# Build-time helpers shared by the libraries, the test programs and the benchmarks.
#
# Precompiled headers: one header set per kind of target, compiled once and reused by
# every target of that kind (engine libraries, widget libraries, test programs). The
# first target of a kind compiles it; the others name it with REUSE_FROM, which works
# because all targets of a kind share their compile options and definitions.
#
# Unity builds (QC_UNITY): the .cpp files of a target are compiled in batches of
# QC_UNITY_BATCH files. File-local names must therefore be unique within a target.

set(QC_PCH_ENGINE
    <QString> <QStringList> <QList> <QHash> <QSet> <QMap> <QByteArray> <QVariant>
    <QFile> <QDir> <QFileInfo> <QDateTime> <QRegularExpression> <QObject>
    <vector> <string> <cstdint> <algorithm> <functional> <memory> <optional> <map>
    <unordered_map>)
set(QC_PCH_WIDGETS ${QC_PCH_ENGINE}
    <QWidget> <QDialog> <QMainWindow> <QLabel> <QPushButton> <QLineEdit> <QComboBox>
    <QCheckBox> <QRadioButton> <QGroupBox> <QBoxLayout> <QGridLayout> <QTreeWidget>
    <QTreeView> <QTableView> <QHeaderView> <QAbstractItemModel> <QKeyEvent> <QMenu>
    <QApplication> <QTimer> <QPointer>)
# Every header is named through the include path, so that the generated header holds no
# absolute path and a clone in another folder is served from the compiler cache.
set(QC_PCH_TESTS ${QC_PCH_WIDGETS} <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir>
    <support/QtPrinters.h>)

# qc_pch_owner(<kind> <target>): <target> compiles the kind's header set; it must carry
# the same compile definitions as the targets that reuse it. A small target of its own
# keeps the other targets from waiting on anything but the header itself.
function(qc_pch_owner kind target)
  target_precompile_headers(${target} PRIVATE ${QC_PCH_${kind}})
  set_property(GLOBAL PROPERTY QC_PCH_OWNER_${kind} ${target})
endfunction()

# qc_use_pch(<target> <kind>): the kind's shared precompiled header for <target>.
function(qc_use_pch target kind)
  get_property(owner GLOBAL PROPERTY QC_PCH_OWNER_${kind})
  if(NOT owner)
    message(FATAL_ERROR "no precompiled header owner for ${kind}")
  endif()
  if(NOT owner STREQUAL target)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# qc_unity(<target>): unity build for <target> when QC_UNITY is on.
function(qc_unity target)
  if(QC_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QC_UNITY_BATCH})
  endif()
endfunction()

# qc_library(<target> <folder> [WIDGETS] [EXCLUDE <subfolder>...] DEPS <libs>...)
# Builds every .cpp under <folder> (recursively) into one static library. A folder
# that has no sources yet becomes an interface library carrying its dependencies.
function(qc_library target folder)
  cmake_parse_arguments(QL "WIDGETS" "" "EXCLUDE;DEPS" ${ARGN})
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
    if(QL_WIDGETS)
      qc_use_pch(${target} WIDGETS)
    else()
      qc_use_pch(${target} ENGINE)
    endif()
    qc_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${QL_DEPS})
  endif()
endfunction()
