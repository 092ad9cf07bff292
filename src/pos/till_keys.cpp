/*
 * Translates the till's configurable keys between their forms: a Qt key becomes a virtual-key
 * code, a code becomes a display name, and a function name becomes the code stored for it in
 * jxc_gnb. GetPosKeyName reads the stored code and passes it on to GetKeyName. The names returned
 * by TillFunctions are looked up in gn_name, so their text has to match the table.
 */
#include "pos/till_keys.h"

#include "common/data_module.h"

#include <map>

int WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    // Qt reports the same key for both sets of digits, and the modifier tells them apart: 5 on the
    // main row gives 48 + 5 = 53, on the keypad 96 + 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    static const std::map<int, int> plain{
        {Qt::Key_Escape, 27},   {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},     {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},       {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
        {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},   {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},   {Qt::Key_Plus, 187},    {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},   {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190}, {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},   {Qt::Key_Question, 191}, {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222}, {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}};
    // The keypad table goes first because plus, minus, slash and period are also in the plain
    // table: keypad plus has to give 107, not 187. A keypad key that is missing here, such as
    // Enter, goes on to the plain table and gives 13.
    if (keypad) {
        static const std::map<int, int> pad{{Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Slash, 111},
                                            {Qt::Key_Asterisk, 106}, {Qt::Key_Period, 110}};
        if (auto it = pad.find(qtKey); it != pad.end()) return it->second;
    }
    if (auto it = plain.find(qtKey); it != plain.end()) return it->second;
    return 0;
}

// Letters, digits and the up and down arrows get no name here although WindowsKeyCode gives them
// codes. Names are not unique: 109 and 189 both read as a minus, so a name cannot be turned back
// into a code.
QString GetKeyName(int code) {
    static const std::map<int, const char*> names{
        {32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "←"},
        {39, "→"},     {45, "Insert"},  {46, "Delete"},    {107, "+"},  {109, "-"},   {111, "/"},
        {186, ";"},    {187, "="},      {188, ","},        {189, "-"},  {191, "/"},   {192, "`"},
        {219, "["},    {220, "\\"},     {221, "]"},        {222, "'"}};
    if (code >= 112 && code <= 123) return QStringLiteral("F%1").arg(code - 111);
    if (auto it = names.find(code); it != names.end()) return QString::fromUtf8(it->second);
    return {};
}

int getKeyValue(const QString& function) {
    // The lowest id wins when a function has several rows. The fallback 0 is also what
    // WindowsKeyCode returns for a key it does not know.
    const QVariant v = Db().scalar(QStringLiteral("select gn_jz from jxc_gnb where gn_name=?1 order by id limit 1"),
                                   {function});
    return v.isNull() ? 0 : v.toInt();
}

QString GetPosKeyName(const QString& function) {
    const QVariant v = Db().scalar(QStringLiteral("select gn_jz from jxc_gnb where gn_name=?1 order by id limit 1"),
                                   {function});
    return v.isNull() ? QString() : GetKeyName(v.toInt());
}

const QStringList& TillFunctions() {
    static const QStringList f{QStringLiteral("付款结账"), QStringLiteral("修改折扣"), QStringLiteral("修改数量"),
                               QStringLiteral("删除当前"), QStringLiteral("删除全部"), QStringLiteral("选择会员"),
                               QStringLiteral("打开钱箱"), QStringLiteral("挂单"),     QStringLiteral("解挂"),
                               QStringLiteral("锁定屏幕"), QStringLiteral("浏览图片"), QStringLiteral("设为赠品")};
    return f;
}
