// A window never opens larger than the screen (1024×768 in the tests): it is cut down, its
// buttons shrink to their captions when a row of them is too wide, and what still cannot
// shrink scrolls with the bottom row of buttons kept in sight. A filter row goes on in a
// second line instead.
#include "common/ui/dialog_buttons.h"
#include "common/ui/flow_layout.h"
#include "common/ui/form_base.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

class TF_Wide : public FormBase {
public:
    explicit TF_Wide(const std::function<void(TF_Wide*, QVBoxLayout*)>& build)
        : FormBase(QStringLiteral("TF_Wide"), QStringLiteral("宽窗口")) {
        auto* lay = new QVBoxLayout(this);
        build(this, lay);
        std::tie(btnOK, btnExit) =
            AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    }
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
};

bool inside(QWidget* window, QWidget* w) {
    return QRect(QPoint(0, 0), window->size()).contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
}

}  // namespace

TEST(UiFit, EveryWindowOpensWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::function<void(TF_Wide*, QVBoxLayout*)> build;
        bool scrolls;
        bool keepsSize = false;
    };
    const Case cases[] = {
        {"a small window keeps its size",
         [](TF_Wide* f, QVBoxLayout* lay) {
             lay->addWidget(new QLineEdit(f));
             f->resize(400, 300);
         },
         false, true},
        {"a window sized for a larger screen is cut down",
         [](TF_Wide* f, QVBoxLayout* lay) {
             lay->addWidget(new QLineEdit(f));
             f->resize(1300, 900);
         },
         false},
        {"a row of many buttons shrinks them to their captions",
         [](TF_Wide* f, QVBoxLayout* lay) {
             auto* row = new QHBoxLayout;
             for (int i = 0; i < 14; ++i)
                 row->addWidget(NewButton(f, QStringLiteral("b%1").arg(i), QStringLiteral("打印")));
             lay->addLayout(row);
         },
         false},
        {"a control wider than the screen scrolls",
         [](TF_Wide* f, QVBoxLayout* lay) {
             auto* panel = new QLabel(QStringLiteral("明细"), f);
             panel->setObjectName(QStringLiteral("panel"));
             panel->setMinimumSize(1400, 900);
             lay->addWidget(panel);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TF_Wide f(c.build);
        const QSize before = f.size();
        f.show();
        ProcessEvents();
        EXPECT_TRUE(screen.contains(f.frameGeometry()))
            << f.frameGeometry().width() << "×" << f.frameGeometry().height();
        EXPECT_LE(f.width(), screen.width() - 16);
        EXPECT_LE(f.height(), screen.height() - 40);
        EXPECT_EQ(f.ScrollArea() != nullptr, c.scrolls);
        EXPECT_TRUE(ClippedTexts(&f).isEmpty()) << ClippedTexts(&f).join(QLatin1Char('\n')).toStdString();
        // The confirming and closing buttons are in sight, never scrolled away.
        for (QPushButton* b : {f.btnOK, f.btnExit}) {
            EXPECT_TRUE(inside(&f, b)) << b->objectName().toStdString();
            if (f.ScrollArea()) {
                EXPECT_FALSE(f.ScrollArea()->isAncestorOf(b));
            }
        }
        if (c.keepsSize) {
            EXPECT_EQ(f.size(), before);
        }
        if (f.ScrollArea()) {
            EXPECT_TRUE(f.ScrollArea()->isAncestorOf(f.findChild<QLabel*>(QStringLiteral("panel"))));
        }
        f.hide();
    }
}

TEST(UiFit, AFilterRowGoesOnInASecondLineWhenNarrow) {
    QWidget host;
    auto* row = new FlowLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("请输入单据相关信息进行查询："), &host);
    auto* key = new QLineEdit(&host);
    key->setMinimumWidth(140);
    auto* hidden = new QLabel(QStringLiteral("不显示"), &host);
    auto* search = NewButton(&host, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    row->addWidget(label);
    row->addWidget(key, 1);
    row->addWidget(hidden);
    row->addSpacing(8);
    row->addStretch();
    row->addWidget(search);
    hidden->hide();
    const int lineHeight = row->sizeHint().height();

    // Wide: one line; the key box takes the room and the button stands at the right end.
    host.resize(900, row->heightForWidth(900));
    host.show();
    ProcessEvents();
    EXPECT_EQ(row->heightForWidth(900), lineHeight);
    EXPECT_EQ(search->geometry().right(), 899);
    EXPECT_GT(key->width(), key->sizeHint().width());
    EXPECT_NEAR(label->geometry().center().y(), search->geometry().center().y(), 1);

    // Narrow: the button goes on in a second line, nothing overlaps, every caption whole.
    const int narrow = label->sizeHint().width() + 6 + 140 + 20;
    host.resize(narrow, row->heightForWidth(narrow));
    ProcessEvents();
    EXPECT_GT(row->heightForWidth(narrow), lineHeight);
    EXPECT_GT(search->geometry().top(), label->geometry().bottom());
    EXPECT_EQ(search->geometry().left(), 0);  // the gap before it stays on the first line
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(key), static_cast<QWidget*>(search)})
        EXPECT_TRUE(QRect(0, 0, narrow, host.height()).contains(w->geometry()))
            << w->metaObject()->className();
    EXPECT_FALSE(label->geometry().intersects(key->geometry()));
    EXPECT_TRUE(ClippedTexts(&host).isEmpty()) << ClippedTexts(&host).join(QLatin1Char('\n')).toStdString();
}
