// What every skin draws: text readable against its background in the main kinds of
// widget, combo and spin arrows, and disabled entries drawn as disabled.
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "shell/login_form.h"
#include "shell/main_form.h"
#include "shell/note_pad_form.h"
#include "shell/skin_form.h"
#include "shell_fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace {

// A full block: drawn in the text colour edge to edge, so its pixels are the text's own.
const QString kInk = QStringLiteral("\u2588\u2588");

// Relative luminance as the web accessibility guidelines define it, from 0 for black to 1 for
// white. Alpha is ignored, so the colour has to be opaque for the result to match what is seen.
double luminance(QColor c) {
    auto channel = [](int v) {
        // Undoes the sRGB curve: 0 to 255 is scaled to 0 to 1, then low values are divided and the
        // rest raised to a power. Value 119 gives 0.467 and comes out near 0.184.
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so a grey keeps the value of its single channel.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the two colours does not matter. The result runs from 1 for equal colours to 21 for
// black and white (1.05 / 0.05); the added 0.05 also keeps the divisor above zero for black.
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour drawn most in the rectangle (the background) and the one that stands out
// most from it (the text).
struct Ink {
    // Both colours stay invalid when no pixel was counted. They then read as black, the ratio is
    // 1, and a readability check fails instead of passing on nothing.
    QColor background;
    QColor text;
    double ratio() const { return contrast(background, text); }
};

// Counts the pixels per colour, then takes the commonest as background and the one with the
// highest contrast to it as text. Blended edge pixels lie between the two and lose to the full
// text colour. Should a block of ink cover more than half the area, the two roles swap, but the
// ratio stays the same.
Ink inkIn(const QImage& img, const QRect& r) {
    std::map<QRgb, int> counts;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) ++counts[img.pixel(x, y) | 0xff000000u];
    Ink ink;
    int most = -1;
    // On equal counts the first colour in the map's order wins, so the same picture gives the same
    // answer each time.
    for (const auto& [rgb, n] : counts)
        if (n > most) most = n, ink.background = QColor(rgb);
    // The background itself scores 1 here, so an area of a single colour yields text equal to
    // background and a ratio of 1.
    double best = 0;
    for (const auto& [rgb, n] : counts) {
        const double c = contrast(ink.background, QColor(rgb));
        if (c > best) best = c, ink.text = QColor(rgb);
    }
    return ink;
}

// A widget's rectangle in its window's picture.
QRect rectIn(QWidget* window, QWidget* w, QRect r = {}) {
    // A null rectangle stands for the whole widget. A given one is in the widget's own
    // coordinates, and the window must be the widget or one of its parents for mapTo to work.
    if (r.isNull()) r = w->rect();
    return QRect(w->mapTo(window, r.topLeft()), r.size());
}

// Runs the look tests on the style sheets of the source tree, whatever the base fixture found
// beside the programs.
class SkinLookTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const QDir shipped(QStringLiteral(SOURCE_DIR "/resources/skinfiles"));
        for (const QString& f : shipped.entryList({QStringLiteral("*.qss")})) {
            // QFile::copy does not overwrite, so the sheet put there by the base SetUp has to go
            // first.
            QFile::remove(dir() + QStringLiteral("skinfiles/") + f);
            QFile::copy(shipped.filePath(f), dir() + QStringLiteral("skinfiles/") + f);
        }
    }
};

TEST_F(SkinLookTest, TextIsReadableInEverySkin) {
    const QStringList skins = SkinNames();
    // The base fixture lays down four skins, so eight or more shows that the source folder was
    // found and copied. Without this, the loop could pass on too few skins.
    ASSERT_GE(skins.size(), 8);
    db::Query q(&Db());
    // One row without any table: column a holds the block, so the grid's first cell can be
    // measured like the other widgets.
    q.Open(QStringLiteral("select '") + kInk + QStringLiteral("' as a, 5 as b"));
    QStringList poor;
    for (const QString& skin : skins) {
        ChangeSkin(skin);
        QDialog d;
        d.setObjectName(QStringLiteral("probe"));
        auto* lay = new QVBoxLayout(&d);
        auto* label = new QLabel(kInk, &d);
        auto* button = new QPushButton(kInk, &d);
        auto* edit = new QLineEdit(kInk, &d);
        auto* grid = new DataGrid(&d);
        grid->AddColumn(QStringLiteral("a"), kInk, 120);
        grid->AddColumn(QStringLiteral("b"), QStringLiteral("b"), 80);
        grid->SetQuery(&q);
        grid->SetFooterText(QStringLiteral("a"), kInk);
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, edit, grid}) lay->addWidget(w);
        d.resize(400, 460);
        d.show();
        // The layout places the widgets and the grid paints while events run; the rectangles and
        // the picture below are taken after that.
        ProcessEvents();
        const QImage img = d.grab().toImage();
        QHeaderView* h = grid->horizontalHeader();
        QWidget* footer = Child<QWidget>(grid, QStringLiteral("GridFooter"));
        const std::pair<const char*, QRect> places[] = {
            {"label", rectIn(&d, label)},
            {"button", rectIn(&d, button)},
            {"edit", rectIn(&d, edit)},
            {"cell", rectIn(&d, grid->viewport(), grid->visualRect(grid->model()->index(0, 0)))},
            {"header", rectIn(&d, h, QRect(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height()))},
            {"footer", rectIn(&d, footer, QRect(0, 0, h->sectionSize(0), footer->height()))},
        };
        for (const auto& [kind, r] : places) {
            // Two pixels are cut from each side, so that a frame or grid line is not taken for the
            // text.
            const Ink ink = inkIn(img, r.adjusted(2, 2, -2, -2));
            // Grey #777777 on white gives about 4.48 and is listed as poor; #767676 gives about
            // 4.54 and passes.
            if (ink.ratio() < 4.5)
                poor << skin + QLatin1Char(' ') + QLatin1String(kind) +
                            QStringLiteral(" %1 on %2: %3").arg(ink.text.name(), ink.background.name()).arg(ink.ratio(), 0, 'f', 2);
        }
        // The empty end of the header is the header's colour, not a light strip.
        const Ink filler = inkIn(img, rectIn(&d, h, QRect(h->length() + 2, 2, 20, h->height() - 4)));
        const Ink section = inkIn(img, places[5].second.adjusted(2, 2, -2, -2));
        if (contrast(filler.background, section.background) > 1.6)
            poor << skin + QStringLiteral(" header end %1 beside %2").arg(filler.background.name(), section.background.name());
        // The menu is a window of its own and does not appear in the dialog's picture, so it is
        // shown and grabbed separately.
        QMenu menu;
        menu.addAction(kInk);
        menu.show();
        ProcessEvents();
        const Ink m = inkIn(menu.grab().toImage(), menu.actionGeometry(menu.actions()[0]).adjusted(2, 2, -2, -2));
        if (m.ratio() < 4.5) poor << skin + QStringLiteral(" menu %1").arg(m.ratio(), 0, 'f', 2);
        // The note pad writes in the colour its list starts with.
        TF_Bqjl pad;
        pad.show();
        pad.FormActivate();
        pad.bqNote->textCursor().insertText(kInk);
        ProcessEvents();
        // The block was typed at the start of the note, so the top left corner of the viewport
        // holds both ink and paper.
        const Ink n = inkIn(pad.bqNote->viewport()->grab().toImage(), QRect(2, 2, 60, 30));
        if (n.ratio() < 4.5)
            poor << skin + QStringLiteral(" note %1 on %2: %3").arg(n.text.name(), n.background.name()).arg(n.ratio(), 0, 'f', 2);
    }
    // Failures are gathered and reported together, so one run names each poor skin and widget with
    // its colours.
    EXPECT_TRUE(poor.isEmpty()) << poor.join(QLatin1Char('\n')).toStdString();
}

// The pixels of a drop-down or spin arrow that stand out from the box by 3:1: how many
// rows they span and their widest and narrowest row.
struct ArrowShape {
    // The narrowest row starts far above any real width, so the first row found replaces it.
    int rows = 0, widest = 0, narrowest = 1 << 20;
};

// Measures a shape by its rows: a triangle with rows of 7, 5, 3 and 1 pixels gives 4 rows, widest
// 7, narrowest 1. Unlike inkIn, the rectangle is not clipped, so it must lie within the picture.
ArrowShape arrowIn(const QImage& img, const QRect& r, QColor box) {
    ArrowShape s;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            if (contrast(QColor(img.pixel(x, y)), box) >= 3) ++n;
        // Rows without arrow pixels are skipped, otherwise the space around the arrow would make
        // the narrowest row 0.
        if (n == 0) continue;
        ++s.rows;
        s.widest = std::max(s.widest, n);
        s.narrowest = std::min(s.narrowest, n);
    }
    return s;
}

TEST_F(SkinLookTest, EverySkinDrawsComboAndSpinArrows) {
    QStringList missing;
    for (const QString& skin : SkinNames()) {
        ChangeSkin(skin);
        QDialog d;
        auto* lay = new QHBoxLayout(&d);
        auto* combo = new QComboBox(&d);
        combo->addItem(QStringLiteral("admin"));
        auto* spin = new QSpinBox(&d);
        spin->setValue(5);
        lay->addWidget(combo);
        lay->addWidget(spin);
        d.resize(320, 60);
        d.show();
        ProcessEvents();
        const QImage img = d.grab().toImage();
        // The widget's own initStyleOption is protected, so the option is filled by hand with what
        // the style needs to place the arrow.
        QStyleOptionComboBox co;
        co.initFrom(combo);
        co.editable = false;
        co.subControls = QStyle::SC_All;
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &co, QStyle::SC_ComboBoxArrow, combo);
        // The arrow's width is left out on the right, so the box colour comes from the text part
        // and not from the arrow button.
        const QColor comboBox = inkIn(img, rectIn(&d, combo).adjusted(3, 3, -arrow.width() - 3, -3)).background;
        QStyleOptionSpinBox so;
        so.initFrom(spin);
        so.subControls = QStyle::SC_All;
        so.buttonSymbols = spin->buttonSymbols();
        // The value 5 lies inside the spin box's default range of 0 to 99, so both directions are
        // enabled, as on screen.
        so.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QColor spinBox = inkIn(img, rectIn(&d, spin).adjusted(3, 3, -30, -3)).background;
        const std::pair<QString, ArrowShape> arrows[] = {
            {QStringLiteral("combo"), arrowIn(img, rectIn(&d, combo, arrow), comboBox)},
            {QStringLiteral("spin up"),
             arrowIn(img, rectIn(&d, spin, spin->style()->subControlRect(QStyle::CC_SpinBox, &so, QStyle::SC_SpinBoxUp, spin)), spinBox)},
            {QStringLiteral("spin down"),
             arrowIn(img, rectIn(&d, spin, spin->style()->subControlRect(QStyle::CC_SpinBox, &so, QStyle::SC_SpinBoxDown, spin)), spinBox)},
        };
        // A triangle: several rows, the widest at least twice the narrowest (a line, a bar or
        // nothing is no arrow).
        for (const auto& [what, s] : arrows)
            if (s.rows < 3 || s.widest < 2 * s.narrowest || s.widest < 5)
                missing << skin + QLatin1Char(' ') + what +
                               QStringLiteral(" (%1 rows, %2 to %3 wide)").arg(s.rows).arg(s.narrowest).arg(s.widest);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// A disabled navigation entry is drawn dimmer than an enabled one in every place and skin.
TEST_F(SkinLookTest, DisabledEntriesLookDisabledInEverySkin) {
    QStringList same;
    for (const QString& skin : SkinNames()) {
        ChangeSkin(skin);
        QDialog d;
        auto* lay = new QVBoxLayout(&d);
        // Each entry keeps the kind with its enabled and its disabled button, to be measured once
        // the dialog is drawn.
        std::vector<std::pair<QString, std::pair<QToolButton*, QToolButton*>>> pairs;
        for (const char* kind : {"top", "tile", "shortcut", "menu"}) {
            auto* panel = new QFrame(&d);
            if (QLatin1String(kind) == QLatin1String("top")) panel->setObjectName(QStringLiteral("RzPanel_Top"));
            auto* row = new QHBoxLayout(panel);
            QToolButton* on = nullptr;
            QToolButton* off = nullptr;
            for (QToolButton** b : {&on, &off}) {
                *b = new QToolButton(panel);
                (*b)->setText(kInk);
                (*b)->setProperty("nav", QLatin1String(kind));
                (*b)->setAutoRaise(true);
                (*b)->setFixedSize(90, 40);
                row->addWidget(*b);
            }
            // The two buttons differ in nothing but this, so a difference in ink comes from the
            // skin's disabled look.
            off->setEnabled(false);
            lay->addWidget(panel);
            pairs.push_back({QLatin1String(kind), {on, off}});
        }
        d.show();
        ProcessEvents();
        const QImage img = d.grab().toImage();
        for (const auto& [kind, b] : pairs) {
            const Ink on = inkIn(img, rectIn(&d, b.first).adjusted(3, 3, -3, -3));
            const Ink off = inkIn(img, rectIn(&d, b.second).adjusted(3, 3, -3, -3));
            // The enabled text must stand out at least one and a half times as much: 9 against 6
            // passes, 9 against 7 is listed.
            if (on.ratio() < off.ratio() * 1.5)
                same << skin + QLatin1Char(' ') + kind + QStringLiteral(" %1 / %2").arg(on.text.name(), off.text.name());
        }
        QMenu menu;
        menu.addAction(kInk);
        menu.addAction(kInk)->setEnabled(false);
        menu.show();
        ProcessEvents();
        const QImage mi = menu.grab().toImage();
        const Ink on = inkIn(mi, menu.actionGeometry(menu.actions()[0]).adjusted(2, 2, -2, -2));
        const Ink off = inkIn(mi, menu.actionGeometry(menu.actions()[1]).adjusted(2, 2, -2, -2));
        if (on.ratio() < off.ratio() * 1.5)
            same << skin + QStringLiteral(" menu %1 / %2").arg(on.text.name(), off.text.name());
    }
    EXPECT_TRUE(same.isEmpty()) << same.join(QLatin1Char('\n')).toStdString();
}

// The main window as the operator sees it in each skin, its captions whole.
TEST_F(SkinLookTest, TheMainWindowInEverySkin) {
    TF_MainForm* m = Form(F_MainForm);
    ScriptedUi ui;
    // The answer to the login dialog is set up before FormShow is called, because a modal dialog
    // would otherwise wait for a user.
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
    ASSERT_TRUE(m->FormShow());
    // With the timer stopped, none of its ticks can fall between the pictures.
    m->Timer1->stop();
    m->resize(1280, 800);
    m->show();
    m->FormActivate();
    // One live window goes through the skins, so this also exercises restyling of existing
    // widgets; the tests above build theirs after the change of skin.
    for (const QString& skin : SkinNames()) {
        ChangeSkin(skin);
        ProcessEvents();
        Screenshot(m, QStringLiteral("main_") + skin);
    }
}

}  // namespace
