/*
 * Keeps one process-wide map from class name to opener; registering a name again replaces its
 * opener.
 */
#include "common/ui/window_registry.h"

#include <QHash>

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation find it ready.
QHash<QString, WindowOpener>& registry() {
    static QHash<QString, WindowOpener> r;
    return r;
}
}  // namespace

void RegisterWindow(const QString& className, WindowOpener opener) { registry().insert(className, std::move(opener)); }

bool IsWindowRegistered(const QString& className) { return registry().contains(className); }

FormBase* WindowInstance(const QString& className) {
    auto it = registry().constFind(className);
    if (it == registry().constEnd()) return nullptr;
    return (*it)();
}

QStringList RegisteredWindows() {
    QStringList names = registry().keys();
    // A hash returns its keys in no fixed order.
    names.sort();
    return names;
}

void ClearWindowRegistry() { registry().clear(); }
