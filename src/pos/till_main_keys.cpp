#include "pos/till_main_form.h"

#include "common/login_state.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "pos/till_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

// The till's keys: the key map's dispatch, and the filter that lets it act from any control.

bool TF_PosMainForm::FormKeyDown(int code) {
    if (!RzPanel_Spsl->isHidden()) {
        if (code == 27) {
            btnExitClick();
        } else if (code == 118) {
            if (chkDj->isEnabled()) chkDj->setChecked(!chkDj->isChecked());
        } else if (code == kPayKey) {
            btnSaveClick();
        } else if (code == 13) {
            focusNextChild();
        } else {
            return false;
        }
        return true;
    }
    if (code == kHelpKey) {
        if (!RzPanel_Bottom2->isHidden() || !!RzPanel_Bottom->isHidden()) {
            if (!!RzPanel_Bottom1->isHidden()) {
                RzPanel_Bottom->setVisible(!!RzPanel_Bottom->isHidden());
                btnHelp2->setVisible(!!RzPanel_Bottom->isHidden());
            }
        }
        focusCode();
        return true;
    }
    if (code == 27) {
        // The picker is left for the code field; anywhere else Esc closes the till.
        if (!RzPanel_Goods->isHidden()) {
            RzPanel_Goods->hide();
        } else {
            close();
        }
        focusCode();
        return true;
    }
    auto is = [this, code](const char* function) { return keys_.value(QString::fromUtf8(function)) == code; };
    const bool lines = hasLines();
    if (is("删除当前") && lines) {
        tbh->clear();
        delCurrRec();
    } else if (is("删除全部") && lines) {
        tbh->clear();
        delAllRec();
    } else if (is("挂单")) {
        tbh->clear();
        if (lines) posGD();
    } else if (is("解挂")) {
        tbh->clear();
        posJG();
    } else if (is("修改数量") && lines) {
        tbh->clear();
        posYxsp(1);
    } else if (is("修改折扣") && (lines || !mayChangePrice())) {
        tbh->clear();
        if (!mayChangePrice()) {
            MsgInfo(QStringLiteral("您不能修改商品单价！"));
        } else {
            posYxsp(2);
        }
    } else if (is("选择会员")) {
        posHy();
        tbh->clear();
    } else if (code == kPayKey || is("付款结账")) {
        tbh->clear();
        if (lines) posFk();
    } else if (is("锁定屏幕")) {
        tbh->clear();
        openByName(QStringLiteral("TF_Xtsd"));
    } else if (is("打开钱箱")) {
        tbh->clear();
        openQx();
    } else if (is("浏览图片") && lines) {
        tbh->clear();
        showPicture();
    } else if (is("设为赠品") && lines) {
        tbh->clear();
        setZp();
    } else {
        return false;
    }
    focusCode();
    return true;
}

bool TF_PosMainForm::mayChangePrice() const {
    return ParamPosdj != QLatin1String("0") && ParamPosdj != QLatin1String("False");
}

void TF_PosMainForm::focusCode() {
    if (RzPanel_Spsl->isHidden() && RzPanel_Goods->isHidden()) tbh->setFocus();
}

void TF_PosMainForm::moveLine(int step) {
    const int rows = cxGrid->rowCount();
    if (rows == 0) return;
    const int row =
        cxGrid->currentRow() < 0 ? rows - 1 : std::clamp(cxGrid->currentRow() + step, 0, rows - 1);
    cxGrid->setCurrentCell(row, std::max(cxGrid->currentColumn(), 0));
}

// The application passes every key of this window through here first, whichever control
// has the focus: the key map acts from anywhere, and a control keeps only what it needs.
bool TF_PosMainForm::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    // The name column follows the room the grid has (the window, the row numbers' width).
    if (type == QEvent::Resize && watched == cxGrid->viewport()) fitColumns();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn) return FormBase::eventFilter(watched, e);
    if (!watched->isWidgetType()) return FormBase::eventFilter(watched, e);
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return FormBase::eventFilter(watched, e);
    if (type == QEvent::FocusIn) {
        if (w == tbh) {
            RzPanel_Goods->hide();
            if (!RzPanel_Spsl->isHidden()) RzPanel_Spsl->hide();
        }
        return FormBase::eventFilter(watched, e);
    }
    // Only where the key arrives: an ignored key climbing to the window is not pressed twice.
    if (w != (focusWidget() ? focusWidget() : this)) return FormBase::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int code = WindowsKeyCode(k->key(), k->modifiers());
    if (code == 13) {
        if (w == gridGoods) {
            selectGoods();
            return true;
        }
        if (w == xsl && !RzPanel_Spsl->isHidden()) {
            btnSaveClick();
            return true;
        }
        if (w == spyj || w == chkDj) {
            focusNextChild();
            return true;
        }
        if (w == tbh) {
            const QString key = tbh->text().trimmed();
            if (!key.isEmpty()) setFilterGoods(key.toUpper());
            return true;
        }
        return FormBase::eventFilter(watched, e);
    }
    // Printable keys typed into a field stay there unless bound to a till function.
    const bool function = code == kHelpKey || code == kPayKey || code == 27 || keys_.values().contains(code);
    if (function && FormKeyDown(code)) return true;
    const bool selling = RzPanel_Spsl->isHidden() && RzPanel_Goods->isHidden();
    if (!selling) return FormBase::eventFilter(watched, e);
    // Up and Down choose the line; a drop-down list keeps them to choose its entry.
    if ((code == 38 || code == 40) && w != cxGrid && !qobject_cast<QComboBox*>(w)) {
        moveLine(code == 38 ? -1 : 1);
        return true;
    }
    // A scan or typed code that reaches a button, the grid or a list goes to the code field.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !qobject_cast<QLineEdit*>(w) && k->key() != Qt::Key_Space && !k->text().isEmpty() &&
        k->text().at(0).isPrint()) {
        tbh->setFocus();
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(tbh, &copy);
        return true;
    }
    return FormBase::eventFilter(watched, e);
}
