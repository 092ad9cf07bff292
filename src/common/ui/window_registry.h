#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class FormBase;

// Windows the main window's navigation opens, registered by class name ("TF_Goods")
// by each business folder when the program starts. The shell knows only the names:
// an entry whose window is not registered has its button disabled.
using WindowOpener = std::function<FormBase*()>;

// opener returns the kept window (usually `Form(F_Xxx)`), created on first use.
void RegisterWindow(const QString& className, WindowOpener opener);
bool IsWindowRegistered(const QString& className);
// The kept window of a registered class, created on first use; nullptr when unregistered.
FormBase* WindowInstance(const QString& className);
QStringList RegisteredWindows();
// Forgets every registration (tests).
void ClearWindowRegistry();
