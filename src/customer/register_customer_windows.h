#pragma once

// The customer desk's windows, by class name: loans with their returns and conversions,
// contracts, quotations, point gifts and the gift catalogue.
void RegisterCustomerWindows();
