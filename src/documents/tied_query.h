#pragma once

class QPushButton;
class QueryPage;
struct DocWindowKind;

// The commands of a tied kind's query tab over its checked documents (the goods receipt's
// "入库查询", the goods issue's "出库查询"). Both work only on the documents view and only
// while their button is enabled (the kind's cancel right), and search the page again.

// "取消审核": the current document, after the checker rule, the return guard and the question.
void TiedUncheckCurrent(const DocWindowKind& kind, QueryPage& page, int documentView, QPushButton* button);

// "全部取消": every listed document, after one question; tells how many were listed and how many
// were cancelled.
void TiedUncheckListed(const DocWindowKind& kind, QueryPage& page, int documentView, QPushButton* button);
