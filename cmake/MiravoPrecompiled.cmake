# Precompiled headers: nearly every source file includes the same Qt
# headers, and parsing them is about half of each file's build.
#
# A precompiled header serves only files compiled with the same
# optimisation, position-independence and macro definitions as the header
# itself (gcc falls back to the real headers with a warning; clang stops),
# so a target either precompiles its own (a library of many files) or reuses
# one of the hosts that tests/ makes for its programs.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
include_guard(GLOBAL)

# Qt Core only: the core, the link and their tests.
set(MIRAVO_PRECOMPILED_CORE
    <QByteArray> <QDir> <QFile> <QHash> <QList> <QObject> <QString> <QStringList> <QVector>
    <algorithm> <array> <functional> <memory> <vector>)

# The windows and their tests: what most of them include, and no more, since
# a larger header takes longer to load than it saves.
set(MIRAVO_PRECOMPILED_WIDGETS
    ${MIRAVO_PRECOMPILED_CORE}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QKeyEvent> <QLabel> <QLineEdit>
    <QPainter> <QPointer> <QPushButton> <QTabWidget> <QTimer> <QWidget>)

# Gives target its own precompiled header of the given level (CORE or
# WIDGETS).
function(miravo_precompile target level)
    target_precompile_headers(${target} PRIVATE ${MIRAVO_PRECOMPILED_${level}})
endfunction()

# Makes target use the precompiled header of host, which must be compiled
# with the same flags.
function(miravo_precompile_from target host)
    target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
