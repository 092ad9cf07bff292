#pragma once

#include <QString>

namespace sys {

// The program folder, ending in "/": the folder of the running executable unless
// a test has set another one.
QString ProgramDir();
void SetProgramDir(const QString& dir);

// ProgramDir() + relative path.
QString ProgramPath(const QString& relative);

}  // namespace sys
