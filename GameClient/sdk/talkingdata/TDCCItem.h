// Analytics kit (desktop stand-in): items bought and used. Main thread.
#pragma once

class TDCCItem {
public:
    static void onPurchase(const char* item, int itemNumber, double priceInVirtualCurrency);
    static void onUse(const char* item, int itemNumber);
};
