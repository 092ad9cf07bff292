#include "common/app_errors.h"

#include <QCoreApplication>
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

ErrorVerdict ApplicationErrorVerdict(const QString& message) {
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("jxc.mdb")))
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
