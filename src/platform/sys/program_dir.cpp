/*
 * Builds paths below a program folder that is worked out on each call; setting an empty override
 * brings back the computed folder.
 */
#include "platform/sys/program_dir.h"

#include <QCoreApplication>
#include <QDir>

namespace sys {

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
}  // namespace

QString ProgramDir() {
    QString dir = overrideDir();
    if (dir.isEmpty()) {
        // applicationDirPath needs an application object, so the current folder serves until one
        // exists.
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    }
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void SetProgramDir(const QString& dir) { overrideDir() = dir; }

QString ProgramPath(const QString& relative) { return ProgramDir() + relative; }

}  // namespace sys
