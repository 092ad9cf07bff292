#include "common/app_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {
std::function<void(const QString&, const QString&)>& shower() {
    static std::function<void(const QString&, const QString&)> f = [](const QString& text, const QString& title) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    };
    return f;
}
std::function<void(int)>& ender() {
    static std::function<void(int)> f = [](int code) { std::exit(code); };
    return f;
}
}  // namespace

namespace {
const QString kReadOnlyData = QStringLiteral("数据库文件不能写入！");
}  // namespace

QString ReadOnlyDataMessage(const QString& folder) {
    return kReadOnlyData +
           QStringLiteral("\r\n\r\n请确认文件夹“%1”及其中的文件允许写入。\r\n\r\n系统将退出！")
               .arg(QDir::toNativeSeparators(folder));
}

ErrorVerdict ApplicationErrorVerdict(const QString& message) {
    if (message.startsWith(kReadOnlyData)) return {message, true};
    const QString lower = message.toLower();
    // The main database and the account-set register: the program cannot go on without them.
    if (lower.contains(QLatin1String("jxc.mdb")) || lower.contains(QLatin1String("codeinfo.dll")))
        return {QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"), true};
    return {lower, false};
}

void ApplicationEvents1Exception(const QString& message) {
    const ErrorVerdict v = ApplicationErrorVerdict(message);
    shower()(v.text, QStringLiteral("系统提示"));
    if (v.endProgram) ender()(1);
}

void SetErrorMessageShower(std::function<void(const QString&, const QString&)> s) { shower() = std::move(s); }

void SetProgramEnder(std::function<void(int)> e) { ender() = std::move(e); }
