// Every window of the back office and of the till: each key bound to a button clicks that
// button once, and does nothing while the button is disabled or hidden.
#include "apps/backoffice/back_office_windows.h"
#include "apps/till/till_windows.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Answers every question No and closes every window opened on the way at once.
class SilentOperator : public UiHook {
public:
    bool message(MsgKind, const QString&, const QString&) override { return false; }
    AskResult askCancel(const QString&, const QString&) override { return AskResult::Cancel; }
    int modal(QDialog&) override { return QDialog::Rejected; }
    QString fileName(FileAsk, const QString&) override { return {}; }
};

class BoundKeysTest : public ProgramFolderTest {
protected:
    void TearDown() override {
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // Opens each registered window alone and presses each of its bound keys: as it opens,
    // with the button disabled, and with it hidden. What went wrong; the keys pressed.
    QStringList pressEveryBoundKey(int* pressed) {
        QStringList names = RegisteredWindows();
        names.sort();
        QStringList failures;
        SilentOperator op;
        UiHook* previous = SetUiHook(&op);
        for (const QString& name : names) {
            FreeForms();
            dm_ = std::make_unique<TF_DataModule>();
            dm_->DataModuleCreate();
            FormBase* f = WindowInstance(name);
            if (!f) {
                failures << name + QStringLiteral(": no window");
                continue;
            }
            const std::map<int, QAbstractButton*> keys = f->BoundKeys();
            if (keys.empty()) continue;
            f->show();
            f->activateWindow();
            ProcessEvents();
            if (!f->isVisible()) {
                failures << name + QStringLiteral(": closed as it opened");
                continue;
            }
            for (const auto& [key, button] : keys) {
                const QString where =
                    name + QLatin1Char('/') + button->objectName() + QLatin1Char(' ') + QKeySequence(key).toString();
                // Only the click is watched: what the button does is not this test's business,
                // and a button with a menu would open it and wait.
                QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
                if (auto* p = qobject_cast<QPushButton*>(button)) p->setMenu(nullptr);
                QSignalSpy clicks(button, &QAbstractButton::clicked);
                const bool live = button->isEnabled() && button->isVisibleTo(f);
                const auto press = [&](const QString& state, int expected) {
                    clicks.clear();
                    PressKey(f, key);
                    ProcessEvents();
                    ++*pressed;
                    if (clicks.count() != expected)
                        failures << where + QLatin1Char(' ') + state + QStringLiteral(": clicked ") +
                                        QString::number(clicks.count()) + QStringLiteral(" times, expected ") +
                                        QString::number(expected);
                };
                press(live ? QStringLiteral("as opened") : QStringLiteral("as opened (off)"), live ? 1 : 0);
                const bool enabled = button->isEnabled();
                button->setEnabled(false);
                press(QStringLiteral("disabled"), 0);
                button->setEnabled(enabled);
                const bool hidden = button->isHidden();
                button->hide();
                press(QStringLiteral("hidden"), 0);
                button->setHidden(hidden);
            }
            f->hide();
        }
        SetUiHook(previous);
        return failures;
    }
};

TEST_F(BoundKeysTest, EveryBoundKeyClicksItsButtonInEveryWindowOfBothPrograms) {
    for (const bool till : {false, true}) {
        SCOPED_TRACE(till ? "till" : "back office");
        ClearWindowRegistry();
        if (till)
            RegisterTillProgramWindows();
        else
            RegisterBackOfficeWindows();
        int pressed = 0;
        const QStringList failures = pressEveryBoundKey(&pressed);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(pressed, 0);
    }
}

}  // namespace
