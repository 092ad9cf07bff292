// Every window of the back office and of the till, opened by its class name with nothing
// behind it (no caller, no list): it opens, its captions are whole, its fields take hostile
// text and every amount, its buttons answer with the system's messages (never a crash, an
// exception or the data layer's own text), and the database stays whole. Then every
// navigation entry of every place follows the one rule of availability.
#include "apps/backoffice/back_office_windows.h"
#include "apps/till/till_windows.h"
#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "platform/sys/format_float.h"
#include "shell/backup.h"
#include "shell/main_form.h"
#include "shell/maintenance_form.h"
#include "shell/navigation.h"
#include "shell/program_entry.h"
#include "shell/skin_form.h"
#include "shell/splash_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

// Text an operator might type that would break a statement pasted together from it (typed
// key by key, so plain ASCII), and what is then put in beside it.
const QString kHostile = QStringLiteral("O'Neil\"; drop table jxc_goods;-- %_[x]\\ =?'");
const QString kWide = QStringLiteral("，‘中文’");

// What a raw database error looks like when it reaches the operator.
bool looksLikeDatabaseError(const QString& text) {
    static const char* marks[] = {"SQL", "sqlite", "syntax error", "no such", "near \"", "字段 '", "constraint",
                                  "datatype mismatch", "unrecognized token"};
    for (const char* m : marks)
        if (text.contains(QString::fromUtf8(m), Qt::CaseInsensitive)) return true;
    return false;
}

// An operator who tries everything and agrees to nothing: every question is answered No
// (or Cancel), every file chooser cancelled, a window opened from the one under test is
// shown and closed again. Messages are kept.
class WanderingOperator : public UiHook {
public:
    std::function<void(QDialog&)> drive;  // the window under test
    QStringList texts;

    bool message(MsgKind, const QString&, const QString& text) override {
        texts << text;
        return false;
    }
    AskResult askCancel(const QString&, const QString& text) override {
        texts << text;
        return AskResult::Cancel;
    }
    int modal(QDialog& form) override {
        const Qt::WindowModality modality = form.windowModality();
        form.setResult(QDialog::Rejected);
        if (form.isVisible()) form.hide();
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        form.activateWindow();
        ProcessEvents();
        if (depth_++ == 0 && drive) drive(form);
        --depth_;
        if (form.isVisible()) form.reject();
        if (form.isVisible()) form.done(QDialog::Rejected);
        form.setWindowModality(modality);
        ProcessEvents();
        return form.result();
    }
    QString fileName(FileAsk, const QString&) override { return {}; }

private:
    int depth_ = 0;
};

// Swallows links and files the windows would open in the desktop's browser.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

class EveryWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ClearWindowRegistry();
        RegisterBackOfficeWindows();
        SetMakerInfo();
        QDir().mkpath(dir() + QStringLiteral("skinfiles"));
        const QDir shipped(QStringLiteral(SOURCE_DIR "/resources/skinfiles"));
        for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}))
            QFile::copy(shipped.filePath(f), dir() + QStringLiteral("skinfiles/") + f);
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink_, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
        ClearProgramEnd();
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // The amounts of the table through one number field. Typed key by key: what the field
    // keeps it shows whole in its format (a window's own key rules may refuse keys). Put
    // in whole when longer than the field takes: refused with a message, never cut.
    void amounts(const QString& window, NumberEdit* e, WanderingOperator& op, QStringList* failures) {
        for (const QString& text : {QStringLiteral("0.01"), QStringLiteral("123456.78"),
                                    QStringLiteral("9999999999.99"), QStringLiteral("-5")}) {
            const int dot = text.indexOf(QLatin1Char('.'));
            if (dot >= 0 && text.size() - dot - 1 > e->Decimals()) continue;
            const QString where = window + QLatin1Char('/') + e->objectName() + QStringLiteral(" ") + text;
            e->Clear();
            op.texts.clear();
            if (text.size() <= e->maxLength()) {
                e->setFocus();
                QTest::keyClicks(e, text);
                e->clearFocus();
                ProcessEvents();
                const QString shown = e->DisplayFormat().isEmpty()
                                          ? e->ValueText()
                                          : sys::FormatFloat(e->DisplayFormat(), e->Value());
                if (e->text() != shown)
                    *failures << where + QStringLiteral(": kept ") + e->ValueText() + QStringLiteral(", shows ") +
                                     e->text();
            } else {
                e->setText(text);
                if (e->Value() != 0 || op.texts.isEmpty())
                    *failures << where + QStringLiteral(": not refused, keeps ") + e->ValueText();
            }
        }
        e->Clear();
    }

    // Types into every field and presses every button that neither closes the window nor
    // opens a menu (a menu's entries are triggered instead).
    void exercise(const QString& name, QDialog& d, WanderingOperator& op, QStringList* failures) {
        for (const QString& c : ClippedTexts(&d)) *failures << QStringLiteral("clipped: ") + c;
        for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(&d) || !e->isEnabled() || e->isReadOnly()) continue;
            try {
                if (auto* n = qobject_cast<NumberEdit*>(e)) {
                    amounts(name, n, op, failures);
                } else {
                    e->setFocus();
                    e->selectAll();
                    QTest::keyClicks(e, kHostile);
                    e->insert(kWide);
                }
            } catch (const std::exception& x) {
                *failures << name + QLatin1Char('/') + e->objectName() + QStringLiteral(" typing: ") +
                                 QString::fromUtf8(x.what());
            }
        }
        for (QTextEdit* t : d.findChildren<QTextEdit*>())
            if (t->isVisibleTo(&d) && !t->isReadOnly()) t->setPlainText(kHostile);
        for (QPlainTextEdit* t : d.findChildren<QPlainTextEdit*>())
            if (t->isVisibleTo(&d) && !t->isReadOnly()) t->setPlainText(kHostile);

        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) buttons << b;
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!d.isVisible()) break;
            if (!b || !b->isVisibleTo(&d) || !b->isEnabled()) continue;
            const QString caption = b->text();
            if (caption.contains(QStringLiteral("退出")) || caption.contains(QStringLiteral("取消")) ||
                caption.contains(QStringLiteral("关闭")) || caption.contains(QStringLiteral("Esc")))
                continue;
            QMenu* menu = nullptr;
            if (auto* t = qobject_cast<QToolButton*>(b.data())) menu = t->menu();
            if (auto* p = qobject_cast<QPushButton*>(b.data())) menu = p->menu();
            const QString where = name + QLatin1Char('/') + b->objectName() + QStringLiteral(" \"") + caption +
                                  QLatin1Char('"');
            try {
                if (menu) {
                    for (QAction* a : menu->actions())
                        if (a->isEnabled() && a->isVisible() && !a->isSeparator()) a->trigger();
                } else {
                    b->click();
                }
            } catch (const std::exception& x) {
                *failures << where + QStringLiteral(": ") + QString::fromUtf8(x.what());
            }
            ProcessEvents();
        }
    }

    UrlSink sink_;

    // Opens every registered window alone, each driven by the wandering operator; what went
    // wrong, window by window.
    QStringList openEveryWindow() {
        QStringList names = RegisteredWindows();
        names.sort();
        QStringList failures;
        for (const QString& name : names) {
            // Alone: no window opened before it is there to call it, no list it would read is open.
            FreeForms();
            dm_ = std::make_unique<TF_DataModule>();
            dm_->DataModuleCreate();
            WanderingOperator op;
            op.drive = [&](QDialog& d) { exercise(name, d, op, &failures); };
            UiHook* previous = SetUiHook(&op);
            try {
                FormBase* f = WindowInstance(name);
                if (!f)
                    failures << name + QStringLiteral(": no window");
                else
                    ShowModalForm(f);
            } catch (const std::exception& x) {
                failures << name + QStringLiteral(": ") + QString::fromUtf8(x.what());
            }
            SetUiHook(previous);
            ClearProgramEnd();
            for (const QString& t : op.texts)
                if (looksLikeDatabaseError(t)) failures << name + QStringLiteral(" showed: ") + t;
        }
        return failures;
    }

    // The tables and the seed rows are all there and the file is sound and can be restored.
    void expectDatabaseWhole(const QStringList& tables) {
        EXPECT_EQ(Db().integrityCheck(), QStringLiteral("ok"));
        EXPECT_EQ(Db().tables(), tables);
        EXPECT_EQ(GetSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn='00000000'")),
                  QStringLiteral("00000000"));
        EXPECT_EQ(GetSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn='100001'")),
                  QStringLiteral("admin"));
        // Nothing any of them did keeps the database file from being restored.
        const QString backup = dir() + QStringLiteral("all.DAT");
        QString error;
        ASSERT_TRUE(BackupOpenDatabase(backup, &error)) << error.toStdString();
        EXPECT_TRUE(RestoreDatabaseFile(backup, QStringLiteral("jxc.mdb"), &error)) << error.toStdString();
    }
};

TEST_F(EveryWindowTest, EachOpensAloneTakesAnyInputAndLeavesTheDatabaseWhole) {
    ChangeSkin(QStringLiteral("iMaginary"));
    const QStringList tables = Db().tables();
    ASSERT_GT(RegisteredWindows().size(), 50);
    const QStringList failures = openEveryWindow();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    expectDatabaseWhole(tables);
}

// The till's program registers its own set (its windows, the shell's and the member desk's it
// opens by name): each of them alone, as above.
TEST_F(EveryWindowTest, EveryTillWindowOpensAloneTakesAnyInputAndLeavesTheDatabaseWhole) {
    ClearWindowRegistry();
    RegisterTillProgramWindows();
    const QStringList tables = Db().tables();
    ASSERT_GT(RegisteredWindows().size(), 10);
    const QStringList failures = openEveryWindow();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    expectDatabaseWhole(tables);
}

// One rule in every place: an entry whose window is registered is enabled, one whose
// window is not is disabled, wherever it stands.
TEST_F(EveryWindowTest, EveryNavigationEntryIsEnabledExactlyWhenItsWindowIsThere) {
    TF_MainForm* m = Form(F_MainForm);
    m->resize(1280, 800);
    m->show();
    m->FormActivate();
    ProcessEvents();
    QStringList wrong;
    const auto expectAvailable = [&wrong](const QString& place, bool enabled, bool available) {
        if (enabled != available)
            wrong << place + (available ? QStringLiteral(" disabled, its window is there")
                                        : QStringLiteral(" enabled, its window is missing"));
    };
    bool anyTillView = false;
    for (const NavEntry& e : NavEntries())
        if (e.buttons.first().startsWith(QStringLiteral("mi_Posxs")) && IsWindowRegistered(e.className))
            anyTillView = true;
    for (const NavEntry& e : NavEntries()) {
        for (const QString& b : e.buttons) {
            bool available = true;
            if (e.action == NavEntry::Action::OpenWindow) available = IsWindowRegistered(e.className);
            if (e.action == NavEntry::Action::TillViewsMenu) available = anyTillView;
            if (QToolButton* button = m->Button(b))
                expectAvailable(b, button->isEnabled(), available);
            else if (auto* a = m->PopupMenu_Pos->findChild<QAction*>(b)) {
                // A hidden item (the settlement's) is offered nowhere, so never enabled.
                if (a->isVisible()) expectAvailable(b, a->isEnabled(), available);
            }
            else
                wrong << b + QStringLiteral(" is nowhere");
        }
    }
    // The maintenance hub and its branch menu.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xtwh"), [&](QDialog& d) {
        auto& hub = static_cast<TF_Xtwh&>(d);
        for (size_t i = 0; i < TF_Xtwh::Buttons().size(); ++i)
            expectAvailable(TF_Xtwh::Buttons()[i].name, hub.buttons[i]->isEnabled(),
                            IsWindowRegistered(TF_Xtwh::Buttons()[i].className));
        const QStringList branch{QStringLiteral("TF_Fdsz"), QStringLiteral("TF_FdExport")};
        const QList<QAction*> items = hub.btnFdgl->menu()->actions();
        for (int i = 0; i < items.size(); ++i)
            expectAvailable(items[i]->objectName(), items[i]->isEnabled(), IsWindowRegistered(branch[i]));
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Xtwh")));
    // The salesman window's statistics menu.
    ui.Drive(QStringLiteral("TF_Ywygl"), [&](QDialog& d) {
        auto* menu = Child<QMenu>(&d, QStringLiteral("PopupMenu2"));
        expectAvailable(QStringLiteral("N_Cgyj"), Child<QAction>(menu, QStringLiteral("N_Cgyj"))->isEnabled(),
                        IsWindowRegistered(QStringLiteral("TF_Ywycgtj")));
        expectAvailable(QStringLiteral("N_Xsyj"), Child<QAction>(menu, QStringLiteral("N_Xsyj"))->isEnabled(),
                        IsWindowRegistered(QStringLiteral("TF_Ywyxstj")));
        expectAvailable(QStringLiteral("btnYj"), Child<QWidget>(&d, QStringLiteral("btnYj"))->isEnabled(),
                        IsWindowRegistered(QStringLiteral("TF_Ywycgtj")) ||
                            IsWindowRegistered(QStringLiteral("TF_Ywyxstj")));
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Ywygl")));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

#include "every_window_test.moc"
