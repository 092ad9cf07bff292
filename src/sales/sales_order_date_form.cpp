/*
 * Gives DocDateDialog the class name TF_Spdd_Modi, the same name the sales order's kind sets as
 * its date dialog.
 */
#include "sales/sales_order_date_form.h"

TF_Spdd_Modi* F_Spdd_Modi = nullptr;

TF_Spdd_Modi::TF_Spdd_Modi() : DocDateDialog(QStringLiteral("TF_Spdd_Modi")) {}
