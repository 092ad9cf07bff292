// Every window of both programs on the screen a till has: 1024×768. Each registered window
// is opened by its class name; its frame lies on the screen, every button it shows lies
// inside it (on every page of its tabs), and no caption is cut. The pickers' pop-up panels
// open inside their windows, and print previews and message boxes fit the screen too.
#include "apps/backoffice/back_office_windows.h"
#include "apps/till/till_windows.h"
#include "common/data_module.h"
#include "common/ui/form_base.h"
#include "common/ui/list_report.h"
#include "common/ui/window_registry.h"
#include "documents/document_form.h"
#include "documents/party_box.h"
#include "platform/report/report.h"
#include "shell/main_form.h"
#include "shell/program_entry.h"
#include "shell/skin_form.h"
#include "shell/splash_form.h"
#include "statistics/stat_page.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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

// A pop-up panel shown over its window: all of it, and every button on it, inside the window.
QStringList panelFaults(const QString& name, QWidget* w, QWidget* panel) {
    QStringList out;
    settle(w);
    if (!panel || !panel->isVisibleTo(w)) return out;
    const QRect inside = w->rect();
    const QRect at(panel->mapTo(w, QPoint(0, 0)), panel->size());
    if (!inside.contains(at))
        out << name + QLatin1Char('/') + panel->objectName() + QStringLiteral(" at ") + rectText(at) +
                   QStringLiteral(", window ") + rectText(inside);
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(panel)) continue;
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        if (!inside.contains(r))
            out << name + QLatin1Char('/') + panel->objectName() + QLatin1Char('/') + b->objectName() +
                       QStringLiteral(" \"") + b->text() + QStringLiteral("\" at ") + rectText(r);
    }
    return out;
}

// The pickers' panels of the page shown: the partner boxes' lists, the statistics pages'
// goods and class pickers and a document's partner list, each opened and closed again.
QStringList popUpFaults(const QString& name, QWidget* w) {
    QStringList out;
    for (PartyBox* box : w->findChildren<PartyBox*>()) {
        if (!box->isVisibleTo(w) || box->window() != w) continue;
        box->ShowPanel();
        out << panelFaults(name, w, box->panel);
        box->HidePanel();
    }
    for (StatPage* page : w->findChildren<StatPage*>()) {
        if (!page->isVisibleTo(w) || page->window() != w) continue;
        // The goods picker opens from the "…" beside the goods box, as the operator opens it.
        auto* goodsButton = page->KeyEdit() ? page->findChild<QToolButton*>(page->KeyEdit()->objectName() +
                                                                            QStringLiteral("Button"))
                                            : nullptr;
        if (page->GoodsPickerPanel() && goodsButton) {
            goodsButton->click();
            out << panelFaults(name, w, page->GoodsPickerPanel());
            page->GoodsPickerPanel()->hide();
        }
        if (page->ClassPanel()) {
            page->ShowClassPanel();
            out << panelFaults(name, w, page->ClassPanel());
            page->ClassPanel()->hide();
        }
    }
    if (auto* doc = qobject_cast<DocumentForm*>(w); doc && doc->RzPanelGhs) {
        doc->tghsKeyUp();
        out << panelFaults(name, w, doc->RzPanelGhs);
        doc->btnGhsExitClick();
    }
    return out;
}

// The faults of one window as shown, on each page of its tabs and stacks: its frame off the
// screen, a button outside the window or the screen, a caption cut, a picker's panel outside
// the window. shot(page) is called on each page.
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
        out << popUpFaults(name, w);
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
        // The window as it opens, not only its least size, leaves room for the frame (unless it
        // fills the screen on purpose: maximized, or frameless as the lock screen).
        const bool fills = w->isMaximized() || w->isFullScreen() || w->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (!fills && (w->width() > kRoom.width() || w->height() > kRoom.height()))
            faults << QStringLiteral("%1 opens %2×%3").arg(name).arg(w->width()).arg(w->height());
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

// The skin every operator starts with.
void startSkin(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("skinfiles"));
    const QDir shipped(QStringLiteral(SOURCE_DIR "/resources/skinfiles"));
    for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}))
        QFile::copy(shipped.filePath(f), folder + QStringLiteral("skinfiles/") + f);
    ChangeSkin(QStringLiteral("iMaginary"));
}

void bareStyle() {
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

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

class ScreenFitTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (QGuiApplication::primaryScreen()->size() != kScreen) GTEST_SKIP() << "the screen is not 1024×768";
        startSkin(dir());
    }
    void TearDown() override {
        bareStyle();
        ProgramFolderTest::TearDown();
    }
};

// Message boxes of every kind, short and long texts, as the message calls show them: on the
// screen, buttons inside, and at least as wide as their title with the title bar's icon and
// buttons ("系统提示", not "系…示").
TEST_F(ScreenFitTest, MessageBoxesShowTheirWholeTitle) {
    const QString longText = QStringLiteral("该商品库存为0或负数，要继续吗？\r\n\r\n") + QString(60, QChar(0x5546));
    const struct {
        std::function<void(const QString&)> show;
        const char* title;
    } kinds[] = {{[](const QString& t) { MsgInfo(t); }, "系统提示"},
                 {[](const QString& t) { MsgError(t); }, "系统提示"},
                 {[](const QString& t) { MsgAsk(t); }, "信息提醒"},
                 {[](const QString& t) { MsgAskCancel(t); }, "信息提醒"}};
    QStringList faults;
    UiHook* previous = SetUiHook(nullptr);
    for (const auto& k : kinds) {
        for (const QString& text : {QStringLiteral("成功！"), longText}) {
            const QString name = QString::fromUtf8(k.title) + QStringLiteral(" \"") + text.left(6) + QLatin1Char('"');
            bool seen = false;
            // Looked at once the box runs, then closed by its last button (确定, 否 or 取消).
            auto* poll = new QTimer;
            poll->setInterval(10);
            QObject::connect(poll, &QTimer::timeout, [&, poll] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                poll->stop();
                seen = true;
                settle(box);
                EXPECT_EQ(box->windowTitle(), QString::fromUtf8(k.title));
                faults << faultsOf(name, box, [](int) {});
                QFont bold = box->font();
                bold.setBold(true);
                // The title in a title bar's larger bold font, the window icon and three title-bar
                // buttons of some 30 pixels each.
                const int least = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) * 3 / 2 + 110;
                if (box->width() < least) faults << name + QStringLiteral(" is %1 wide for %2").arg(box->width()).arg(least);
                box->buttons().last()->click();
            });
            poll->start();
            k.show(text);
            delete poll;
            EXPECT_TRUE(seen) << name.toStdString();
        }
    }
    SetUiHook(previous);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The print preview, of a wide list and of a till receipt, opens on the screen with its
// 关闭 reachable.
TEST_F(ScreenFitTest, ThePrintPreviewFitsTheScreen) {
    Looker looker(QStringLiteral("preview-"));
    UiHook* previous = SetUiHook(&looker);
    ListReport list;
    list.title = QStringLiteral("出库商品日报表");
    for (int i = 0; i < 10; ++i) list.columns.push_back({QStringLiteral("列%1").arg(i), QStringLiteral("f%1").arg(i), 22});
    report::Report wide;
    wide.SetDefinition(ListReportTemplate(list));
    wide.Preview();
    report::Report receipt;
    ASSERT_TRUE(receipt.Load(QStringLiteral(SOURCE_DIR "/resources/report/posxp.fr3")));
    receipt.Preview();
    SetUiHook(previous);
    EXPECT_EQ(looker.seen, (QStringList{QStringLiteral("PreviewWindow"), QStringLiteral("PreviewWindow")}));
    EXPECT_TRUE(looker.faults.isEmpty()) << looker.faults.join(QLatin1Char('\n')).toStdString();
}

// In the skin an operator starts with, whose buttons are wider than the bare style's: the main
// window's tiles show their captions whole on every panel, and the member desk's and the sale
// window's buttons stay inside their windows without a scroll bar.
TEST_F(ScreenFitTest, TheMainWindowTheMemberDeskAndTheSaleWindowFitInTheStartSkin) {
    SetMakerInfo();
    ClearWindowRegistry();
    RegisterBackOfficeWindows();
    Looker looker(QStringLiteral("skin-"));
    TF_MainForm* m = Form(F_MainForm);
    m->ShowBrand();
    m->showMaximized();
    settle(m);
    looker.look(QStringLiteral("TF_MainForm"), m);
    UiHook* previous = SetUiHook(&looker);
    ShowModalForm(WindowInstance(QStringLiteral("TF_Hygl")));
    ShowModalForm(WindowInstance(QStringLiteral("TF_Spxs")));
    SetUiHook(previous);
    m->hide();
    ClearProgramEnd();
    ClearWindowRegistry();
    EXPECT_TRUE(looker.seen.contains(QStringLiteral("TF_Hygl")));
    EXPECT_TRUE(looker.seen.contains(QStringLiteral("TF_Spxs")));
    EXPECT_TRUE(looker.faults.isEmpty()) << looker.faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Switches, WindowSizesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("AllOn") : std::string("AsShipped");
                         });

}  // namespace
