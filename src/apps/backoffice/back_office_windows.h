#pragma once

#include "customer/register_customer_windows.h"
#include "finance/register_finance_windows.h"
#include "finance/register_cash_windows.h"
#include "inventory/register_inventory_windows.h"
#include "masterdata/register_import_windows.h"
#include "masterdata/register_partner_windows.h"
#include "masterdata/register_windows.h"
#include "members/register_members_windows.h"
#include "purchasing/register_purchasing_windows.h"
#include "sales/register_sales_windows.h"
#include "shell/register_admin_windows.h"
#include "shell/register_operator_windows.h"
#include "shell/shell_windows.h"
#include "statistics/register_statistics_windows.h"

// Each folder registers the windows the main window's buttons open; a button whose
// window is not registered stays disabled. The tests register the same set.
inline void RegisterBackOfficeWindows() {
    RegisterShellWindows();
    RegisterAdminWindows();
    RegisterOperatorWindows();
    RegisterPartnerWindows();
    RegisterMasterdataWindows();
    RegisterImportWindows();
    RegisterPurchasingWindows();
    RegisterSalesWindows();
    RegisterInventoryWindows();
    RegisterFinanceWindows();
    RegisterCashWindows();
    RegisterMembersWindows();
    RegisterCustomerWindows();
    RegisterStatisticsWindows();
}
