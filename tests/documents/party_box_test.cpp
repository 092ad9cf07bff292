// The partner box's options: its own F5 / Esc while the panel is shown, an empty take, the
// hand-over global, and a panel over the host that goes with the box.
#include "documents/party_box.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QFrame>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Every test starts with the same two suppliers. Their names share no character, so a fragment of
// one cannot also match the other.
class PartyBoxTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        fx::addSupplier(QStringLiteral("200001"), QStringLiteral("华联食品"));
        fx::addSupplier(QStringLiteral("200002"), QStringLiteral("东方商贸"));
    }

    // The host needs a layout before this call, because the box is added through host->layout().
    // The host then owns the box, so tests don't delete it unless deletion is what they check.
    static PartyBox* overHost(QWidget* host, const PartyBoxOptions& o = {}) {
        auto* b = new PartyBox(
            SupplierListParty(),
            {QStringLiteral("pnl"), QStringLiteral("grd"), QStringLiteral("ok"), QStringLiteral("ex")},
            QStringLiteral("tkey"), host, host, o);
        host->layout()->addWidget(b);
        return b;
    }
};

TEST_F(PartyBoxTest, PanelKeysClaimF5AndEscBeforeTheWindowsShortcuts) {
    for (bool panelKeys : {false, true}) {
        SCOPED_TRACE(panelKeys);
        QWidget host;
        new QVBoxLayout(&host);
        host.resize(500, 400);
        int windowF5 = 0;
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), &host);
        QObject::connect(f5, &QShortcut::activated, [&windowF5] { ++windowF5; });
        PartyBoxOptions o;
        o.panelKeys = panelKeys;
        PartyBox* b = overHost(&host, o);
        // A QShortcut with the default context fires only in the active window, so the host must
        // be shown before any key is pressed.
        host.show();
        b->box->setText(QStringLiteral("东方"));
        // QLineEdit::setText() doesn't emit textEdited, which is reserved for user edits, so
        // typing is imitated by emitting it by hand.
        emit b->box->textEdited(b->box->text());
        ASSERT_TRUE(b->PanelOpen());
        PressKey(b->box, Qt::Key_F5);
        // With panelKeys off, F5 reaches the window: the count is 1, no code is taken and the
        // panel stays open. With it on, the count stays 0, 200002 is taken and the panel closes.
        EXPECT_EQ(windowF5, panelKeys ? 0 : 1);
        EXPECT_EQ(b->Code(), panelKeys ? QStringLiteral("200002") : QString());
        EXPECT_EQ(b->PanelOpen(), !panelKeys);
        if (!panelKeys) continue;
        // Esc hides the panel; with it hidden the window's F5 is the window's again.
        b->ShowPanel(QString());
        PressKey(b->box, Qt::Key_Escape);
        EXPECT_FALSE(b->PanelOpen());
        PressKey(b->box, Qt::Key_F5);
        // The count was still 0 after the first F5, so 1 here comes from this second press alone.
        EXPECT_EQ(windowF5, 1);
    }
}

TEST_F(PartyBoxTest, AnEmptyTakeClearsOnlyWhenAsked) {
    for (bool clears : {false, true}) {
        SCOPED_TRACE(clears);
        QWidget host;
        new QVBoxLayout(&host);
        PartyBoxOptions o;
        o.emptyTakeClears = clears;
        PartyBox* b = overHost(&host, o);
        b->box->setText(QStringLiteral("无此供货商"));
        emit b->box->textEdited(b->box->text());
        ASSERT_EQ(b->grid->RowCount(), 0);
        // With emptyTakeClears on, the take reports true although the grid has no row, empties the
        // text and closes the panel. With it off, it returns false and leaves both as they were.
        EXPECT_EQ(b->TakeCurrent(), clears);
        EXPECT_EQ(b->Text(), clears ? QString() : QStringLiteral("无此供货商"));
        EXPECT_EQ(b->PanelOpen(), !clears);
    }
}

TEST_F(PartyBoxTest, TheInlineFieldHandsThePartnerOverAndForgetsItWhenEdited) {
    QWidget host;
    new QVBoxLayout(&host);
    // This global outlives a single test, so it is emptied first to show that the later value came
    // from TakeCode().
    CurGhsSn.clear();
    PartyBox* b = NewInlinePartyBox(true, QStringLiteral("tGhs"), &host);
    host.layout()->addWidget(b);
    for (const char* name : {"tGhs", "tGhsBtn", "tGhsPanel", "tGhsGrid", "tGhsOK", "tGhsExit"})
        EXPECT_NE(host.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    b->Reset();
    ASSERT_TRUE(b->TakeCode(QStringLiteral("200001")));
    EXPECT_EQ(CurGhsSn, QStringLiteral("200001"));
    EXPECT_EQ(b->ShownCode(), QStringLiteral("200001"));
    b->box->setText(QStringLiteral("华联"));
    emit b->box->textEdited(QStringLiteral("华联"));
    // The shown code is dropped on any edit, even though 华联 still matches the supplier just taken.
    EXPECT_EQ(b->ShownCode(), QString());
    EXPECT_FALSE(b->TakeCode(QStringLiteral("999999")));
}

TEST_F(PartyBoxTest, ThePanelOverTheHostGoesWithTheBox) {
    QWidget host;
    new QVBoxLayout(&host);
    PartyBox* b = overHost(&host);
    ASSERT_NE(host.findChild<QFrame*>(QStringLiteral("pnl")), nullptr);
    // The host is still alive at the check below, so the panel's disappearance is due to the box's
    // deletion and not to the host's own cleanup.
    delete b;
    EXPECT_EQ(host.findChild<QFrame*>(QStringLiteral("pnl")), nullptr);
}

}  // namespace
