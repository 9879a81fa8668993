# Precompiled headers. Most of a unit's front-end time goes into the same Qt, standard and
# GoogleTest headers, so each set below is compiled once, by a small owner target that compiles
# nothing else, and every target whose flags agree reuses it (REUSE_FROM). A precompiled header
# is only valid for the definitions and options it was made with: a target with definitions of
# its own (test_comm) or in another folder (the Qt test definitions name the target's folder)
# makes its own from the same list. The project's own headers stay out, so that editing one
# recompiles only its users. Qt-free code (parsers, cloudbind, the fuzz targets) uses none.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a missing #include.

# What nearly every unit of platform, core and comm includes: Qt Core and the standard library.
set(KX_PCH_CORE
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QPointer> <QRegularExpression>
  <QString> <QStringList>
  <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <string> <thread> <utility> <vector>)

# The widgets of the pages, ui, automation and app on top of it.
set(KX_PCH_WIDGETS ${KX_PCH_CORE}
  <QAbstractButton> <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDateEdit>
  <QDialog> <QEvent> <QFontMetrics> <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel>
  <QLineEdit> <QListWidget> <QPainter> <QPlainTextEdit> <QProgressBar> <QPushButton>
  <QRadioButton> <QTimer> <QVBoxLayout> <QWidget>)

# The test programs: the widgets, Qt Test and GoogleTest.
set(KX_PCH_TESTS ${KX_PCH_WIDGETS}
  <QElapsedTimer> <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

# kx_pch_owner(NAME HEADERS LIBS...): an object library that only makes the precompiled header
# HEADERS with the usage requirements of LIBS, for other targets to reuse.
function(kx_pch_owner name headers)
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// makes the precompiled header of ${name}\n")
  endif()
  add_library(${name} OBJECT ${stub})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${${headers}})
endfunction()

# kx_pch_reuse(OWNER TARGETS...): TARGETS use the precompiled header of OWNER.
function(kx_pch_reuse owner)
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${owner})
    kx_pch_skip_empty_moc(${target})
  endforeach()
endfunction()

# kx_pch_skip_empty_moc(TARGET): where no source of TARGET (nor a header beside one) declares a
# Q_OBJECT, its moc unit is empty and loading the precompiled header for it costs more than it saves.
function(kx_pch_skip_empty_moc target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(src_dir ${target} SOURCE_DIR)
  foreach(src ${srcs})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${src_dir})
    cmake_path(REPLACE_EXTENSION src LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(file ${src} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declares)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  get_target_property(bin_dir ${target} BINARY_DIR)
  set_source_files_properties(${bin_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
