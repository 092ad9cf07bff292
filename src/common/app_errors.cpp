/*
 * Judges an error that reached the application level, shows the resulting text and ends the
 * program when the verdict asks for it. The shower, wording and ender are replaceable functions
 * held in function-local statics, so each is constructed by its first use, whichever file calls a
 * setter first. Until they are set, messages go to stderr and the end is std::exit.
 */
#include "common/app_errors.h"

#include "platform/db/database.h"
#include "platform/db/db_errors.h"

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
std::function<QString(const db::DbError&)>& wording() {
    // Starts empty, which callers test for: no wording set means the error's own message is used.
    static std::function<QString(const db::DbError&)> f;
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

namespace {
const QString kDamagedData = QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！");

}  // namespace

ErrorVerdict ApplicationErrorVerdict(const QString& message) {
    // Tested before the lowercasing below, which would change the folder path shown to the
    // operator.
    if (message.startsWith(kReadOnlyData)) return {message, true};
    // Lowercased so that file names match in any case: a message with "JXC.MDB" also ends the
    // program.
    const QString lower = message.toLower();
    // The main database and the account-set register: the program cannot go on without them.
    if (lower.contains(QLatin1String("jxc.mdb")) || lower.contains(QLatin1String("codeinfo.dll")))
        return {kDamagedData, true};
    return {lower, false};
}

ErrorVerdict ApplicationErrorVerdict(const db::DbError& e) {
    // Only Unwritable keeps its message here, since that one names the folder to make writable.
    if (db::EndsProgram(e)) return {e.code() == db::errc::Unwritable ? e.message() : kDamagedData, true};
    if (wording()) return {wording()(e), false};
    return {db::IsWordedFailure(e) ? e.message() : e.message().toLower(), false};
}

void ApplicationEvents1Exception(const QString& message) {
    const ErrorVerdict v = ApplicationErrorVerdict(message);
    shower()(v.text, QStringLiteral("系统提示"));
    if (v.endProgram) ender()(1);
}

void ApplicationEvents1Exception(const db::DbError& e) {
    const ErrorVerdict v = ApplicationErrorVerdict(e);
    // Shown before the ender runs, because the default ender does not return.
    shower()(v.text, QStringLiteral("系统提示"));
    if (v.endProgram) ender()(1);
}

void SetDbFailureWording(std::function<QString(const db::DbError&)> w) {
    wording() = std::move(w);
}

QString DbFailureText(const db::DbError& e) {
    if (!wording() || db::EndsProgram(e)) return e.message();
    return wording()(e);
}

void SetErrorMessageShower(std::function<void(const QString&, const QString&)> s) { shower() = std::move(s); }

void SetProgramEnder(std::function<void(int)> e) { ender() = std::move(e); }
