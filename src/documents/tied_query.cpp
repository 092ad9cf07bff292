/*
 * Cancels checks from a query page, for the current document or for the whole list. Both commands
 * test the view and the button, ask the operator, pass document numbers to the tied_lines
 * functions and search the page again.
 */
#include "documents/tied_query.h"

#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_window_kind.h"
#include "documents/query_page.h"
#include "documents/tied_lines.h"

#include <QPushButton>

namespace {

bool onDocumentView(QueryPage& page, int documentView) {
    if (page.CurrentView() == documentView) return true;
    MsgInfo(QStringLiteral("取消审核只能在单据表进行！"));
    return false;
}

}  // namespace

void TiedUncheckCurrent(const DocWindowKind& kind, QueryPage& page, int documentView, QPushButton* button) {
    // The view is tested first, so its message appears even when the button is disabled.
    if (!onDocumentView(page, documentView) || !button->isEnabled()) return;
    DataGrid* list = page.MasterGrid(documentView);
    if (list->CurrentRow() < 0) return;
    const QString number = list->CurrentText(kind.key);
    if (number.isEmpty()) return;
    const QString refusal = TiedUncheckRefusal(kind, number);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    if (!MsgAsk(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？"))) return;
    // The result is not needed here: the search that follows shows the document's state either
    // way.
    UncheckTiedDocument(kind, number);
    page.Search();
}

void TiedUncheckListed(const DocWindowKind& kind, QueryPage& page, int documentView, QPushButton* button) {
    if (!onDocumentView(page, documentView)) return;
    DataGrid* list = page.MasterGrid(documentView);
    if (!button->isEnabled() || list->RowCount() == 0) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
        return;
    QStringList numbers;
    for (int row : list->Rows()) numbers << list->Text(row, kind.key);
    // The difference shows what was passed over: with 5 listed and 2 refused, the message reports
    // 5 and 3.
    const int count = UncheckTiedDocuments(kind, numbers);
    page.Search();
    MsgInfo(QStringLiteral(
                "取消审核完成，共 %1 个单据，\r\n\r\n取消审核 %2 个单据，\r\n\r\n如果有未取消审核的单据，"
                "\r\n\r\n请单独取消审核！")
                .arg(numbers.size())
                .arg(count));
}
