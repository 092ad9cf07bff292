// Message boxes, modal windows, the form base and the test hook, on real widgets.
#include "common/app_errors.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small window as the business windows are written.
class TF_Probe : public FormBase {
public:
    // The layout and each widget get the form as parent, so Qt deletes them with it and the
    // pointers kept below must not be deleted separately.
    TF_Probe() : FormBase(QStringLiteral("TF_Probe"), QStringLiteral("测试窗口")) {
        auto* lay = new QVBoxLayout(this);
        tname = new QLineEdit(this);
        // The tests find widgets by object name, not by pointer, so these strings must match the
        // ones passed to Click, SetText, Text and TypeText.
        tname->setObjectName(QStringLiteral("tname"));
        SetNameFieldFilter(tname);
        btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnDel = new QPushButton(QStringLiteral("删除"), this);
        btnDel->setObjectName(QStringLiteral("btnDel"));
        btnSub = new QPushButton(QStringLiteral("子窗口"), this);
        btnSub->setObjectName(QStringLiteral("btnSub"));
        for (QWidget* w : {static_cast<QWidget*>(tname), static_cast<QWidget*>(btnOK),
                           static_cast<QWidget*>(btnDel), static_cast<QWidget*>(btnSub)})
            lay->addWidget(w);
        BindKey(Qt::Key_F5, btnOK);
        // Counts the save, then accept() hides the window and ends a modal run with
        // QDialog::Accepted.
        connect(btnOK, &QPushButton::clicked, this, [this] {
            ++saves;
            accept();
        });
        connect(btnDel, &QPushButton::clicked, this, [this] {
            if (MsgAsk(QStringLiteral("您确定要删除该商品信息吗！"))) deleted = true;
        });
        // Opens a second TF_Probe from inside this one. ShowModalForm returns only once that
        // window has closed, so subResult is already set when the click returns.
        connect(btnSub, &QPushButton::clicked, this, [this] { subResult = ShowModalForm(Form(sub)); });
    }
    void FormActivate() override { ++activations; }
    void KeyF2() override { ++f2; }

    QLineEdit* tname;
    QPushButton* btnOK;
    QPushButton* btnDel;
    QPushButton* btnSub;
    // subResult starts at -1, which is neither Rejected (0) nor Accepted (1), so a sub window that
    // never ran can't pass for a cancelled one.
    int activations = 0, saves = 0, f2 = 0, subResult = -1;
    bool deleted = false;
    // A pointer of its own, apart from F_Probe: Form() hands back the existing window for a
    // pointer already set, so sharing one would make the form open itself.
    static inline TF_Probe* sub = nullptr;
};

TF_Probe* F_Probe = nullptr;

}  // namespace

TEST(UiMessages, ScriptedAnswersReachTheHandler) {
    for (bool yes : {true, false}) {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该商品信息吗！"), yes);
        // FreeForms() at the end of the pass makes this a new window each time. Otherwise
        // `deleted`, set to true by the yes pass, would still be true in the no pass and fail it.
        TF_Probe* f = Form(F_Probe);
        f->btnDel->click();
        EXPECT_EQ(f->deleted, yes);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].kind, MsgKind::Question);
        EXPECT_EQ(ui.Messages()[0].title, QStringLiteral("信息提醒"));
        FreeForms();
    }
}

TEST(UiMessages, InfoAndErrorAreRecordedWithTheirTitle) {
    ScriptedUi ui;
    MsgInfo(QStringLiteral("布局调整成功！"));
    MsgError(QStringLiteral("出错了"));
    // Compares texts and order, and as an ASSERT also guarantees the two entries indexed below.
    ASSERT_EQ(ui.Texts(), (QStringList{QStringLiteral("布局调整成功！"), QStringLiteral("出错了")}));
    EXPECT_EQ(ui.Messages()[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(ui.Messages()[1].title, QStringLiteral("系统提示"));
    EXPECT_EQ(ui.Messages()[1].kind, MsgKind::Error);
}

TEST(UiMessages, TheApplicationHandlerShowsItsMessageThroughMsgInfo) {
    // As Application sets it up: the handler's message goes through MsgInfo.
    SetErrorMessageShower([](const QString& text, const QString&) { MsgInfo(text); });
    ScriptedUi ui;
    ApplicationEvents1Exception(QStringLiteral("No Such Column: X"));
    // The text arrives in lower case: "No Such Column: X" becomes "no such column: x".
    EXPECT_EQ(ui.LastText(), QStringLiteral("no such column: x"));
    EXPECT_EQ(ui.Messages().back().title, QStringLiteral("系统提示"));
}

TEST(UiModal, TheDriverRunsTheWindowAndItsResultComesBack) {
    ScriptedUi ui;
    // Registered before the window opens, because ShowModalForm blocks until it closes; the steps
    // inside run during that call.
    ui.Drive(QStringLiteral("TF_Probe"), [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.isModal());
        SetText(&d, QStringLiteral("tname"), QStringLiteral("可乐"));
        Click(&d, QStringLiteral("btnOK"));
    });
    TF_Probe* f = Form(F_Probe);
    EXPECT_EQ(ShowModalForm(f), QDialog::Accepted);
    // Closing only hides the form, so its counters and field text can still be read through f.
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->saves, 1);
    EXPECT_EQ(Text(f, QStringLiteral("tname")), QStringLiteral("可乐"));

    // A driver that leaves the window open: it is closed as cancelled.
    ui.Drive([](QDialog&) {});
    EXPECT_EQ(ShowModalForm(f), QDialog::Rejected);
    EXPECT_FALSE(f->isVisible());
}

TEST(UiModal, FormIsCreatedOnFirstUseAndKept) {
    // Holds only if no earlier test in the same process has left the form alive.
    EXPECT_EQ(F_Probe, nullptr);
    TF_Probe* a = Form(F_Probe);
    EXPECT_EQ(Form(F_Probe), a);
    EXPECT_EQ(a->objectName(), QStringLiteral("TF_Probe"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("测试窗口"));
    FreeForms();
    EXPECT_EQ(F_Probe, nullptr);
    delete Form(F_Probe);  // deleting a window clears its instance pointer too
    EXPECT_EQ(F_Probe, nullptr);
}

TEST(UiActivation, RunsOnShowNotAfterAModalItOpenedCloses) {
    ScriptedUi ui;
    // Stays -1 if the driver never runs, so the check for 1 further down would fail.
    int afterSub = -1;
    // Both drivers carry the same window name and are used up in order: this one takes the outer
    // window, the next one the window that btnSub opens.
    ui.Drive(QStringLiteral("TF_Probe"), [&](QDialog& d) {
        auto& f = static_cast<TF_Probe&>(d);
        EXPECT_EQ(f.activations, 1);
        Click(&f, QStringLiteral("btnSub"));  // opens a modal window of its own
        f.activateWindow();                   // as the window manager does when it closes
        ProcessEvents();
        // Read while the outer window is still open, after the inner one has closed and activation
        // events are processed: still 1, so the return added nothing.
        afterSub = f.activations;
    });
    ui.Drive(QStringLiteral("TF_Probe"), [](QDialog& d) {
        EXPECT_EQ(static_cast<TF_Probe&>(d).activations, 1);
        Click(&d, QStringLiteral("btnOK"));
    });
    TF_Probe* f = Form(F_Probe);
    ShowModalForm(f);
    EXPECT_EQ(afterSub, 1);
    EXPECT_EQ(f->subResult, QDialog::Accepted);
    // Every showing is an opening.
    ui.Drive([](QDialog&) {});
    ShowModalForm(f);
    // One for each of the two showings of f; the inner window counted in its own object.
    EXPECT_EQ(f->activations, 2);
    delete TF_Probe::sub;
}

TEST(UiActivation, RunsWhenTheOperatorReturnsFromANonModalWindow) {
    TF_Probe main;  // a non-modal window, as the main window is
    main.show();
    ProcessEvents();
    ASSERT_EQ(main.activations, 1);
    main.activateWindow();
    ProcessEvents();
    EXPECT_EQ(main.activations, 1);  // being active already is no return

    QDialog other;
    other.setObjectName(QStringLiteral("other"));
    other.show();
    other.activateWindow();
    // Lets `other` really take the activation first; only then is activating main a return, taking
    // its count from 1 to 2.
    ProcessEvents();
    main.activateWindow();
    ProcessEvents();
    EXPECT_EQ(main.activations, 2);

    // A modal window opened from it does not count.
    ScriptedUi ui;
    ui.Drive([](QDialog&) {});
    QDialog modal;
    ShowModalForm(&modal);
    main.activateWindow();
    ProcessEvents();
    EXPECT_EQ(main.activations, 2);
}

TEST(UiKeys, FunctionKeysReachTheirHooks) {
    TF_Probe f;
    f.show();
    ProcessEvents();
    PressKey(&f, Qt::Key_F2);
    EXPECT_EQ(f.f2, 1);
    PressKey(&f, Qt::Key_F5);  // bound to btnOK, which accepts
    EXPECT_EQ(f.saves, 1);
    EXPECT_FALSE(f.isVisible());

    // F5 accepted and so hid the form; it has to be shown again for the remaining keys.
    f.show();
    ProcessEvents();
    f.btnOK->setEnabled(false);
    PressKey(&f, Qt::Key_F5);  // a disabled button is not clicked
    EXPECT_EQ(f.saves, 1);
    PressKey(f.tname, Qt::Key_Return);  // Enter presses no default button
    EXPECT_TRUE(f.isVisible());
    PressKey(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST(UiNameField, RefusesTheCharactersThatMatterToSql) {
    TF_Probe f;
    f.show();
    ProcessEvents();
    // The thirteen characters from ! to ^ are refused, while letters, hyphen, dot and parentheses
    // stay, leaving "Ab-c.(d)".
    TypeText(&f, QStringLiteral("tname"), QStringLiteral("A!\"%&',=?@[\\]^b-c.(d)"));
    EXPECT_EQ(f.tname->text(), QStringLiteral("Ab-c.(d)"));
    // Pasted text loses them too.
    f.tname->clear();
    // insert() adds the string in one go without key events, so a filter on key presses alone
    // would miss it. The quote and the percent sign go, and ten characters become eight.
    f.tname->insert(QStringLiteral("O'Neil 50%"));
    EXPECT_EQ(f.tname->text(), QStringLiteral("ONeil 50"));
    EXPECT_EQ(StripNameFieldChars(QStringLiteral("[可乐]^")), QStringLiteral("可乐"));
    Screenshot(&f, QStringLiteral("probe"));
}
