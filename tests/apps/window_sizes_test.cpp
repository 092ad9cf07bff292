// Every window of both programs on the screen a till has: 1024×768. Each registered window
// is opened by its class name; its frame lies on the screen, every button it shows lies
// inside it (on every page of its tabs), and no caption is cut.
#include "apps/backoffice/back_office_windows.h"
#include "apps/till/till_windows.h"
#include "common/data_module.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "shell/main_form.h"
#include "shell/program_entry.h"
#include "shell/splash_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <map>

namespace {

const QSize kScreen(1024, 768);
// What a window's layout may ask for at least: the screen less a usual window frame. A
// window that needs more scrolls (FormBase does that), which is a fault here.
const QSize kRoom(1024 - 16, 768 - 40);

QString rectText(const QRect& r) {
    return QStringLiteral("%1×%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Where a button can be seen: its own rectangle, or, inside a list or a scrolled panel, the
// visible part of that panel (the operator scrolls to it).
QRect reachableRect(QAbstractButton* b) {
    for (QWidget* p = b->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
            QWidget* v = area->viewport();
            return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
        }
    }
    return QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
}

// Waits for the window manager to place the window on a real display (its frame keeps
// still); returns at once offscreen.
void settle(QWidget* w) {
    (void)QTest::qWaitForWindowExposed(w);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QRect frame;
        for (int i = 0; i < 40 && frame != w->frameGeometry(); ++i) {
            frame = w->frameGeometry();
            QTest::qWait(150);
        }
    }
    ProcessEvents();
}

// The faults of one window as shown, on each page of its tabs and stacks: its frame off the
// screen, a button outside the window or the screen, a caption cut. shot(page) is called
// on each page.
QStringList faultsOf(const QString& name, QWidget* w, const std::function<void(int)>& shot) {
    QStringList out;
    const QRect screen = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    if (!screen.contains(frame))
        out << name + QStringLiteral(": frame ") + rectText(frame) + QStringLiteral(" off the screen ") +
                   rectText(screen);
    const QRect inside(w->mapToGlobal(QPoint(0, 0)), w->size());
    int page = 0;
    const auto buttons = [&] {
        shot(page++);
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w) || b->window() != w) continue;
            const QRect r = reachableRect(b);
            if (!inside.contains(r) || !screen.contains(r))
                out << name + QLatin1Char('/') + b->objectName() + QStringLiteral(" \"") + b->text() +
                           QStringLiteral("\" at ") + rectText(r) + QStringLiteral(", window ") +
                           rectText(inside);
        }
        for (const QString& c : ClippedTexts(w)) out << QStringLiteral("clipped: ") + c;
    };
    buttons();
    // Every page of every tab and panel stack: a page may be wider than the one shown first.
    for (QStackedWidget* pages : w->findChildren<QStackedWidget*>()) {
        auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget());
        if (!pages->isVisibleTo(w)) continue;
        const int current = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == current || (tabs && (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)))) continue;
            tabs ? tabs->setCurrentIndex(i) : pages->setCurrentIndex(i);
            settle(w);
            buttons();
        }
        tabs ? tabs->setCurrentIndex(current) : pages->setCurrentIndex(current);
    }
    out.removeDuplicates();
    return out;
}

// Opens every window shown modally without blocking, looks at it, and closes it again;
// questions are answered No (unless it agrees) and file choosers cancelled.
class Looker : public UiHook {
public:
    explicit Looker(const QString& program) : program_(program) {}
    QStringList faults;
    QStringList seen;
    std::function<void()> within;  // run while the first window is shown

    QStringList said;    // the messages shown
    bool agree = false;  // the answer to every question

    bool message(MsgKind, const QString&, const QString& text) override {
        said << text;
        return agree;
    }
    AskResult askCancel(const QString&, const QString&) override { return AskResult::Cancel; }
    QString fileName(FileAsk, const QString&) override { return {}; }
    int modal(QDialog& form) override {
        const Qt::WindowModality modality = form.windowModality();
        if (form.isVisible()) form.hide();
        form.setResult(QDialog::Rejected);
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        settle(&form);
        look(form.objectName(), &form);
        if (depth_++ == 0 && within) within();
        --depth_;
        if (form.isVisible()) form.done(QDialog::Rejected);
        form.setWindowModality(modality);
        ProcessEvents();
        return QDialog::Rejected;
    }
    void look(const QString& name, QWidget* w) {
        if (!w->isVisible()) return;
        seen << name;
        faults << faultsOf(name, w, [&](int page) {
            if (qgetenv("SCREENSHOTS") != "1") return;
            QDir().mkpath(QStringLiteral(SCREENS_DIR "/sizes"));
            w->screen()->grabWindow(0).save(QStringLiteral(SCREENS_DIR "/sizes/") + program_ + name +
                                            (page ? QStringLiteral("-%1").arg(page) : QString()) +
                                            QStringLiteral(".png"));
        });
        auto* f = qobject_cast<FormBase*>(w);
        const QSize least = f && f->ScrollArea() ? f->ScrollArea()->widget()->minimumSizeHint()
                                                 : w->minimumSizeHint().expandedTo(w->minimumSize());
        if (least.width() > kRoom.width() || least.height() > kRoom.height() || (f && f->ScrollArea()))
            faults << QStringLiteral("%1 needs at least %2×%3%4")
                          .arg(name)
                          .arg(least.width())
                          .arg(least.height())
                          .arg(f && f->ScrollArea() ? QStringLiteral(" (scrolled)") : QString());
    }

private:
    QString program_;
    int depth_ = 0;
};

class WindowSizesTest : public ProgramFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetMakerInfo();  // the names the splash sets at every start
        if (QGuiApplication::primaryScreen()->size() != kScreen) GTEST_SKIP() << "the screen is not 1024×768";
    }
    void TearDown() override {
        ClearProgramEnd();
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // With the parameter, every switch of the system settings is turned on first (through
    // the settings window), so that the windows show all they can.
    void switchesAsParameter() {
        if (!GetParam()) return;
        Looker setter(QStringLiteral("on-"));
        setter.agree = true;
        setter.within = [] {
            QWidget* settings = WindowInstance(QStringLiteral("TF_Xtcs"));
            SetText(settings, QStringLiteral("tname"), QStringLiteral("测试食品有限公司"));
            SetText(settings, QStringLiteral("tjc"), QStringLiteral("测试食品"));
            for (QCheckBox* c : settings->findChildren<QCheckBox*>()) c->setChecked(true);
            Click(settings, QStringLiteral("btnOK"));
        };
        UiHook* previous = SetUiHook(&setter);
        ShowModalForm(WindowInstance(QStringLiteral("TF_Xtcs")));
        SetUiHook(previous);
        ASSERT_EQ(GetSqlValue(QStringLiteral("select cs_xjyh from jxc_xtcs")), QStringLiteral("True"))
            << setter.said.join(QLatin1Char('\n')).toStdString();
    }

    // Every window of the registry, opened by its class name with nothing behind it, fits.
    void expectAllFit(Looker& looker) {
        // Windows that show the current row of the window that opens them.
        const std::map<QString, QString> openedFrom = {
            {QStringLiteral("TF_Yhzh_Modi"), QStringLiteral("TF_Yhzh")},
            {QStringLiteral("TF_Yhzh_Qcjz"), QStringLiteral("TF_Yhzh")}};
        const QStringList names = RegisteredWindows();
        UiHook* previous = SetUiHook(&looker);
        for (const QString& name : names) {
            if (openedFrom.count(name)) continue;
            try {
                if (FormBase* f = WindowInstance(name)) ShowModalForm(f);
            } catch (const std::exception& x) {
                looker.faults << name + QStringLiteral(": ") + QString::fromUtf8(x.what());
            }
            ClearProgramEnd();
        }
        for (const auto& [name, caller] : openedFrom) {
            if (!names.contains(name)) continue;
            looker.within = [name = name] { ShowModalForm(WindowInstance(name)); };
            ShowModalForm(WindowInstance(caller));
            looker.within = nullptr;
        }
        SetUiHook(previous);
        ASSERT_GT(names.size(), 10);
        for (const QString& n : names)
            if (!looker.seen.contains(n)) ADD_FAILURE() << n.toStdString() << " was never shown";
        EXPECT_TRUE(looker.faults.isEmpty()) << looker.faults.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(WindowSizesTest, EveryBackOfficeWindowFitsTheScreenWithItsButtons) {
    ClearWindowRegistry();
    RegisterBackOfficeWindows();
    switchesAsParameter();
    Looker looker(GetParam() ? QStringLiteral("mavqe-on-") : QStringLiteral("mavqe-"));
    TF_MainForm* m = Form(F_MainForm);
    m->ShowBrand();
    m->showMaximized();
    settle(m);
    looker.look(QStringLiteral("TF_MainForm"), m);
    expectAllFit(looker);
    m->hide();
}

TEST_P(WindowSizesTest, EveryTillWindowFitsTheScreenWithItsButtons) {
    ClearWindowRegistry();
    RegisterBackOfficeWindows();
    switchesAsParameter();
    ClearWindowRegistry();
    RegisterTillProgramWindows();
    Looker looker(GetParam() ? QStringLiteral("tirul-on-") : QStringLiteral("tirul-"));
    expectAllFit(looker);
    // A member chosen: the member panel beside the key legend.
    looker.within = [&looker] {
        QWidget* till = WindowInstance(QStringLiteral("TF_PosMainForm"));
        Child<QWidget>(till, QStringLiteral("RzPanel_Bottom1"))->show();
        settle(till);
        looker.look(QStringLiteral("TF_PosMainForm-member"), till);
    };
    UiHook* previous = SetUiHook(&looker);
    ShowModalForm(WindowInstance(QStringLiteral("TF_PosMainForm")));
    SetUiHook(previous);
    EXPECT_TRUE(looker.seen.contains(QStringLiteral("TF_PosMainForm-member")));
    EXPECT_TRUE(looker.faults.isEmpty()) << looker.faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switches, WindowSizesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("AllOn") : std::string("AsShipped");
                         });

}  // namespace
