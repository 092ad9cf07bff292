/*
 * Finds, applies and remembers the program's skins, which are style sheets with two additions of
 * their own: a palette line and arrow pictures named by colour. ChangeSkin is the one path by
 * which a skin reaches the application: it reads the sheet, sets style and palette, replaces the
 * arrows by files and then records the name. The operator's choice lives in jxc_skin, read by
 * OperatorSkin and written by the chooser's confirm button. The chooser previews through the same
 * ChangeSkin, with a flag that keeps filling the list from counting as a choice.
 */
#include "shell/skin_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/sys/program_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TF_Skin* F_Skin = nullptr;

namespace {

const QString kDefaultSkin = QStringLiteral("iMaginary");

// A static inside the function is built at first use, so it exists whenever another file asks for
// the skin, even during start-up.
QString& currentSkin() {
    static QString name;
    return name;
}

QString skinFile(const QString& name) {
    return sys::ProgramPath(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss"));
}

}  // namespace

// The complete base name drops only the last suffix, so "blue.dark.qss" is listed as "blue.dark"
// and skinFile() leads back to the same file.
QStringList SkinNames() {
    QStringList names;
    const QDir dir(sys::ProgramPath(QStringLiteral("skinfiles")));
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.qss")}, QDir::Files))
        names << fi.completeBaseName();
    names.sort(Qt::CaseInsensitive);
    return names;
}

namespace {

// The skin's colours for what its rules do not reach (painted strips, the ends of headers,
// plain tool buttons): the line "/* palette: role=#rrggbb ... */" of the sheet.
QPalette skinPalette(const QString& sheet) {
    // Starting from the style's own palette gives roles the sheet does not name their standard
    // colour, and nothing of the previous skin stays behind.
    QPalette p = QApplication::style()->standardPalette();
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("/\\* palette:([^*]*)\\*/")).match(sheet);
    if (!line.hasMatch()) return p;
    QHash<QString, QColor> c;
    for (const QString& pair : line.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // A piece without "=" or without a name before it is dropped; "window=#102030" is stored
        // under "window".
        if (eq > 0) c.insert(pair.left(eq), QColor(pair.mid(eq + 1)));
    }
    // Writes one named colour into several roles for all three colour groups. A name missing from
    // the sheet gives an invalid colour, and its roles then keep the standard one.
    const auto set = [&p, &c](const char* key, std::initializer_list<QPalette::ColorRole> roles) {
        const QColor colour = c.value(QLatin1String(key));
        if (!colour.isValid()) return;
        for (QPalette::ColorRole r : roles) {
            p.setColor(QPalette::Active, r, colour);
            p.setColor(QPalette::Inactive, r, colour);
            p.setColor(QPalette::Disabled, r, colour);
        }
    };
    set("window", {QPalette::Window, QPalette::ToolTipBase});
    set("text", {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText});
    set("base", {QPalette::Base});
    set("alternate", {QPalette::AlternateBase});
    set("button", {QPalette::Button});
    set("highlight", {QPalette::Highlight});
    set("highlightedText", {QPalette::HighlightedText});
    set("mid", {QPalette::Mid, QPalette::Dark});
    // Must follow the calls above, which also gave disabled text the normal text colour.
    const QColor disabled = c.value(QStringLiteral("disabled"));
    if (disabled.isValid())
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

// A sheet names its small arrows as "url(arrow-up:#rrggbb)" or "url(arrow-down:…)": each is
// drawn once, in that colour, into tmp/ and the sheet then names the picture's file.
QString withArrowPictures(QString sheet) {
    static const QRegularExpression arrow(QStringLiteral("url\\(arrow-(up|down):(#[0-9a-fA-F]{6})\\)"));
    QRegularExpressionMatchIterator it = arrow.globalMatch(sheet);
    QHash<QString, QString> files;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The key is the whole "url(…)" text, so an arrow named ten times in the sheet is handled
        // once.
        if (files.contains(m.captured(0))) continue;
        const bool up = m.captured(1) == QLatin1String("up");
        // "url(arrow-up:#FF8800)" becomes tmp/skin-arrow-up-ff8800.png; the lower case lets both
        // spellings of a colour share one file.
        const QString file = sys::ProgramPath(QStringLiteral("tmp/skin-arrow-%1-%2.png")
                                                  .arg(m.captured(1), m.captured(2).mid(1).toLower()));
        // A picture drawn on an earlier run is reused: its name already tells direction and
        // colour.
        if (!QFileInfo::exists(file)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QImage img(18, 12, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(m.captured(2)));
            const QPolygonF triangle = up ? QPolygonF{QPointF(0, 12), QPointF(18, 12), QPointF(9, 0)}
                                          : QPolygonF{QPointF(0, 0), QPointF(18, 0), QPointF(9, 12)};
            p.drawPolygon(triangle);
            // Painting has to end before the image is altered and saved.
            p.end();
            img.setDevicePixelRatio(2);
            img.save(file);
        }
        // Forward slashes and quotes keep the path readable to the style sheet parser, also when
        // the folder's name has blanks.
        files.insert(m.captured(0), QStringLiteral("url(\"") + QDir::fromNativeSeparators(file) + QStringLiteral("\")"));
    }
    // Each key ends with its closing bracket, so none is the beginning of another and the order of
    // replacement does not matter.
    for (auto f = files.cbegin(); f != files.cend(); ++f) sheet.replace(f.key(), f.value());
    return sheet;
}

}  // namespace

void ChangeSkin(const QString& name) {
    QFile f(skinFile(name));
    // Leaving here changes nothing: style, palette, sheet and recorded name all stay those of the
    // skin before.
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
    const QString sheet = QString::fromUtf8(f.readAll());
    // The same base style under every skin, whatever the desktop offers.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        QApplication::setStyle(QStringLiteral("Fusion"));
    // Comes after the style is set, because skinPalette() starts from the standard palette of the
    // style then in force.
    QApplication::setPalette(skinPalette(sheet));
    qApp->setStyleSheet(withArrowPictures(sheet));
    currentSkin() = name;
}

QString CurrentSkin() {
    return currentSkin();
}

// Not a plain read: without a stored name it inserts a row with the default. btnOKClick relies on
// that row, since it updates and never inserts.
QString OperatorSkin() {
    const QString skin =
        Db().scalar(QStringLiteral("select skin_name from jxc_skin where a_name=?1 order by id limit 1"),
                    {CurOperatorName})
            .toString();
    if (!skin.isEmpty()) return skin;
    Db().exec(QStringLiteral("insert into jxc_skin (skin_name,a_name) values (?1,?2)"),
              {kDefaultSkin, CurOperatorName});
    return kDefaultSkin;
}

void setAdminSkin() {
    ChangeSkin(OperatorSkin());
}

void ApplyStartSkin() {
    ChangeSkin(GetSqlValue(QStringLiteral("select skin_name from jxc_skin order by id limit 1")));
}

TF_Skin::TF_Skin() : FormBase(QStringLiteral("TF_Skin"), QStringLiteral("更换皮肤")) {
    auto* label = new QLabel(QStringLiteral("请选择皮肤："), this);
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMaxVisibleItems(20);
    comSkin->setMinimumWidth(200);
    btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(comSkin, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(18);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinChange(); });
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
    BindKey(Qt::Key_F5, btnOK);
}

void TF_Skin::FormActivate() {
    // Clearing, adding and selecting all change the index; without the flag, opening the window
    // would apply the first skin of the list in passing.
    filling_ = true;
    comSkin->clear();
    comSkin->addItems(SkinNames());
    // A stored skin whose file is gone is not found, which leaves nothing selected; confirming
    // then stores nothing.
    comSkin->setCurrentIndex(comSkin->findText(OperatorSkin()));
    filling_ = false;
}

// A choice is previewed at once, before it is confirmed.
void TF_Skin::comSkinChange() {
    if (filling_ || comSkin->currentIndex() < 0) return;
    ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick() {
    if (comSkin->currentIndex() >= 0)
        Db().exec(QStringLiteral("update jxc_skin set skin_name=?1 where a_name=?2"),
                  {comSkin->currentText(), CurOperatorName});
    accept();
}
