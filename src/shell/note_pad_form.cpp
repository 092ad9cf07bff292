/*
 * Edits a single rich-text note held in jxc_bqjl, with a tool row for searching, inserting the
 * time and formatting. FormActivate loads the stored text into the editor, and FormClose writes it
 * back. Two flags steer this: loading_ silences the handlers while the code itself fills the
 * controls, and edited_ records a change and decides whether FormClose writes. The font controls
 * and the letter buttons each build a format holding one property and hand it to applyFormat,
 * which merges it into the text.
 */
#include "shell/note_pad_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/ui/messages.h"
#include "shell/window_parts.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TF_Bqjl* F_Bqjl = nullptr;

namespace {

struct NamedColor {
    const char* name;
    QColor color;
};

// Black must stay first: FormActivate selects index 0 and separately makes black the typing
// colour, so the list and the text agree. The names are UTF-8 bytes, decoded with fromUtf8 when
// the list is filled.
const NamedColor kColors[] = {
    {"黑色", Qt::black},    {"红色", Qt::red},        {"绿色", Qt::darkGreen},
    {"蓝色", Qt::blue},     {"黄色", Qt::darkYellow}, {"紫色", Qt::darkMagenta},
    {"青色", Qt::darkCyan}, {"灰色", Qt::gray},       {"白色", Qt::white},
};

}  // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent)
    : FormBase(QStringLiteral("TF_Bqjl"), QStringLiteral("便签记录"), parent),
      Q_Bqjl(&Db(), QStringLiteral("Q_Bqjl")) {
    resize(760, 540);
    auto* lay = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tword = NewEdit(this, QStringLiteral("tword"));
    tword->setMinimumWidth(140);
    tools->addWidget(tword);
    btnFind = NewButton(this, QStringLiteral("btnFind"), QStringLiteral("查找(F5)"));
    tools->addWidget(btnFind);
    btnTime = NewButton(this, QStringLiteral("btnTime"), QStringLiteral("时间"));
    btnTime->setToolTip(QStringLiteral("插入当前日期和时间"));
    tools->addWidget(btnTime);
    tools->addWidget(new QLabel(QStringLiteral("字体"), this));
    fontName = new QFontComboBox(this);
    fontName->setObjectName(QStringLiteral("fontName"));
    tools->addWidget(fontName);
    tools->addWidget(new QLabel(QStringLiteral("大小"), this));
    fontSize = new QSpinBox(this);
    fontSize->setObjectName(QStringLiteral("fontSize"));
    fontSize->setRange(8, 36);
    tools->addWidget(fontSize);
    fontColor = new QComboBox(this);
    fontColor->setObjectName(QStringLiteral("fontColor"));
    for (const NamedColor& c : kColors) fontColor->addItem(QString::fromUtf8(c.name), c.color);
    tools->addWidget(fontColor);
    // Tool buttons: narrow, and their letter is never cut by a skin's button padding.
    const auto letter = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(text));
        b->setMinimumWidth(28);
        return b;
    };
    btnBold = letter("btnBold", "B");
    btnItalic = letter("btnItalic", "I");
    btnUnderline = letter("btnUnderline", "U");
    for (QToolButton* b : {btnBold, btnItalic, btnUnderline}) tools->addWidget(b);
    tools->addStretch(1);
    lay->addLayout(tools);
    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setAcceptRichText(true);
    lay->addWidget(bqNote, 1);

    connect(btnFind, &QPushButton::clicked, this, &TF_Bqjl::btnFindClick);
    connect(btnTime, &QPushButton::clicked, this, &TF_Bqjl::btnTimeClick);
    connect(btnBold, &QToolButton::clicked, this, &TF_Bqjl::btnBoldClick);
    connect(btnItalic, &QToolButton::clicked, this, &TF_Bqjl::btnItalicClick);
    connect(btnUnderline, &QToolButton::clicked, this, &TF_Bqjl::btnUnderlineClick);
    // The format carries only the family, so merging it leaves the size, weight and colour of the
    // text as they were.
    connect(fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        applyFormat(f);
    });
    connect(fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        applyFormat(f);
    });
    connect(fontColor, &QComboBox::currentIndexChanged, this, [this](int index) {
        QTextCharFormat f;
        f.setForeground(fontColor->itemData(index).value<QColor>());
        applyFormat(f);
    });
    // A change of format counts as an edit just like a change of text. setHtml and setPlainText
    // refill this same document, so connecting once is enough.
    connect(bqNote->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loading_) edited_ = true;
    });
    BindKey(Qt::Key_F5, btnFind);
}

void TF_Bqjl::FormActivate() {
    // Set before any control is touched: loading the text would otherwise mark the note as edited,
    // and resetting the font controls would format it.
    loading_ = true;
    OpenQuery(Q_Bqjl, QStringLiteral("select * from jxc_bqjl"));
    const QString note =
        Q_Bqjl.IsEmpty() ? QString() : Q_Bqjl.FieldByName(QStringLiteral("bq_txt")).AsString();
    // FormClose stores HTML, but a row may also hold plain text, which must keep its line breaks
    // and not be parsed as markup.
    if (Qt::mightBeRichText(note))
        bqNote->setHtml(note);
    else
        bqNote->setPlainText(note);
    fontSize->setValue(12);
    fontName->setCurrentFont(QFont(QStringLiteral("宋体")));
    fontColor->setCurrentIndex(0);
    // Merged directly, because applyFormat does nothing while loading_ is set.
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    bqNote->mergeCurrentCharFormat(black);
    tword->clear();
    edited_ = false;
    loading_ = false;
}

// An emptied note is stored as "无内容"; a note not edited stays as stored.
void TF_Bqjl::FormClose() {
    // Must come before the edited_ test: loading_ is false by now, so putting in the replacement
    // text sets edited_ itself and the text gets saved.
    if (bqNote->toPlainText().isEmpty()) bqNote->setPlainText(QStringLiteral("无内容"));
    if (edited_) {
        db::Transaction tx(Db());
        // The row read by FormActivate decides between insert and update and supplies the id, so
        // Q_Bqjl must stay open until the write is done.
        if (Q_Bqjl.IsEmpty())
            Db().exec(QStringLiteral("insert into jxc_bqjl (bq_txt) values (?)"), {bqNote->toHtml()});
        else
            Db().exec(QStringLiteral("update jxc_bqjl set bq_txt=? where id=?"),
                      {bqNote->toHtml(), Q_Bqjl.FieldByName(QStringLiteral("id")).AsLargeInt()});
        tx.commit();
        edited_ = false;
    }
    Q_Bqjl.Close();
}

void TF_Bqjl::applyFormat(const QTextCharFormat& format) {
    if (loading_) return;
    bqNote->mergeCurrentCharFormat(format);
}

// The search starts at the second character, ignoring case; the caret goes to the
// first match with one character selected.
void TF_Bqjl::btnFindClick() {
    const QString word = tword->text().trimmed();
    if (word.isEmpty()) return;
    // With the text "abcabc" and the word "a", the search from position 1 passes over the first
    // letter and finds position 3; the selection below then runs from 3 to 4.
    const QTextCursor found = bqNote->document()->find(word, 1);
    if (found.isNull()) {
        MsgInfo(QStringLiteral("没有找到“") + word + QStringLiteral("”！"));
        return;
    }
    QTextCursor c(bqNote->document());
    c.setPosition(found.selectionStart());
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 1);
    bqNote->setTextCursor(c);
    bqNote->setFocus();
}

void TF_Bqjl::btnTimeClick() {
    bqNote->insertPlainText(Now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

void TF_Bqjl::btnBoldClick() {
    QTextCharFormat f;
    // The button holds no state of its own; the format at the caret decides. Normal (400) becomes
    // bold (700), while bold or anything heavier, such as 900, goes back to normal.
    f.setFontWeight(bqNote->currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    applyFormat(f);
}

void TF_Bqjl::btnItalicClick() {
    QTextCharFormat f;
    f.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    applyFormat(f);
}

void TF_Bqjl::btnUnderlineClick() {
    QTextCharFormat f;
    f.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    applyFormat(f);
}
