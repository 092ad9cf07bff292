/*
 * Lets tests run windows without an operator. The hook classes receive the program's message
 * boxes, modal windows and file choosers: ScriptedUi answers them from queues a test fills
 * beforehand, and StrictUi fails the test when an answer was needed. The free functions below find
 * controls by object name to set, read, click or type, and throw when a control cannot do what is
 * asked. The last group measures windows, tables and prepared reports for text that does not fit,
 * and Screenshot applies the window check before it saves a picture.
 */
#include "ui_support.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "platform/report/preview_window.h"
#include "platform/report/report.h"

#include <gtest/gtest.h>

namespace {
std::string str(const QString& s) {
    return s.toStdString();
}
// The return after the switch serves a value outside the enumerators.
const char* kindName(MsgKind k) {
    switch (k) {
        case MsgKind::Info:
            return "info";
        case MsgKind::Question:
            return "question";
        case MsgKind::Error:
            return "error";
    }
    return "";
}
}  // namespace

// ---------------------------------------------------------------- ScriptedUi

ScriptedUi::ScriptedUi() : previous_(SetUiHook(this)) {}

// The earlier hook goes back first, then whatever is left in the queues is reported, so a script
// that expected more than happened fails its test. ADD_FAILURE only records, which lets the
// destructor finish.
ScriptedUi::~ScriptedUi() {
    SetUiHook(previous_);
    for (const Answered& a : answers_)
        ADD_FAILURE() << "scripted answer never asked: "
                      << (a.question.isEmpty() ? "(any question)" : str(a.question));
    for (const Driver& d : drivers_)
        ADD_FAILURE() << "scripted window never shown: " << (d.name.isEmpty() ? "(any window)" : str(d.name));
    for (const QString& f : files_) ADD_FAILURE() << "scripted file name never asked for: " << str(f);
}

ScriptedUi& ScriptedUi::Answer(bool yes) {
    return Answer(QString(), yes);
}

// Answers are used in the order they were added. An empty question accepts any text; otherwise the
// text must match exactly.
ScriptedUi& ScriptedUi::Answer(const QString& question, bool yes) {
    answers_.push_back({question, yes, yes ? AskResult::Yes : AskResult::No});
    return *this;
}

// For questions that also offer Cancel, where a bool cannot carry the answer.
ScriptedUi& ScriptedUi::AnswerCancel(const QString& question, AskResult answer) {
    answers_.push_back({question, answer == AskResult::Yes, answer});
    return *this;
}

ScriptedUi& ScriptedUi::Drive(std::function<void(QDialog&)> fn) {
    return Drive(QString(), std::move(fn));
}

// Queues a function to act as the operator in the next modal window; an empty formName accepts any
// window. Windows are matched in the order they open, not searched for by name.
ScriptedUi& ScriptedUi::Drive(const QString& formName, std::function<void(QDialog&)> fn) {
    drivers_.push_back({formName, std::move(fn)});
    return *this;
}

ScriptedUi& ScriptedUi::ChooseFile(const QString& path) {
    files_.push_back(path);
    return *this;
}

QStringList ScriptedUi::Texts() const {
    QStringList l;
    for (const Message& m : messages_) l << m.text;
    return l;
}

QString ScriptedUi::LastText() const {
    return messages_.empty() ? QString() : messages_.back().text;
}

// Every message is recorded, but only a question uses up an answer; the other kinds return true at
// once.
bool ScriptedUi::message(MsgKind kind, const QString& title, const QString& text) {
    messages_.push_back({kind, title, text});
    if (kind != MsgKind::Question) return true;
    const Answered a = nextAnswer(text);
    // Cancel does not exist for a yes/no question. With no answer left, nextAnswer also returns
    // Cancel, so an unexpected question reports two failures and counts as no.
    if (a.result == AskResult::Cancel) ADD_FAILURE() << "a yes/no question answered Cancel: " << str(text);
    return a.yes;
}

AskResult ScriptedUi::askCancel(const QString& title, const QString& text) {
    messages_.push_back({MsgKind::Question, title, text});
    return nextAnswer(text).result;
}

// Takes the front answer even when the text differs: the mismatch is reported and the run goes on,
// so the later answers stay in step with their questions.
ScriptedUi::Answered ScriptedUi::nextAnswer(const QString& text) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << str(text);
        return {QString(), false, AskResult::Cancel};
    }
    Answered a = answers_.front();
    answers_.pop_front();
    if (!a.question.isEmpty() && a.question != text)
        ADD_FAILURE() << "question reads \"" << str(text) << "\", script expected \"" << str(a.question)
                      << "\"";
    return a;
}

// Shows the window, lets the front driver work on it and returns its result. The form must outlive
// the driver, because its modality and result are used afterwards.
int ScriptedUi::modal(QDialog& form) {
    if (drivers_.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << str(form.objectName());
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a window opened from inside the driver gets the next
    // one.
    Driver d = std::move(drivers_.front());
    drivers_.pop_front();
    if (!d.name.isEmpty() && d.name != form.objectName())
        ADD_FAILURE() << "modal window is " << str(form.objectName()) << ", script expected " << str(d.name);

    // As exec() does, without its event loop: shown application-modal, driven, closed.
    const Qt::WindowModality modality = form.windowModality();
    // A window that the driver leaves open or merely hides then counts as rejected, not as
    // whatever an earlier showing returned.
    form.setResult(QDialog::Rejected);
    // Qt applies a new modality only when a window is shown, so a visible one is hidden first.
    if (form.isVisible()) form.hide();
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.activateWindow();
    // Lets showing, activation and layout take effect before the driver looks at the controls.
    ProcessEvents();
    d.fn(form);
    // Reached visible only when the driver did not close it; reject gives the window's own closing
    // code a chance to run first.
    if (form.isVisible()) form.reject();
    if (form.isVisible()) form.done(QDialog::Rejected);  // a refusing close query cannot block a test
    form.setWindowModality(modality);
    ProcessEvents();
    return form.result();
}

// An empty name is returned when nothing is scripted, next to the failure. Unlike questions and
// windows, the caption is not compared with the script.
QString ScriptedUi::fileName(FileAsk kind, const QString& caption) {
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file chooser (" << static_cast<int>(kind) << "): " << str(caption);
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

// ---------------------------------------------------------------- StrictUi

YesToEverything::YesToEverything() {
    SetUiHook(this);
}

YesToEverything::~YesToEverything() {
    SetUiHook(nullptr);
}

// Modal windows are turned away without being shown, and without failing the test.
int YesToEverything::modal(QDialog&) {
    return QDialog::Rejected;
}

// Information and errors are printed and accepted, since they need no decision. A question fails
// the test and is answered no, so the run continues instead of waiting.
bool StrictUi::message(MsgKind kind, const QString& title, const QString& text) {
    if (kind == MsgKind::Question) {
        ADD_FAILURE() << "unexpected question (no ScriptedUi): " << str(text);
        return false;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", kindName(kind), qPrintable(title), qPrintable(text));
    return true;
}

// The window is not shown at all; its caller sees the result of a cancelled dialog.
int StrictUi::modal(QDialog& form) {
    ADD_FAILURE() << "unexpected modal window (no ScriptedUi): " << str(form.objectName());
    return QDialog::Rejected;
}

QString StrictUi::fileName(FileAsk, const QString& caption) {
    ADD_FAILURE() << "unexpected file chooser (no ScriptedUi): " << str(caption);
    return {};
}

// ---------------------------------------------------------------- controls

void SetText(QWidget* root, const QString& name, const QString& text) {
    // The casts below pick the setter by widget class. Setting goes through the widget's own
    // setter, not through key events; TypeText is for code that reacts to typing.
    QWidget* w = Child(root, name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An editable box takes any text, while a fixed list must contain the entry exactly, or
        // the call throws and the old choice stays.
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            const int i = c->findText(text);
            if (i < 0) throw std::runtime_error(str(name + ": no entry " + text));
            c->setCurrentIndex(i);
        }
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* de = qobject_cast<QDateEdit*>(w)) {
        // Text in another format gives an invalid date, which QDateEdit ignores, keeping its old
        // value.
        de->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        // Text that is not a whole number sets 0, within the box's range.
        s->setValue(text.toInt());
    } else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
        ds->setValue(text.toDouble());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
        // Only "1" and "True" check the button; any other text, "true" included, unchecks it.
        b->setChecked(text == QLatin1String("1") || text == QLatin1String("True"));
    } else {
        throw std::runtime_error(str(name + ": cannot set text of " + w->metaObject()->className()));
    }
}

// Reads back what SetText sets, and captions as well. A checkable button gives its state as "1" or
// "0", not its caption.
QString Text(QWidget* root, const QString& name) {
    QWidget* w = Child(root, name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    // Must come before the general spin box test, because QDateEdit is one too and would give its
    // display format instead of yyyy-MM-dd.
    if (auto* de = qobject_cast<QDateEdit*>(w)) return de->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Includes prefix and suffix, so a box with a unit reads like "0.20 mm".
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isCheckable() ? QString(b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                                : b->text();
    throw std::runtime_error(str(name + ": cannot read text of " + w->metaObject()->className()));
}

// Sends real key events after moving the focus, so validators, key handlers and edit signals run.
// The text goes in at the cursor and does not replace the content by itself.
void TypeText(QWidget* root, const QString& name, const QString& text) {
    QWidget* w = Child(root, name);
    w->setFocus();
    QTest::keyClicks(w, text);
}

// Chooses by the code stored under Qt::UserRole, not by the text shown; the first entry with the
// code wins.
void SelectCode(QWidget* root, const QString& name, const QString& code) {
    auto* c = Child<QComboBox>(root, name);
    for (int i = 0; i < c->count(); ++i) {
        if (c->itemData(i, Qt::UserRole).toString() == code) {
            c->setCurrentIndex(i);
            return;
        }
    }
    throw std::runtime_error(str(name + ": no entry with code " + code));
}

// Looks for a button first and for an action only if there is none, so a button hides an action of
// the same name.
void Click(QWidget* root, const QString& name) {
    if (auto* b = root->findChild<QAbstractButton*>(name)) {
        // click() on a disabled button does nothing and would let a test pass silently, hence the
        // throw. Visibility is judged relative to root, so root itself need not be shown.
        if (!b->isEnabled() || !b->isVisibleTo(root))
            throw std::runtime_error(str(name + ": the button is disabled or hidden"));
        b->click();
        return;
    }
    if (auto* a = root->findChild<QAction*>(name)) {
        if (!a->isEnabled()) throw std::runtime_error(str(name + ": the action is disabled"));
        a->trigger();
        return;
    }
    throw std::runtime_error(str("no button or action " + name + " in " + root->objectName()));
}

// Shortcuts and focus need the active window, so the target's window is activated first.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* win = target->window();
    if (QApplication::activeWindow() != win) {
        win->activateWindow();
        ProcessEvents();
    }
    // A key sent to the window itself goes to its focused control, as it would from a keyboard;
    // any other target receives the key directly.
    QWidget* to = target == win && QApplication::focusWidget() && QApplication::focusWidget()->window() == win
                      ? QApplication::focusWidget()
                      : target;
    QTest::keyClick(to, static_cast<Qt::Key>(key), modifiers);
}

// Handles what is pending now and returns; it does not wait for timers that are not yet due.
void ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A visible separator counts too and adds an empty text.
QStringList ShownActionTexts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) out << a->text();
    return out;
}

// Runs the action with a script that expects one preview window and gathers its pages' text,
// joined without a separator. An action that opens no preview fails the test through ScriptedUi.
QString PreviewedText(const std::function<void()>& action) {
    ScriptedUi ui;
    QString shown;
    ui.Drive(QStringLiteral("PreviewWindow"), [&shown](QDialog& d) {
        auto* w = qobject_cast<report::PreviewWindow*>(&d);
        // Leaves only the lambda, so on a wrong window class the result is an empty string.
        ASSERT_NE(w, nullptr);
        for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
    });
    action();
    return shown;
}

QStringList ItemsBeyondThePrintableWidth(const report::PreparedReport& prepared) {
    QStringList out;
    const report::PageSetup& page = prepared.tpl->page;
    for (std::size_t n = 0; n < prepared.pages.size(); ++n) {
        const report::PreparedPage& p = prepared.pages[n];
        // Measured from the left edge of the paper: a page 210 mm wide with a right margin of 10
        // gives 200.
        const double right = p.size.width() - page.marginRight;
        for (const report::PreparedItem& item : p.items) {
            // The 0.01 mm allows for rounding in the layout. With a limit of 200, an item ending
            // at 200.005 passes and one ending at 200.5 is listed, as is one starting left of the
            // left margin.
            if (item.rect.right() <= right + 0.01 && item.rect.left() >= page.marginLeft - 0.01) continue;
            out << QStringLiteral("page %1: \"%2\" at %3–%4 mm of %5")
                       .arg(n + 1)
                       .arg(item.text())
                       .arg(item.rect.left(), 0, 'f', 1)
                       .arg(item.rect.right(), 0, 'f', 1)
                       .arg(right, 0, 'f', 1);
        }
    }
    return out;
}

namespace {

QString plainCaption(QString text) {
    // A mnemonic's "&" is not drawn; "&&" draws one.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    // Runs while the doubled ampersands are held as \x01, so only mnemonic marks go: "Save &&
    // &Quit" becomes "Save & Quit".
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width of the widest line, since captions may hold line breaks. Carriage returns are taken
// out first so they do not count as characters.
int textWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : QString(text).replace(QLatin1Char('\r'), QString()).split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

}  // namespace

// Lists the captions that need more room than their widget has, measured per widget class with the
// widget's own font and style. An empty list means nothing was found among the classes handled
// below.
QStringList ClippedTexts(QWidget* window) {
    QStringList out;
    // Polishing applies style sheet fonts and padding, which change the widths, so it comes before
    // any measuring.
    window->ensurePolished();
    const auto describe = [window](QWidget* w, const QString& text) {
        QString path = w->objectName();
        // Named parents are put in front on the way up, so a button in a group box reads
        // window/group/button; unnamed ones are left out.
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (!p->objectName().isEmpty()) path = p->objectName() + QLatin1Char('/') + path;
        return window->objectName() + QLatin1Char('/') + path + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls, such as those on a tab not in front, are skipped, so each tab must be
        // brought forward to be checked.
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        w->ensurePolished();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QString text = plainCaption(b->text());
            if (text.isEmpty()) {
                // An icon alone is enough; a button with neither text nor icon is listed as blank.
                if (b->icon().isNull()) out << describe(w, text) + QStringLiteral(" (blank button)");
                continue;
            }
            // The option carries what the style uses for the frame and contents, so the room comes
            // from the style in use and not from a guess.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            if (b->menu()) opt.features |= QStyleOptionButton::HasMenu;
            int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
            // The icon and a 4 pixel gap share the contents area with the text: 80 pixels with a
            // 16 pixel icon leave 60, so a caption of 64 is listed.
            if (!b->icon().isNull()) room -= b->iconSize().width() + 4;
            if (b->menu()) room -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
            if (textWidth(b->fontMetrics(), text) > room) out << describe(w, text);
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            const QString text = plainCaption(t->text());
            if (text.isEmpty() && t->icon().isNull() && !t->arrowType())
                out << describe(w, text) + QStringLiteral(" (blank button)");
            else if (!text.isEmpty() && t->toolButtonStyle() != Qt::ToolButtonIconOnly &&
                     t->sizeHint().width() > t->width())
                out << describe(w, text);
        } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
            // The longest value with its unit must fit ("0.20 r" for "0.20 mm").
            if (sb->sizeHint().width() > sb->width() + 1) out << describe(w, sb->text());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The condition above has already shown it to be a check box or radio button, both of
            // which are QAbstractButton, so the static cast holds.
            auto* b = static_cast<QAbstractButton*>(w);
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width()) out << describe(w, plainCaption(b->text()));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = l->text();
            // Wrapped text, pictures and rich text do not run on one plain line, so a plain width
            // would say nothing about them.
            if (text.isEmpty() || l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            // QLabel treats "&" as a mnemonic only when it has a buddy; without one the character
            // is drawn and has to be counted.
            const QString shown = l->hasSelectedText() ? text : (l->buddy() ? plainCaption(text) : text);
            // The margin applies on both sides and the indent once: 100 pixels with margin 2 and
            // indent 5 leave 91. The default indent is negative and counts as 0.
            const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
            if (textWidth(l->fontMetrics(), shown) > room) out << describe(w, shown);
        } else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model()) {
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
                const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
                if (text.isEmpty()) continue;
                QStyleOptionHeader opt;
                opt.initFrom(h);
                opt.section = i;
                opt.text = text;
                opt.orientation = Qt::Horizontal;
                opt.fontMetrics = h->fontMetrics();
                // The style adds its own header margins to the text width; the height of 10 is not
                // used in the comparison.
                const QSize need = h->style()->sizeFromContents(
                    QStyle::CT_HeaderSection, &opt, QSize(textWidth(h->fontMetrics(), text), 10), h);
                if (need.width() > h->sectionSize(i) + 1) out << describe(w, text);
            }
        }
    }
    return out;
}

// Lists columns whose cells want more width than the column has. Captions are not measured here
// but in ClippedTexts, and a list that is not a QTableView, or has no model, gives an empty
// result.
QStringList CutCells(const QAbstractItemView* list) {
    QStringList out;
    const auto* table = qobject_cast<const QTableView*>(list);
    if (!table || !list->model()) return out;
    const QHeaderView* h = table->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0) continue;
        const int need = list->sizeHintForColumn(c);
        // No slack is given: a column that needs 81 and has 80 is listed with both numbers.
        if (need > h->sectionSize(c))
            out << QStringLiteral("%1: needs %2, has %3")
                       .arg(list->model()->headerData(c, Qt::Horizontal).toString())
                       .arg(need)
                       .arg(h->sectionSize(c));
    }
    return out;
}

void Screenshot(QWidget* window, const QString& name) {
    // Pending layout work must be done first, or the sizes measured below would be out of date.
    ProcessEvents();
    const QStringList clipped = ClippedTexts(window);
    EXPECT_TRUE(clipped.isEmpty()) << "clipped in " << str(name) << ": " << str(clipped.join(QStringLiteral("; ")));
    // The clipping check above runs in any case; only the picture depends on SCREENSHOTS being
    // exactly "1".
    if (qgetenv("SCREENSHOTS") != "1") return;
    const QString dir = QStringLiteral(SCREENS_DIR);
    // Saving does not create folders, so the directory is made first; one that already exists is
    // no error.
    QDir().mkpath(dir);
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
